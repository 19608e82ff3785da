#pragma once
// Percent escaping of texts in UTF-8, the one place the program escapes and unescapes: a value
// that goes into an address (every reserved character escaped), a whole address (its structure
// and the escapes already in it kept), and the reverse.

#include <optional>
#include <string>
#include <string_view>

namespace base {

// Every byte but the unreserved letters, digits and "-._~" escaped as "%XX" (upper-case hex):
// the reserved "!*'();:@&=+$,/?%#[]" too, so the value adds no field to a query.
std::string percentEscapeValue(std::string_view text);

// Escapes what may not stand in an address (spaces, quotes, non-ASCII bytes ...) and keeps the
// characters that give it its structure ("-._~:/?#[]@!$&'()*+,;=") and "%" of escapes made.
std::string percentEscapeAddress(std::string_view text);

// The text with each "%XX" turned back into its byte; nullopt when an escape is broken or the
// result is not UTF-8.
std::optional<std::string> percentUnescape(std::string_view text);

}  // namespace base

#pragma once
// The fields of a served page's query ("a=1&b=%E8%89%BE"), as the pages read them: values
// unescaped (a broken one is dropped), the first of a name counting. An identity field ("userid",
// "token") given twice makes the whole query nothing: a link may not carry an identity of its own
// that the reader's would follow.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace serving {

std::optional<std::map<std::string, std::string>> pageQuery(std::string_view query);

// The field's value, or the empty text when the query has none.
std::string pageField(const std::map<std::string, std::string>& fields, const char* key);

// The query of a request's path (after "?"), read as above; a path without one has no fields.
std::optional<std::map<std::string, std::string>> pageQueryOfPath(std::string_view path);

}  // namespace serving

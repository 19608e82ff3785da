#pragma once
// Property lists mapped to JSON: dict ↔ object, array ↔ array, string ↔ string, integer ↔
// integer, real ↔ float, true/false ↔ boolean, data ↔ binary, date ↔ string (ISO 8601 as written
// in the file). Lists are written in the XML form; files in the binary form are read too.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/Json.h"

namespace base::plist {

std::optional<Json> readXml(std::string_view text);
std::string writeXml(const Json& value);
// A list in the binary form ("bplist00...").
std::optional<Json> readBinary(std::string_view bytes);

// Either form, told apart by the binary form's signature.
std::optional<Json> readFile(const std::filesystem::path& path);
// Atomic replacement of the file (mode 0600) with the XML form. Returns whether it was written.
bool writeFile(const std::filesystem::path& path, const Json& value);

}  // namespace base::plist

#pragma once
// Property lists in their XML form, mapped to JSON: dict ↔ object, array ↔ array, string ↔
// string, integer ↔ integer, real ↔ float, true/false ↔ boolean, data ↔ binary, date ↔ string
// (ISO 8601 as written in the file).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/Json.h"

namespace base::plist {

std::optional<Json> readXml(std::string_view text);
std::string writeXml(const Json& value);

std::optional<Json> readFile(const std::filesystem::path& path);
// Atomic replacement of the file (mode 0600). Returns whether it was written.
bool writeFile(const std::filesystem::path& path, const Json& value);

}  // namespace base::plist

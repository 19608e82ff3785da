/*
 * Cuts a query at each "&" and a pair at its first "=", unescapes both sides and gathers them in a
 * map. The path form passes on what follows the first "?", or an empty query, which gives an empty
 * map rather than nullopt.
 */
#include "serving/PageQuery.h"

#include "base/PercentEscape.h"

namespace serving {

std::optional<std::map<std::string, std::string>> pageQuery(std::string_view query) {
  std::map<std::string, std::string> fields;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const size_t equals = pair.find('=');
    const auto key = base::percentUnescape(pair.substr(0, equals));
    const auto value = base::percentUnescape(
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
    // Compared after unescaping, so an escaped spelling of the name is a repeat too, and so is a
    // repeat whose own value is broken.
    if (key && (*key == "userid" || *key == "token") && fields.contains(*key)) return std::nullopt;
    if (key && value && !fields.contains(*key)) fields[*key] = *value;
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return fields;
}

std::string pageField(const std::map<std::string, std::string>& fields, const char* key) {
  const auto found = fields.find(key);
  return found == fields.end() ? std::string() : found->second;
}

std::optional<std::map<std::string, std::string>> pageQueryOfPath(std::string_view path) {
  const size_t question = path.find('?');
  return pageQuery(question == std::string_view::npos ? std::string_view() : path.substr(question + 1));
}

}  // namespace serving

/*
 * Cuts a form upload into its parts by walking from one boundary delimiter to the next. The
 * boundary comes from the content type; each part's header lines are then read for its names and
 * type, and its bytes are copied as they are. A break in the structure gives up the whole form, so
 * a caller gets all the parts or nothing.
 */
#include "serving/FormData.h"

#include <strings.h>

namespace serving {

namespace {

// The value of `name="..."` in a Content-Disposition line.
std::optional<std::string> formQuotedParameter(std::string_view line, std::string_view name) {
  const std::string wanted = std::string(name) + "=\"";
  size_t at = 0;
  while ((at = line.find(wanted, at)) != std::string_view::npos) {
    // "name=" must not match the end of "filename=".
    if (at == 0 || line[at - 1] == ' ' || line[at - 1] == ';') {
      const size_t start = at + wanted.size();
      const size_t end = line.find('"', start);
      if (end == std::string_view::npos) return std::nullopt;
      return std::string(line.substr(start, end - start));
    }
    // Goes on behind the rejected match: in `filename="a"; name="b"` the first hit lies inside
    // "filename", the second is the parameter wanted.
    at += wanted.size();
  }
  return std::nullopt;
}

// Whether the header line starts with the field name and its colon, in any case.
bool formHeaderIs(std::string_view line, std::string_view field) {
  // The size is tested first because a view has no closing zero: the colon and the compared
  // characters must lie within the line.
  return line.size() > field.size() && line[field.size()] == ':' &&
         strncasecmp(line.data(), field.data(), field.size()) == 0;
}

}  // namespace

std::optional<std::vector<FormPart>> parseFormData(std::string_view contentType,
                                                   std::string_view body) {
  // 19 is the length of "multipart/form-data"; what follows it, such as the parameters, is not
  // compared.
  if (contentType.size() < 19 || strncasecmp(contentType.data(), "multipart/form-data", 19) != 0)
    return std::nullopt;
  const size_t at = contentType.find("boundary=");
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view boundary = contentType.substr(at + 9);
  if (const size_t end = boundary.find(';'); end != std::string_view::npos)
    boundary = boundary.substr(0, end);
  if (boundary.size() >= 2 && boundary.front() == '"' && boundary.back() == '"')
    boundary = boundary.substr(1, boundary.size() - 2);
  if (boundary.empty() || boundary.size() > 200) return std::nullopt;
  const std::string delimiter = "--" + std::string(boundary);
  std::vector<FormPart> parts;
  size_t position = body.find(delimiter);
  if (position == std::string_view::npos) return std::nullopt;
  for (;;) {
    // Each round starts with the position on a delimiter; the two characters behind it tell
    // whether a part follows or the form ends.
    position += delimiter.size();
    if (body.substr(position, 2) == "--") return parts;  // the closing delimiter
    if (body.substr(position, 2) != "\r\n") return std::nullopt;
    position += 2;
    const size_t headEnd = body.find("\r\n\r\n", position);
    if (headEnd == std::string_view::npos) return std::nullopt;
    FormPart part;
    std::string_view head = body.substr(position, headEnd - position);
    while (!head.empty()) {
      const size_t lineEnd = head.find("\r\n");
      const std::string_view line = head.substr(0, lineEnd);
      if (formHeaderIs(line, "Content-Disposition")) {
        part.name = formQuotedParameter(line, "name").value_or("");
        part.fileName = formQuotedParameter(line, "filename");
      } else if (formHeaderIs(line, "Content-Type")) {
        std::string_view value = line.substr(13);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        part.contentType = std::string(value);
      }
      head = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
    }
    const size_t dataStart = headEnd + 4;
    // The line break before a delimiter belongs to the delimiter, so it is searched for together
    // with it and stays out of the data.
    const size_t next = body.find("\r\n" + delimiter, dataStart);
    if (next == std::string_view::npos) return std::nullopt;
    part.data = std::string(body.substr(dataStart, next - dataStart));
    parts.push_back(std::move(part));
    // Skips that line break, which puts the position on the delimiter again for the next round.
    position = next + 2;
  }
}

}  // namespace serving

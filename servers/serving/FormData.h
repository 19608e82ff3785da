#pragma once
// Reading a multipart/form-data body (RFC 7578): the parts in the order sent, each with its
// field name, its file name when it is a file, its Content-Type and its bytes. The cloud
// storage's upload host and the tests' upload host read uploads with it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace serving {

struct FormPart {
  std::string name;
  // Set for file parts only.
  std::optional<std::string> fileName;
  std::string contentType;
  std::string data;
};

// The parts of the body; nothing when the content type is not multipart/form-data with a
// boundary (of at most 200 characters, quoted or not) or the body is not such a form.
std::optional<std::vector<FormPart>> parseFormData(std::string_view contentType,
                                                   std::string_view body);

}  // namespace serving

#pragma once
// The id of the message a receipt names: the "src_id" text of its body, a JSON object. Read
// without building the body's document, since the chat server reads one for every receipt it
// takes; the body is still checked whole, and gives what parsing it would give: "" when it is no
// JSON object (or nests deeper than a document may), names no id, or names it by something other
// than a text, and the last "src_id" when it has several.

#include <string>
#include <string_view>

namespace serving {

struct ReceiptSource {
  static std::string of(std::string_view body);
};

}  // namespace serving

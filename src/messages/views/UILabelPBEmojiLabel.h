#pragma once
// Shows emoji key codes as their emoji: every key of the emoji table in a text is replaced by its
// emoji on display; the texts themselves keep their keys.

#include <optional>
#include <string>
#include <string_view>

namespace ui {
class Label;
}

class UILabelPBEmojiLabel {
 public:
  // The text with every occurrence of every key replaced by its emoji (each key in turn, the
  // result of one the input of the next). The blank after a key stays.
  static std::string getStr(std::string_view text);
  // nil stays nil.
  static std::optional<std::string> getOptionalStr(const std::optional<std::string>& text);
  // Sets the label's text to the converted text.
  static void setEmojiText(ui::Label& label, std::string_view text);
};

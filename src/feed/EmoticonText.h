#pragma once
// A text as the post and comment labels show it: the keys of the emoji list as their emoji and the
// names of the emoticon bundle ("[哈哈]") as their pictures, each one character of the font wide
// and standing for its name in the text's plain form (what is copied).

#include <string_view>

#include "ui/AttributedString.h"

namespace ui {
class Label;
}

class EmoticonText {
 public:
  // The text with its emoji keys replaced and its emoticon names drawn at the font size; runs
  // take the label's font and colour.
  static ui::AttributedString attributedText(std::string_view text, double fontSize);
  // Shows the text so in the label, at the label's font size.
  static void setText(ui::Label& label, std::string_view text);
  // Every emoticon name of the bundle in the text becomes its picture; names the bundle does not
  // know and places that already show a picture stay as they are.
  static ui::AttributedString withEmoticonPictures(ui::AttributedString text, double fontSize);
};

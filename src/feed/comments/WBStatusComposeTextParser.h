#pragma once
// Turns the text being typed in the comment bar into display text: topics ("#…#") and "@"
// mentions in the highlight colour, a topic ending in a card mark ("[电影]#" …) as the card's
// icon and name, and known emoticon names as their pictures. What it makes is bound (deleted as
// one unit; a card asks first) and stands for the text it replaced, so the field's plain text
// is what was typed. A second pass over a parsed text changes nothing.

#include "ui/AttributedString.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/TextParser.h"

namespace ui {
class Image;
}

class WBStatusComposeTextParser : public ui::TextParser {
 public:
  WBStatusComposeTextParser() = default;

  bool parseText(ui::AttributedString& text, ui::TextRange* selectedRange) override;

  ui::Font font = ui::Font::systemFont(17);
  ui::Color textColor = ui::Color::rgb255(51, 51, 51);
  ui::Color highlightTextColor = ui::Color::rgb255(82, 126, 173);

  // One attachment character showing the picture at the font size (the feed's proportions).
  static ui::AttributedString _attachmentWithFontSize(double fontSize, std::shared_ptr<ui::Image> image, bool shrink);
  // The selection after the range (replaced in a text) became `length` long.
  static ui::TextRange _replaceTextInRange(ui::TextRange range, size_t length, ui::TextRange selectedRange);
};

#pragma once
// The base of the feed's layouts: it turns a post's text into styled text whose known emoticon
// names are pictures, and makes the emoticon attachments.

#include <memory>
#include <string>

#include "ui/AttributedString.h"

namespace ui {
class Image;
}

class BaseLayout {
 public:
  virtual ~BaseLayout() = default;

  virtual void layout() {}

  // One object-replacement character showing the picture in a box of the font size: ascent
  // 0.86 f, descent 0.14 f, width f; with shrink the picture keeps 0.1 f (on the pixel grid)
  // free on every side.
  static ui::AttributedString _attachmentWithFontSize(double fontSize, std::shared_ptr<ui::Image> image, bool shrink);
  // The text in the 15-point system font and "333333", each known "[name]" a picture; empty text
  // gives nothing.
  static ui::AttributedString _textWithStatus(const std::string& text);
};

/*
 * Styles a post's text and makes the picture attachments that stand in it, deriving each box from
 * the font size so that pictures and text share a line.
 */
#include "feed/records/BaseLayout.h"

#include <cmath>

#include "app/GameCommon.h"
#include "feed/EmoticonText.h"
#include "ui/Font.h"
#include "ui/Screen.h"
#include "ui/TextAttachment.h"

ui::AttributedString BaseLayout::_attachmentWithFontSize(double fontSize, std::shared_ptr<ui::Image> image, bool shrink) {
  ui::TextAttachment attachment;
  attachment.image = std::move(image);
  // Ascent and descent add up to the font size: 12.9 + 2.1 for 15.
  attachment.ascent = 0.86 * fontSize;
  attachment.descent = 0.14 * fontSize;
  attachment.width = fontSize;
  if (shrink) {
    const double scale = ui::Screen::main().scale();
    // Rounds down to whole device pixels: size 16 at scale 3 gives floor(4.8) / 3, about 1.33
    // instead of 1.6.
    const double inset = std::floor(0.1 * fontSize * scale) / scale;
    attachment.contentInsets = ui::EdgeInsets{inset, inset, inset, inset};
  }
  return ui::TextAttachment::attributedString(attachment);
}

ui::AttributedString BaseLayout::_textWithStatus(const std::string& text) {
  if (text.empty()) return ui::AttributedString();
  ui::TextAttributes attributes;
  attributes.font = ui::Font::systemFont(15);
  attributes.foregroundColor = GameCommon::colorWithHexString("333333");
  return EmoticonText::withEmoticonPictures(ui::AttributedString(text, attributes), 15);
}

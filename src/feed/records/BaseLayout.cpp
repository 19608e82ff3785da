#include "feed/records/BaseLayout.h"

#include <cmath>

#include "app/GameCommon.h"
#include "base/Regex.h"
#include "base/Text.h"
#include "feed/WBStatusHelper.h"
#include "ui/Font.h"
#include "ui/Screen.h"
#include "ui/TextAttachment.h"

ui::AttributedString BaseLayout::_attachmentWithFontSize(double fontSize, std::shared_ptr<ui::Image> image, bool shrink) {
  ui::TextAttachment attachment;
  attachment.image = std::move(image);
  attachment.ascent = 0.86 * fontSize;
  attachment.descent = 0.14 * fontSize;
  attachment.width = fontSize;
  if (shrink) {
    const double scale = ui::Screen::main().scale();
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
  ui::AttributedString result(text, attributes);
  size_t clipLength = 0;
  for (const auto& match : WBStatusHelper::regexEmoticon().matchesInString(text)) {
    if (match.length < 2) continue;
    const ui::TextRange range{match.location - clipLength, match.length};
    if (ui::TextAttachment::fromAttributes(result.attributesAt(range.location))) continue;
    const std::string name = result.substring(range).string();
    const auto& dic = WBStatusHelper::emoticonDic();
    const auto found = dic.find(name);
    if (found == dic.end()) continue;
    auto image = WBStatusHelper::imageWithPath(found->second);
    if (!image) continue;
    ui::AttributedString before = result.substring({0, range.location});
    before.append(_attachmentWithFontSize(15, std::move(image), false));
    before.append(result.substring({range.end(), result.length() - range.end()}));
    result = std::move(before);
    clipLength += match.length - 1;
  }
  return result;
}

/*
 * Turns a plain text into the styled text a label shows. UILabelPBEmojiLabel handles the emoji
 * keys first, then the emoticon names left in its result are swapped for pictures one by one. The
 * label's current point size sets the picture size, so a label needs its font before its text.
 */
#include "feed/EmoticonText.h"

#include "base/Regex.h"
#include "messages/emoji/WBStatusHelper.h"
#include "feed/records/BaseLayout.h"
#include "messages/views/UILabelPBEmojiLabel.h"
#include "ui/Label.h"
#include "ui/TextAttachment.h"

ui::AttributedString EmoticonText::attributedText(std::string_view text, double fontSize) {
  return withEmoticonPictures(ui::AttributedString(UILabelPBEmojiLabel::getStr(text)), fontSize);
}

void EmoticonText::setText(ui::Label& label, std::string_view text) {
  label.setAttributedText(attributedText(text, label.font().pointSize()));
}

ui::AttributedString EmoticonText::withEmoticonPictures(ui::AttributedString text, double fontSize) {
  const std::string plain = text.string();
  // Matches hold positions in the unedited text, while every swap shortens the working text, so
  // later positions move back by this sum. With four-character names at 0 and 5, the first swap
  // adds 3 and the second name is taken at 2. This relies on a picture being one character long.
  size_t clipLength = 0;
  for (const auto& match : WBStatusHelper::regexEmoticon().matchesInString(plain)) {
    if (match.length < 2) continue;
    const ui::TextRange range{match.location - clipLength, match.length};
    if (ui::TextAttachment::fromAttributes(text.attributesAt(range.location))) continue;
    const std::string name = text.substring(range).string();
    const auto& dic = WBStatusHelper::emoticonDic();
    const auto found = dic.find(name);
    if (found == dic.end()) continue;
    auto image = WBStatusHelper::imageWithPath(found->second);
    if (!image) continue;
    ui::AttributedString before = text.substring({0, range.location});
    ui::AttributedString picture = BaseLayout::_attachmentWithFontSize(fontSize, std::move(image), false);
    ui::TextAttributes standsFor;
    standsFor.backedString = ui::TextBackedString::make(name);
    picture.addAttributes(standsFor, {0, picture.length()});
    before.append(picture);
    before.append(text.substring({range.end(), text.length() - range.end()}));
    text = std::move(before);
    clipLength += match.length - 1;
  }
  return text;
}

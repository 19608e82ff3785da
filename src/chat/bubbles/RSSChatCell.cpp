/*
 * Turns the text bubble into one for an article. The inherited setInfoDict fills the cell first,
 * then the title replaces the text, the channel's picture replaces the head, and the bubble is
 * laid out again for the title's measured size.
 */
#include "chat/bubbles/RSSChatCell.h"

#include <limits>

#include "app/GameCommon.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

// One measuring label for the process, made on first use (main thread only).
ui::LinkTextLabel& measuringLabel() {
  // Its font and line count match those of the label in the cell, otherwise measured sizes would
  // not fit the shown text. It is never deleted.
  static ui::LinkTextLabel* label = [] {
    auto* made = new ui::LinkTextLabel();
    made->setNumberOfLines(0);
    made->setFont(ui::Font::systemFont(16));
    made->setTextColor(ui::Color::white(78.0 / 255.0));
    made->setBackgroundColor(ui::Color::clear());
    made->setDetectsUsersAndTopics(true);
    return made;
  }();
  return *label;
}

}  // namespace

ui::Size RSSChatCell::sizeForEmojiText(const std::string& text) {
  ui::LinkTextLabel& label = measuringLabel();
  label.setText(text);
  const double width = ui::Screen::main().bounds().width() - 130;
  return label.sizeThatFits(ui::Size{width, std::numeric_limits<double>::max()});
}

void RSSChatCell::setInfoDict(const base::JsonRef& message) {
  KKMessageCell::setInfoDict(message);
  const base::Json row = message ? *message : base::Json::object();
  const base::Json chlImg = GameCommon::fieldText(row, "chlImg");
  const std::string title = GameCommon::fieldText(row, "title");
  if (isMyself()) {
    setHeadImgByMe(chlImg);
    senderNickName()->setHidden(true);
    failImage()->setTag(rowNumber() + 1);
  } else {
    setHeadImgByChatUser(chlImg);
    senderNickName()->setHidden(true);
    statusLabel()->setHidden(true);
    failImage()->setHidden(true);
  }
  const ui::Size size = sizeForEmojiText(title);
  messageContentView()->setText(title);
  bgImageView()->setTag(rowNumber() + 1);
  // The bubble is 20 taller than the text, so a label offset of 10 without extra height leaves 10
  // above and 10 below.
  layoutBubble(size.width, size.height, 10, 0);
}

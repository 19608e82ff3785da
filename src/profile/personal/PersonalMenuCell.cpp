/*
 * Splits a row into four equal counter buttons and passes their taps to the delegate. The buttons
 * start at 0; setNumberInfo overwrites the figures from one JSON record and keeps no copy of it.
 * Friends and followed users get plain text, while fans and visitors go through personalMenuCount
 * for the coloured addition.
 */
#include "profile/personal/PersonalMenuCell.h"

#include "app/GameCommon.h"
#include "ui/AttributedString.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/TextButton.h"

namespace {

// The total, followed by " +new" in small red figures while there are new ones.
ui::AttributedString personalMenuCount(const std::string& total, const std::string& added) {
  ui::TextAttributes totalLook;
  totalLook.font = ui::Font::systemFont(15);
  totalLook.foregroundColor = ui::Color::rgb255(30, 30, 30);
  ui::AttributedString text(total, totalLook);
  // A total of 128 with 3 new gives "128 +3"; an addition that is empty or "0" leaves "128".
  if (!GameCommon::isEmtity(added) && added != "0") {
    ui::TextAttributes addedLook;
    addedLook.font = ui::Font::systemFont(12);
    addedLook.foregroundColor = ui::Color::rgb255(255, 0, 0);
    text.append(" +" + added, addedLook);
  }
  return text;
}

}  // namespace

PersonalMenuCell::PersonalMenuCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().size().width;
  // Takes out three separators of 0.5 before dividing: a width of 320 gives q = 79.625.
  const double q = (width - 1.5) / 4;
  // One maker serves the four buttons; the action is a member pointer, copied into the handler
  // because the handler outlives this constructor.
  const auto makeButton = [this, q](int index, const char* caption, void (PersonalMenuCell::*action)()) {
    auto button = std::make_shared<TextButton>(ui::Rect::make(q * index, 0, q, 60));
    button->titleTextLabel()->setText("0");
    button->contentTextLabel()->setText(caption);
    button->addTarget([this, action](ui::Control&) { (this->*action)(); },
                      ui::ControlEvents::TouchUpInside);
    contentView()->addSubview(button);
    return button;
  };
  friendTb = makeButton(0, "好友", &PersonalMenuCell::friendAction);
  attentionTb = makeButton(1, "关注", &PersonalMenuCell::attentionAction);
  fansTb = makeButton(2, "粉丝", &PersonalMenuCell::fansAction);
  visitorsTb = makeButton(3, "访客", &PersonalMenuCell::visitorsAction);

  const ui::Color lineColor = ui::Color::rgb255(232, 232, 232);
  // Added after the buttons so that the lines lie over them; at 320 the upright ones stand at
  // 79.625, 159.75 and 239.875.
  for (const ui::Rect& frame : {ui::Rect::make(q, 0, 0.5, 60), ui::Rect::make(2 * q + 0.5, 0, 0.5, 60),
                                ui::Rect::make(3 * q + 1, 0, 0.5, 60), ui::Rect::make(0, 59.5, width, 0.5)}) {
    auto line = std::make_shared<ui::View>(frame);
    line->setBackgroundColor(lineColor);
    contentView()->addSubview(line);
  }
}

void PersonalMenuCell::setNumberInfo(const base::Json& info) {
  const auto read = [&info](const char* key) { return GameCommon::fieldText(info, key); };
  friendTb->titleTextLabel()->setText(read("friendNum"));
  attentionTb->titleTextLabel()->setText(read("attentionNum"));
  fansTb->titleTextLabel()->setAttributedText(personalMenuCount(read("totalFansNum"), read("newFansNum")));
  visitorsTb->titleTextLabel()->setAttributedText(
      personalMenuCount(read("totalVisitorNum"), read("newVisitorNum")));
}

// Taps arrive here from the handlers set in the constructor, and do nothing while no delegate is
// set; the other three work alike.
void PersonalMenuCell::friendAction() {
  if (delegate) delegate->actionFriend(*this);
}
void PersonalMenuCell::attentionAction() {
  if (delegate) delegate->actionAttention(*this);
}
void PersonalMenuCell::fansAction() {
  if (delegate) delegate->actionFans(*this);
}
void PersonalMenuCell::visitorsAction() {
  if (delegate) delegate->actionVisitors(*this);
}

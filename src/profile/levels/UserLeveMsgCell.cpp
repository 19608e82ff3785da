/*
 * Lays out a task row with two texts on the left and, sharing one place on the right, a finished
 * note and a button. Both of those start hidden and the cell never chooses between them; the code
 * that fills the row does. A tap goes through latesAction to the delegate, if one is set, with the
 * cell itself as the argument.
 */
#include "profile/levels/UserLeveMsgCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/ZVButton.h"

UserLeveMsgCell::UserLeveMsgCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().size().width;
  // Also adds the label to the content view, so the labels stack in the order of these calls.
  const auto label = [this](const ui::Rect& frame, double size, const ui::Color& color) {
    auto made = std::make_shared<ui::Label>(frame);
    made->setFont(ui::Font::systemFont(size));
    made->setTextColor(color);
    made->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(made);
    return made;
  };
  // On a screen 320 wide the texts end at 10 + 233.5 = 243.5, which leaves 5 before the note at
  // 248.5.
  titleText = label(ui::Rect::make(10, 10, width - 86.5, 20), 15, ui::Color::black());
  describeText = label(ui::Rect::make(10, 35, width - 86.5, 15), 12, ui::Color::rgb255(33, 159, 255));
  stateText = label(ui::Rect::make(width - 71.5, 20, 61.5, 20), 12, ui::Color::rgb255(153, 153, 153));
  stateText->setTextAlignment(ui::TextAlignment::Center);
  stateText->setText("已完成");
  stateText->setHidden(true);

  stateButton = std::make_shared<ZVButton>(ui::Rect::make(width - 66.5, 16.25, 47.5, 28));
  stateButton->setHidden(true);
  stateButton->setBackgroundImage(ui::Image::named("receive_reward_normal"), ui::ControlState::Normal);
  stateButton->setBackgroundImage(ui::Image::named("receive_reward_click"), ui::ControlState::Highlighted);
  stateButton->addTarget([this](ui::Control&) { latesAction(); }, ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(stateButton);

  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 60, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(line);
}

void UserLeveMsgCell::latesAction() {
  if (delegate) delegate->pickExperience(*this);
}

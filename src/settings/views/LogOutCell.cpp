/*
 * Builds a row around a single wide button and passes its tap on to a delegate. The button comes
 * from a static function that needs no cell, so other rows can use the same look, and the
 * constructor then connects the tap. A tap with no delegate set does nothing.
 */
#include "settings/views/LogOutCell.h"

#include "app/UIImageColor.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "widgets/ZVButton.h"

LogOutCell::LogOutCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  logOutBtn = makeLogOutButton();
  // The handler keeps a plain pointer to this cell, so the button must not be tapped once the cell
  // is gone.
  logOutBtn->addTarget([this](ui::Control& sender) { logoutAction(&sender); }, ui::ControlEvents::TouchUpInside);
  addSubview(logOutBtn);
}

std::shared_ptr<ZVButton> LogOutCell::makeLogOutButton() {
  const double width = ui::Screen::main().size().width;
  // The same size is used to paint the background picture, which therefore covers the button
  // exactly.
  const ui::Rect frame = ui::Rect::make(10, 15, width - 20, 40);
  auto button = std::make_shared<ZVButton>(frame);
  button->layer()->setCornerRadius(5);
  // Without the mask the square background picture would cover the rounded corners.
  button->layer()->setMasksToBounds(true);
  button->setBackgroundImage(UIImageColor::imageFromContextWithColor(ui::Color::rgb255(234, 68, 68), frame.size),
                             ui::ControlState::Normal);
  button->setTitle("退出登录", ui::ControlState::Normal);
  button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
  button->setContentEdgeInsets({0, 0, 0, 0});
  button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  button->titleLabel()->setFont(ui::Font::boldSystemFont(17));
  button->titleLabel()->setBackgroundColor(ui::Color::clear());
  return button;
}

void LogOutCell::logoutAction(ui::Control*) {
  if (logOutCellDelegate_) logOutCellDelegate_->logOut(*this);
}

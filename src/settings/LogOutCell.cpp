/*
 * Draws a row filled by a red sign-out button and passes its tap to the row's delegate, which does
 * the signing out.
 */
#include "settings/LogOutCell.h"

#include "app/UIImageColor.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

LogOutCell::LogOutCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().size().width;
  const ui::Rect frame = ui::Rect::make(10, 15, width - 20, 40);
  logOutBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  logOutBtn->layer()->setCornerRadius(5);
  // The background image is a plain rectangle, so without clipping it would cover the rounded
  // corners.
  logOutBtn->layer()->setMasksToBounds(true);
  logOutBtn->setBackgroundImage(UIImageColor::imageFromContextWithColor(ui::Color::rgb255(234, 68, 68), frame.size),
                                ui::ControlState::Normal);
  logOutBtn->setTitle("退出登录", ui::ControlState::Normal);
  logOutBtn->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  logOutBtn->titleLabel()->setFont(ui::Font::boldSystemFont(17));
  logOutBtn->titleLabel()->setBackgroundColor(ui::Color::clear());
  // The callback holds a bare pointer to the cell, so the button must not be tapped after the cell
  // is gone.
  logOutBtn->addTarget([this](ui::Control& sender) { logoutAction(&sender); }, ui::ControlEvents::TouchUpInside);
  addSubview(logOutBtn);
}

void LogOutCell::logoutAction(ui::Control*) {
  // Without a delegate the tap does nothing.
  if (logOutCellDelegate_) logOutCellDelegate_->logOut(*this);
}

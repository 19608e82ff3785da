#include "settings/LogOutCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Screen.h"

LogOutCell::LogOutCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().size().width;
  logOutBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, 15, width - 20, 40));
  logOutBtn->layer()->setCornerRadius(5);
  logOutBtn->setBackgroundColor(ui::Color::rgb255(234, 68, 68));
  logOutBtn->setTitle("退出登录", ui::ControlState::Normal);
  logOutBtn->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  logOutBtn->addTarget(
      [this](ui::Control&) {
        if (logOutCellDelegate_) logOutCellDelegate_->logOut(*this);
      },
      ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(logOutBtn);
}

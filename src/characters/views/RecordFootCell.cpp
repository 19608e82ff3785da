/*
 * Shows a single full-width button and forwards its tap to the delegate, without deciding itself
 * what follows. The button's closure calls pushToSecond, which passes the cell on.
 */
#include "characters/views/RecordFootCell.h"

#include "app/GameCommon.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

RecordFootCell::RecordFootCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  auto container = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 50));
  contentView()->addSubview(container);
  // 5 + 40 + 5 fills the container's 50 points, with the button centered in it.
  teamBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, 5, W - 20, 40));
  teamBtn->layer()->setCornerRadius(3);
  teamBtn->setClipsToBounds(true);
  teamBtn->setTitle("查看更多战绩", ui::ControlState::Normal);
  teamBtn->setTitleColor(ui::Color::gray(), ui::ControlState::Normal);
  teamBtn->titleLabel()->setFont(ui::Font::systemFont(14));
  teamBtn->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
  teamBtn->setBackgroundImage(GameCommon::imageWithColor(ui::Color::white(232.0 / 255), teamBtn->frame().size),
                              ui::ControlState::Normal);
  // Captures a plain pointer: the cell owns the button, and a shared pointer in the closure would
  // make the two keep each other alive.
  teamBtn->addTarget([this](ui::Control& sender) { pushToSecond(static_cast<ui::Button&>(sender)); },
                     ui::ControlEvents::TouchUpInside);
  container->addSubview(teamBtn);
}

// Without a delegate the tap has no effect.
void RecordFootCell::pushToSecond(ui::Button&) {
  if (delegate) delegate->footBtnOnClick(*this);
}

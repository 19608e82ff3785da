/*
 * Shows a single search button in a 100-point area and hands its tap to the delegate, which
 * decides what to open. The tap runs through the button's closure into pushToSecond.
 */
#include "characters/views/RecordHeadCell.h"

#include "app/GameCommon.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

RecordHeadCell::RecordHeadCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  headView = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 100));
  contentView()->addSubview(headView);
  // 30 + 40 + 30 makes up the 100 points of the head view, so the button is centered.
  headBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, 30, W - 20, 40));
  headBtn->layer()->setCornerRadius(3);
  headBtn->setClipsToBounds(true);
  headBtn->setTitle("通过召唤师姓名查找", ui::ControlState::Normal);
  headBtn->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  headBtn->titleLabel()->setFont(ui::Font::systemFont(14));
  headBtn->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
  // The fill is an image made to the button's size, so the frame must be set before this call.
  headBtn->setBackgroundImage(GameCommon::imageWithColor(ui::Color::rgb255(0, 188, 251), headBtn->frame().size),
                              ui::ControlState::Normal);
  headBtn->addTarget([this](ui::Control& sender) { pushToSecond(static_cast<ui::Button&>(sender)); },
                     ui::ControlEvents::TouchUpInside);
  headView->addSubview(headBtn);
}

// The delegate is optional; a tap without one is dropped.
void RecordHeadCell::pushToSecond(ui::Button&) {
  if (delegate) delegate->headBtnOnClick(*this);
}

/*
 * Lays out a caption and a switch once, at construction, and passes each change of the switch to
 * the delegate set at that moment; with none set, the change goes no further.
 */
#include "teams/push/PowerableCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Switch.h"

PowerableCell::PowerableCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  // On a screen 320 wide the label runs from 20 to 245 and the switch starts at 250.
  const double w = ui::Screen::main().bounds().width();
  tlb = std::make_shared<ui::Label>(ui::Rect::make(20, 12.5, w - 95, 20));
  tlb->setText("与你实力接近");
  tlb->setFont(ui::Font::systemFont(16));
  tlb->setTextColor(ui::Color::rgb255(123, 123, 123));
  tlb->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(tlb);
  soundSwitch = std::make_shared<ui::Switch>(ui::Rect::make(w - 70, 7.5, 60, 30));
  soundSwitch->setOn(true);
  soundSwitch->addTarget(
      [this](ui::Control& sender) { infomationAction(static_cast<ui::Switch&>(sender)); },
      ui::ControlEvents::ValueChanged);
  contentView()->addSubview(soundSwitch);
}

void PowerableCell::infomationAction(ui::Switch& sender) {
  if (switchelegate != nullptr) switchelegate->infomationAccording(sender);
}

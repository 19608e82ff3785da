/*
 * Makes the row's subviews once in the constructor, places them at each layout pass and refills
 * them in setPayTypeDom, so a reused row shows its latest pay type.
 */
#include "pay/PayTypeTableViewCell.h"

#include "pay/PayTypeDom.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Layer.h"

PayTypeTableViewCell::PayTypeTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  btn = std::make_shared<ui::Button>();
  btn->layer()->setCornerRadius(5);
  btn->setImage(ui::Image::named("un_checked"), ui::ControlState::Normal);
  btn->setImage(ui::Image::named("checked"), ui::ControlState::Selected);
  // The button is only a mark; with its own interaction off it does not take the tap meant for the
  // row.
  btn->setUserInteractionEnabled(false);
  contentView()->addSubview(btn);
  label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFont(17));
  label->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(label);
}

void PayTypeTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Size size = contentView()->bounds().size;
  // In a row of 320 by 45 the mark lies at x 285, y 10, and the label runs from 10 to 275, leaving
  // 10 between them.
  btn->setFrame(ui::Rect::make(size.width - 10 - kMarkSize, (size.height - kMarkSize) / 2, kMarkSize, kMarkSize));
  label->setFrame(ui::Rect::make(10, 0, size.width - 30 - kMarkSize, size.height));
}

void PayTypeTableViewCell::setPayTypeDom(const PayTypeDom& payTypeDom) {
  label->setText(payTypeDom.payTypeStr);
  btn->setSelected(payTypeDom.isSelect);
}

/*
 * Builds a group row with the widgets for all its forms already in place. The caption, count, role
 * and no-group line start hidden, while the picture and name start visible but empty. The code
 * that fills the row picks the form through the public pointers, and must reset what it changed
 * when a cell is reused, as nothing here does.
 */
#include "profile/page/GroupTableViewCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

// Leaves the text colour to the caller; noGroup sets none and keeps the label's default.
std::shared_ptr<ui::Label> groupCellLabel(const ui::Rect& frame, double size) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(ui::Font::systemFont(size));
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

GroupTableViewCell::GroupTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  buildSubView();
}

void GroupTableViewCell::buildSubView() {
  const double width = ui::Screen::main().bounds().width();
  const ui::Color grey = ui::Color::rgb255(164, 164, 163);
  groupLB = groupCellLabel(ui::Rect::make(10, 10, 30, 14), 14);
  groupLB->setTextColor(grey);
  groupLB->setText("群组");
  groupLB->setHidden(true);
  addSubview(groupLB);
  countLabel = groupCellLabel(ui::Rect::make(10, 27, 29, 16), 16);
  countLabel->setTextAlignment(ui::TextAlignment::Center);
  countLabel->setTextColor(grey);
  countLabel->setText("10");
  countLabel->setHidden(true);
  addSubview(countLabel);
  groupImage = std::make_shared<ui::ImageView>(ui::Rect::make(68, 10, 21, 21));
  groupImage->setBackgroundColor(ui::Color::clear());
  addSubview(groupImage);
  groupName = groupCellLabel(ui::Rect::make(99, 13, 150, 15), 14);
  groupName->setTextColor(ui::Color::rgb255(79, 78, 78));
  addSubview(groupName);
  // Lies across the picture and the start of the name, so a row should show either this line or
  // those two.
  noGroup = groupCellLabel(ui::Rect::make(65, 10, 120, 20), 14);
  noGroup->setText("暂无群组");
  noGroup->setHidden(true);
  addSubview(noGroup);
  relationLB = groupCellLabel(ui::Rect::make(width - 50, 13, 45, 15), 12);
  relationLB->setTextColor(grey);
  relationLB->setHidden(true);
  addSubview(relationLB);
  // Starting at 65 leaves the caption column unbroken from row to row.
  auto line = std::make_shared<ui::Label>(ui::Rect::make(65, 41, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(line);
}

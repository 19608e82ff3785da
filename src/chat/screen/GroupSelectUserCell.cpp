/*
 * Builds the row's views once, at construction, sized from the main screen's width rather than the
 * table's, so a later change of the table's width does not reach them. A tap on the head button
 * runs onClickUserHead, which passes the row itself to the delegate so that the listener can read
 * isSearch and indexPath from it.
 */
#include "chat/screen/GroupSelectUserCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/View.h"

GroupSelectUserCell::GroupSelectUserCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setSubView();
}

GroupSelectUserCell::~GroupSelectUserCell() = default;

void GroupSelectUserCell::setSubView() {
  const double width = ui::Screen::main().bounds().width();
  headImageBtn_ = std::make_shared<ui::Button>(ui::Rect::make(10, 10, kHeadSize, kHeadSize));
  headImageBtn_->layer()->setCornerRadius(3);
  headImageBtn_->setClipsToBounds(true);
  // The cast holds because the handler is registered on a ui::Button.
  headImageBtn_->addTarget(
      this, "onClickUserHead",
      [this](ui::Control& head) { onClickUserHead(static_cast<ui::Button&>(head)); },
      ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(headImageBtn_);

  nameLabel_ = std::make_shared<ui::Label>(ui::Rect::make(70, 0, width - 45, kRowHeight));
  nameLabel_->setBackgroundColor(ui::Color::clear());
  nameLabel_->setTextColor(ui::Color::black());
  nameLabel_->setFont(ui::Font::systemFont(14));
  contentView()->addSubview(nameLabel_);

  // Half a point high from y = 69.5, so the line ends at the row's bottom edge, 70.
  lineView_ = std::make_shared<ui::View>(ui::Rect::make(0, kRowHeight - 0.5, width, 0.5));
  lineView_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(lineView_);
}

void GroupSelectUserCell::onClickUserHead(ui::Button&) {
  if (delegate_) delegate_->headImageOnClick(*this);
}

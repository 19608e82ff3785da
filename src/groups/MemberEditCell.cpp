/*
 * Lays out a member row with picture, sex icon, name and a grey label, and reports taps on the
 * picture to headCkickDelegate. The views are built once; their content is set from outside.
 */
#include "groups/MemberEditCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

MemberEditCell::MemberEditCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  const ui::Rect head = ui::Rect::make(10, 12.5, 45, 45);
  headImageView = std::make_shared<ui::ImageView>(head);
  headImageView->setBackgroundColor(ui::Color::whiteColor());
  headImageView->layer()->setCornerRadius(5);
  headImageView->layer()->setMasksToBounds(true);
  contentView()->addSubview(headImageView);

  // A button with the same frame as the picture, added after it so that it lies on top and
  // receives the taps.
  bgImageView = std::make_shared<ui::Button>(ui::ButtonType::Custom, head);
  bgImageView->layer()->setCornerRadius(5);
  bgImageView->layer()->setMasksToBounds(true);
  bgImageView->addTarget([this](ui::Control& sender) { headOnClick(&sender); },
                         ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(bgImageView);

  nameLable = std::make_shared<ui::Label>(ui::Rect::make(90, 25, 200, 20));
  nameLable->setFont(ui::Font::boldSystemFont(14));
  nameLable->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLable);

  sexImg = std::make_shared<ui::ImageView>(ui::Rect::make(65, 25, 20, 20));
  contentView()->addSubview(sexImg);

  // Starts with a width of 0, so its text stays invisible until whoever fills the row sets a frame
  // to fit.
  sfLb = std::make_shared<ui::Label>(ui::Rect::make(0, 25, 0, 20));
  sfLb->setFont(ui::Font::boldSystemFont(12));
  sfLb->setTextColor(ui::Color::gray());
  sfLb->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(sfLb);

  // A hairline along the bottom edge; it sits there only if the table gives the row a height of
  // kHeight.
  auto line = std::make_shared<ui::View>(
      ui::Rect::make(0, kHeight - 0.5, ui::Screen::main().bounds().width(), 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(line);
}

// Passes on the cell, not the button, so the delegate can tell which member was tapped; without a
// delegate nothing happens.
void MemberEditCell::headOnClick(ui::Control*) {
  if (headCkickDelegate) headCkickDelegate->headOnClickWithCell(*this);
}

/*
 * The constructor places the parts once, at fixed positions in a strip of 220 by 25; show then
 * changes just the icon and the title. A caller may give the strip another frame, as the join card
 * does with a height of 30, and nothing here places the parts anew.
 */
#include "chat/screen/CardFooterView.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

CardFooterView::CardFooterView(bool wideRule) : ui::View(ui::Rect::make(0, 0, 220, 25)) {
  line_ = std::make_shared<ui::ImageView>(ui::Image::named("msg_line"));
  line_->setFrame(wideRule ? ui::Rect::make(0, 0, 210, 1) : ui::Rect::make(5, 0, 200, 1));
  addSubview(line_);
  headImg_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 8, 11, 9));
  addSubview(headImg_);
  // The title runs from x 30 to 180, which leaves 10 before the arrow at 190.
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect::make(30, 5, 150, 15));
  titleLabel_->setFont(ui::Font::systemFont(10));
  titleLabel_->setTextColor(ui::Color::gray());
  titleLabel_->setBackgroundColor(ui::Color::clear());
  titleLabel_->setTextAlignment(ui::TextAlignment::Left);
  addSubview(titleLabel_);
  arrow_ = std::make_shared<ui::ImageView>(ui::Image::named("msg_right"));
  arrow_->setFrame(ui::Rect::make(190, 7, 11, 11));
  addSubview(arrow_);
}

CardFooterView::~CardFooterView() = default;

void CardFooterView::show(const std::string& icon, const std::string& title) {
  headImg_->setImage(ui::Image::named(icon));
  titleLabel_->setText(title);
}

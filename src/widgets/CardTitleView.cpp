/*
 * Places one label at a fixed position and size, whatever frame the view gets, so a reused view
 * needs only new text.
 */
#include "widgets/CardTitleView.h"

#include "ui/Font.h"
#include "ui/Label.h"

CardTitleView::CardTitleView(const ui::Rect& frame) : ui::CollectionReusableView(frame) {
  cardTitleLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, 5, 300, 29));
  cardTitleLabel_->setTextColor(ui::Color::gray());
  cardTitleLabel_->setFont(ui::Font::systemFont(14));
  cardTitleLabel_->setBackgroundColor(ui::Color::clear());
  addSubview(cardTitleLabel_);
}

CardTitleView::~CardTitleView() = default;

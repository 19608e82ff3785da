/*
 * Lays out a section header band with one grey label, created without text and filled through
 * titleL().
 */
#include "discover/friends/MyHeadView.h"

#include "ui/Color.h"
#include "ui/Label.h"

MyHeadView::MyHeadView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::white(248.0 / 255));
  titleL_ = std::make_shared<ui::Label>(ui::Rect::make(10, 7.5, 300, 20));
  titleL_->setTextColor(ui::Color::gray());
  titleL_->setBackgroundColor(ui::Color::clear());
  addSubview(titleL_);
}

/*
 * Places an image and a 14-point label side by side from the constructor's frame; the adjust
 * methods later replace either frame.
 */
#include "widgets/TIButton.h"

#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

TIButton::TIButton(const ui::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {
  // For an 80 by 60 frame, s is 40 and y is 10, and the label starts at x 42.
  const double s = frame.width() / 2;
  const double y = (frame.height() - s) / 2;
  s_image_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, y, s, s));
  addSubview(s_image_);
  s_titleLable_ = std::make_shared<ui::Label>(ui::Rect::make(s + 2, y, s, s));
  s_titleLable_->setFont(ui::Font::systemFont(14));
  addSubview(s_titleLable_);
}

TIButton::~TIButton() = default;

void TIButton::adjustImage(const ui::Rect& frame) { s_image_->setFrame(frame); }

void TIButton::adjustTitleLable(const ui::Rect& frame) { s_titleLable_->setFrame(frame); }

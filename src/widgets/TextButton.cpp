/*
 * Builds a button from two centred labels, a title pinned to the top edge and a content line
 * pinned to the bottom edge.
 */
#include "widgets/TextButton.h"

#include "ui/Font.h"
#include "ui/Label.h"

TextButton::TextButton(const ui::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {
  const double w = frame.width();
  const double h = frame.height();
  titleTextLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, 17, w, 15));
  titleTextLabel_->setFont(ui::Font::systemFont(15));
  titleTextLabel_->setBackgroundColor(ui::Color::clear());
  titleTextLabel_->setTextColor(ui::Color::rgb255(30, 30, 30));
  titleTextLabel_->setTextAlignment(ui::TextAlignment::Center);
  addSubview(titleTextLabel_);
  // The title covers y 17 to 32 and this line ends 10 points above the bottom: in a height of 60
  // it covers 38 to 50. Below a height of 54 the two overlap.
  contentTextLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, h - 22, w, 12));
  contentTextLabel_->setFont(ui::Font::systemFont(12));
  contentTextLabel_->setBackgroundColor(ui::Color::clear());
  contentTextLabel_->setTextColor(ui::Color::rgb255(178, 178, 178));
  contentTextLabel_->setTextAlignment(ui::TextAlignment::Center);
  addSubview(contentTextLabel_);
}

TextButton::~TextButton() = default;

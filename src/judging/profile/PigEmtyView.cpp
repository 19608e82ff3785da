/*
 * Builds a fixed picture with a notice once, in the constructor, and changes nothing afterwards.
 */
#include "judging/profile/PigEmtyView.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

PigEmtyView::PigEmtyView(const ui::Rect& frame) : ui::View(frame) {
  const double w = frame.width();
  setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  auto picture = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, w, 259.5));
  picture->setImage(ui::Image::named("no_group_image"));
  addSubview(picture);
  // The notice starts at 235.5 while the picture ends at 259.5, so its top 24 points lie over the
  // picture's lower edge.
  auto notice = std::make_shared<ui::Label>(ui::Rect::make(10, 235.5, w - 10, 44));
  notice->setBackgroundColor(ui::Color::clear());
  notice->setText(kNoticeText);
  notice->setFont(ui::Font::systemFont(12));
  notice->setTextColor(ui::Color::black());
  notice->setTextAlignment(ui::TextAlignment::Center);
  notice->setNumberOfLines(0);
  addSubview(notice);
}

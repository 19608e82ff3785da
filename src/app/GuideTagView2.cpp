/*
 * Lays out a row with a 34-point icon at the left and two lines of text beside it, the upper one
 * larger and darker. The constructor fixes the layout, and setMsgText() fills all three parts at
 * once.
 */
#include "app/GuideTagView2.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

GuideTagView2::GuideTagView2(const ui::Rect& frame) : ui::View(frame) {
  const double width = frame.size.width;
  imageV = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 34, 34));
  addSubview(imageV);
  // Text starts at 44, leaving a gap of 10 after the icon.
  labelV1 = std::make_shared<ui::Label>(ui::Rect::make(44, 0, width, 14));
  labelV1->setFont(ui::Font::systemFont(14));
  labelV1->setTextColor(ui::Color::black());
  labelV1->setBackgroundColor(ui::Color::clear());
  addSubview(labelV1);
  labelV2 = std::make_shared<ui::Label>(ui::Rect::make(44, 24, width, 11));
  labelV2->setFont(ui::Font::systemFont(11));
  labelV2->setTextColor(ui::Color::white(0.3));
  labelV2->setBackgroundColor(ui::Color::clear());
  addSubview(labelV2);
}

void GuideTagView2::setMsgText(const std::string& msgText, const std::string& msgText2,
                               std::shared_ptr<ui::Image> image) {
  // The order is crosswise: the first argument goes to the lower label, the second to the upper.
  labelV2->setText(msgText);
  labelV1->setText(msgText2);
  imageV->setImage(std::move(image));
}

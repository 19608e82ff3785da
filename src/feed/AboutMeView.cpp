/*
 * Builds the bar's views once, in the constructor, and turns a tap into one delegate call. The
 * dark picture starts hidden, so a new bar shows nothing until other code unhides it.
 */
#include "feed/AboutMeView.h"

#include "app/MImageCache.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

AboutMeView::AboutMeView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clear());
  abobtMeImageView = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, frame.size.width, frame.size.height));
  abobtMeImageView->setBackgroundColor(ui::Color::rgb255(55, 58, 57));
  abobtMeImageView->setClipsToBounds(true);
  abobtMeImageView->layer()->setCornerRadius(5);
  abobtMeImageView->setHidden(true);
  addSubview(abobtMeImageView);
  aboutMeHeadImgView = std::make_shared<ui::ImageView>(ui::Rect::make(5, 5, 30, 30));
  aboutMeHeadImgView->layer()->setCornerRadius(3);
  aboutMeHeadImgView->setClipsToBounds(true);
  abobtMeImageView->addSubview(aboutMeHeadImgView);
  aboutMeLabel = std::make_shared<ui::Label>(ui::Rect::make(40, 5, 112.5, 30));
  aboutMeLabel->setFont(ui::Font::boldSystemFont(15));
  aboutMeLabel->setTextColor(ui::Color::whiteColor());
  aboutMeLabel->setTextAlignment(ui::TextAlignment::Center);
  aboutMeLabel->setBackgroundColor(ui::Color::clear());
  abobtMeImageView->addSubview(aboutMeLabel);
  // The arrow starts where the label ends (40 + 112.5 = 152.5) and is centred at y 20 (13.75 +
  // 6.25), like the head picture.
  auto arrow = std::make_shared<ui::ImageView>(ui::Rect::make(152.5, 13.75, 12.5, 12.5));
  arrow->setImage(MImageCache::sharedImageCache().imageFromKey("aboutme_right.png"));
  abobtMeImageView->addSubview(arrow);
  setUserInteractionEnabled(true);
  // The view holds the recognizer, so a shared pointer in its closure would keep the view alive
  // through itself.
  auto* self = this;
  addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([self](ui::GestureRecognizer&) { self->aboutMeClick(); }));
}

void AboutMeView::aboutMeClick() {
  // This hides the outer view, not the inner picture: the bar is visible again when neither is
  // hidden.
  setHidden(true);
  if (delegate_) delegate_->enterAboutMe(*this);
}

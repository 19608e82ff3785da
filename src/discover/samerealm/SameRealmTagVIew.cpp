/*
 * Shows one tag as a rounded button that sizes itself to the tag's name. The height comes from the
 * frame it is given; setTagInfo keeps the tag's id and data and sets the width.
 */
#include "discover/samerealm/SameRealmTagVIew.h"

#include "app/GameCommon.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TextLayout.h"

SameRealmTagVIew::SameRealmTagVIew(const ui::Rect& frame) : ui::Button(frame) {
  layer()->setCornerRadius(3);
  setClipsToBounds(true);
  tagmage_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 15, 15));
  tagmage_->setBackgroundColor(ui::Color::clear());
  addSubview(tagmage_);
  tagText_ = std::make_shared<ui::Label>(ui::Rect::make(0, 0, frame.width(), frame.height()));
  tagText_->setTextAlignment(ui::TextAlignment::Center);
  tagText_->setTextColor(ui::Color::rgb(0.6, 0.6, 0.6));
  tagText_->setBackgroundColor(ui::Color::clear());
  tagText_->setFont(ui::Font::systemFont(12));
  addSubview(tagText_);
}

// Keeps the origin and height and derives the width from the name, with 5 points on either side: a
// name 24 wide puts the label from 5 to 29 and makes the button 34 wide.
void SameRealmTagVIew::setTagInfo(const base::Json& tag) {
  const std::string id = GameCommon::fieldText(tag, "tagId");
  const std::string name = GameCommon::fieldText(tag, "tagName");
  // The image takes no room, so the label can start at 5.
  tagmage_->setFrame(ui::Rect::make(0, 0, 0, 0));
  tagmage_->setHidden(true);
  tagText_->setText(name);
  tagId_ = id;
  tagDict_ = tag;
  const double height = frame().height();
  const double width =
      ui::TextLayout::measure(name, ui::Font::systemFont(12), {ui::TextLayout::kUnlimited, height}).width;
  tagText_->setFrame(ui::Rect::make(5, 0, width, height));
  ui::Rect own = frame();
  own.size.width = tagText_->frame().maxX() + 5;
  setFrame(own);
}

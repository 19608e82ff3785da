// An entry of the add panel.

#include "chat/screen/KKChatMenuButton.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

// The children are created by build, not by the constructor, so a button made with the constructor
// alone has null parts.
std::shared_ptr<KKChatMenuButton> KKChatMenuButton::initWithFrame(const ui::Rect& frame) {
  auto button = std::make_shared<KKChatMenuButton>(frame);
  button->build();
  return button;
}

KKChatMenuButton::KKChatMenuButton(const ui::Rect& frame) : ui::Button(frame) {}

KKChatMenuButton::~KKChatMenuButton() = default;

void KKChatMenuButton::build() {
  const double w = frame().width();
  const double h = frame().height();
  // The picture is a square sized from the width only. In a 60 by 80 frame it is 40 by 40 and the
  // caption spans y 56 to 76.
  imageBtn = std::make_shared<ui::Button>(ui::Rect::make(10, 10, w - 20, w - 20));
  addSubview(imageBtn);

  isNImage = std::make_shared<ui::ImageView>(ui::Rect::make(w - 30, 0, 26.5, 26.5));
  isNImage->setImage(ui::Image::named("150110newIcon"));
  // The badge overlaps the picture button, so it must let touches through.
  isNImage->setUserInteractionEnabled(false);
  isNImage->setHidden(true);
  addSubview(isNImage);

  textLable = std::make_shared<ui::Label>(ui::Rect::make(0, w - 4, w, h - w));
  textLable->setFont(ui::Font::systemFont(12));
  textLable->setTextColor(ui::Color::rgb255(153, 153, 153, 1));
  textLable->setTextAlignment(ui::TextAlignment::Center);
  textLable->setBackgroundColor(ui::Color::clear());
  textLable->setText("");
  addSubview(textLable);
}

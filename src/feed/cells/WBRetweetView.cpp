/*
 * Builds a tappable card whose background darkens while pressed, and places its picture and title
 * whenever the button lays out its subviews.
 */
#include "feed/cells/WBRetweetView.h"

#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/RichTextLabel.h"
#include "ui/Screen.h"

WBRetweetView::WBRetweetView(const ui::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {
  const ui::Size size{ui::Screen::main().size().width - 80, 60};
  setBackgroundImage(ui::Image::solidColor(ui::Color::rgb255(240, 241, 243), size), ui::ControlState::Normal);
  setBackgroundImage(ui::Image::solidColor(ui::Color::rgb255(217, 217, 217), size), ui::ControlState::Highlighted);
  retweetImageView = std::make_shared<ui::ImageView>();
  retweetImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
  retweetImageView->setClipsToBounds(true);
  // Neither the picture nor the label takes touches, so a tap anywhere on the card reaches the
  // button itself.
  retweetImageView->setUserInteractionEnabled(false);
  addSubview(retweetImageView);
  retweetLabel = std::make_shared<ui::RichTextLabel>();
  retweetLabel->setUserInteractionEnabled(false);
  addSubview(retweetLabel);
}

void WBRetweetView::layoutSubviews() {
  ui::Button::layoutSubviews();
  const ui::Rect b = bounds();
  retweetImageView->setFrame(ui::Rect::make(0, 0, 60, b.height()));
  // A card 300 wide gives a title 230 wide, from 65 to 295; below 70 the width stays at zero
  // instead of turning negative.
  retweetLabel->setFrame(ui::Rect::make(65, 0, std::max(0.0, b.width() - 70), b.height()));
}

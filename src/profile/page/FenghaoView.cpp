/*
 * Covers the page with a dark layer and puts a picture and two buttons over it. A tap on either
 * button is passed to the delegate and changes nothing here; showing and hiding the view is left
 * to its owner.
 */
#include "profile/page/FenghaoView.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

FenghaoView::FenghaoView(const ui::Rect& frame) : ui::View(frame) { buildView(); }

void FenghaoView::buildView() {
  // Everything is placed by the screen's size, not the frame's, so another frame moves the content
  // without resizing it.
  const double s = ui::Screen::main().bounds().width();
  const double h = ui::Screen::main().bounds().height();
  mainView = std::make_shared<ui::View>(ui::Rect::make(0, 0, s, h));
  mainView->setBackgroundColor(ui::Color::black());
  mainView->setAlpha(0.8);
  // The picture and buttons are added beside this layer, not inside it, so they stay fully opaque.
  addSubview(mainView);
  auto picture = std::make_shared<ui::ImageView>(ui::Rect::make(s / 2 - 114.5, h / 2 - 214.5, 229, 229));
  picture->setImage(ui::Image::named("fenghao"));
  addSubview(picture);
  backButton = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                            ui::Rect::make(s / 2 - 65, h / 2 + 64.5, 130, 44));
  backButton->setImage(ui::Image::named("fenghaoback01"), ui::ControlState::Normal);
  backButton->setImage(ui::Image::named("fenghaoback02"), ui::ControlState::Highlighted);
  backButton->setBackgroundColor(ui::Color::clear());
  backButton->addTarget(
      [this](ui::Control&) {
        // The delegate is read at the tap, so it may be set after construction or cleared later.
        if (delegate) delegate->didBackBtnAction();
      },
      ui::ControlEvents::TouchUpInside);
  addSubview(backButton);
  whyButton = std::make_shared<ui::Button>(ui::ButtonType::System,
                                           ui::Rect::make(s / 2 + 53, h / 2 - 5, 60, 20));
  whyButton->setBackgroundColor(ui::Color::clear());
  whyButton->addTarget(
      [this](ui::Control&) {
        if (delegate) delegate->didWhyBtnAction();
      },
      ui::ControlEvents::TouchUpInside);
  addSubview(whyButton);
}

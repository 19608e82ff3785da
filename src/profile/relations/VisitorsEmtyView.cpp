/*
 * Builds, entirely in its constructor, a fixed column of a picture above a wrapped grey text. The
 * screen's pixel mode selects both the picture and its size in points, and the text's top edge
 * follows from that size.
 */
#include "profile/relations/VisitorsEmtyView.h"

#include <string>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

VisitorsEmtyView::VisitorsEmtyView(const ui::Rect& frame) : ui::View(frame) {
  const ui::Screen& screen = ui::Screen::main();
  const double width = screen.bounds().width();
  std::string picture = "visitors_image_640";
  ui::Size size{174.5, 163.5};
  // Without a current mode, or with one not listed here, the smaller picture and its 174.5 by
  // 163.5 size stay.
  if (const auto mode = screen.currentMode()) {
    if (mode->width == 750 && mode->height == 1334) {
      picture = "visitors_image_750";
      size = {208, 195};
    } else if ((mode->width == 1125 && mode->height == 2001) ||
               (mode->width == 1242 && mode->height == 2208)) {
      picture = "visitors_image_1242";
      size = {230, 215};
    }
  }
  // Centred on the screen's width, not the frame's: at 320 points the left edge is (320 - 174.5) /
  // 2 = 72.75.
  imageView = std::make_shared<ui::ImageView>(
      ui::Rect::make((width - size.width) / 2, 60, size.width, size.height));
  imageView->setImage(ui::Image::named(picture));
  addSubview(imageView);

  textLabel = std::make_shared<ui::Label>(ui::Rect::make(10, 60 + size.height + 20, width - 20, 50));
  textLabel->setTextAlignment(ui::TextAlignment::Center);
  textLabel->setNumberOfLines(0);
  textLabel->setFont(ui::Font::systemFont(12));
  textLabel->setTextColor(ui::Color::rgb255(153, 153, 153));
  textLabel->setBackgroundColor(ui::Color::clear());
  textLabel->setText(kText);
  addSubview(textLabel);
}

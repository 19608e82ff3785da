/*
 * Builds a fixed title row with one button and reports taps on that button to a delegate. The
 * button gets no picture here; that is left to the code filling the row.
 */
#include "boards/MMoGirlDDCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

MMoGirlDDCell::MMoGirlDDCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().size().width;
  setBackgroundColor(ui::Color::whiteColor());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  titleLabel = std::make_shared<ui::Label>();
  titleLabel->setFont(ui::Font::boldSystemFont(14));
  titleLabel->setTextColor(ui::Color::black());
  titleLabel->setText(kTitle);
  const ui::Size fit = ui::TextLayout::measure(kTitle, titleLabel->font());
  // Centres the measured title in a row of 40: a text 17 high starts at 11.5.
  titleLabel->setFrame(ui::Rect::make(10, (40 - fit.height) / 2, fit.width, fit.height));
  contentView()->addSubview(titleLabel);
  cameraButton = std::make_shared<ui::Button>(ui::Rect::make(W - 50, 8, 40, 24));
  cameraButton->addTarget(
      [this](ui::Control&) {
        // The delegate is read at the moment of the tap, so it can be set or cleared after
        // construction; without one the tap is ignored.
        if (delegate_) delegate_->takePhotos();
      },
      ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(cameraButton);
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 40, W, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(line);
}

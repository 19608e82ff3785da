/*
 * Adapts the common player row to a taller form: it moves the inherited views, hides the single
 * standings label and adds three icon-and-number pairs in its place. The numbers are filled from
 * outside, and head taps keep running through the base class.
 */
#include "characters/views/RecordInfoCell2.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

RecordInfoCell2::RecordInfoCell2(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : RecordInfoCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  const double w = frame().width();
  headImage->setFrame(ui::Rect::make(10, 10, 40, 40));
  nameView->setFrame(ui::Rect::make(60, 10, (w - 80) / 2 + 20, 17));
  infoView->setHidden(true);
  rightImage->setFrame(ui::Rect::make(W - 59.5, 0, 39.5, 39.5));
  // The mark is a button used only as a picture; with interaction off it takes no taps of its own.
  rightImage->setUserInteractionEnabled(false);
  // 60 + 0.5 equals RecordCell2::kRowHeight, so the line closes the row.
  lineView->setFrame(ui::Rect::make(0, 60, W - 20, 0.5));

  // Each pair takes 44 points: the label starts 14 after the icon and is 30 wide. The first thus
  // ends at 60 + 44 = 104, where the second icon begins.
  auto counter = [this](double x, const char* icon, std::shared_ptr<ui::ImageView>& image,
                        std::shared_ptr<ui::Label>& label) {
    image = std::make_shared<ui::ImageView>(ui::Rect::make(x, 38, 9, 9));
    image->setImage(ui::Image::named(icon));
    contentView()->addSubview(image);
    label = std::make_shared<ui::Label>(ui::Rect::make(x + 14, 36, 30, 12));
    label->setFont(ui::Font::boldSystemFont(12));
    label->setTextColor(ui::Color::white(153.0 / 255));
    label->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(label);
  };
  counter(60, "record_icon1.png", image1, label1);
  counter(104, "record_icon2.png", image2, label2);
  counter(148, "record_icon3.png", image3, label3);
}

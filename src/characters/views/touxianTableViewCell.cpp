/*
 * Creates the views of the title row with fixed frames and leaves the choice between them to the
 * code that fills the row. The picture with its name, `noTitle` and `editTouxian` are alternatives
 * for the same space, so showing one means hiding the others.
 */
#include "characters/views/touxianTableViewCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

touxianTableViewCell::touxianTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const ui::Color grey = ui::Color::rgb255(164, 164, 163);
  touxianLabel = std::make_shared<ui::Label>(ui::Rect::make(10, 17, 45, 15));
  touxianLabel->setBackgroundColor(ui::Color::clear());
  touxianLabel->setFont(ui::Font::systemFont(14));
  touxianLabel->setTextColor(grey);
  touxianLabel->setText("头衔");
  addSubview(touxianLabel);
  touxianImage = std::make_shared<ui::ImageView>(ui::Rect::make(65, 6, 36, 36));
  addSubview(touxianImage);
  touxianTitleLabel = std::make_shared<ui::Label>(ui::Rect::make(110, 17, 200, 15));
  touxianTitleLabel->setBackgroundColor(ui::Color::clear());
  touxianTitleLabel->setFont(ui::Font::systemFont(14));
  touxianTitleLabel->setTextColor(ui::Color::rgb255(79, 78, 78));
  addSubview(touxianTitleLabel);
  // Starts at x = 65, as the picture and `editTouxian` do, and is hidden until asked for; its text
  // is set by whoever shows it.
  noTitle = std::make_shared<ui::Label>(ui::Rect::make(65, 19, 200, 15));
  noTitle->setBackgroundColor(ui::Color::clear());
  noTitle->setFont(ui::Font::systemFont(14));
  noTitle->setTextColor(grey);
  noTitle->setHidden(true);
  addSubview(noTitle);
  const double width = ui::Screen::main().bounds().width();
  // Ends at 49.5 + 0.5 = 50, so it sits on the bottom edge only in a row 50 high. The width is
  // read once, when the cell is made.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 49.5, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(line);
  editTouxian = std::make_shared<ui::Label>(ui::Rect::make(65, 19, 130, 15));
  editTouxian->setBackgroundColor(ui::Color::clear());
  editTouxian->setFont(ui::Font::systemFont(14));
  editTouxian->setTextColor(ui::Color::rgb255(33, 159, 255));
  editTouxian->setText("管理显示头衔");
  editTouxian->setHidden(true);
  addSubview(editTouxian);
}

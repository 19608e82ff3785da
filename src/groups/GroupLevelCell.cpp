/*
 * Lays out one table line as three equal text columns with hairlines between and below them. The
 * constructor creates the views with empty frames, so nothing shows until setTexts has placed
 * them. Each setTexts call sets every frame, text and text colour again, which lets one reused
 * cell change between header and ordinary row.
 */
#include "groups/GroupLevelCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

GroupLevelCell::GroupLevelCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  for (auto* label : {&label1, &label2, &label3}) {
    *label = std::make_shared<ui::Label>(ui::Rect{});
    (*label)->setFont(ui::Font::systemFont(12));
    (*label)->setTextAlignment(ui::TextAlignment::Center);
    contentView()->addSubview(*label);
  }
  // These labels carry no text and serve as coloured lines. They are added after the text labels
  // so that the header's grey ground does not cover them.
  for (auto* line : {&lineLb, &testLb1, &testLb2}) {
    *line = std::make_shared<ui::Label>(ui::Rect{});
    (*line)->setBackgroundColor(ui::Color::white(243.0 / 255));
    contentView()->addSubview(*line);
  }
}

void GroupLevelCell::setTexts(const std::string& level, const std::string& experience,
                              const std::string& capacity, bool header, double width) {
  // The table's row height has to agree with these values, since the bottom line is placed from
  // them: at 39.5 in a header and 29.5 in other rows.
  const double height = header ? 40 : 30;
  const double column = width / 3;
  label1->setFrame(ui::Rect::make(0, 0, column, height));
  label2->setFrame(ui::Rect::make(column, 0, column, height));
  label3->setFrame(ui::Rect::make(2 * column, 0, column, height));
  label1->setText(level);
  label2->setText(experience);
  label3->setText(capacity);
  const ui::Color grey = ui::Color::white(153.0 / 255);
  for (const auto& label : {label1, label2, label3}) {
    label->setBackgroundColor(header ? ui::Color::white(232.0 / 255) : ui::Color::clear());
    label->setTextColor(header ? ui::Color::black() : grey);
  }
  // Must follow the loop, which has just made this label grey like the others.
  if (!header) label3->setTextColor(ui::Color::rgb255(33, 159, 255));
  lineLb->setFrame(ui::Rect::make(0, height - 0.5, width, 0.5));
  testLb1->setFrame(ui::Rect::make(column, 0, 0.5, height));
  testLb2->setFrame(ui::Rect::make(2 * column, 0, 0.5, height));
}

/*
 * Builds the fixed layout of a row and passes its gestures on; whoever owns the row fills the
 * labels and the picture. From left to right there is a date column from 10 to 70, a picture from
 * 80 to 150 and the text from 155. The button behind them carries both recognizers, and each calls
 * the delegate with the row itself, if one is set.
 */
#include "feed/cells/MyCircleCell.h"

#include <fmt/format.h>

#include "base/Log.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextLayout.h"
#include "widgets/FinderView.h"

MyCircleCell::MyCircleCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  // A raw pointer is enough: the row holds the button and the button its recognizers. A shared
  // pointer here would form a cycle that keeps the row alive.
  auto* self = this;
  // The button takes the frame the row has at construction, and nothing in this class resizes it
  // later.
  clickBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame());
  clickBtn->setBackgroundColor(ui::Color::clear());
  clickBtn->setBackgroundImage(ui::Image::named("line_btn_normal"), ui::ControlState::Highlighted);
  clickBtn->addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>(
      [self](ui::GestureRecognizer& recognizer) { self->longPressContent(recognizer); }));
  clickBtn->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([self](ui::GestureRecognizer& recognizer) { self->showPickView(recognizer); }));
  // Added first, so that the picture and labels added below are drawn over its highlight image.
  contentView()->addSubview(clickBtn);

  const ui::Color grey = ui::Color::rgb255(118, 118, 118);
  dataLabel = FinderView::setLabelWithFrame(ui::Rect::make(10, 5, 60, 30), ui::Color::clear(), grey,
                                            ui::Font::named("汉仪菱心体简", 30));
  dataLabel->setTextAlignment(ui::TextAlignment::Center);
  contentView()->addSubview(dataLabel);
  monthLabel = FinderView::setLabelWithFrame(ui::Rect::make(10, 30, 60, 20), ui::Color::clear(), grey,
                                             ui::Font::boldSystemFont(13));
  monthLabel->setTextAlignment(ui::TextAlignment::Center);
  contentView()->addSubview(monthLabel);
  thumbImageView = std::make_shared<ui::ImageView>(ui::Rect::make(80, 0, 70, 70));
  contentView()->addSubview(thumbImageView);
  titleLabel = FinderView::setLabelWithFrame(ui::Rect::make(155, 0, 155, 70), ui::Color::clear(),
                                             ui::Color::rgb255(28, 28, 26), ui::Font::systemFont(12));
  titleLabel->setNumberOfLines(3);
  contentView()->addSubview(titleLabel);
  // Starts at 70, exactly where the title's 70 points end, so the two do not overlap.
  imgCountLabel = FinderView::setLabelWithFrame(ui::Rect::make(155, 70, 60, 10), ui::Color::clear(),
                                                ui::Color::rgb255(152, 152, 152), ui::Font::systemFont(12));
  contentView()->addSubview(imgCountLabel);
}

void MyCircleCell::longPressContent(ui::GestureRecognizer& recognizer) {
  // A long press passes through several states; letting only the first through gives one delegate
  // call per hold.
  if (recognizer.state() != ui::GestureRecognizerState::Began) return;
  base::log::debug(fmt::format("long press on my post {}", tag()));
  if (myCellDelegate) myCellDelegate->onLongClickContext(*this);
}

void MyCircleCell::showPickView(ui::GestureRecognizer&) {
  base::log::debug(fmt::format("tap on my post {}", tag()));
  if (myCellDelegate) myCellDelegate->onClickContext(*this);
}

double MyCircleCell::getContentHeigthWithStr(const std::string& text) {
  // The width of 225 decides where lines wrap, and only the resulting height is returned.
  return ui::TextLayout::measure(text, ui::Font::boldSystemFont(13), {225, 300}).height;
}

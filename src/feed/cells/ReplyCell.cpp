/*
 * Builds the row's views and turns its gestures into delegate calls. The head picture has its own
 * tap recognizer, which reports the row by index, while the long press sits on the whole row and
 * reports the row itself. The row is also the delegate of its long press, and the two methods at
 * the end decide which touches it gets and what it may run beside.
 */
#include "feed/cells/ReplyCell.h"

#include "ui/Color.h"
#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"

ReplyCell::ReplyCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().size().width;
  // The recognizers belong to views of this row, so a raw pointer avoids a cycle that would keep
  // the row alive.
  auto* self = this;

  headImageV = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 40, 40));
  headImageV->layer()->setCornerRadius(5);
  // The corner radius alone does not cut the picture; clipping does.
  headImageV->setClipsToBounds(true);
  headImageV->setBackgroundColor(ui::Color::clear());
  // Image views ignore touches by default, and without this the tap below would not arrive.
  headImageV->setUserInteractionEnabled(true);
  headImageV->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([self](ui::GestureRecognizer&) { self->headButtonClick(); }));

  nickNameLabel = std::make_shared<ui::Label>(ui::Rect::make(65, 4, 100, 25));
  nickNameLabel->setFont(ui::Font::boldSystemFont(13));
  nickNameLabel->setTextAlignment(ui::TextAlignment::Left);
  nickNameLabel->setBackgroundColor(ui::Color::clear());
  nickNameLabel->setTextColor(ui::Color::rgb255(69, 92, 168));

  timeLabel = std::make_shared<ui::Label>(ui::Rect::make(width - 90, 4, 80, 25));
  timeLabel->setFont(ui::Font::systemFont(11));
  timeLabel->setTextAlignment(ui::TextAlignment::Right);
  timeLabel->setBackgroundColor(ui::Color::clear());
  timeLabel->setTextColor(ui::Color::rgb255(151, 151, 151));

  // Leaves 10 points free on the right: on a screen 320 wide the label is 245 wide, which equals
  // kCommentWidth. The height of 20 is only a start value.
  commentLabel = std::make_shared<ui::Label>(ui::Rect::make(65, 28, width - 75, 20));
  commentLabel->setFont(commentFont());
  // Zero means no limit on the number of lines.
  commentLabel->setNumberOfLines(0);
  commentLabel->setBackgroundColor(ui::Color::clear());
  commentLabel->setTextColor(ui::Color::darkGray());
  commentLabel->setUserInteractionEnabled(true);

  addSubview(headImageV);
  addSubview(nickNameLabel);
  addSubview(timeLabel);
  addSubview(commentLabel);

  auto press = std::make_shared<ui::LongPressGestureRecognizer>(
      [self](ui::GestureRecognizer& recognizer) { self->longPress(recognizer); });
  press->setDelegate(this);
  addGestureRecognizer(press);
}

void ReplyCell::headButtonClick() {
  // The index is whatever was last stored in rowIndex, so it must be set anew whenever the row is
  // filled for another comment; until then it is 0.
  if (myDelegate) myDelegate->CellHeardButtonClick(static_cast<int32_t>(rowIndex));
}

void ReplyCell::longPress(ui::GestureRecognizer& recognizer) {
  // Later states of the same hold are dropped, so the delegate hears of it once.
  if (recognizer.state() != ui::GestureRecognizerState::Began) return;
  if (myDelegate) myDelegate->longPressCommentLabel(*this);
}

ui::Font ReplyCell::commentFont() { return ui::Font::systemFont(13); }

float ReplyCell::getContentHeigthWithStr(const std::string& text) {
  return static_cast<float>(
      ui::TextLayout::measure(text, ui::Font::boldSystemFont(14), {kCommentWidth, ui::TextLayout::kUnlimited}).height);
}

bool ReplyCell::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
  // A touch without a view is accepted too, since the cast of a null pointer gives null.
  return dynamic_cast<ui::Control*>(touch.view()) == nullptr;
}

bool ReplyCell::gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) {
  return true;
}

#include "feed/comments/CommentBottomView.h"

#include <algorithm>

#include "ui/Color.h"
#include "ui/Font.h"

CommentBottomView::CommentBottomView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::whiteColor());
  textView_ = std::make_shared<ui::GrowingTextView>(ui::Rect::make(10, 5, frame.width() - 20, kBarHeight - 10));
  textView_->setFont(ui::Font::systemFont(15));
  textView_->setMinNumberOfLines(1);
  textView_->setMaxNumberOfLines(kMaxLines);
  textView_->setReturnKeyType(ui::ReturnKeyType::Send);
  textView_->setAnimateHeightChange(false);
  textView_->setDelegate(this);
  addSubview(textView_);
}

CommentBottomView::~CommentBottomView() { textView_->setDelegate(nullptr); }

const std::string& CommentBottomView::editTextString() const { return textView_->text(); }

void CommentBottomView::setEditTextString(const std::string& text) { textView_->setText(text); }

void CommentBottomView::setPlaceholder(const std::string& text) {
  placeholder_ = text;
  textView_->setPlaceholder(text);
}

void CommentBottomView::startFirstResponderWanEdited() { textView_->becomeFirstResponder(); }

void CommentBottomView::endFirstResponderWanEdited() {
  textView_->resignFirstResponder();
  textView_->setText("");
}

void CommentBottomView::willChangeHeight(ui::GrowingTextView&, double height) {
  // An emptied field (or one line) keeps the bar's own height; the field's growth (to six lines)
  // raises the bar's top, its bottom stays on the keyboard.
  const double barHeight = std::max(kBarHeight, height + 10);
  ui::Rect bar = frame();
  const double bottom = toFrame_.height() > 0 ? toFrame_.y() : bar.maxY();
  bar.size.height = barHeight;
  bar.origin.y = bottom - barHeight;
  setFrame(bar);
  textView_->setFrame(ui::Rect::make(10, 5, bar.width() - 20, barHeight - 10));
}

bool CommentBottomView::growingTextViewShouldReturn(ui::GrowingTextView&) {
  const std::string text = textView_->text();
  if (delegate) delegate->sendMessageAction(*this, text);
  return false;
}

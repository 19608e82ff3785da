#include "widgets/MTextView.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Text.h"
#include "ui/Label.h"

int64_t MTextView::unicodeLengthOfString(std::string_view text) {
  return GameCommon::shareGameCommon().unicodeLengthOfString(text);
}

MTextView::MTextView(const ui::Rect& frame) : ui::View(frame) {
  const double w = frame.size.width;
  const double h = frame.size.height;
  // Any text view's change counts again (as the change notification of the whole app does).
  changeObserver_ = base::NotificationCenter::defaultCenter().addObserver(
      this, ui::TextView::kTextDidChangeNotification, nullptr,
      [this](const base::Notification&) { refreshZiLabelText(); });

  textView_ = std::make_shared<ui::TextView>(ui::Rect::make(0, 0, w, h));
  textView_->setDelegate(this);
  textView_->setReturnKeyType(ui::ReturnKeyType::Done);
  textView_->setClipsToBounds(true);
  textView_->layer()->setCornerRadius(3);
  textView_->layer()->setBorderWidth(1);
  textView_->layer()->setBorderColor(ui::Color::rgb255(231, 231, 231));
  textView_->setFont(ui::Font::systemFont(15));
  textView_->setBackgroundColor(ui::Color::whiteColor());
  addSubview(textView_);

  pLabel_ = std::make_shared<ui::Label>(ui::Rect::make(5, 8, w - 10, 12));
  pLabel_->setTextColor(ui::Color::rgb255(178, 178, 178));
  pLabel_->setBackgroundColor(ui::Color::clear());
  pLabel_->setFont(ui::Font::systemFont(15));
  pLabel_->setText("");
  addSubview(pLabel_);

  cLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10, h - 20, w - 20, 20));
  cLabel_->setTextColor(ui::Color::rgb255(178, 178, 178));
  cLabel_->setBackgroundColor(ui::Color::clear());
  cLabel_->setFont(ui::Font::systemFont(13));
  cLabel_->setTextAlignment(ui::TextAlignment::Right);
  cLabel_->setText("");
  addSubview(cLabel_);
}

MTextView::~MTextView() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (textView_ && textView_->delegate() == this) textView_->setDelegate(nullptr);
}

void MTextView::setPText(std::string text) {
  pText_ = std::move(text);
  pLabel_->setText(pText_);
}

void MTextView::refreshZiLabelText() {
  const std::string& text = textView_->text();
  pLabel_->setText(text.empty() ? pText_ : std::string());
  const int64_t left = maxTextSize_ - unicodeLengthOfString(text);
  cLabel_->setTextColor(left < 0 ? ui::Color::redColor() : ui::Color::black());
  cLabel_->setText(fmt::format("{}/{}", left, maxTextSize_));
  if (delegate_ != nullptr) delegate_->textChange(*this, maxTextSize_, left);
}

bool MTextView::textViewShouldBeginEditing(ui::TextView&) {
  base::NotificationCenter::defaultCenter().post(kKeyboardShowNotification);
  return true;
}

bool MTextView::textViewShouldEndEditing(ui::TextView&) {
  base::NotificationCenter::defaultCenter().post(kKeyboardHideNotification);
  return true;
}

bool MTextView::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange, const std::string& replacement) {
  if (textView.returnKeyType() != ui::ReturnKeyType::Default && replacement == "\n") {
    textView.resignFirstResponder();
    return false;
  }
  return true;
}

void MTextView::textViewDidChange(ui::TextView&) { refreshZiLabelText(); }

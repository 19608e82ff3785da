/*
 * Stacks a title over a text field and keeps the counter at the field's right end in step with
 * typing. Every edit is first cut to the maximum and then counted, so the counter describes the
 * text that remains. Taps go to the delegate, which decides what happens to the keyboard.
 */
#include "channels/ChannelMakeNickName.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/TypingLimit.h"
#include "base/Text.h"
#include "channels/MyTextFiled.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

ChannelMakeNickName::ChannelMakeNickName(const ui::Rect& frame) : BaseView(frame) {
  const double W = ui::Screen::main().bounds().width();
  titleLable_ = std::make_shared<ui::Label>(ui::Rect::make(10, 0, W, 20));
  titleLable_->setFont(ui::Font::systemFont(12));
  titleLable_->setTextColor(ui::Color::rgb255(170, 170, 170));
  titleLable_->setBackgroundColor(ui::Color::clear());
  addSubview(titleLable_);

  textFiled_ = std::make_shared<MyTextFiled>(ui::Rect::make(0, 30, W, 50));
  textFiled_->setFont(ui::Font::systemFont(15));
  textFiled_->setTextColor(ui::Color::black());
  textFiled_->setBackgroundColor(ui::Color::whiteColor());
  textFiled_->setReturnKeyType(ui::ReturnKeyType::Done);
  textFiled_->setOffSet(10);
  textFiled_->addTarget([this](ui::Control&) { textFieldDidChange(); }, ui::ControlEvents::EditingChanged);
  addSubview(textFiled_);

  textCountLabel_ = std::make_shared<ui::Label>(ui::Rect::make(W - 70, 30, 60, 50));
  textCountLabel_->setFont(ui::Font::systemFont(15));
  textCountLabel_->setTextColor(ui::Color::rgb255(178, 178, 178));
  textCountLabel_->setTextAlignment(ui::TextAlignment::Right);
  textCountLabel_->setBackgroundColor(ui::Color::clear());
  addSubview(textCountLabel_);

  auto tapper = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { handleSingleTapFrom(); });
  // The touch still reaches the subviews, so tapping the field focuses it as usual although the
  // row also sees the tap.
  tapper->setCancelsTouchesInView(false);
  addGestureRecognizer(tapper);
}

// Does not look at the field's text, so a count set over existing text is corrected only at the
// next edit.
void ChannelMakeNickName::setMaxTextCount(int64_t count) {
  maxTextCount_ = count;
  textCountLabel_->setText(fmt::format("{}/{}", count, count));
}

void ChannelMakeNickName::textFieldDidChange() {
  // A negative maximum becomes 0 before the cast; as a size_t it would turn into a huge limit.
  TypingLimit::cutWhileTyping(*textFiled_, static_cast<size_t>(std::max<int64_t>(0, maxTextCount_)));
  refreshZiLabelText();
}

void ChannelMakeNickName::refreshZiLabelText() {
  const int64_t length = static_cast<int64_t>(base::utf16Length(textFiled_->text()));
  // With a maximum of 3 and "ab" typed this shows "1/3". Text can exceed the maximum while a
  // composition is open, and the clamp then shows 0 rather than a negative number.
  textCountLabel_->setText(fmt::format("{}{}{}", std::max<int64_t>(0, maxTextCount_ - length), "/", maxTextCount_));
}

void ChannelMakeNickName::handleSingleTapFrom() {
  if (delegate_) delegate_->keyboardResignFirstResponder(*this);
}

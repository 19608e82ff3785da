/*
 * An edit passes two stages: the delegate hook judges the replacement before it enters the field,
 * then the editing-changed handler cuts the result and redraws the count. The field is its own
 * delegate, so both stages share one maximum.
 */
#include "widgets/ZVTextField.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/TypingLimit.h"
#include "base/Text.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"

ZVTextField::ZVTextField(const ui::Rect& frame) : ui::TextField(frame) {
  setDelegate(this);
  textCountLabel_ = std::make_shared<ui::Label>(ui::Rect::make(frame.size.width - 70, 0, 60, frame.size.height));
  textCountLabel_->setBackgroundColor(ui::Color::clear());
  textCountLabel_->setTextColor(ui::Color::rgb255(178, 178, 178));
  textCountLabel_->setFont(ui::Font::systemFont(15));
  textCountLabel_->setTextAlignment(ui::TextAlignment::Right);
  addSubview(textCountLabel_);
  addTarget(this, "textFieldDidChange", [this](ui::Control&) { textFieldDidChange(); },
            ui::ControlEvents::EditingChanged);
}

ZVTextField::~ZVTextField() {
  // Cleared only while it is still this field, so a delegate set later by someone else stays.
  if (delegate() == this) setDelegate(nullptr);
}

void ZVTextField::setText(std::string text) {
  ui::TextField::setText(std::move(text));
  refreshZiLabelText();
}

void ZVTextField::setShowTextCount(bool show) {
  showTextCount_ = show;
  textCountLabel_->setHidden(show);
}

void ZVTextField::refreshZiLabelText() {
  const auto length = static_cast<int64_t>(base::utf16Length(text()));
  textCountLabel_->setText(fmt::format("{}/{}", std::max<int64_t>(0, maxTextCount_ - length), maxTextCount_));
}

void ZVTextField::textFieldDidChange() {
  TypingLimit::cutWhileTyping(*this, static_cast<size_t>(std::max<int64_t>(0, maxTextCount_)));
  refreshZiLabelText();
}

bool ZVTextField::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange, const std::string& replacement) {
  const bool emoji =
      GameCommon::stringContainsEmoji(replacement) || ui::Keyboard::shared().primaryLanguage() == "emoji";
  // With a maximum of 10 and 9 units typed, an emoji of two UTF-16 units gives 11 and is refused.
  // Replacements without emoji pass at any length and are left to the cut in textFieldDidChange.
  const auto length = static_cast<int64_t>(base::utf16Length(text()) + base::utf16Length(replacement));
  return !(emoji && length > maxTextCount_);
}

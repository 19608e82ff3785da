#include "widgets/ZVTextField.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Text.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"

namespace {

// The first `count` UTF-16 units, one fewer when the cut would split a surrogate pair.
std::string cutToUnits(const std::string& text, int64_t count) {
  if (count <= 0) return {};
  const std::u16string units = base::toUtf16(text);
  auto length = static_cast<size_t>(count);
  if (units.size() <= length) return text;
  const char16_t last = units[length - 1];
  if (last >= 0xD800 && last <= 0xDBFF) --length;
  return base::toUtf8(std::u16string_view(units).substr(0, length));
}

}  // namespace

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
  const bool composing = ui::Keyboard::shared().primaryLanguage() == "zh-Hans" && hasMarkedText();
  if (!composing && static_cast<int64_t>(base::utf16Length(text())) > maxTextCount_) {
    setText(cutToUnits(text(), maxTextCount_));
  }
  refreshZiLabelText();
}

bool ZVTextField::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange, const std::string& replacement) {
  const bool emoji =
      GameCommon::stringContainsEmoji(replacement) || ui::Keyboard::shared().primaryLanguage() == "emoji";
  const auto length = static_cast<int64_t>(base::utf16Length(text()) + base::utf16Length(replacement));
  return !(emoji && length > maxTextCount_);
}

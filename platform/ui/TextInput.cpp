#include "ui/TextInput.h"

#include <algorithm>

#include "base/Text.h"
#include "ui/Keyboard.h"
#include "ui/Pasteboard.h"

namespace ui {

TextInput::~TextInput() {
  // The owner's view is gone by now; only the keyboard's own slot can be cleared.
  Keyboard& keyboard = Keyboard::shared();
  if (keyboard.waiting_ == this) keyboard.waiting_ = nullptr;
  if (keyboard.firstResponder() == this) keyboard.responderDestroyed();
}

void TextInput::detachFromKeyboard() {
  Keyboard& keyboard = Keyboard::shared();
  if (keyboard.firstResponder() == this) keyboard.responderChanged(this, nullptr);
}

bool TextInput::becomeFirstResponder() {
  Keyboard& keyboard = Keyboard::shared();
  if (keyboard.firstResponder() == this) return true;
  // Only what the user can see takes the keyboard: an input outside every window (on a screen
  // that was left, or not shown yet) does not; it takes it when its screen has appeared.
  if (inputOwnerView().window() == nullptr) {
    keyboard.waiting_ = this;
    return false;
  }
  keyboard.waiting_ = nullptr;
  if (!canBecomeFirstResponder() || !shouldBeginEditing()) return false;
  TextInput* previous = keyboard.firstResponder();
  if (previous) {
    if (!previous->shouldEndEditing()) return false;
    keyboard.firstResponder_ = nullptr;
    previous->unmarkText();
    previous->didEndEditing();
  }
  keyboard.responderChanged(previous, this);
  didBeginEditing();
  return true;
}

bool TextInput::resignFirstResponder(bool force) {
  Keyboard& keyboard = Keyboard::shared();
  if (keyboard.waiting_ == this) keyboard.waiting_ = nullptr;
  if (keyboard.firstResponder() != this) return true;
  if (!force) {
    if (askingToEnd_) return false;
    askingToEnd_ = true;
    const bool ends = shouldEndEditing();
    askingToEnd_ = false;
    if (!ends) return false;
  }
  unmarkText();
  // Told of the kept composition, the owner may have ended the editing itself.
  if (keyboard.firstResponder() != this) return true;
  keyboard.responderChanged(this, nullptr);
  didEndEditing();
  return true;
}

bool TextInput::isFirstResponder() const { return Keyboard::shared().firstResponder() == this; }

void TextInput::reloadInputViews() {
  if (isFirstResponder()) Keyboard::shared().reloadInputViews(*this);
}

TextRange TextInput::clamp(TextRange range) const {
  size_t location = std::min(range.location, length_);
  return {location, std::min(range.length, length_ - location)};
}

void TextInput::setSelectedRange(TextRange range) {
  range = clamp(range);
  if (range == selectedRange_) return;
  selectedRange_ = range;
  didChangeSelection();
}

void TextInput::replaceAllText(std::string text) {
  text_ = std::move(text);
  length_ = base::utf16Length(text_);
  markedRange_.reset();
  selectedRange_ = {length_, 0};
}

bool TextInput::replace(TextRange range, const std::string& replacement,
                        std::optional<TextRange> newMarked, size_t caret) {
  range = clamp(range);
  if (!shouldChangeText(range, replacement)) return false;
  // The owner may have changed the text from inside the veto; keep the range valid.
  range = clamp(range);
  std::u16string units = base::toUtf16(text_);
  units.replace(range.location, range.length, base::toUtf16(replacement));
  text_ = base::toUtf8(units);
  length_ = units.size();
  markedRange_ = newMarked;
  TextRange oldSelection = selectedRange_;
  selectedRange_ = clamp({caret, 0});
  didChangeText();
  if (selectedRange_ != oldSelection) didChangeSelection();
  return true;
}

bool TextInput::insertText(const std::string& text) {
  TextRange range = markedRange_.value_or(selectedRange_);
  if (!replace(range, text, std::nullopt, range.location + base::utf16Length(text))) {
    markedRange_.reset();
    return false;
  }
  return true;
}

bool TextInput::deleteBackward() {
  if (markedRange_) {
    // Within a composition the input method shortens the marked text itself.
    std::string marked = base::utf16Substring(text_, markedRange_->location, markedRange_->length);
    auto sequences = base::composedCharacterSequences(marked);
    if (!sequences.empty()) sequences.pop_back();
    std::u16string shorter;
    for (const auto& sequence : sequences) shorter += sequence;
    return setMarkedText(base::toUtf8(shorter), {shorter.size(), 0});
  }
  TextRange range = selectedRange_;
  if (range.length == 0) {
    if (range.location == 0) return false;
    // The composed sequence that ends at the caret (an emoji is two units, a flag four).
    size_t start = 0;
    for (const auto& sequence : base::composedCharacterSequences(text_)) {
      if (start + sequence.size() >= range.location) break;
      start += sequence.size();
    }
    range = {start, range.location - start};
  }
  return replace(range, {}, std::nullopt, range.location);
}

bool TextInput::setMarkedText(const std::string& text, TextRange selectedRange) {
  TextRange range = markedRange_.value_or(selectedRange_);
  size_t length = base::utf16Length(text);
  std::optional<TextRange> marked;
  if (length > 0) marked = TextRange{range.location, length};
  size_t caret = range.location + std::min(selectedRange.location + selectedRange.length, length);
  return replace(range, text, marked, caret);
}

void TextInput::unmarkText() {
  if (!markedRange_) return;
  markedRange_.reset();
  didCommitMarkedText();
}

void TextInput::selectAll() { setSelectedRange({0, length_}); }

void TextInput::copy() {
  if (isSecure() || selectedRange_.length == 0) return;
  Pasteboard::general().setString(base::utf16Substring(text_, selectedRange_.location, selectedRange_.length));
}

bool TextInput::cut() {
  if (isSecure() || selectedRange_.length == 0) return false;
  copy();
  return replace(selectedRange_, {}, std::nullopt, selectedRange_.location);
}

bool TextInput::paste() {
  std::optional<std::string> string = Pasteboard::general().string();
  if (!string) return false;
  return insertText(*string);
}

}  // namespace ui

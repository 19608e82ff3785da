/*
 * Measures text in UTF-16 units but cuts it between composed characters, and leaves the field
 * alone while the input method is composing.
 */
#include "app/TypingLimit.h"

#include "base/Text.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"

bool TypingLimit::composing(const ui::TextInput& input) {
  return ui::Keyboard::shared().primaryLanguage() == "zh-Hans" && input.hasMarkedText();
}

std::string TypingLimit::cutToUnits(std::string_view text, size_t maxUnits) {
  std::u16string kept;
  for (const std::u16string& character : base::composedCharacterSequences(text)) {
    // With a limit of 5, "abcd" and a two-unit emoji give "abcd", as 4 + 2 exceeds 5. Nothing
    // after the emoji is kept, even if it would fit.
    if (kept.size() + character.size() > maxUnits) break;
    kept += character;
  }
  return base::toUtf8(kept);
}

bool TypingLimit::cutWhileTyping(ui::TextField& field, size_t maxUnits) {
  if (composing(field) || base::utf16Length(field.text()) <= maxUnits) return false;
  field.setText(cutToUnits(field.text(), maxUnits));
  return true;
}

#pragma once
// The cut of a text input to its most UTF-16 units while the user types (a name, a nickname, an
// option): the text is cut once the Chinese input method has committed what it composes, and
// never inside a character, so that an emoji or any other composed character that would cross
// the limit goes whole.

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {
class TextField;
class TextInput;
}  // namespace ui

class TypingLimit {
 public:
  // Whether the Chinese input method still composes in the input: its text is not final yet.
  static bool composing(const ui::TextInput& input);
  // The text cut to at most `maxUnits` UTF-16 units, whole characters only.
  static std::string cutToUnits(std::string_view text, size_t maxUnits);
  // After an editing change of the field: its text cut to `maxUnits`, unless it is composing.
  // Returns whether the text was cut.
  static bool cutWhileTyping(ui::TextField& field, size_t maxUnits);
};

/*
 * Turns emoji keys inside a text into their emoji by running one replacement pass per entry of the
 * shared table. The optional and label variants both go through getStr(), so one change there
 * reaches each of them.
 */
#include "messages/views/UILabelPBEmojiLabel.h"

#include "app/GameCommon.h"
#include "ui/Label.h"

std::string UILabelPBEmojiLabel::getStr(std::string_view text) {
  std::string result(text);
  const base::Json& dict = GameCommon::shareGameCommon().emoji_dict();
  for (auto it = dict.begin(); it != dict.end(); ++it) {
    const std::string& key = it.key();
    // An empty key must be skipped: it would match at every position without moving `from`, and
    // the loop below would not end.
    if (key.empty() || result.find(key) == std::string::npos) continue;
    // A value that is not a string counts as "", which removes its key from the text.
    const std::string emoji = it.value().is_string() ? it.value().get<std::string>() : std::string();
    std::string replaced;
    replaced.reserve(result.size());
    size_t from = 0;
    for (size_t at = result.find(key); at != std::string::npos; at = result.find(key, from)) {
      replaced.append(result, from, at - from);
      replaced += emoji;
      // The search resumes behind the key in the old text, so an inserted emoji is not scanned
      // again for the same key.
      from = at + key.size();
    }
    replaced.append(result, from, std::string::npos);
    result = std::move(replaced);
  }
  return result;
}

std::optional<std::string> UILabelPBEmojiLabel::getOptionalStr(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return getStr(std::string_view(*text));
}

void UILabelPBEmojiLabel::setEmojiText(ui::Label& label, std::string_view text) { label.setText(getStr(text)); }

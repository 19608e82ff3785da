#pragma once
// Text with runs of attributes (font, colours, link, underline). Ranges and lengths count
// UTF-16 code units, as the rest of the platform does.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Color.h"
#include "ui/Font.h"

namespace ui {

struct TextRange {
  size_t location = 0;
  size_t length = 0;

  size_t end() const { return location + length; }
  bool contains(size_t index) const { return index >= location && index < end(); }
  bool operator==(const TextRange&) const = default;
};

enum class UnderlineStyle { None, Single, Double };

// A range edited as one unit (a card, an emoticon picture): a deletion that reaches into it
// takes it whole; with `deleteConfirm` the first deletion only selects it. Each binding has its
// own id, so that two bound ranges side by side stay two units.
struct TextBinding {
  bool deleteConfirm = false;
  uint64_t id = 0;

  static TextBinding make(bool deleteConfirm);
  bool operator==(const TextBinding&) const = default;
};

// The plain text a range stands for (a picture stands for its "[name]"); with its own id, like
// a binding, so that equal texts side by side stay apart.
struct TextBackedString {
  std::string string;
  uint64_t id = 0;

  static TextBackedString make(std::string string);
  bool operator==(const TextBackedString&) const = default;
};

// Attributes of a run. An unset attribute falls back to the layout's defaults (its font and
// text colour; no background, no link, no underline).
struct TextAttributes {
  std::optional<Font> font{};
  std::optional<Color> foregroundColor{};
  std::optional<Color> backgroundColor{};
  std::optional<std::string> link{};  // a URL as text
  std::optional<UnderlineStyle> underline{};
  std::optional<Color> underlineColor{};
  std::optional<TextBinding> binding{};
  std::optional<TextBackedString> backedString{};

  // The attributes set in `other` override these.
  void merge(const TextAttributes& other);
  bool empty() const;
  bool operator==(const TextAttributes&) const = default;
};

class AttributedString {
 public:
  struct Run {
    TextRange range;
    TextAttributes attributes;
    bool operator==(const Run&) const = default;
  };

  AttributedString() = default;
  explicit AttributedString(std::string text, TextAttributes attributes = {});

  const std::string& string() const { return text_; }
  size_t length() const { return length_; }  // UTF-16 units
  bool empty() const { return text_.empty(); }

  void append(const AttributedString& other);
  void append(std::string_view text, const TextAttributes& attributes = {});
  // Sets the given attributes over the range (clamped to the text); others stay.
  void addAttributes(const TextAttributes& attributes, TextRange range);
  // Replaces every attribute over the range.
  void setAttributes(const TextAttributes& attributes, TextRange range);
  // Replaces the characters of the range with text carrying the attributes of the range's first
  // character (or of the preceding one when the range is empty).
  void replaceCharacters(TextRange range, std::string_view text);

  // The attributes at a UTF-16 index and, when asked, the longest range around it that has them.
  TextAttributes attributesAt(size_t index, TextRange* effectiveRange = nullptr) const;
  AttributedString substring(TextRange range) const;
  // The text with every backed range replaced by the text it stands for (once per range).
  std::string plainText() const;
  std::string plainText(TextRange range) const;
  // The paragraph's extra space between lines, in points (none: the layout's own).
  std::optional<double> lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(std::optional<double> spacing) { lineSpacing_ = spacing; }

  // Runs covering the whole text in order; adjacent runs with equal attributes are merged.
  const std::vector<Run>& runs() const { return runs_; }

  bool operator==(const AttributedString&) const = default;

 private:
  void splitAt(size_t index);
  void coalesce();
  TextRange clamp(TextRange range) const;

  std::string text_;
  size_t length_ = 0;
  std::vector<Run> runs_;
  std::optional<double> lineSpacing_;
};

}  // namespace ui

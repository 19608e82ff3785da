#pragma once
// A view that shows a few lines of plain or attributed text, measured and painted through one
// ui::TextLayout so that its fitting size is exactly the size it paints.

#include <optional>
#include <string>

#include "ui/AttributedString.h"
#include "ui/Font.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

namespace ui {

class Label : public View {
 public:
  Label();
  explicit Label(const Rect& frame);

  // Plain text; setting it replaces any attributed text.
  const std::string& text() const { return text_; }
  void setText(std::string text);
  // Attributed text; runs without a font or colour take the label's. Empty when plain text is set.
  const std::optional<AttributedString>& attributedText() const { return attributedText_; }
  void setAttributedText(AttributedString text);

  const Font& font() const { return font_; }
  void setFont(Font font);
  Color textColor() const { return textColor_; }
  void setTextColor(Color color);
  TextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(TextAlignment alignment);
  // 0: as many lines as the bounds allow.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines);
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode mode);

  // While highlighted the text takes the highlighted colour (when one is set).
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  std::optional<Color> highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(std::optional<Color> color);
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);

  // ---- Shrinking to fit ----
  // A one-line text wider than the label is painted in a smaller font instead of being cut: down
  // to minimumScaleFactor of the font's size (0: as small as it takes).
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts);
  double minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(double factor);
  // The font the text is painted in within the label's width: the label's font unless it shrinks.
  Font fittedFont() const;

  // No shadow while unset.
  std::optional<Color> shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<Color> color);
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size offset);

  // The text's size within `size` (a zero or negative width means no limit), rounded up to whole
  // points.
  Size sizeThatFits(Size size) const override;
  // The colour the text paints in now.
  Color currentTextColor() const;

 protected:
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 private:
  TextLayout makeLayout(Size limit, const Font& font) const;
  void textDidChange();

  std::string text_;
  std::optional<AttributedString> attributedText_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::black();
  TextAlignment textAlignment_ = TextAlignment::Left;
  int numberOfLines_ = 1;
  LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
  bool highlighted_ = false;
  std::optional<Color> highlightedTextColor_;
  bool enabled_ = true;
  bool adjustsFontSizeToFitWidth_ = false;
  double minimumScaleFactor_ = 0;
  std::optional<Color> shadowColor_;
  Size shadowOffset_{0, -1};
  // The layout painted last and the bounds' size it was made for: an unchanged label repaints
  // without laying its text out again.
  std::optional<TextLayout> paintedLayout_;
  Size paintedSize_;
};

}  // namespace ui

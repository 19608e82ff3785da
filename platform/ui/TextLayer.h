#pragma once
// A layer that paints text (plain, in its font, size and colour, or attributed) inside its
// bounds: aligned, wrapped or on one line, and truncated with an ellipsis when asked.

#include <memory>
#include <optional>
#include <string>

#include "ui/AttributedString.h"
#include "ui/Font.h"
#include "ui/Layer.h"
#include "ui/TextLayout.h"

namespace ui {

// Where a line too long for the bounds loses its text (None: it is cut at the edge).
enum class TextTruncation { None, Start, End, Middle };

class TextLayer : public Layer {
 public:
  static std::shared_ptr<TextLayer> create() { return std::make_shared<TextLayer>(); }

  // Plain text (the text of the attributed string when that was set).
  std::string string() const;
  void setString(std::string text);
  // Attributed text; its runs' fonts and colours override the layer's.
  const std::optional<AttributedString>& attributedString() const { return attributedString_; }
  void setAttributedString(AttributedString text);
  // The face; its size is replaced by fontSize.
  const Font& font() const { return font_; }
  void setFont(Font font);
  double fontSize() const { return fontSize_; }
  void setFontSize(double size);
  Color foregroundColor() const { return foregroundColor_; }
  void setForegroundColor(Color color);
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment alignment);
  // Lines wrap at the bounds' width; otherwise each paragraph is one line.
  bool isWrapped() const { return wrapped_; }
  void setWrapped(bool wrapped);
  TextTruncation truncation() const { return truncation_; }
  void setTruncation(TextTruncation truncation);

  // The text laid out as it is painted (the bounds' width and height as limits).
  TextLayout makeLayout() const;

  // Keys added: "foregroundColor", "fontSize".
  LayerValue valueForKey(std::string_view key) const override;
  void setValueForKey(std::string_view key, const LayerValue& value) override;
  bool implicitlyAnimatesKey(std::string_view key) const override;
  std::shared_ptr<Layer> makeCopy() const override;
  // Paints what the delegate draws, then the text from the bounds' top-left.
  void drawInContext(GraphicsContext& context) override;

 protected:
  void copyPropertiesTo(TextLayer& copy) const;

 private:
  // Forgets the layout kept for painting: the text or how it is laid out changed.
  void layoutDidChange() { paintedLayout_.reset(); }

  std::string string_;
  std::optional<AttributedString> attributedString_;
  Font font_;
  double fontSize_ = 36;
  Color foregroundColor_ = Color::whiteColor();
  TextAlignment alignment_ = TextAlignment::Natural;
  bool wrapped_ = false;
  TextTruncation truncation_ = TextTruncation::None;
  // The layout painted last and the bounds' size it was made for: an unchanged layer repaints
  // without laying its text out again.
  std::optional<TextLayout> paintedLayout_;
  Size paintedSize_;
};

}  // namespace ui

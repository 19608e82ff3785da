#pragma once
// Lays out plain or attributed text for measuring and painting. One pango layout serves both,
// so the size a layout measures is exactly the size it paints.

#include <cstddef>
#include <functional>
#include <limits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/AttributedString.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"

namespace ui {

class GraphicsContext;
namespace detail {
struct CairoHandle;
}

enum class LineBreakMode {
  WordWrap,        // wrap at word boundaries (inside a word only when it does not fit a line)
  CharWrap,        // wrap at any character
  Clip,            // no ellipsis: a single line is cut at the edge, more lines wrap by words
  TruncateHead,    // "...end"
  TruncateTail,    // "start..."
  TruncateMiddle,  // "sta...end"
};

enum class TextAlignment { Left, Center, Right, Justified, Natural };

class TextLayout {
 public:
  static constexpr double kUnlimited = std::numeric_limits<double>::infinity();

  TextLayout();
  TextLayout(std::string text, Font font);
  explicit TextLayout(AttributedString text);
  TextLayout(const TextLayout& other);
  TextLayout& operator=(const TextLayout& other);
  TextLayout(TextLayout&&) noexcept;
  TextLayout& operator=(TextLayout&&) noexcept;
  ~TextLayout();

  // The size of text in a font within a limit (width and height may be kUnlimited), as the
  // platform's text measuring does for a label of that many lines.
  static Size measure(const std::string& text, const Font& font, Size limit = {kUnlimited, kUnlimited},
                      LineBreakMode mode = LineBreakMode::WordWrap, int numberOfLines = 0);

  // The font a one-line text is shown in when it shrinks to fit a width: `font` itself when the
  // line fits, else the same face at the largest size (in half points) whose line fits, but never
  // below `minimumSize` (at least one point). `lineWidth` measures the line in a candidate font.
  static Font fontShrunkToFit(const Font& font, double width, double minimumSize,
                              const std::function<double(const Font&)>& lineWidth);

  // How many times the text was laid out so far in the process (benchmarks and tests read what
  // one change costs).
  static uint64_t layoutsMade();
  // How many bytes of text those layouts took in all: what a long text costs each time it is laid
  // out again.
  static uint64_t bytesLaidOut();

  // ---- Content ----
  // Plain text: the layout's font and text colour apply throughout.
  const std::string& text() const;
  void setText(std::string text);
  const AttributedString& attributedText() const { return attributed_; }
  void setAttributedText(AttributedString text);

  // ---- Defaults for runs that do not set them ----
  const Font& font() const { return font_; }
  void setFont(Font font);
  Color textColor() const { return textColor_; }
  void setTextColor(Color color);

  // ---- Layout ----
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode mode);
  // 0 = as many lines as the height allows.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines);
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment alignment);
  // Width of the box the lines are broken and aligned in; kUnlimited for one unbroken line per
  // paragraph.
  double width() const { return width_; }
  void setWidth(double width);
  // Only whole lines that fit the height are kept (at least one).
  double height() const { return height_; }
  void setHeight(double height);
  // Extra points between lines.
  double lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(double spacing);

  // ---- Measures ----
  // The bounding size of the lines kept: the widest line's width and the kept lines' height.
  // Fractional; callers that need whole points round up.
  Size size() const;
  // Sets the width and height limits and returns size().
  Size sizeThatFits(Size limit);
  // The width of the whole text on one line, without any limit.
  double singleLineWidth() const;
  // Number of lines kept.
  int lineCount() const;
  // The baseline of the first line, from the top.
  double firstBaseline() const;
  // The UTF-16 index of the character under a point in layout coordinates (the box's top-left
  // is 0, 0); nullopt outside the kept lines' text.
  std::optional<size_t> characterIndexAtPoint(Point point) const;
  // Rectangles (one per line) covering a UTF-16 range, in layout coordinates.
  std::vector<Rect> rectsForRange(TextRange range) const;
  // Their union; the null rectangle when the range shows nothing.
  Rect boundingRectForRange(TextRange range) const;
  // The link under a point, if the run there has one.
  std::optional<std::string> linkAtPoint(Point point) const;
  // Whether the kept lines drop or ellipsize some of the text.
  bool isTruncated() const;

  // ---- Painting ----
  // Paints the kept lines with the box's top-left at `origin`.
  void draw(GraphicsContext& context, Point origin) const;

 private:
  friend class GraphicsContext;
  struct Impl;
  // Paints into the cairo context as it stands (GraphicsContext adds its alpha and shadow).
  void paint(detail::CairoHandle& handle, Point origin) const;
  Impl& impl() const;  // builds the pango layout on first use after a change
  void invalidate();

  AttributedString attributed_;
  Font font_;
  Color textColor_ = Color::black();
  LineBreakMode lineBreakMode_ = LineBreakMode::WordWrap;
  int numberOfLines_ = 0;
  TextAlignment alignment_ = TextAlignment::Left;
  double width_ = kUnlimited;
  double height_ = kUnlimited;
  double lineSpacing_ = 0;
  mutable std::unique_ptr<Impl> impl_;
};

}  // namespace ui

#pragma once
// A text laid out beforehand, once, in a container of a given size, ready to be painted by a
// RichTextLabel. Ranges of it may carry a highlight: a colour for their text, a fill painted
// behind them while a finger is on them and user info naming what they stand for. Building one
// touches no view, so it may be made on any thread and handed to the main one.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "base/Json.h"
#include "ui/AttributedString.h"
#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/TextContainer.h"
#include "ui/TextLayout.h"

namespace ui {

struct TextHighlight {
  // The text colour of the range; unset keeps the text's own.
  std::optional<Color> color;
  // Painted behind the range while it is pressed; unset paints nothing.
  std::optional<Color> backgroundColor;
  // Added to each side of the pressed fill (negative values grow it past the text).
  EdgeInsets borderInsets;
  base::Json userInfo = base::Json::object();
};

class RichTextLayout {
 public:
  struct HighlightRange {
    TextRange range;  // UTF-16 units
    TextHighlight highlight;
  };

  // Lays `text` out within `container` (a width or height of TextLayout::kUnlimited sets no
  // limit; numberOfLines 0 keeps as many lines as the height allows). The highlights' colours are
  // applied to the text here.
  RichTextLayout(AttributedString text, Size container, std::vector<HighlightRange> highlights = {},
                 int numberOfLines = 0, LineBreakMode mode = LineBreakMode::WordWrap);

  // Lays `text` out in a container: its size, its row limit and its line rule, which places the
  // rows and gives the text's height (the container is copied with its rule).
  RichTextLayout(const TextContainer& container, AttributedString text, std::vector<HighlightRange> highlights = {},
                 LineBreakMode mode = LineBreakMode::WordWrap);

  const AttributedString& text() const { return text_; }
  // The container the text was laid out in (a copy of the caller's).
  const TextContainer& textContainer() const { return textContainer_; }
  Size container() const { return container_; }
  const std::vector<HighlightRange>& highlights() const { return highlights_; }
  // The highlight over a UTF-16 index and its range, if any.
  const HighlightRange* highlightAt(size_t index) const;

  // The laid-out lines (kept lines only).
  const TextLayout& textLayout() const { return layout_; }
  // The bounding size of the kept lines.
  Size textBoundingSize() const { return size_; }
  int rowCount() const { return rowCount_; }
  // Where the laid-out lines start below the text's top: with a line rule, its first baseline
  // less the lines' own; else 0.
  double linesOffset() const { return linesOffset_; }

 private:
  AttributedString text_;
  Size container_;
  TextContainer textContainer_;
  std::vector<HighlightRange> highlights_;
  TextLayout layout_;
  Size size_;
  int rowCount_ = 0;
  double linesOffset_ = 0;

  void build(int numberOfLines, LineBreakMode mode);
};

}  // namespace ui

#include "ui/RichTextLayout.h"

#include <algorithm>

namespace ui {

RichTextLayout::RichTextLayout(AttributedString text, Size container, std::vector<HighlightRange> highlights,
                               int numberOfLines, LineBreakMode mode)
    : text_(std::move(text)),
      container_(container),
      textContainer_(container, numberOfLines),
      highlights_(std::move(highlights)) {
  build(numberOfLines, mode);
}

RichTextLayout::RichTextLayout(const TextContainer& container, AttributedString text,
                               std::vector<HighlightRange> highlights, LineBreakMode mode)
    : text_(std::move(text)), container_(container.size()), textContainer_(container), highlights_(std::move(highlights)) {
  build(container.maximumNumberOfRows(), mode);
}

void RichTextLayout::build(int numberOfLines, LineBreakMode mode) {
  for (const auto& item : highlights_) {
    if (!item.highlight.color) continue;
    TextAttributes coloured;
    coloured.foregroundColor = item.highlight.color;
    text_.addAttributes(coloured, item.range);
  }
  layout_.setAttributedText(text_);
  layout_.setNumberOfLines(numberOfLines);
  layout_.setLineBreakMode(mode);
  layout_.setWidth(container_.width > 0 ? container_.width : TextLayout::kUnlimited);
  layout_.setHeight(container_.height > 0 ? container_.height : TextLayout::kUnlimited);
  const TextLinePositionModifier* modifier = textContainer_.linePositionModifier();
  rowCount_ = text_.empty() ? 0 : layout_.lineCount();
  if (modifier && rowCount_ > 0) {
    // The rule's rows: the lines get the spacing that puts their baselines one rule step apart,
    // and start where the rule puts the first baseline.
    const double natural = layout_.size().height / rowCount_;
    // Negative when the rule's rows are tighter than the font's own lines.
    layout_.setLineSpacing(modifier->baselineForRow(1) - modifier->baselineForRow(0) - natural);
    linesOffset_ = modifier->baselineForRow(0) - layout_.firstBaseline();
  }
  // Measured here, on the thread that builds the layout, so painting never lays it out again.
  size_ = layout_.size();
  rowCount_ = text_.empty() ? 0 : layout_.lineCount();
  if (modifier) size_.height = modifier->heightForLineCount(rowCount_);
}

const RichTextLayout::HighlightRange* RichTextLayout::highlightAt(size_t index) const {
  for (const auto& item : highlights_) {
    if (item.range.contains(index)) return &item;
  }
  return nullptr;
}

}  // namespace ui

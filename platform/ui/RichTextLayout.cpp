#include "ui/RichTextLayout.h"

namespace ui {

RichTextLayout::RichTextLayout(AttributedString text, Size container, std::vector<HighlightRange> highlights,
                               int numberOfLines, LineBreakMode mode)
    : text_(std::move(text)), container_(container), highlights_(std::move(highlights)) {
  for (const auto& item : highlights_) {
    if (!item.highlight.color) continue;
    TextAttributes coloured;
    coloured.foregroundColor = item.highlight.color;
    text_.addAttributes(coloured, item.range);
  }
  layout_.setAttributedText(text_);
  layout_.setNumberOfLines(numberOfLines);
  layout_.setLineBreakMode(mode);
  layout_.setWidth(container.width > 0 ? container.width : TextLayout::kUnlimited);
  layout_.setHeight(container.height > 0 ? container.height : TextLayout::kUnlimited);
  // Measured here, on the thread that builds the layout, so painting never lays it out again.
  size_ = layout_.size();
  rowCount_ = text_.empty() ? 0 : layout_.lineCount();
}

const RichTextLayout::HighlightRange* RichTextLayout::highlightAt(size_t index) const {
  for (const auto& item : highlights_) {
    if (item.range.contains(index)) return &item;
  }
  return nullptr;
}

}  // namespace ui

/*
 * Shows a prepared text layout and turns taps on its highlights into delegate calls. The layout is
 * kept in the row and given to the label, which reports the position of a tapped highlight. That
 * position is looked up in the label's layout, and the dictionary found there decides which
 * delegate method is called.
 */
#include "feed/cells/SubCommentCell.h"

#include <algorithm>

#include "ui/Color.h"
#include "ui/RichTextLabel.h"
#include "ui/RichTextLayout.h"

SubCommentCell::SubCommentCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : FeedTableViewCell(style, std::move(reuseIdentifier)) {
  auto selected = std::make_shared<ui::View>(frame());
  selected->setBackgroundColor(ui::Color::rgb255(201, 201, 201));
  setSelectedBackgroundView(selected);
  setBackgroundColor(ui::Color::clear());

  contentLabel = std::make_shared<ui::RichTextLabel>();
  contentLabel->setTextVerticalAlignment(ui::TextVerticalAlignment::Top);
  // The label belongs to the row, so it never reports a tap after the row went.
  auto* self = this;
  contentLabel->setHighlightTapAction(
      [self](ui::RichTextLabel&, const ui::RichTextLayout&, ui::TextRange range, ui::Rect) {
        self->highlightTapped(range.location);
      });
  addSubview(contentLabel);
  // Gives the label a frame at once, before the first layout pass.
  layoutSubviews();
}

void SubCommentCell::setTextLayout(std::shared_ptr<const ui::RichTextLayout> layout) {
  textLayout_ = std::move(layout);
  contentLabel->setTextLayout(textLayout_);
}

void SubCommentCell::layoutSubviews() {
  FeedTableViewCell::layoutSubviews();
  const ui::Size size = bounds().size;
  // A row 200 wide gives a label of 195 starting at 2.5; for a row narrower than 5 the width stops
  // at 0 and does not turn negative.
  contentLabel->setFrame(ui::Rect::make(kLabelInset, 0, std::max(0.0, size.width - 2 * kLabelInset), size.height));
}

void SubCommentCell::highlightTapped(size_t location) {
  // The highlight is read from what the label shows now.
  const auto& shown = contentLabel->textLayout();
  const auto* item = shown ? shown->highlightAt(location) : nullptr;
  if (!item) return;
  const base::Json& info = item->highlight.userInfo;
  if (!info.is_object()) return;
  const auto author = info.find("commentUser");
  // The two keys are checked independently: a dictionary holding both calls the author's method
  // first and then the target's.
  if (author != info.end() && !author->is_null() && delegate_) delegate_->userNickNameOnClick(*this, *author);
  const auto target = info.find("destUser");
  if (target != info.end() && !target->is_null() && delegate_)
    delegate_->userNickNameOnClickDestUser(*this, *target);
}

/*
 * Builds the like strip and turns a tap on a highlighted name into a delegate call. The label
 * reports the tapped range, highlightTapped looks up the highlight there and takes the liker from
 * its user info, and the row's delegate receives both row and liker. The row pointer is set after
 * construction and read at each tap.
 */
#include "feed/cells/ZanView.h"

#include "feed/cells/WBStatusCellDelegate.h"
#include "feed/cells/ZVCircleofFriendsTableViewCell.h"
#include "ui/Image.h"
#include "ui/RichTextLabel.h"
#include "ui/RichTextLayout.h"
#include "ui/Screen.h"

ZanView::ZanView(const ui::Rect& frame) : ui::ImageView(frame) {
  const double width = ui::Screen::main().size().width;
  setImage(ui::Image::named("zanAndCommentBg"));
  setUserInteractionEnabled(true);

  zanLabel = std::make_shared<ui::RichTextLabel>(ui::Rect::make(2, 7, width - 100, 26));
  zanLabel->setTextVerticalAlignment(ui::TextVerticalAlignment::Center);
  zanLabel->setClipsToBounds(true);
  auto* self = this;
  zanLabel->setHighlightTapAction([self](ui::RichTextLabel&, const ui::RichTextLayout&, ui::TextRange range, ui::Rect) {
    self->highlightTapped(range.location);
  });
  addSubview(zanLabel);

  // Placed from the screen's width, not the strip's: at 375 the arrow starts at 280.5, just right
  // of the label's end at 277.
  rightView = std::make_shared<ui::ImageView>(ui::Rect::make(width - 85 - 9.5, 16, 9.5, 9.5));
  rightView->setImage(ui::Image::named("right_arrow2"));
  addSubview(rightView);
}

void ZanView::highlightTapped(size_t location) {
  const auto& shown = zanLabel->textLayout();
  const auto* item = shown ? shown->highlightAt(location) : nullptr;
  if (!item || !item->highlight.userInfo.is_object()) return;
  const auto liker = item->highlight.userInfo.find("zanUser");
  if (liker == item->highlight.userInfo.end() || liker->is_null()) return;
  if (!cell || !cell->delegate()) return;
  cell->delegate()->cellDidClickZanUser(*cell, *liker);
}

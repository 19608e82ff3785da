/*
 * Builds a reply row around one status view, and on each new layout fits the row's height before
 * passing the layout on to that view.
 */
#include "feed/cells/ZVCircleReplyTableViewCell.h"

#include "feed/cells/WBReplyStatusView.h"
#include "feed/records/ZVCircleReplyLayout.h"
#include "ui/Color.h"

ZVCircleReplyTableViewCell::ZVCircleReplyTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : FeedTableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(ui::Color::whiteColor());
  statusView_ = std::make_shared<WBReplyStatusView>();
  statusView_->cell = this;
  contentView()->addSubview(statusView_);
}

void ZVCircleReplyTableViewCell::setLayout(std::shared_ptr<ZVCircleReplyLayout> layout) {
  // Without a layout the row and its content area keep their last height, yet the view still
  // receives the null.
  if (layout) {
    ui::Rect row = frame();
    row.size.height = layout->height;
    setFrame(row);
    ui::Rect content = contentView()->frame();
    content.size.height = layout->height;
    contentView()->setFrame(content);
  }
  // Moved last, because the height is read from the layout above.
  statusView_->setLayout(std::move(layout));
}

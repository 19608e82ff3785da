/*
 * Keeps a cell's accessory view in step with two flags. Each setter stores its flag and updateMark
 * derives the mark from both, so the setters may be called in either order.
 */
#include "ui/ExpandableTableViewCell.h"

#include "ui/Font.h"
#include "ui/Label.h"

namespace ui {

ExpandableTableViewCell::ExpandableTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

void ExpandableTableViewCell::setExpandable(bool expandable) {
  expandable_ = expandable;
  updateMark();
}

void ExpandableTableViewCell::setExpanded(bool expanded) {
  expanded_ = expanded;
  updateMark();
}

void ExpandableTableViewCell::prepareForReuse() {
  TableViewCell::prepareForReuse();
  expandable_ = false;
  expanded_ = false;
  updateMark();
}

void ExpandableTableViewCell::updateMark() {
  if (!expandable_) {
    // Clears the accessory only if the mark was put there, so one set by other code on a
    // non-expandable cell stays.
    if (expandMark_) setAccessoryView(nullptr);
    expandMark_.reset();
    return;
  }
  if (!expandMark_) {
    expandMark_ = std::make_shared<Label>(Rect::make(0, 0, 16, 16));
    expandMark_->setFont(Font::systemFont(12));
    expandMark_->setTextColor(Color::gray());
    expandMark_->setTextAlignment(TextAlignment::Center);
    setAccessoryView(expandMark_);
  }
  expandMark_->setText(expanded_ ? "▼" : "▶");
}

}  // namespace ui

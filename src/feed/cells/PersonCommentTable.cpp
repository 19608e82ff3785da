/*
 * Supplies this list's own row class under the base list's reuse identifier.
 */
#include "feed/cells/PersonCommentTable.h"

#include "feed/cells/PesonCommentCell.h"

std::shared_ptr<CommentCell> PersonCommentTable::makeCell() {
  return std::make_shared<PesonCommentCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
}

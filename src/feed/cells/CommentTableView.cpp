/*
 * Shows a post's comments in a table that is its own data source and delegate. The array given to
 * setComments drives the row count, the heights and the cells, and heightForRow stores the text
 * and height it works out in each comment's entry, so that later passes can read them back.
 * Touches come in from the cells or from row selection and go on to the list's delegate together
 * with the list and the cell.
 */
#include "feed/cells/CommentTableView.h"

#include "app/GameCommon.h"
#include "messages/views/UILabelPBEmojiLabel.h"

namespace {

// The alias wins, and the nickname is used when isEmtity holds for the alias. A user that is
// missing or not an object gives an empty name.
std::string commentListName(const base::Json& comment, const char* key) {
  const base::Json* user = nullptr;
  if (comment.is_object()) {
    auto it = comment.find(key);
    if (it != comment.end() && it->is_object()) user = &*it;
  }
  if (!user) return "";
  std::string name = GameCommon::fieldText(*user, "alias");
  return GameCommon::isEmtity(name) ? GameCommon::fieldText(*user, "nickname") : name;
}

// The value as it stands (no trimming): the text of a text, else the field-read rule's text.
std::string commentListRaw(const base::Json& comment, const char* key) {
  if (!comment.is_object()) return "";
  auto it = comment.find(key);
  if (it == comment.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : GameCommon::fieldText(comment, key);
}

}  // namespace

CommentTableView::CommentTableView(const ui::Rect& frame, ui::TableViewStyle style) : ui::TableView(frame, style) {
  setDataSource(this);
  setDelegate(this);
  setBounces(false);
  setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // Rows below the frame cannot be scrolled to, so the list's frame has to be as high as its rows
  // together.
  setScrollEnabled(false);
}

// Its own data source and delegate: nothing to let go of.
CommentTableView::~CommentTableView() = default;

void CommentTableView::setComments(const base::JsonRef& comments) {
  // A missing or null array keeps the comments already shown; clearing a reused list takes an
  // empty array.
  if (!comments || comments->is_null()) return;
  commentArray_ = comments;
  reloadData();
}

// Gives "Ann: hi" for a plain comment and "Ann 回复 Bob: hi" for a reply. The presence of the
// destUser key picks the form, not its value.
std::string CommentTableView::createCommStr(const base::Json& comment) {
  const std::string author = commentListName(comment, "commentUser");
  const std::string text = commentListRaw(comment, "comment");
  if (!comment.is_object() || !comment.contains("destUser")) return author + ": " + text;
  return author + " 回复 " + commentListName(comment, "destUser") + ": " + text;
}

int64_t CommentTableView::numberOfRows(ui::TableView&, int64_t) {
  return commentArray_ && commentArray_->is_array() ? static_cast<int64_t>(commentArray_->size()) : 0;
}

double CommentTableView::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  base::Json& comment = (*commentArray_)[static_cast<size_t>(indexPath.row)];
  if (!comment.is_object()) return 0;
  // A stored height is returned before the text is looked at, so a comment whose text changes must
  // lose both commentCellHieght and commentStr to be measured again.
  if (comment.contains("commentCellHieght")) return GameCommon::fieldNumber(comment, "commentCellHieght");
  std::string text;
  if (comment.contains("commentStr")) {
    text = commentListRaw(comment, "commentStr");
  } else {
    text = UILabelPBEmojiLabel::getStr(createCommStr(comment));
    comment["commentStr"] = text;
  }
  // Rounded to single precision first, so 17.1 becomes about 17.1000004, and that same value is
  // both stored and returned.
  const double height = static_cast<double>(static_cast<float>(CommentCell::heightForEmojiText(text)));
  comment["commentCellHieght"] = height;
  return height;
}

std::shared_ptr<CommentCell> CommentTableView::makeCell() {
  return std::make_shared<CommentCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
}

std::shared_ptr<ui::TableViewCell> CommentTableView::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<CommentCell>(tableView.dequeueReusableCell(kCellIdentifier));
  if (!cell) cell = makeCell();
  cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
  // Set on each pass, since a dequeued cell still carries the row number of its earlier use.
  cell->myCommentCellDelegate = this;
  cell->rowNumber = indexPath.row;
  cell->setMessageInfoDict((*commentArray_)[static_cast<size_t>(indexPath.row)]);
  return cell;
}

void CommentTableView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  // The qualified name asks the table for the cell at that row; the two-argument cellForRow above
  // would dequeue or make another one. Without a cell of the expected type the touch is dropped.
  auto cell = std::dynamic_pointer_cast<CommentCell>(ui::TableView::cellForRow(indexPath));
  if (cell && delegate_) delegate_->tapPressCommentMsgLabel(*this, *cell, indexPath);
}

void CommentTableView::handleNickNameButton(CommentCell& cell) {
  if (delegate_) delegate_->handleConnenterNickNameButton(*this, cell);
}

void CommentTableView::handleDestUserNickNameButton(CommentCell& cell, const std::string& destUserId) {
  if (delegate_) delegate_->handleConnenterDestUserNickNameButton(*this, cell, destUserId);
}

void CommentTableView::longPressCommentLabel(CommentCell& cell) {
  if (delegate_) delegate_->longPressCommentMsgLabel(*this, cell);
}

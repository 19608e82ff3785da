#pragma once
// The comments under a post, one CommentCell per comment in the order given. It composes each
// comment's display text and height once and keeps both in the comment itself; taps and long
// presses go to its owner.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/TableView.h"
#include "feed/views/CommentCell.h"

class CommentTableView;

class CommentTableViewDelegate {
 public:
  virtual ~CommentTableViewDelegate() = default;
  virtual void handleConnenterNickNameButton(CommentTableView& list, CommentCell& cell) {}
  virtual void handleConnenterDestUserNickNameButton(CommentTableView& list, CommentCell& cell,
                                                     const std::string& destUserId) {}
  virtual void longPressCommentMsgLabel(CommentTableView& list, CommentCell& cell) {}
  virtual void tapPressCommentMsgLabel(CommentTableView& list, CommentCell& cell, const ui::IndexPath& indexPath) {}
};

class CommentTableView : public ui::TableView,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public CommentCellDelegate {
 public:
  static constexpr const char* kCellIdentifier = "cell1";

  CommentTableView(const ui::Rect& frame, ui::TableViewStyle style);
  ~CommentTableView() override;

  // A list replaces the comments (the rows are the list's own dictionaries) and reloads; null
  // keeps what shows.
  void setComments(const base::JsonRef& comments);
  const base::JsonRef& commentArray() const { return commentArray_; }
  void setCommentArray(base::JsonRef comments) { commentArray_ = std::move(comments); }
  CommentTableViewDelegate* commentTableViewDelegate() const { return delegate_; }
  void setCommentTableViewDelegate(CommentTableViewDelegate* delegate) { delegate_ = delegate; }

  // "author: text" or "author 回复 target: text", names by alias else nickname, as they stand.
  static std::string createCommStr(const base::Json& comment);

  using ui::TableView::cellForRow;
  using ui::TableView::numberOfRows;
  using ui::TableView::numberOfSections;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void handleNickNameButton(CommentCell& cell) override;
  void handleDestUserNickNameButton(CommentCell& cell, const std::string& destUserId) override;
  void longPressCommentLabel(CommentCell& cell) override;

 protected:
  // The row class; lists of other pages make their own.
  virtual std::shared_ptr<CommentCell> makeCell();

 private:
  base::JsonRef commentArray_ = base::makeJsonRef(base::Json::array());
  CommentTableViewDelegate* delegate_ = nullptr;
};

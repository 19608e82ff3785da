#pragma once
// The comment list of one person's posts: a CommentTableView whose rows are PesonCommentCells.

#include "feed/cells/CommentTableView.h"

class PersonCommentTable : public CommentTableView {
 public:
  using CommentTableView::CommentTableView;

 protected:
  std::shared_ptr<CommentCell> makeCell() override;
};

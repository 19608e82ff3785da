#pragma once
// A comment row of one person's list of posts: the commenter is linked by his plain nickname.

#include "feed/views/CommentCell.h"

class PesonCommentCell : public CommentCell {
 public:
  using CommentCell::CommentCell;
  void setMessageInfoDict(const base::Json& comment) override;
};

#pragma once
// What a post row of the status-view feed tells its screen. Every operation is optional: the
// defaults do nothing.

#include "base/Json.h"

class ZVCircleofFriendsTableViewCell;

class WBStatusCellDelegate {
 public:
  virtual ~WBStatusCellDelegate() = default;
  // A comment's author was tapped; the author's user dictionary.
  virtual void cellDidClickCommentUser(ZVCircleofFriendsTableViewCell& cell, const base::Json& user) {}
  // The user a comment answers was tapped; that user's dictionary.
  virtual void cellDidClickDestUser(ZVCircleofFriendsTableViewCell& cell, const base::Json& user) {}
  // A liker's name in the like strip was tapped; the liker's record.
  virtual void cellDidClickZanUser(ZVCircleofFriendsTableViewCell& cell, const base::Json& user) {}
};

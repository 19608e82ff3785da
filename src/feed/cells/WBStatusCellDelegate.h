#pragma once
// What a post row of the status-view feed tells its screen. Every operation is optional: the
// defaults do nothing.

#include <cstdint>
#include <memory>

#include "base/Json.h"
#include "ui/Geometry.h"

namespace ui {
class Button;
class View;
}

class WBStatus;
class ZVCircleofFriendsLayout;
class ZVCircleofFriendsTableViewCell;

class WBStatusCellDelegate {
 public:
  virtual ~WBStatusCellDelegate() = default;
  // A picture of the grid was tapped (0 to 8).
  virtual void cellDidClickImageAtIndex(ZVCircleofFriendsTableViewCell& cell, uint64_t index) {}
  // A comment's author was tapped; the author's user dictionary.
  virtual void cellDidClickCommentUser(ZVCircleofFriendsTableViewCell& cell, const base::Json& user) {}
  // The user a comment answers was tapped; that user's dictionary.
  virtual void cellDidClickDestUser(ZVCircleofFriendsTableViewCell& cell, const base::Json& user) {}
  // A liker's name in the like strip was tapped; the liker's record.
  virtual void cellDidClickZanUser(ZVCircleofFriendsTableViewCell& cell, const base::Json& user) {}
  // "查看全部N条评论" was tapped.
  virtual void cellDidClickMoreComment(ZVCircleofFriendsTableViewCell& cell, const std::shared_ptr<WBStatus>& status) {}
  // The link card was tapped.
  virtual void cellDidClickLineCar(ZVCircleofFriendsTableViewCell& cell, const std::shared_ptr<ZVCircleofFriendsLayout>& layout) {}
  virtual void cellDidClickUserHead(ZVCircleofFriendsTableViewCell& cell) {}
  // A comment row was tapped (its index in the post's comments).
  virtual void cellDidClickComment(ZVCircleofFriendsTableViewCell& cell, int64_t commentIndex) {}
  // A long press began on a comment row; the point is in the row view.
  virtual void cellDidLongClickComment(ZVCircleofFriendsTableViewCell& cell, int64_t commentIndex, ui::Point location,
                                       ui::View& longClickView) {}
  // A long press began on the post text; the point is in the text label.
  virtual void cellDidLongClickStatu(ZVCircleofFriendsTableViewCell& cell, ui::Point location, ui::View& longClickView) {}
  // The delete text was tapped.
  virtual void cellDidDeleteStatu(ZVCircleofFriendsTableViewCell& cell) {}
  // The like strip was tapped.
  virtual void cellDidMoreZanStatu(ZVCircleofFriendsTableViewCell& cell) {}
  // The menu button was tapped.
  virtual void cellDidClickEditMenu(ZVCircleofFriendsTableViewCell& cell, ui::Button& button) {}
};

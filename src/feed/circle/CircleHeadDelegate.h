#pragma once
// What a post cell reports to the list that shows it: every touch on a post becomes one call,
// with the cell (whose tag minus 100 is the post's row). Each operation is optional: a list
// that does not take one lets the touch do nothing.

#include <cstdint>
#include <string>

class CircleHeadCell;
class CommentCell;
class ImgCollCell;

class CircleHeadDelegate {
 public:
  virtual ~CircleHeadDelegate() = default;
  virtual void handleNickNameButton_HeadCell(CircleHeadCell& cell, int64_t withIndexPathRow) {}
  virtual void handleDestUserNickNameButton_HeadCell(CircleHeadCell& cell, const std::string& destUserId) {}
  virtual void handleUserHeadImage(CircleHeadCell& cell) {}
  virtual void handleUrlLinkMessage(CircleHeadCell& cell) {}
  virtual void pinglunWithCircle(CircleHeadCell& cell) {}
  virtual void zanWithCircle(CircleHeadCell& cell) {}
  virtual void bigImgWithCircle(CircleHeadCell& cell, int64_t withIndexPath) {}
  virtual void bigImgWithCircleImgCollCell(CircleHeadCell& cell, int64_t withIndexPath, ImgCollCell& imgCollCell) {}
  virtual void editCommentOfYouWithCircle(CircleHeadCell& cell, int64_t withIndexPath) {}
  virtual void enterCommentPageWithCell(CircleHeadCell& cell) {}
  virtual void tapZanNickNameWithCell(CircleHeadCell& cell) {}
  virtual void openMenuCell(CircleHeadCell& cell) {}
  virtual void delCellWithCell(CircleHeadCell& cell) {}
  virtual void onLongClickContext(CircleHeadCell& cell) {}
  virtual void longPressCommentLabelAndCopy(CircleHeadCell& cell, CommentCell& commentCell, int64_t withIndexPath) {}
  virtual void topicOnClick(CircleHeadCell& cell) {}
  virtual void changeShiptypeWithCell(CircleHeadCell& cell) {}
  virtual void jubaoThisInfoWithCell(CircleHeadCell& cell) {}
};

#pragma once
// A table row of one team member whose owner fills every text and picture: a tappable head, the
// nickname followed by the gender picture and a small role badge, a game-class icon with a line
// of values, a grey second line and a value column at the right edge.

#include <memory>
#include <string>

#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class ItemInfoCell;

// The owner of the rows: hears head taps.
class ItemInfoCellHeadClickDelegate {
 public:
  virtual ~ItemInfoCellHeadClickDelegate() = default;
  virtual void headImgClick(ItemInfoCell& cell) {}
};

class ItemInfoCell : public ui::TableViewCell {
 public:
  // The widest the nickname is shown.
  static constexpr double kMaxNickWidth = 185;

  ItemInfoCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // Lays the nickname out at the width its text needs (at most kMaxNickWidth), the gender
  // picture right after it and the badge 5 points after that.
  void refreshViewFrameWithText(const std::string& text);
  void headOnClick();

  const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<ui::Button>& bgImageView() const { return bgImageView_; }
  const std::shared_ptr<ui::Label>& nickLabel() const { return nickLabel_; }
  const std::shared_ptr<ui::ImageView>& genderImgView() const { return genderImgView_; }
  const std::shared_ptr<ui::Label>& MemberLable() const { return MemberLable_; }
  const std::shared_ptr<ui::ImageView>& gameIconImgView() const { return gameIconImgView_; }
  const std::shared_ptr<ui::Label>& value1Lb() const { return value1Lb_; }
  const std::shared_ptr<ui::Label>& value2Lb() const { return value2Lb_; }
  const std::shared_ptr<ui::Label>& value3Lb() const { return value3Lb_; }
  // Not owned: the owner clears it before it goes.
  ItemInfoCellHeadClickDelegate* delegate() const { return delegate_; }
  void setDelegate(ItemInfoCellHeadClickDelegate* delegate) { delegate_ = delegate; }
  const ui::IndexPath& indexPath() const { return indexPath_; }
  void setIndexPath(const ui::IndexPath& indexPath) { indexPath_ = indexPath; }

 private:
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Button> bgImageView_;
  std::shared_ptr<ui::Label> nickLabel_;
  std::shared_ptr<ui::ImageView> genderImgView_;
  std::shared_ptr<ui::Label> MemberLable_;
  std::shared_ptr<ui::ImageView> gameIconImgView_;
  std::shared_ptr<ui::Label> value1Lb_;
  std::shared_ptr<ui::Label> value2Lb_;
  std::shared_ptr<ui::Label> value3Lb_;
  ItemInfoCellHeadClickDelegate* delegate_ = nullptr;
  ui::IndexPath indexPath_;
};

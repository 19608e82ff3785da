#pragma once
// A member row to pick from: the mark, the head, the gender icon, the nickname and the time.
// The mark is only a picture that the list's owner sets; a tap on the head goes to the delegate.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class RemoveGroupMemberCell;

class RemoveGroupMemberCellDelegate {
 public:
  virtual ~RemoveGroupMemberCellDelegate() = default;
  virtual void didSelectBtnAction(RemoveGroupMemberCell& cell) {}
  virtual void didUserHead(RemoveGroupMemberCell& cell) {}
};

class RemoveGroupMemberCell : public ui::TableViewCell {
 public:
  static constexpr double kHeight = 70;
  static constexpr const char* kMarked = "select_groupMember";
  static constexpr const char* kUnmarked = "noSelect_groupMember";

  RemoveGroupMemberCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // Shows the mark of a member dictionary's "isSelected" ("1" marked).
  void showMark(bool marked);
  bool showsMark() const { return marked_; }

  std::shared_ptr<ui::ImageView> selectBtn;
  std::shared_ptr<ui::ImageView> headImg;
  std::shared_ptr<ui::ImageView> sexImg;
  std::shared_ptr<ui::Label> nameLB;
  std::shared_ptr<ui::Label> timeLB;
  // Not owned: the list's screen clears it before it goes.
  RemoveGroupMemberCellDelegate* delegate = nullptr;

 private:
  bool marked_ = false;
};

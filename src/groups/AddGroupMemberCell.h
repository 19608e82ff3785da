#pragma once
// A contact's row on the group invitation: head, name, a distance line, the tick mark and the
// bottom line. A tap on the head goes to the delegate; the tick is only a picture.

#include <memory>
#include <string>

#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class AddGroupMemberCell;

class addGroupMemberDelegate {
 public:
  virtual ~addGroupMemberDelegate() = default;
  virtual void enterMembersInfoPageWithCell(AddGroupMemberCell& cell) {}
};

class AddGroupMemberCell : public ui::TableViewCell {
 public:
  static constexpr double kHeight = 60.5;

  AddGroupMemberCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // The head's tap: hands the cell to the delegate.
  void enterPersonInfo(ui::GestureRecognizer* sender);

  std::shared_ptr<ui::ImageView> chooseImg;
  std::shared_ptr<ui::ImageView> headImg;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> disLabel;
  std::shared_ptr<ui::View> lineView;
  ui::IndexPath indexPath;
  // Not owned: the screen clears it before it goes.
  addGroupMemberDelegate* myDelegate = nullptr;
};

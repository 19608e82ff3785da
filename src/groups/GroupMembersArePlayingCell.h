#pragma once
// The row of what a group's members are playing: one picture with a name under it per entry,
// side by side.

#include <memory>

#include "base/Json.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class GroupMembersArePlayingCellDelegate {
 public:
  virtual ~GroupMembersArePlayingCellDelegate() = default;
};

class GroupMembersArePlayingCell : public ui::TableViewCell {
 public:
  GroupMembersArePlayingCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // Replaces the pictures by one per entry ({"img", "name"}), in order.
  void buildIMageBtn(const base::Json& entries);

  std::shared_ptr<ui::Label> dynamicLB;
  std::shared_ptr<ui::ImageView> headimgView;
  GroupMembersArePlayingCellDelegate* delegate = nullptr;

 private:
  void buildSubView();
};

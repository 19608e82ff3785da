#pragma once
// A member's row of member management: head, name, gender icon and last-active time. A tap on
// the head is handed to the row's head-tap delegate.

#include <memory>
#include <string>

#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace ui

class MemberEditCell;

class MemberEditCellDelegate {
 public:
  virtual ~MemberEditCellDelegate() = default;
  virtual void headOnClickWithCell(MemberEditCell& cell) {}
};

class MemberEditCell : public ui::TableViewCell {
 public:
  static constexpr double kHeight = 70;

  MemberEditCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // The head's button: tells the delegate.
  void headOnClick(ui::Control* sender);

  std::shared_ptr<ui::ImageView> headImageView;
  std::shared_ptr<ui::Button> bgImageView;
  std::shared_ptr<ui::Label> nameLable;
  std::shared_ptr<ui::ImageView> sexImg;
  std::shared_ptr<ui::Label> sfLb;
  ui::IndexPath indexPath;
  // Not owned: the screen clears it before it goes.
  MemberEditCellDelegate* headCkickDelegate = nullptr;
};

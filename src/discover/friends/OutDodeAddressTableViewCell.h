#pragma once
// A row of the address-book contacts who do not use the system yet: name, number and the invite
// button, which reports the row to the delegate.

#include <memory>

#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class DodeAddressCellDelegate {
 public:
  virtual ~DodeAddressCellDelegate() = default;
  virtual void OutDodeAddressCellTouchButtonWithIndexPath(const ui::IndexPath& indexPath, bool isSearch) {}
};

class OutDodeAddressTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "outDoduCell";

  OutDodeAddressTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  void inviteFriend();

  std::shared_ptr<ui::Label> nameL;
  std::shared_ptr<ui::Label> photoNoL;
  std::shared_ptr<ui::Button> inviteV;
  ui::IndexPath indexPath;
  bool isSearch = false;
  // Non-owning; the screen clears it before it goes.
  DodeAddressCellDelegate* delegate = nullptr;
};

#pragma once
// A row of the address-book contacts who use the system: head picture, nickname, the contact's
// name and the add button, which reports the row to the delegate.

#include <memory>

#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class DoduAddressDetailDelegate {
 public:
  virtual ~DoduAddressDetailDelegate() = default;
  virtual void DodeAddressCellTouchButtonWithIndexPath(const ui::IndexPath& indexPath, bool isSearch) = 0;
};

class InDoduAddressTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "inDoduCell";

  InDoduAddressTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  void inviteFriend();

  std::shared_ptr<ui::ImageView> headerImage;
  std::shared_ptr<ui::Label> nameL;
  std::shared_ptr<ui::Label> photoNoL;
  std::shared_ptr<ui::Button> addFriendB;
  ui::IndexPath indexPath;
  bool isSearch = false;
  // Non-owning; the screen clears it before it goes.
  DoduAddressDetailDelegate* delegate = nullptr;
};

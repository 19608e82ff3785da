#pragma once
// The board row of the header: the label "魔女榜" and a button at the right (a camera for a female
// user, a crown for others) that the header answers.

#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class MMoGirlDDCellDelegate {
 public:
  virtual ~MMoGirlDDCellDelegate() = default;
  virtual void takePhotos() {}
};

class MMoGirlDDCell : public ui::TableViewCell {
 public:
  static constexpr const char* kTitle = "魔女榜";

  explicit MMoGirlDDCell(std::string reuseIdentifier);

  // Not owned: the header sets itself.
  MMoGirlDDCellDelegate* delegate() const { return delegate_; }
  void setDelegate(MMoGirlDDCellDelegate* delegate) { delegate_ = delegate; }

  std::shared_ptr<ui::Button> cameraButton;
  std::shared_ptr<ui::Label> titleLabel;

 private:
  MMoGirlDDCellDelegate* delegate_ = nullptr;
};

#pragma once
// The card of a group notice row: the group's picture, name and the notice's time in a tappable
// header strip, over the body its subclasses draw.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class BaseGroupMsgCell;

class GroupImageDeleGate {
 public:
  virtual ~GroupImageDeleGate() = default;
  virtual void groupImageClick(BaseGroupMsgCell& cell) {}
};

class BaseGroupMsgCell : public ui::TableViewCell {
 public:
  // cardHeight: 149 for the rows with buttons, 120 for the simple ones.
  BaseGroupMsgCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier,
                   double cardHeight = 149);

  // The header: the group's picture key, its name and the notice's time (seconds since 1970).
  void setGroupMsg(const std::string& backgroundImg, const std::string& groupName,
                   const std::string& msgTime);

  std::shared_ptr<ui::ImageView> bgV;
  std::shared_ptr<ui::ImageView> groupImageV;
  std::shared_ptr<ui::Label> groupNameLable;
  std::shared_ptr<ui::Label> groupCreateTimeLable;
  std::shared_ptr<ui::Button> imageClickBtn;
  GroupImageDeleGate* groupImageDeleGate = nullptr;

 protected:
  // A button of the row under the body: 114 points down, 33 high.
  static std::shared_ptr<ui::Button> rowButton(const ui::Rect& frame, const std::string& title);
  double screenWidth() const;
};

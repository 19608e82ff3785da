#pragma once
// The row of a notice about a group (its review, an accepted application, a level-up, a
// recommendation): the notice text and up to two buttons.

#include <memory>
#include <string>

#include "groups/BaseGroupMsgCell.h"

class CreateGroupMsgCell;

class CreateGroupDetailDeleGate {
 public:
  virtual ~CreateGroupDetailDeleGate() = default;
  virtual void inviteClick(CreateGroupMsgCell& cell) {}
  virtual void skillClick(CreateGroupMsgCell& cell) {}
  virtual void detailClick(CreateGroupMsgCell& cell) {}
  virtual void chatClick(CreateGroupMsgCell& cell) {}
};

class CreateGroupMsgCell : public BaseGroupMsgCell {
 public:
  CreateGroupMsgCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // Shows only the given buttons (by their pointers), all others hidden.
  void showOnly(std::initializer_list<ui::Button*> buttons);

  std::shared_ptr<ui::Label> contentLable;
  std::shared_ptr<ui::Button> oneBtn;
  std::shared_ptr<ui::Button> twoBtn;
  std::shared_ptr<ui::Button> threeBtn;
  std::shared_ptr<ui::Button> foreBtn;
  CreateGroupDetailDeleGate* detailDeleGate = nullptr;
};

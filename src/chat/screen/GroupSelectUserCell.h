#pragma once
// A member row of the group member picker: the head button, the display name and a separator
// line of its own. A tap on the head is told to the delegate with the row.

#include <memory>
#include <string>

#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

class GroupSelectUserCell;

// (The protocol's name is spelt so by the screens that adopt it.)
class GroupSelectUserCellDelegete {
 public:
  virtual ~GroupSelectUserCellDelegete() = default;
  virtual void headImageOnClick(GroupSelectUserCell& cell) {}
};

class GroupSelectUserCell : public ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 70;
  static constexpr double kHeadSize = 50;

  GroupSelectUserCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~GroupSelectUserCell() override;

  const std::shared_ptr<ui::Button>& headImageBtn() const { return headImageBtn_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

  GroupSelectUserCellDelegete* delegate() const { return delegate_; }
  void setDelegate(GroupSelectUserCellDelegete* delegate) { delegate_ = delegate; }
  // Set by the screen on member rows: whether the row belongs to the search results, and where.
  bool isSearch = false;
  ui::IndexPath indexPath;

  void onClickUserHead(ui::Button& sender);

 private:
  void setSubView();

  std::shared_ptr<ui::Button> headImageBtn_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::View> lineView_;
  GroupSelectUserCellDelegete* delegate_ = nullptr;
};

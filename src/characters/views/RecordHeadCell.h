#pragma once
// The first row of the match list while it shows the current match: the button
// "通过召唤师姓名查找".

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
}

class RecordHeadCell;

class RecordHeadCellDelegate {
 public:
  virtual ~RecordHeadCellDelegate() = default;
  virtual void headBtnOnClick(RecordHeadCell& cell) {}
};

class RecordHeadCell : public ui::TableViewCell {
 public:
  RecordHeadCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  void pushToSecond(ui::Button& sender);

  std::shared_ptr<ui::View> headView;
  std::shared_ptr<ui::Button> headBtn;
  // Not owned.
  RecordHeadCellDelegate* delegate = nullptr;
};

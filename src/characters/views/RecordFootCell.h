#pragma once
// The last row of the match list: the button "查看更多战绩".

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
}

class RecordFootCell;

class RecordFootCellDelegate {
 public:
  virtual ~RecordFootCellDelegate() = default;
  virtual void footBtnOnClick(RecordFootCell& cell) {}
};

class RecordFootCell : public ui::TableViewCell {
 public:
  RecordFootCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  void pushToSecond(ui::Button& sender);

  std::shared_ptr<ui::Button> teamBtn;
  // Not owned.
  RecordFootCellDelegate* delegate = nullptr;
};

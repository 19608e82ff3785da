#pragma once
// The common player row of the match lists: the hero's head with a button over it, the name, the
// "自己" mark, the standings and the best-or-worst mark, over a line.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class RecordInfoCell;

class RecordInfoCellDelegate {
 public:
  virtual ~RecordInfoCellDelegate() = default;
  // The head of the row was tapped.
  virtual void headOnClick(RecordInfoCell& cell) {}
};

class RecordInfoCell : public ui::TableViewCell {
 public:
  RecordInfoCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  void pushToSecond(ui::Button& sender);

  std::shared_ptr<ui::ImageView> headImage;
  std::shared_ptr<ui::Button> headBtn;
  std::shared_ptr<ui::Label> nameView;
  std::shared_ptr<ui::Label> infoView;
  std::shared_ptr<ui::Label> isMeLable;
  std::shared_ptr<ui::Button> rightImage;
  std::shared_ptr<ui::View> lineView;
  // Not owned.
  RecordInfoCellDelegate* delegate = nullptr;
};

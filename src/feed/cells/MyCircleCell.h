#pragma once
// A row of "我的动态": the day and the month of the first post of a date, the thumbnail of the
// post's first picture with the number of pictures, and its title or text. A tap and a long
// press on the row go to the row's delegate.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
}

class MyCircleCell;

class MyCircleCellDelegate {
 public:
  virtual ~MyCircleCellDelegate() = default;
  virtual void onLongClickContext(MyCircleCell& cell) {}
  virtual void onClickContext(MyCircleCell& cell) {}
};

class MyCircleCell : public ui::TableViewCell {
 public:
  explicit MyCircleCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

  void longPressContent(ui::GestureRecognizer& recognizer);
  void showPickView(ui::GestureRecognizer& recognizer);
  // The size a text needs in the bold system font of 13 within 225 by 300 points.
  static double getContentHeigthWithStr(const std::string& text);

  std::shared_ptr<ui::Label> dataLabel;
  std::shared_ptr<ui::Label> monthLabel;
  std::shared_ptr<ui::ImageView> thumbImageView;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::Label> imgCountLabel;
  std::shared_ptr<ui::Button> clickBtn;
  // Not held.
  MyCircleCellDelegate* myCellDelegate = nullptr;
};

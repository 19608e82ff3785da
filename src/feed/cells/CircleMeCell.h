#pragma once
// A row of the about-me notices: who liked or commented, the comment (or a heart for a like),
// the post concerned as its text or first picture, and the time. A tap on the head picture goes
// to the row's delegate.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class View;
}

class CircleMeCell;

class CircleMeCellDelegate {
 public:
  virtual ~CircleMeCellDelegate() = default;
  virtual void headOnClick(CircleMeCell& cell) {}
};

class CircleMeCell : public ui::TableViewCell {
 public:
  explicit CircleMeCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

  // The height a text needs in the bold system font of 14 within 170 points.
  static double getContentHeigthWithStr(const std::string& text);
  void enterPersonInfoPage();

  std::shared_ptr<ui::ImageView> headImgBtn;
  std::shared_ptr<ui::Label> nickNameLabel;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::ImageView> xinImage;
  std::shared_ptr<ui::View> contentBox;
  std::shared_ptr<ui::Label> contentsLabel;
  std::shared_ptr<ui::ImageView> contentImageView;
  std::shared_ptr<ui::Label> timeLabel;
  std::string commentStr;
  // Not held.
  CircleMeCellDelegate* delegate = nullptr;
};

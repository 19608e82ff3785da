#pragma once
// One ranked public account: its icon with the medal frame and crown of the first three places,
// its name and introduction on a white panel. The ranking screen widens it to the screen; the
// directory keeps the card margins and rounds the top of its first row.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

class ChannelSortedCell : public ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 60.5;

  ChannelSortedCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<ui::View>& backGroundView() const { return backGroundView_; }
  const std::shared_ptr<ui::ImageView>& iChannelIconImg() const { return iChannelIconImg_; }
  const std::shared_ptr<ui::Label>& iBigTitleLab() const { return iBigTitleLab_; }
  const std::shared_ptr<ui::Label>& iSmallTitleLab() const { return iSmallTitleLab_; }
  const std::shared_ptr<ui::View>& line() const { return line_; }
  const std::shared_ptr<ui::ImageView>& iBorder() const { return iBorder_; }
  const std::shared_ptr<ui::ImageView>& iSmallIconImg() const { return iSmallIconImg_; }

  // The panel across the whole screen.
  void setSizeToNormal();
  // Rounds the panel's top corners.
  void setTopCorner();
  // The medal frame and crown of the row's place; none from the fourth on.
  void setMoreSmallIcon(int32_t row);
  void checkMoreIcon(bool show);
  int32_t cellRow() const { return cellRow_; }
  void setCellRow(int32_t row) { cellRow_ = row; }

 private:
  std::shared_ptr<ui::View> backGroundView_;
  std::shared_ptr<ui::ImageView> iChannelIconImg_;
  std::shared_ptr<ui::Label> iBigTitleLab_;
  std::shared_ptr<ui::Label> iSmallTitleLab_;
  std::shared_ptr<ui::View> line_;
  std::shared_ptr<ui::ImageView> iBorder_;
  std::shared_ptr<ui::ImageView> iSmallIconImg_;
  int32_t cellRow_ = 0;
};

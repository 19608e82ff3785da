#pragma once
// A row of a channel's member list: head picture, name, gender mark, a second line and a time.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ChannelMembersTableViewCell : public ui::TableViewCell {
 public:
  ChannelMembersTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // "1" shows the girl's mark, "0" the boy's; anything else keeps the mark shown.
  void isGirlOrBoy(const std::string& gender);

  const std::shared_ptr<ui::ImageView>& userPhotoImageView() const { return userPhotoImageView_; }
  const std::shared_ptr<ui::Label>& nameLable() const { return nameLable_; }
  const std::shared_ptr<ui::ImageView>& genderImage() const { return genderImage_; }
  const std::shared_ptr<ui::Label>& titleLable() const { return titleLable_; }
  const std::shared_ptr<ui::Label>& timeLable() const { return timeLable_; }
  // The name of the gender mark shown ("" before any).
  const std::string& genderImageName() const { return genderImageName_; }

 private:
  std::shared_ptr<ui::ImageView> userPhotoImageView_;
  std::shared_ptr<ui::Label> nameLable_;
  std::shared_ptr<ui::ImageView> genderImage_;
  std::shared_ptr<ui::Label> titleLable_;
  std::shared_ptr<ui::Label> timeLable_;
  std::string genderImageName_;
};

#pragma once
// The head row of the own tab: the signed-in user's picture, nickname and title.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class PersonalInfoCell : public ui::TableViewCell {
 public:
  explicit PersonalInfoCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                            std::string reuseIdentifier = "PersonalInfoCell");

  // Fills the row from the user cache; nothing changes while nobody is signed in.
  void initUserHeadImage();

  std::shared_ptr<ui::ImageView> headImage;
  std::shared_ptr<ui::Label> nickNameLabel;
  std::shared_ptr<ui::Label> titleTextLabel;
  std::shared_ptr<ui::ImageView> rightImage;
};

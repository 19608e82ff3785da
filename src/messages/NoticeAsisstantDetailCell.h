#pragma once
// A member under a notice's read or unread row: head, gender mark, nickname, last active time.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class NoticeAsisstantDetailCell : public ui::TableViewCell {
 public:
  explicit NoticeAsisstantDetailCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                     std::string reuseIdentifier = {});

  std::shared_ptr<ui::ImageView> headImg;
  std::shared_ptr<ui::ImageView> sexImg;
  std::shared_ptr<ui::Label> nameLB;
  std::shared_ptr<ui::Label> timeLB;
};

#pragma once
// A card of the group notice assistant: the group, the time, the notice text and a strip with
// how many members were notified, have read it and have not.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

class NoticeAssistantCell : public ui::TableViewCell {
 public:
  explicit NoticeAssistantCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               std::string reuseIdentifier = {});

  std::shared_ptr<ui::ImageView> topImageView;
  std::shared_ptr<ui::Label> titleLB;
  std::shared_ptr<ui::Label> timeLB;
  std::shared_ptr<ui::Label> describleLB;
  std::shared_ptr<ui::View> bottomVIew;
  std::shared_ptr<ui::Label> allNoticeLB;
  std::shared_ptr<ui::Label> readedLB;
  std::shared_ptr<ui::Label> noReadLB;
};

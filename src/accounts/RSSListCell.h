#pragma once
// One article as a white card: title, time, picture, summary and "阅读全文", with a time line
// above the card. Tapping the card tells the delegate.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class RSSListCellDetegate;

class RSSListCell : public ui::TableViewCell {
 public:
  RSSListCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // The frames of the articles list of one account (time line lower, no time in the card).
  void useListLayout();
  void toViewNews();

  std::shared_ptr<ui::ImageView> topImageView;
  std::shared_ptr<ui::Label> titleLB;
  std::shared_ptr<ui::Label> timeLB;
  std::shared_ptr<ui::ImageView> topImage;
  std::shared_ptr<ui::Label> describLB;
  std::shared_ptr<ui::Label> readLB;
  std::shared_ptr<ui::Label> topTimeLabel;
  RSSListCellDetegate* delegate = nullptr;
};

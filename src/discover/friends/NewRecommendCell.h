#pragma once
// A row of the friend recommendations: the tick, the head picture, the name and the
// recommendation's line; the tick reports to the delegate.

#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class NewRecommendCell;

class RecommendCellDelegate {
 public:
  virtual ~RecommendCellDelegate() = default;
  virtual void chooseWithCell(NewRecommendCell& cell) {}
};

class NewRecommendCell : public ui::TableViewCell {
 public:
  NewRecommendCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  void chooseGz();

  std::shared_ptr<ui::Button> chooseImg;
  std::shared_ptr<ui::ImageView> headImg;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> disLb;
  // Non-owning; the screen clears it before it goes.
  RecommendCellDelegate* myDelegate = nullptr;
};

#pragma once
// An item of the strip of players playing now: the player's picture, "<name> 在玩", the game's
// name and its small icon.

#include <memory>

#include "ui/CollectionViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ScrollCollectionCell : public ui::CollectionViewCell {
 public:
  static constexpr const char* kIdentifier = "CollectionViewIdentifier";

  explicit ScrollCollectionCell(const ui::Rect& frame);
  void setup();

  std::shared_ptr<ui::ImageView> headImg;
  std::shared_ptr<ui::ImageView> gameImg;
  std::shared_ptr<ui::Label> playLB;
  std::shared_ptr<ui::Label> gameNameLB;
};

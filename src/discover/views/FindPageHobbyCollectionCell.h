#pragma once
// A tile of the hobby grid (90 × 90): the channel's picture with a shade and its mark, the caption
// band and the tick at the top right corner, which reports to the delegate.

#include <memory>

#include "ui/CollectionViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class FindPageHobbyCollectionCellDelegate {
 public:
  virtual ~FindPageHobbyCollectionCellDelegate() = default;
  // The tick was pressed; its tag is the tile's index.
  virtual void selectBtnAction(ui::Button& button) {}
};

class FindPageHobbyCollectionCell : public ui::CollectionViewCell {
 public:
  static constexpr double kSize = 90;

  explicit FindPageHobbyCollectionCell(const ui::Rect& frame = {});

  void setup();
  void didBtnAction(ui::Button& button);

  std::shared_ptr<ui::ImageView> m_Img;
  std::shared_ptr<ui::ImageView> mark_Img;
  std::shared_ptr<ui::Button> select_Btn;
  std::shared_ptr<ui::Label> nameLB;
  // Non-owning; the grid clears it before it goes.
  FindPageHobbyCollectionCellDelegate* delegate = nullptr;
};

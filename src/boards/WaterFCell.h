#pragma once
// One photo of the board's wall: the picture with its text on a dark strip, the poster's nickname,
// game icons and head picture, and the comment and like counts. The wall places every part for
// its item; the cell builds them and forwards the taps.

#include <memory>
#include <string>
#include <vector>

#include "ui/CollectionViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

class WaterFCell;

// What a photo cell reports; every operation is optional.
class WaterFCellDelegate {
 public:
  virtual ~WaterFCellDelegate() = default;
  virtual void didZanBtnWithCell(WaterFCell& cell) {}
  virtual void didImageAction(WaterFCell& cell) {}
  virtual void didUserHeadImgAndNameLB(WaterFCell& cell) {}
};

class WaterFCell : public ui::CollectionViewCell {
 public:
  static constexpr double kIconSide = 15;
  // The icon views' x inside the game view, right to left as games are placed.
  static constexpr double kIconX[3] = {48, 30, 12};

  WaterFCell();

  // Fills the game icons for the game ids (the first at the right) and returns the icon ids of
  // the placed games in game order; an empty list hides the game view.
  std::vector<std::string> setGameIconUIView(const std::vector<std::string>& gameIds);
  // The same from icon ids already known.
  void setGameIconUIViewWithImage(const std::vector<std::string>& iconIds);

  void tapAction();
  void didZan();
  void didNameLB();

  // Not owned: the wall sets itself at every configuration.
  WaterFCellDelegate* delegate() const { return delegate_; }
  void setDelegate(WaterFCellDelegate* delegate) { delegate_ = delegate; }

  std::shared_ptr<ui::ImageView> imageView;
  std::shared_ptr<ui::Label> introduceLB;
  std::shared_ptr<ui::View> backView;
  std::shared_ptr<ui::Button> zanBtn;
  std::shared_ptr<ui::ImageView> zanImage;
  std::shared_ptr<ui::Label> zanLB;
  std::shared_ptr<ui::Label> nameLB;
  std::shared_ptr<ui::View> lineLB;
  std::shared_ptr<ui::ImageView> commentImage;
  std::shared_ptr<ui::View> gameView;
  std::shared_ptr<ui::Label> commentLB;
  std::shared_ptr<ui::ImageView> comentIcon;
  std::shared_ptr<ui::ImageView> headImg;
  // The three icon views of gameView, at kIconX.
  std::vector<std::shared_ptr<ui::ImageView>> gameIcons;

 private:
  void setup();
  void setupView();
  void buildLowView();
  // Shows the icon of each id, right to left.
  void placeIcons(const std::vector<std::string>& iconIds);

  WaterFCellDelegate* delegate_ = nullptr;
};

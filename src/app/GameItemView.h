#pragma once
// A rounded tile standing for one game of a games panel: a round icon and the game's name. A tap
// on the tile reports it to its delegate.

#include <memory>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class GameItemView;

class GameItemViewDelegate {
 public:
  virtual ~GameItemViewDelegate() = default;
  // The tile was tapped. Optional.
  virtual void didSelectedGameItemView(GameItemView& view) {}
};

class GameItemView : public ui::View {
 public:
  static ui::Color tileColor();
  static ui::Color borderColor();
  static ui::Color nameColor();

  explicit GameItemView(const ui::Rect& frame);

  // The tap recogniser's action: tells the delegate, when there is one.
  void tapAction();

  // Not used by the tile itself; for its creator.
  std::shared_ptr<ui::View> surface;
  std::shared_ptr<ui::ImageView> icon;
  std::shared_ptr<ui::Label> name;
  // The game entry the tile stands for.
  base::Json dict = base::Json::object();
  // Not owned.
  GameItemViewDelegate* delegate = nullptr;
};

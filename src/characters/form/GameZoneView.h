#pragma once
// A titled group of game tiles over the game chooser of the bind form: a small picture and a
// title above rows of three tiles.

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/Color.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class GameItemView;
class GameItemViewDelegate;

class GameZoneView : public ui::View {
 public:
  // The inside height of a zone of n games: a row of 40 points per full three, and 30.
  static double zoneHeight(size_t games);

  // `games`: game items ("name", "img"); `delegate` is told of a tapped tile (not owned).
  GameZoneView(const base::Json& games, const std::string& imageName, const std::string& title,
               GameItemViewDelegate* delegate, ui::Color bgColor);

  const std::shared_ptr<ui::ImageView>& icon() const { return icon_; }
  const std::shared_ptr<ui::Label>& title() const { return title_; }
  const std::shared_ptr<ui::View>& zone() const { return zone_; }
  const std::vector<std::shared_ptr<GameItemView>>& tiles() const { return tiles_; }

 private:
  std::shared_ptr<ui::ImageView> icon_;
  std::shared_ptr<ui::Label> title_;
  std::shared_ptr<ui::View> zone_;
  std::vector<std::shared_ptr<GameItemView>> tiles_;
};

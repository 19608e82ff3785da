#pragma once
// The row of the fans list and of the followed list: head picture, gender icon, name, a
// distance-and-time text at the top right, a grey status line and a strip of up to three game
// icons. The lists fill and place the labels themselves; the row only builds the game strip.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class FansCell : public ui::TableViewCell {
 public:
  // The tag of the game-icon strip inside backgroudImageV.
  static constexpr int64_t kGameStripTag = 122222;

  FansCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // Replaces the row's game-icon strip with one for the ids (a list of game ids, or nothing).
  void setGameIconUIView(const base::Json& gameIds);
  // A plain view at the frame holding, for each of the first three ids, an 18 by 18 icon at
  // x 19 × i; "clazz_0" for a game without icon.
  std::shared_ptr<ui::View> getGameIconUIView(const base::Json& gameIds, double x, double y,
                                              double width, double height) const;

  std::shared_ptr<ui::ImageView> backgroudImageV;
  std::shared_ptr<ui::ImageView> headImageV;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::ImageView> sexImg;
  std::shared_ptr<ui::Label> distanceLabel;
  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<ui::Label> distLabel;
  std::shared_ptr<ui::Label> lineLabel1;

 private:
  void buildRow();
};

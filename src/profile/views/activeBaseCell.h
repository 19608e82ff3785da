#pragma once
// The row of the list of users who liked a post: head picture, name, gender icon, a time at the
// top right, a grey status line and a fixed strip of three game-icon slots whose icon keys it
// hands back so that the caller can refill the row later without looking the games up again.

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class activeBaseCell : public ui::TableViewCell {
 public:
  activeBaseCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // A new strip: a clear view at x 77, y 32.5, 69 by 18 with three clear 18 by 18 image views
  // at x 0, 23 and 46 (slots 0, 1, 2 from the left).
  std::shared_ptr<ui::View> getGameIconUIViews() const;
  // Shows the icons of the first three game ids; anything but a non-empty list hides the strip.
  // Answers the icon keys of the ids shown, in slot order (an empty key included).
  std::vector<std::string> setGameIconUIView(const base::Json& gameIds);
  // The same with icon keys given directly (as setGameIconUIView answered them).
  void setGameIconUIViewWithImage(const base::Json& iconKeys);

  std::shared_ptr<ui::ImageView> backgroudImageV;
  std::shared_ptr<ui::ImageView> headImageV;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::ImageView> sexImg;
  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<ui::Label> distLabel;
  std::shared_ptr<ui::View> gamesIconView;

 private:
  void buildRow();
  // Fills the slots from the keys; a slot past the keys is cleared.
  void showIconKeys(const std::vector<std::string>& keys);
};

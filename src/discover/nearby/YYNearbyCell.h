#pragma once
// A row of the nearby players list: head picture, gender, nickname, up to three game icons,
// the check-in time (or last post) with the distance, and the mood picture at the right.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class YYNearbyCell : public ui::TableViewCell {
 public:
  static constexpr int kIconSlots = 3;

  explicit YYNearbyCell(const std::string& reuseIdentifier);

  // Draws the icons of the first three games and answers their picture keys; a missing or empty
  // list hides the strip and answers none.
  std::vector<std::string> setGameIconUIView(const std::optional<std::vector<std::string>>& gameIds);
  // Draws the slots from picture keys kept before.
  void setGameIconUIViewWithImage(const base::Json& keys);

  std::shared_ptr<ui::View> backgroudImageV;
  std::shared_ptr<ui::ImageView> headImageV;
  std::shared_ptr<ui::ImageView> sexImg;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::View> gamesIconView;
  std::shared_ptr<ui::Label> distLabel;
  std::shared_ptr<ui::ImageView> distanceImage;
  std::shared_ptr<ui::View> separator;
  // The getter the row's users name the mood picture by.
  const std::shared_ptr<ui::ImageView>& isHighlighted() const { return distanceImage; }
  const std::shared_ptr<ui::ImageView>& iconSlot(int index) const { return iconSlots_[index]; }

 private:
  void drawSlot(int index, const std::string& key);

  std::shared_ptr<ui::ImageView> iconSlots_[kIconSlots];
};

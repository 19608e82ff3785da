#pragma once
// One hero column of the hero strength panel: the hero's portrait at the foot, the rank text
// above it and a bar whose height follows the hero's win rate against the panel's highest one.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZVColumnarView : public ui::View {
 public:
  static constexpr double kGrowDuration = 0.5;

  explicit ZVColumnarView(const ui::Rect& frame);

  // Lays the column out for the hero {"winRate", "img", "rank"}; the bar grows in 0.5 s when
  // `animation` is set. `max` is the highest win rate of the panel, as text.
  void createColumnarViewWithdict(const base::Json& dict, bool animation, const std::string& max);
  // The bar's full height for a win rate: (height − width − 20) × winRate / max; 0 for no max.
  double barHeight(double winRate, double max) const;

  std::shared_ptr<ui::View> ColumnarViewView;
  std::shared_ptr<ui::ImageView> headView;
  std::shared_ptr<ui::Label> nameLabel;
};

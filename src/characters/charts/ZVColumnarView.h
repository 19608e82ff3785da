#pragma once
// One hero column of the hero strength panel: a bar growing from the foot with the hero's win
// rate against the panel's highest one, a pointer over it, the hero's round portrait and the
// tier reached with the hero; the best hero's column is green.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
class Layer;
}  // namespace ui

class ZVColumnarView : public ui::View {
 public:
  static constexpr double kGrowDuration = 0.5;

  explicit ZVColumnarView(const ui::Rect& frame);

  // Grows the column for the hero {"winRate", "img", "rank"} in 0.5 s against `max`, the highest
  // win rate of the panel as text; nothing happens unless `animation` is set.
  void createColumnarViewWithdict(const base::Json& dict, bool animation, const std::string& max);
  // The bar's height for a win rate: (height − width − 20) × winRate / max; 0 when max is not
  // above 0.
  double barHeight(double winRate, double max) const;

  std::shared_ptr<ui::View> ColumnarViewView;
  std::shared_ptr<ui::ImageView> jianView;
  std::shared_ptr<ui::ImageView> headView;
  std::shared_ptr<ui::Label> nameLabel;
  // The portrait's layer, whose border takes the column's colour.
  std::shared_ptr<ui::Layer> layer;
};

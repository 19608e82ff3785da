#pragma once
// The "真实实力" panel of a League of Legends character page: the recent wins against losses on
// the left pie with the win rate under it, the off-form, dominating and normal matches on the
// right pie, and the rank tier badge between them; a question mark opens a help bubble.

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/Color.h"
#include "ui/View.h"
#include "widgets/PieChart.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class PieChartView : public ui::View, public PieChartDataSource, public PieChartDelegate {
 public:
  static constexpr const char* kEmptyText = "暂无数据";
  static constexpr const char* kNoTierImage = "无段位";

  explicit PieChartView(const ui::Rect& frame);

  // Fills both pies, the captions and the badge from the statistics (null for none), then
  // reloads the pies, the left one first.
  void setPieChartData(const base::Json& statistics);

  void helpClick();
  void showHelpView();
  void hilddenHelpView();

  uint64_t numberOfSlicesInPieChart(PieChart& chart) override;
  double valueForSliceAtIndex(PieChart& chart, uint64_t index) override;
  std::optional<ui::Color> colorForSliceAtIndex(PieChart& chart, uint64_t index) override;
  std::optional<std::string> textForSliceAtIndex(PieChart& chart, uint64_t index) override;

  std::shared_ptr<PieChart> pieChartRight;
  std::shared_ptr<PieChart> pieChartRight2;
  std::vector<std::string> Rightslices;
  std::vector<ui::Color> RightsliceColors;
  std::vector<std::string> Right2slices;
  std::vector<ui::Color> Right2sliceColors;
  std::shared_ptr<ui::ImageView> imageview;
  std::shared_ptr<ui::Label> DanLabel;
  std::shared_ptr<ui::Label> OddsLabel;
  std::shared_ptr<ui::View> helpview;
  std::shared_ptr<ui::Label> helplabel;
  std::shared_ptr<ui::Button> helpButton;
  bool isOpen = false;

 private:
  bool isLeft(const PieChart& chart) const { return &chart == pieChartRight.get(); }
};

#pragma once
// A radar ("spider") chart: one axis per name of a dictionary of names to numbers (or decimal
// texts), filled concentric rings as the scale, the values as one filled polygon, and a turned
// label at the end of each axis. Built for the five lane positions: the axis whose name holds
// "中单" is always the fourth.

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/View.h"

class SpiderPlotterView : public ui::View {
 public:
  // The tag of the axis labels.
  static constexpr int64_t kLabelTag = 921;
  static constexpr const char* kMidLane = "中单";

  SpiderPlotterView(const ui::Rect& frame, const base::Json& valueDictionary = base::Json::object());
  ~SpiderPlotterView() override;

  double valueDivider() const { return valueDivider_; }
  void setValueDivider(double divider);
  double maxValue() const { return maxValue_; }
  void setMaxValue(double value);
  ui::Color drawboardColor() const { return drawboardColor_; }
  void setDrawboardColor(ui::Color color);
  ui::Color plotColor() const { return plotColor_; }
  void setPlotColor(ui::Color color);
  const base::Json& Array() const { return array_; }
  void setArray(base::Json array) { array_ = std::move(array); }

  // Stores the names and their numbers, recalculates and redraws.
  void reloadSpiderPlotter(const base::Json& valueDictionary);

  // One polygon per ring, smallest first.
  const std::vector<std::vector<ui::Point>>& pointsLengthArrayArray() const { return rings_; }
  const std::vector<ui::Point>& pointsToPlotArray() const { return plot_; }
  // The names in axis order.
  const std::vector<std::string>& axisNames() const { return names_; }
  // The fill of the i-th ring drawn (from the outside in).
  static ui::Color ringColor(size_t drawIndex);

  // ---- What the chart uses itself ----
  void calculateAllPoints();
  static std::vector<double> getAngleArrayFromNumberOfSection(int sections);
  static std::vector<double> getValueArrayFromDictionary(const base::Json& dictionary,
                                                         const std::vector<std::string>& keys);
  static double getMaxValueFromValueArray(const std::vector<double>& values);
  // Radii step, 2 step, … up to length; none unless the step is positive and finite.
  static std::vector<double> getLengthArrayWithLengthUnit(double unit, double maxLength);
  std::vector<ui::Point> getPlotPointWithLength(double length, const std::vector<double>& angles) const;
  void drawLabelWithMaxLength(double length, const std::vector<std::string>& names, const std::vector<double>& angles);

 protected:
  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
  void didChangeBoundsSize(ui::Size oldSize) override;

 private:
  void recalculate();

  double valueDivider_ = 1;
  double maxValue_ = 0;
  ui::Color drawboardColor_ = ui::Color::black();
  ui::Color plotColor_ = ui::Color::rgb(0.5, 0.5, 0.5, 0.9);
  base::Json array_ = base::Json::array();
  base::Json valueDictionary_ = base::Json::object();
  std::vector<std::string> names_;
  std::vector<std::vector<ui::Point>> rings_;
  std::vector<ui::Point> plot_;
  double centerX_ = 0;
  double centerY_ = 0;
};

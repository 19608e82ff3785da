#pragma once
// An animated pie chart: a data source gives the slices' count, values and optionally colours
// and texts; every reload animates the slices' angles, each slice carries a text label from one
// of two caller-given text lists, and a touch pulls a slice out of the pie.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Font.h"
#include "ui/View.h"

namespace base {
class Timer;
}
namespace ui {
class Animation;
class AnimationDelegate;
}  // namespace ui

class PieChart;
class PieSliceLayer;

class PieChartDataSource {
 public:
  virtual ~PieChartDataSource() = default;
  virtual uint64_t numberOfSlicesInPieChart(PieChart& chart) = 0;
  virtual double valueForSliceAtIndex(PieChart& chart, uint64_t index) = 0;
  // Optional: nothing keeps the generated colour.
  virtual std::optional<ui::Color> colorForSliceAtIndex(PieChart& chart, uint64_t index) { return std::nullopt; }
  // Optional.
  virtual std::optional<std::string> textForSliceAtIndex(PieChart& chart, uint64_t index) { return std::nullopt; }
};

class PieChartDelegate {
 public:
  virtual ~PieChartDelegate() = default;
  virtual void willSelectSliceAtIndex(PieChart& chart, uint64_t index) {}
  virtual void didSelectSliceAtIndex(PieChart& chart, uint64_t index) {}
  virtual void willDeselectSliceAtIndex(PieChart& chart, uint64_t index) {}
  virtual void didDeselectSliceAtIndex(PieChart& chart, uint64_t index) {}
};

class PieChart : public ui::View {
 public:
  // 12 o'clock.
  static constexpr double kDefaultStartPieAngle = 4.71238898038469;
  static constexpr double kDefaultAnimationSpeed = 0.5;
  // The slices' z position at rest.
  static constexpr double kSliceZPosition = 100;
  // The tick of the animation timer.
  static constexpr double kTimerInterval = 1.0 / 60;

  explicit PieChart(const ui::Rect& frame);
  PieChart(const ui::Rect& frame, ui::Point center, double radius);
  ~PieChart() override;

  // Not retained.
  PieChartDataSource* dataSource() const { return dataSource_; }
  void setDataSource(PieChartDataSource* dataSource) { dataSource_ = dataSource; }
  PieChartDelegate* delegate() const { return delegate_; }
  void setDelegate(PieChartDelegate* delegate) { delegate_ = delegate; }

  double startPieAngle() const { return startPieAngle_; }
  void setStartPieAngle(double angle) { startPieAngle_ = angle; }
  double animationSpeed() const { return animationSpeed_; }
  void setAnimationSpeed(double seconds) { animationSpeed_ = seconds; }
  // In the pie view's coordinates.
  ui::Point pieCenter() const { return pieCenter_; }
  // Moves the pie view's centre to the point (in the chart's coordinates).
  void setPieCenter(ui::Point center);
  double pieRadius() const { return pieRadius_; }
  // The pie view becomes a 2r square around its centre.
  void setPieRadius(double radius);
  void setPieBackgroundColor(ui::Color color);
  bool showLabel() const { return showLabel_; }
  void setShowLabel(bool show) { showLabel_ = show; }
  const ui::Font& labelFont() const { return labelFont_; }
  void setLabelFont(ui::Font font) { labelFont_ = std::move(font); }
  ui::Color labelColor() const { return labelColor_; }
  void setLabelColor(ui::Color color) { labelColor_ = color; }
  std::optional<ui::Color> labelShadowColor() const { return labelShadowColor_; }
  void setLabelShadowColor(std::optional<ui::Color> color) { labelShadowColor_ = color; }
  double labelRadius() const { return labelRadius_; }
  void setLabelRadius(double radius) { labelRadius_ = radius; }
  double selectedSliceStroke() const { return selectedSliceStroke_; }
  void setSelectedSliceStroke(double width) { selectedSliceStroke_ = width; }
  double selectedSliceOffsetRadius() const { return selectedSliceOffsetRadius_; }
  void setSelectedSliceOffsetRadius(double radius) { selectedSliceOffsetRadius_ = radius; }
  bool showPercentage() const { return showPercentage_; }
  // Stores the mode and rewrites the labels at once from the slices' own numbers.
  void setShowPercentage(bool show);
  // Label texts by slice index: array1 in percentage mode, array2 otherwise.
  const std::vector<std::string>& array1() const { return array1_; }
  void setArray1(std::vector<std::string> texts) { array1_ = std::move(texts); }
  const std::vector<std::string>& array2() const { return array2_; }
  void setArray2(std::vector<std::string> texts) { array2_ = std::move(texts); }

  // Asks the data source again and animates to the new slices.
  void reloadData();
  void setSliceSelectedAtIndex(int64_t index);
  void setSliceDeselectedAtIndex(int64_t index);

  // The view that holds the slice layers.
  const std::shared_ptr<ui::View>& pieView() const { return pieView_; }
  // The slice layers, in the pie's layer order.
  std::vector<std::shared_ptr<PieSliceLayer>> sliceLayers() const;
  int64_t selectedSliceIndex() const { return selectedSliceIndex_; }
  // The animation timer, while angle animations are in flight.
  const std::shared_ptr<base::Timer>& animationTimer() const { return animationTimer_; }

  // ---- What the chart uses itself ----
  std::shared_ptr<PieSliceLayer> createSliceLayer();
  void updateLabelForLayer(PieSliceLayer& layer, double value, int64_t index);
  void updateTimerFired();
  void animationDidStart(const std::shared_ptr<ui::Animation>& animation);
  void animationDidStop(const std::shared_ptr<ui::Animation>& animation, bool finished);
  // Outlines the slices under the point (in the pie view) and returns the last one's index, or -1.
  int64_t getCurrentSelectedOnTouch(ui::Point point);
  void notifyDelegateOfSelectionChangeFrom(int64_t previous, int64_t selection);

  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

 private:
  void resetOutlines();
  std::shared_ptr<ui::AnimationDelegate> animationDelegate();

  PieChartDataSource* dataSource_ = nullptr;
  PieChartDelegate* delegate_ = nullptr;
  double startPieAngle_ = kDefaultStartPieAngle;
  double animationSpeed_ = kDefaultAnimationSpeed;
  ui::Point pieCenter_;
  double pieRadius_ = 0;
  bool showLabel_ = true;
  ui::Font labelFont_;
  ui::Color labelColor_ = ui::Color::whiteColor();
  std::optional<ui::Color> labelShadowColor_;
  double labelRadius_ = 0;
  double selectedSliceStroke_ = 3;
  double selectedSliceOffsetRadius_ = 10;
  bool showPercentage_ = true;
  std::vector<std::string> array1_;
  std::vector<std::string> array2_;

  std::shared_ptr<ui::View> pieView_;
  int64_t selectedSliceIndex_ = -1;
  std::vector<std::shared_ptr<ui::Animation>> animations_;
  std::shared_ptr<base::Timer> animationTimer_;
  std::shared_ptr<ui::AnimationDelegate> animationDelegate_;
};

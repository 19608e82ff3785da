/*
 * Checks a pie chart that takes its values from a data source and turns them into slice layers
 * whose angles animate. ChartStage feeds values in and calls reloadData; model angles change at
 * once, while the shown angles follow the test clock, so a test either settles the animation or
 * reads it half way. Later tests cover reuse of layers when the number of slices changes, label
 * text, and touches that select slices and report to a delegate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Timer.h"
#include "support/TestEnvironment.h"
#include "ui/Screen.h"
#include "ui/TextLayer.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"
#include "widgets/PieChart.h"
#include "widgets/PieSliceLayer.h"

namespace pie_chart_test {

namespace {

using ui::Rect;
constexpr double kPi = std::numbers::pi;
// Twelve o'clock. With y growing downwards, the sine of 3π/2 is -1 and points up, and growing
// angles run clockwise.
constexpr double kTop = 3 * kPi / 2;

// Holds the values a test wants drawn; the chart asks for them during a reload, so they must be
// set before reloadData.
struct Source : PieChartDataSource {
  std::vector<double> values;
  std::vector<ui::Color> colors;
  uint64_t numberOfSlicesInPieChart(PieChart&) override { return values.size(); }
  double valueForSliceAtIndex(PieChart&, uint64_t index) override { return values[index]; }
  std::optional<ui::Color> colorForSliceAtIndex(PieChart&, uint64_t index) override {
    if (index < colors.size()) return colors[index];
    // No value means the source has no colour for this slice, and the chart then generates one
    // from the index.
    return std::nullopt;
  }
};

// Writes every callback into one list, so a test can check the order between different callbacks
// as well as their number.
struct Selections : PieChartDelegate {
  std::vector<std::string> calls;
  void willSelectSliceAtIndex(PieChart&, uint64_t i) override { calls.push_back("willSelect " + std::to_string(i)); }
  void didSelectSliceAtIndex(PieChart&, uint64_t i) override { calls.push_back("didSelect " + std::to_string(i)); }
  void willDeselectSliceAtIndex(PieChart&, uint64_t i) override {
    calls.push_back("willDeselect " + std::to_string(i));
  }
  void didDeselectSliceAtIndex(PieChart&, uint64_t i) override { calls.push_back("didDeselect " + std::to_string(i)); }
};

// Reads the angle as it appears on screen at the current clock time, unlike startAngle() and
// endAngle(), which hold the final value from the moment of the reload. std::get throws if the key
// holds something other than a double.
double shownAngle(const PieSliceLayer& slice, const char* key) {
  return std::get<double>(slice.presentationLayer()->valueForKey(key));
}

struct ChartStage {
  // Declared before the chart so that it is destroyed after it. The chart is given this member's
  // address, so a ChartStage must not be copied or moved.
  Source source;
  std::shared_ptr<PieChart> chart = std::make_shared<PieChart>(Rect::make(0, 0, 220, 220));
  ChartStage() { chart->setDataSource(&source); }
  void reload(std::vector<double> values) {
    source.values = std::move(values);
    chart->reloadData();
  }
  // Goes past the default animation time of 0.5 s, so shown and final angles agree afterwards.
  void settle() { test::clock().advance(0.6); }
};

TEST(PieChartTest, DefaultsMakeACentredSquarePie) {
  auto chart = std::make_shared<PieChart>(Rect::make(0, 0, 220, 180));
  // The shorter side decides: 180 / 2 less a margin of 10 gives 80. The square is then centred, at
  // x = 220 / 2 - 80 = 30 and y = 180 / 2 - 80 = 10.
  EXPECT_EQ(chart->pieRadius(), 80);
  EXPECT_EQ(chart->pieView()->frame(), Rect::make(30, 10, 160, 160));
  EXPECT_EQ(chart->pieCenter(), (ui::Point{80, 80}));
  EXPECT_EQ(chart->pieView()->layer()->cornerRadius(), 80);
  EXPECT_EQ(chart->startPieAngle(), 4.71238898038469);
  EXPECT_EQ(chart->animationSpeed(), 0.5);
  EXPECT_EQ(chart->labelFont(), ui::Font::boldSystemFont(8));
  EXPECT_EQ(chart->labelRadius(), 40);
  EXPECT_EQ(chart->selectedSliceOffsetRadius(), 10);
  EXPECT_EQ(chart->selectedSliceStroke(), 3);
  EXPECT_TRUE(chart->showLabel());
  EXPECT_TRUE(chart->showPercentage());
  EXPECT_EQ(chart->selectedSliceIndex(), -1);

  auto placed = std::make_shared<PieChart>(Rect::make(0, 0, 220, 180), ui::Point{50, 60}, 30);
  // The given centre is in the chart's coordinates, so the frame starts at (50 - 30, 60 - 30).
  // pieCenter is measured inside the pie view and is therefore (30, 30).
  EXPECT_EQ(placed->pieView()->frame(), Rect::make(20, 30, 60, 60));
  EXPECT_EQ(placed->pieCenter(), (ui::Point{30, 30}));
  // Without a data source a reload does nothing.
  placed->reloadData();
  EXPECT_TRUE(placed->sliceLayers().empty());
}

TEST(PieChartTest, FirstReloadGrowsFromTwelveOClockClockwiseWithTheTimerOnlyWhileMoving) {
  ChartStage stage;
  stage.reload({1, 1, 2});
  auto slices = stage.chart->sliceLayers();
  ASSERT_EQ(slices.size(), 3u);
  // Model values are final at once.
  const double ends[][2] = {{0, kPi / 2}, {kPi / 2, kPi}, {kPi, 2 * kPi}};
  for (size_t i = 0; i < 3; ++i) {
    // The values 1, 1 and 2 add up to 4, so the slices take a quarter, a quarter and a half of the
    // circle, each starting where the one before ends.
    EXPECT_DOUBLE_EQ(slices[i]->startAngle(), kTop + ends[i][0]);
    EXPECT_DOUBLE_EQ(slices[i]->endAngle(), kTop + ends[i][1]);
    EXPECT_EQ(slices[i]->zPosition(), 100);
    // All start as nothing at 12 o'clock.
    EXPECT_DOUBLE_EQ(shownAngle(*slices[i], "startAngle"), kTop);
    EXPECT_DOUBLE_EQ(shownAngle(*slices[i], "endAngle"), kTop);
  }
  EXPECT_DOUBLE_EQ(slices[2]->percentage(), 0.5);
  // The timer does not exist right after the reload; it appears once the clock moves and the
  // animations begin.
  EXPECT_EQ(stage.chart->animationTimer(), nullptr);
  test::clock().advance(0.25);
  auto timer = stage.chart->animationTimer();
  ASSERT_TRUE(timer);
  EXPECT_NEAR(timer->timeInterval(), 1.0 / 60, 1e-12);
  // Half way: every angle between start and end, the first slice's start pinned at the top.
  EXPECT_DOUBLE_EQ(shownAngle(*slices[0], "startAngle"), kTop);
  const double middle = shownAngle(*slices[2], "endAngle");
  EXPECT_GT(middle, kTop);
  // The bounds are strict and no exact half-way angle is expected, so the check does not depend on
  // the timing curve.
  EXPECT_LT(middle, kTop + 2 * kPi);
  // The tick draws the paths from the shown angles: the first slice's arc lies right of 12.
  const auto path = slices[0]->path();
  EXPECT_FALSE(path.isEmpty());
  test::clock().advance(0.3);
  EXPECT_EQ(stage.chart->animationTimer(), nullptr);
  // The timer was fetched while it ran, so it can still be asked whether it was stopped after the
  // chart has let go of it.
  EXPECT_FALSE(timer->isValid());
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(shownAngle(*slices[i], "endAngle"), kTop + ends[i][1]);
  }
  // Painted from the last tick: the first quarter is the top right, the half the left.
  test::clock().advance(0.1);
  const ui::Point center = stage.chart->pieCenter();
  // The offsets of 30 lie well within the radius of 100, so only the direction from the centre
  // decides which slice contains the point.
  EXPECT_TRUE(slices[0]->path().containsPoint({center.x + 30, center.y - 30}));
  EXPECT_TRUE(slices[1]->path().containsPoint({center.x + 30, center.y + 30}));
  EXPECT_TRUE(slices[2]->path().containsPoint({center.x - 30, center.y}));
  EXPECT_FALSE(slices[0]->path().containsPoint({center.x - 30, center.y - 30}));

  // The same values again: the same layers, nothing moves.
  stage.reload({1, 1, 2});
  // Compares layer pointers, so equal values must reuse the same objects and not merely create
  // similar ones.
  EXPECT_EQ(stage.chart->sliceLayers(), slices);
  EXPECT_DOUBLE_EQ(shownAngle(*slices[1], "endAngle"), kTop + kPi);
  stage.settle();
}

TEST(PieChartTest, GeneratedColoursAndDataSourceColours) {
  ChartStage stage;
  stage.reload(std::vector<double>(9, 1));
  const auto slices = stage.chart->sliceLayers();
  ASSERT_EQ(slices.size(), 9u);
  // Saturation rises by 0.1 per index from 0.3 to 1.0 over eight slices, then starts again with
  // the hue 0.05 higher. Index 7 gives 0.3 + 0.7 = 1.0, and index 8 gives hue 0.07 with saturation
  // 0.3.
  EXPECT_EQ(slices[0]->fillColor(), ui::Color::hsb(0.02, 0.3, 0.91, 1));
  EXPECT_EQ(slices[7]->fillColor(), ui::Color::hsb(0.02, 1.0, 0.91, 1));
  EXPECT_EQ(slices[8]->fillColor(), ui::Color::hsb(0.07, 0.3, 0.91, 1));
  stage.settle();

  stage.source.colors = {ui::Color::blueColor()};
  stage.reload(std::vector<double>(9, 1));
  EXPECT_EQ(stage.chart->sliceLayers()[0]->fillColor(), ui::Color::blueColor());
  // The generated colour goes by the slice's own index, so slice 1 gets saturation 0.4 even though
  // slice 0 no longer uses a generated colour.
  EXPECT_EQ(stage.chart->sliceLayers()[1]->fillColor(), ui::Color::hsb(0.02, 0.4, 0.91, 1));
  stage.settle();
}

TEST(PieChartTest, GrowingKeepsTheFirstLayersAndShowsNewOnesAtTheirAngles) {
  ChartStage stage;
  stage.reload({1, 1});
  stage.settle();
  const auto before = stage.chart->sliceLayers();
  stage.reload({1, 1, 1, 1});
  const auto after = stage.chart->sliceLayers();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  // The new ones do not grow: they stand at their final angles from the start.
  EXPECT_DOUBLE_EQ(shownAngle(*after[2], "startAngle"), kTop + kPi);
  EXPECT_DOUBLE_EQ(shownAngle(*after[2], "endAngle"), kTop + 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(shownAngle(*after[3], "endAngle"), kTop + 2 * kPi);
  // The old ones shrink from where they were.
  EXPECT_DOUBLE_EQ(shownAngle(*after[1], "endAngle"), kTop + 2 * kPi);
  test::clock().advance(0.25);
  EXPECT_LT(shownAngle(*after[1], "endAngle"), kTop + 2 * kPi);
  EXPECT_GT(shownAngle(*after[1], "endAngle"), kTop + kPi);
  stage.settle();
}

TEST(PieChartTest, ShrinkingMovesTheChangedFirstLayerToTheTopAndDropsTheRest) {
  ChartStage stage;
  stage.reload({1, 1, 1, 1});
  stage.settle();
  const auto before = stage.chart->sliceLayers();
  stage.reload({3, 1});
  const auto after = stage.chart->sliceLayers();
  ASSERT_EQ(after.size(), 2u);
  // The old second stays below; the old first was moved to the top.
  EXPECT_EQ(after[0], before[1]);
  EXPECT_EQ(after[1], before[0]);
  // The local list keeps the dropped layers alive, which allows checking that they were cleaned
  // up: detached, without animations, label hidden and zPosition back at 0.
  EXPECT_EQ(before[2]->superlayer(), nullptr);
  EXPECT_EQ(before[3]->superlayer(), nullptr);
  EXPECT_FALSE(before[2]->hasAnimations());
  EXPECT_TRUE(before[2]->label()->isHidden());
  EXPECT_EQ(before[2]->zPosition(), 0);
  EXPECT_EQ(before[0]->value(), 3);
  // Value 3 of a total of 4 covers three quarters of the circle, which is 3π/2.
  EXPECT_DOUBLE_EQ(before[0]->endAngle(), kTop + 3 * kPi / 2);
  stage.settle();
}

TEST(PieChartTest, AllZeroShrinksShownSlicesAtTheStartAngle) {
  ChartStage stage;
  stage.reload({1, 2});
  stage.settle();
  const auto before = stage.chart->sliceLayers();
  stage.reload({0, 0});
  // A total of zero keeps the existing layers, and they close up at the top instead of being
  // removed.
  EXPECT_EQ(stage.chart->sliceLayers(), before);
  stage.settle();
  for (const auto& slice : before) {
    EXPECT_DOUBLE_EQ(shownAngle(*slice, "startAngle"), kTop);
    EXPECT_DOUBLE_EQ(shownAngle(*slice, "endAngle"), kTop);
  }
  // On an empty chart, zero values make zero-width slices.
  ChartStage empty;
  empty.reload({0, 0, 0});
  ASSERT_EQ(empty.chart->sliceLayers().size(), 3u);
  // The total is zero here, so a plain division would give not-a-number, which would fail this
  // comparison; the percentage has to be a real 0.
  EXPECT_EQ(empty.chart->sliceLayers()[1]->percentage(), 0);
  EXPECT_DOUBLE_EQ(empty.chart->sliceLayers()[1]->endAngle(), kTop);
  empty.settle();
}

TEST(PieChartTest, LabelsComeFromTheModesListOrShowNumbers) {
  ChartStage stage;
  stage.chart->setArray1({"上单", "中单"});
  stage.chart->setArray2({"A", "B", "C"});
  stage.reload({1, 1, 8});
  auto slices = stage.chart->sliceLayers();
  // While percentages are on, the text comes from array1; with them off, it comes from array2, as
  // the "C" further down shows.
  EXPECT_EQ(slices[0]->label()->string(), "上单");
  EXPECT_EQ(slices[1]->label()->string(), "中单");
  // Past the end of the list: nothing.
  EXPECT_EQ(slices[2]->label()->string(), "");
  EXPECT_EQ(slices[0]->label()->bounds(), Rect::make(0, 0, 20, 20));
  stage.settle();
  stage.chart->setShowPercentage(false);
  stage.reload({1, 1, 8});
  EXPECT_EQ(slices[2]->label()->string(), "C");
  stage.settle();

  // Whole percentages at once, except where the arc is shorter than the text.
  stage.chart->setShowPercentage(true);
  // Setting the flag rewrites the labels without a reload, replacing the list texts with numbers:
  // 8 of 10 is 80.
  EXPECT_EQ(slices[2]->label()->string(), "80");
  EXPECT_EQ(slices[0]->label()->string(), "10");
  stage.chart->setLabelRadius(2);
  stage.chart->setShowPercentage(true);
  // At radius 2 a tenth of the circle is an arc of about 2 × 2π × 0.1 = 1.26 points, too short for
  // the text, so the label is left empty.
  EXPECT_EQ(slices[0]->label()->string(), "");
  stage.chart->setShowLabel(false);
  stage.chart->setShowPercentage(true);
  EXPECT_TRUE(slices[0]->label()->isHidden());
  // The percentage is kept as a fraction and printed here without decimals, so 0.1 appears as 0.
  EXPECT_EQ(slices[0]->description().substr(0, 32), "value:1.000000, percentage:0, st");
}

TEST(PieChartTest, TouchesPullASliceOutAndPutItBack) {
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  ChartStage stage;
  Selections selections;
  stage.chart->setDelegate(&selections);
  window->addSubview(stage.chart);
  stage.reload({1, 1, 2});
  stage.settle();
  ui::TouchDriver touches(window);
  const auto slices = stage.chart->sliceLayers();
  // pie view at (10, 10), centre (100, 100) in it: the first quarter is up right.
  const ui::Point firstQuarter{10 + 100 + 40, 10 + 100 - 40};
  touches.tap(firstQuarter);
  EXPECT_EQ(stage.chart->selectedSliceIndex(), 0);
  EXPECT_TRUE(slices[0]->isSelected());
  const double middle = kTop + kPi / 4;
  // The slice moves 10 points along its middle angle, here about 7.07 to the right and 7.07 up.
  EXPECT_NEAR(slices[0]->position().x, 10 * std::cos(middle), 1e-9);
  EXPECT_NEAR(slices[0]->position().y, 10 * std::sin(middle), 1e-9);
  EXPECT_EQ(slices[0]->zPosition(), 100);
  EXPECT_EQ(selections.calls, (std::vector<std::string>{"willSelect 0", "didSelect 0"}));

  // Outside every slice: the selected one goes back and none is selected.
  selections.calls.clear();
  // This is (5, 5) in the pie view, about 134 points from the centre: inside the square view but
  // outside the circle of radius 100.
  touches.tap(ui::Point{15, 15});
  EXPECT_EQ(stage.chart->selectedSliceIndex(), -1);
  EXPECT_FALSE(slices[0]->isSelected());
  EXPECT_EQ(slices[0]->position(), (ui::Point{0, 0}));
  EXPECT_EQ(selections.calls, (std::vector<std::string>{"willDeselect 0", "didDeselect 0"}));

  // A second touch on a selected slice puts it back.
  touches.tap(firstQuarter);
  selections.calls.clear();
  touches.tap(firstQuarter);
  EXPECT_FALSE(slices[0]->isSelected());
  EXPECT_EQ(stage.chart->selectedSliceIndex(), -1);
  EXPECT_EQ(selections.calls, (std::vector<std::string>{"willDeselect 0", "didDeselect 0"}));

  // Without an offset nothing moves, but changes between slices are told.
  stage.chart->setSelectedSliceOffsetRadius(0);
  selections.calls.clear();
  touches.tap(firstQuarter);
  touches.tap(ui::Point{10 + 100 - 40, 10 + 100});
  EXPECT_FALSE(slices[0]->isSelected());
  EXPECT_FALSE(slices[2]->isSelected());
  // With no offset isSelected stays false, yet the chart still tracks the selection. On a change
  // the old slice is fully deselected before the new one is selected.
  EXPECT_EQ(selections.calls, (std::vector<std::string>{"willSelect 0", "didSelect 0", "willDeselect 0",
                                                        "didDeselect 0", "willSelect 2", "didSelect 2"}));
  // A touch while pressed outlines the slice under it on top of the others.
  EXPECT_EQ(stage.chart->getCurrentSelectedOnTouch({140, 60}), 0);
  EXPECT_EQ(slices[0]->strokeColor(), ui::Color::whiteColor());
  EXPECT_EQ(slices[0]->lineWidth(), 3);
  EXPECT_EQ(slices[0]->zPosition(), std::numeric_limits<float>::max());
  window->setHidden(true);
  test::clock().advance(1);
}

}  // namespace

}  // namespace pie_chart_test

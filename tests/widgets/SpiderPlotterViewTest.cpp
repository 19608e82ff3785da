/*
 * Feeds dictionaries of names and values to a radar chart and checks the geometry it derives from
 * them. One reload sets the axis names, the maximum, the ring corners, the plotted points and one
 * label per name; the tests read these back, and one also draws into a bitmap and samples its
 * pixels. The divider is set before the reload, because the number of rings is the maximum divided
 * by it. Most charts are 200 × 200, which puts the centre at (100, 100) and the outermost ring at
 * radius 85.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>

#include "base/Json.h"
#include "ui/AttributedString.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "widgets/SpiderPlotterView.h"

namespace spider_plotter_view_test {

namespace {

using ui::Rect;

double distance(ui::Point a, ui::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Pixels hold rounded channels, so an exact comparison would be too strict. One step of 1/255 is
// about 0.004 and passes, while the closest two ring colours differ by 12/255, about 0.047, in red
// and stay apart.
bool sameColor(ui::Color a, ui::Color b) {
  return std::abs(a.red - b.red) < 0.01 && std::abs(a.green - b.green) < 0.01 && std::abs(a.blue - b.blue) < 0.01 &&
         std::abs(a.alpha - b.alpha) < 0.01;
}

// The cast relies on kLabelTag being carried by labels alone. The pointers are borrowed from the
// view, and a reload replaces the labels, so fetch them again after each one.
std::vector<ui::Label*> labels(SpiderPlotterView& view) {
  std::vector<ui::Label*> found;
  for (const auto& child : view.subviews()) {
    if (child->tag() == SpiderPlotterView::kLabelTag) found.push_back(static_cast<ui::Label*>(child.get()));
  }
  return found;
}

TEST(SpiderPlotterViewTest, FreshChartDrawsNothingWithItsDefaults) {
  // The dictionary is deliberately not empty: only then do the empty arrays below show that it was
  // ignored.
  auto view = std::make_shared<SpiderPlotterView>(Rect::make(0, 0, 200, 200), base::Json{{"上单(9)", 9}});
  EXPECT_TRUE(view->backgroundColor().isClear());
  EXPECT_EQ(view->valueDivider(), 1);
  EXPECT_EQ(view->maxValue(), 0);
  EXPECT_EQ(view->plotColor(), ui::Color::rgb(0.5, 0.5, 0.5, 0.9));
  EXPECT_EQ(view->drawboardColor(), ui::Color::black());
  // The dictionary given at creation is not used.
  view->calculateAllPoints();
  EXPECT_TRUE(view->axisNames().empty());
  EXPECT_TRUE(view->pointsLengthArrayArray().empty());
  EXPECT_TRUE(view->pointsToPlotArray().empty());
}

TEST(SpiderPlotterViewTest, RingsValuesAndColoursOfFiveLanes) {
  auto view = std::make_shared<SpiderPlotterView>(Rect::make(0, 0, 200, 200));
  view->setValueDivider(2);
  // Key order puts "中单" elsewhere; it still becomes the fourth axis.
  view->reloadSpiderPlotter(
      base::Json{{"a上单(3)", 3}, {"b中单(7)", 7}, {"c打野(10)", 10}, {"d下路(5)", 5}, {"e辅助(8)", 8}});
  // The names arrive in key order a, b, c, d, e; then "b中单" and "d下路" trade places, which puts
  // them at positions 3 and 1.
  ASSERT_EQ(view->axisNames().size(), 5u);
  EXPECT_EQ(view->axisNames()[3], "b中单(7)");
  EXPECT_EQ(view->maxValue(), 10);
  const auto& rings = view->pointsLengthArrayArray();
  ASSERT_EQ(rings.size(), 5u);
  const ui::Point center{100, 100};
  // A maximum of 10 with a divider of 2 gives 5 rings, 85 / 5 = 17 points apart, stored from the
  // inside out.
  const double radii[] = {17, 34, 51, 68, 85};
  for (size_t i = 0; i < 5; ++i) {
    ASSERT_EQ(rings[i].size(), 5u);
    for (const auto& point : rings[i]) EXPECT_NEAR(distance(point, center), radii[i], 1e-9);
  }
  // Axis 0 points to 3 o'clock; the fourth is at 216°.
  EXPECT_NEAR(rings[4][0].x, 185, 1e-9);
  // The axes are 72° apart, so the fourth is at 3 × 72 = 216°. atan2 reports that direction as
  // −144°, and the full turn added brings it back to 216°.
  EXPECT_NEAR(std::atan2(rings[4][3].y - 100, rings[4][3].x - 100) + 2 * std::numbers::pi, 216 * std::numbers::pi / 180,
              1e-6);
  // Value 5 (the "d下路" axis, now at position 1) at 42.5 points.
  const auto& plot = view->pointsToPlotArray();
  ASSERT_EQ(plot.size(), 5u);
  EXPECT_EQ(view->axisNames()[1], "d下路(5)");
  // A point lies at value / maximum × 85: 5 / 10 gives 42.5, and 7 / 10 gives 59.5 for the mid
  // lane. The values must therefore move together with their names when the two axes trade places.
  EXPECT_NEAR(distance(plot[1], center), 42.5, 1e-6);
  EXPECT_NEAR(distance(plot[3], center), 59.5, 1e-6);

  // Filled from the outside in.
  EXPECT_EQ(SpiderPlotterView::ringColor(0), ui::Color::rgb255(196, 215, 234));
  EXPECT_EQ(SpiderPlotterView::ringColor(1), ui::Color::rgb255(196, 215, 234));
  EXPECT_EQ(SpiderPlotterView::ringColor(2), ui::Color::rgb255(167, 194, 222));
  EXPECT_EQ(SpiderPlotterView::ringColor(3), ui::Color::rgb255(167, 194, 222));
  EXPECT_EQ(SpiderPlotterView::ringColor(4), ui::Color::rgb255(155, 185, 217));
  // Painted: between the 68 and 85 rings the outer colour, inside 17 the inner one.
  view->setPlotColor(ui::Color::clear());
  // The plot colour is cleared first, since the filled value shape would otherwise tint the
  // samples. Scale 1 makes pixel and point coordinates the same.
  auto context = ui::GraphicsContext::makeImageContext(view->bounds().size, 1);
  view->layer()->drawInContext(*context);
  auto image = context->makeImage();
  // The samples lie on axis 0, where the ring corners reach their full radius. They are 78, 8 and
  // 35 points from the centre, and 35 falls between the rings at 34 and 51, which is colour index
  // 2 counted from outside.
  EXPECT_TRUE(sameColor(image->pixelColor(178, 100), ui::Color::rgb255(196, 215, 234)));
  EXPECT_TRUE(sameColor(image->pixelColor(108, 100), ui::Color::rgb255(155, 185, 217)));
  EXPECT_TRUE(sameColor(image->pixelColor(135, 100), ui::Color::rgb255(167, 194, 222)));

  // The mid lane's label keeps the plain frame; the labels are rebuilt, not added up.
  auto shown = labels(*view);
  ASSERT_EQ(shown.size(), 5u);
  view->reloadSpiderPlotter(
      base::Json{{"a上单(3)", 3}, {"b中单(7)", 7}, {"c打野(10)", 10}, {"d下路(5)", 5}, {"e辅助(8)", 8}});
  EXPECT_EQ(labels(*view).size(), 5u);
}

TEST(SpiderPlotterViewTest, LabelsSitPerPositionWithTheScoreInBlue) {
  auto view = std::make_shared<SpiderPlotterView>(Rect::make(0, 0, 200, 200));
  view->reloadSpiderPlotter(
      base::Json{{"1上单(3)", 3}, {"2打野(7)", 7}, {"3中单(1)", 1}, {"4下路(5)", 5}, {"5辅助(8)", 8}});
  const auto shown = labels(*view);
  ASSERT_EQ(shown.size(), 5u);
  // Labels are placed from a circle 10% outside the outermost ring, at radius 93.5.
  const double length = 85 * 1.1;
  const auto angles = SpiderPlotterView::getAngleArrayFromNumberOfSection(5);
  // Each row holds x and y offsets from the point on that circle to the label's top left corner,
  // then width and height.
  const double offsets[5][4] = {
      {-27.5, -21, 95, 13}, {-56.5, 19, 95, 13}, {-66.5, 26.5, 95, 13}, {-47.5, -11.5, 95, 15}, {-21.5, -36, 95, 13}};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const ui::Point p{100 + length * std::cos(angles[i]), 100 + length * std::sin(angles[i])};
    // Frames before the label's own turn.
    const ui::Rect frame = shown[i]->bounds();
    // Centre and bounds are compared because a rotation leaves both alone, while it changes the
    // frame to the enclosing box. For i = 0 the point is (193.5, 100), so the centre is 193.5 −
    // 27.5 + 47.5 = 213.5 across and 100 − 21 + 6.5 = 85.5 down.
    EXPECT_NEAR(shown[i]->center().x, p.x + offsets[i][0] + offsets[i][2] / 2, 1e-6);
    EXPECT_NEAR(shown[i]->center().y, p.y + offsets[i][1] + offsets[i][3] / 2, 1e-6);
    EXPECT_EQ(frame.size, (ui::Size{offsets[i][2], offsets[i][3]}));
    // All five labels share one turn: −2.3π is a full turn back plus another 54°, with a cosine of
    // about 0.588.
    EXPECT_NEAR(shown[i]->transform().a, std::cos(-2.3 * std::numbers::pi), 1e-12);
  }
  // "3中单(1)": the part in parentheses blue at 11, the lane grey at 13.
  const auto& text = shown[3]->attributedText();
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->string(), "3中单(1)");
  EXPECT_EQ(text->attributesAt(0).foregroundColor, ui::Color::rgb255(78, 78, 78));
  EXPECT_EQ(text->attributesAt(0).font, ui::Font::systemFont(13));
  EXPECT_EQ(text->attributesAt(3).foregroundColor, ui::Color::rgb255(106, 162, 221));
  EXPECT_EQ(text->attributesAt(3).font, ui::Font::systemFont(11));
  EXPECT_EQ(text->attributesAt(5).foregroundColor, ui::Color::rgb255(106, 162, 221));
}

TEST(SpiderPlotterViewTest, MaxValueRoundsUpAndIsRaisedAgain) {
  auto view = std::make_shared<SpiderPlotterView>(Rect::make(0, 0, 200, 200));
  view->reloadSpiderPlotter(
      base::Json{{"上单(a)", 1}, {"打野(b)", 6.2}, {"中单(c)", 2}, {"下路(d)", 3}, {"辅助(e)", 4}});
  // The largest value, 6.2, is rounded up to 7. That is also the floor for setMaxValue: 3 is
  // raised to 7 again, while 20 stands and, with the divider at 1, gives 20 rings.
  EXPECT_EQ(view->maxValue(), 7);
  view->setMaxValue(3);
  EXPECT_EQ(view->maxValue(), 7);
  view->setMaxValue(20);
  EXPECT_EQ(view->maxValue(), 20);
  EXPECT_EQ(view->pointsLengthArrayArray().size(), 20u);
}

TEST(SpiderPlotterViewTest, DecimalTextsCountAsTheirNumbers) {
  auto numbers = std::make_shared<SpiderPlotterView>(Rect::make(0, 0, 200, 200));
  auto texts = std::make_shared<SpiderPlotterView>(Rect::make(0, 0, 200, 200));
  numbers->reloadSpiderPlotter(base::Json{{"上单(a)", 1}, {"打野(b)", 6.2}, {"中单(c)", 0}, {"下路(d)", 3}, {"辅助(e)", 4}});
  // Leading blanks and trailing characters are tolerated, and a text without a number counts as 0,
  // like the value of the same key above. The keys are equal in both charts, so the axes line up
  // and the points can be compared exactly.
  texts->reloadSpiderPlotter(base::Json{{"上单(a)", "1"}, {"打野(b)", " 6.2"}, {"中单(c)", "甲"}, {"下路(d)", "3分"}, {"辅助(e)", "4.0"}});
  EXPECT_EQ(texts->maxValue(), 7);
  EXPECT_EQ(texts->pointsToPlotArray(), numbers->pointsToPlotArray());
}

TEST(SpiderPlotterViewTest, OddDataNeitherDividesByZeroNorReadsPastTheNames) {
  // Rings and plotted points are counted separately, because a chart can lose its rings and still
  // plot: with a maximum of 5 and a divider of 9 not even one ring fits, yet five points remain.
  // Only a maximum of 0 leaves neither.
  struct Case {
    const char* what;
    base::Json data;
    double divider;
    Rect frame;
    size_t rings;
    size_t plotted;
  } const cases[] = {
      {"zero divider", base::Json{{"a(1)", 1}, {"b(2)", 2}, {"c(3)", 3}, {"d(4)", 4}, {"e(5)", 5}}, 0,
       Rect::make(0, 0, 200, 200), 0, 5},
      {"divider above max", base::Json{{"a(1)", 1}, {"b(2)", 2}, {"c(3)", 3}, {"d(4)", 4}, {"e(5)", 5}}, 9,
       Rect::make(0, 0, 200, 200), 0, 5},
      {"zero size", base::Json{{"a(1)", 1}, {"b(2)", 2}, {"c(3)", 3}, {"d(4)", 4}, {"e(5)", 5}}, 1,
       Rect::make(0, 0, 0, 0), 0, 5},
      {"all zero", base::Json{{"a(0)", 0}, {"b(0)", 0}, {"c(0)", 0}, {"d(0)", 0}, {"e(0)", 0}}, 1,
       Rect::make(0, 0, 200, 200), 0, 0},
      {"two names with mid lane", base::Json{{"中单(2)", 2}, {"上单(1)", 1}}, 1, Rect::make(0, 0, 200, 200), 2, 2},
      {"negative divider", base::Json{{"a(1)", 1}, {"b(2)", 2}, {"c(3)", 3}, {"d(4)", 4}, {"e(5)", 5}}, -1,
       Rect::make(0, 0, 200, 200), 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto view = std::make_shared<SpiderPlotterView>(c.frame);
    view->setValueDivider(c.divider);
    view->reloadSpiderPlotter(c.data);
    EXPECT_EQ(view->pointsLengthArrayArray().size(), c.rings);
    EXPECT_EQ(view->pointsToPlotArray().size(), c.plotted);
    // Labels depend on the names alone, so there is one for each entry even where no ring could be
    // made.
    EXPECT_EQ(labels(*view).size(), c.data.size());
    // No pixel is looked at; drawing just has to get through with empty point arrays.
    auto context = ui::GraphicsContext::makeImageContext({10, 10}, 1);
    view->layer()->drawInContext(*context);
  }
  // A division by zero can yield such units; neither may turn into a ring count.
  EXPECT_TRUE(SpiderPlotterView::getLengthArrayWithLengthUnit(std::numeric_limits<double>::infinity(), 85).empty());
  EXPECT_TRUE(SpiderPlotterView::getLengthArrayWithLengthUnit(std::nan(""), 85).empty());

  // Names: three characters show nothing; without parentheses, plain.
  auto view = std::make_shared<SpiderPlotterView>(Rect::make(0, 0, 200, 200));
  // "(" sorts before the Chinese characters, so "(a)" is label 0 and the name without parentheses
  // is label 1.
  view->reloadSpiderPlotter(base::Json{{"(a)", 10}, {"上单打野", 1}});
  const auto shown = labels(*view);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FALSE(shown[0]->attributedText().has_value());
  EXPECT_EQ(shown[0]->text(), "");
  ASSERT_TRUE(shown[1]->attributedText().has_value());
  // A single run means that the whole name has one style, the grey of the lane.
  EXPECT_EQ(shown[1]->attributedText()->runs().size(), 1u);
  EXPECT_EQ(shown[1]->attributedText()->attributesAt(0).foregroundColor, ui::Color::rgb255(78, 78, 78));
}

}  // namespace

}  // namespace spider_plotter_view_test

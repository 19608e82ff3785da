// The chart rows of a League of Legends character page: the two pies with the tier between them,
// the hero columns, the position radar, the combat-power overlay and the help bubble they share.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Json.h"
#include "characters/charts/BarChartsCell.h"
#include "characters/charts/FormulaView.h"
#include "characters/charts/PieChartCell.h"
#include "characters/charts/PieChartView.h"
#include "characters/charts/SpiderCell.h"
#include "characters/charts/ZVColumnarView.h"
#include "characters/pages/ZVAllControlView.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TextLayer.h"
#include "ui/TouchDriver.h"
#include "widgets/PieChart.h"
#include "widgets/PieSliceLayer.h"
#include "widgets/SpiderPlotterView.h"

namespace character_charts_test {

namespace {

using base::Json;

// The grey disc is what a pie shows when it has no data. The blues serve more than one purpose:
// kStrong colours the wins slice, the "Dominate" slice and the hero columns that are not the best.
const ui::Color kGreyDisc = ui::Color::rgb255(190, 190, 190);
const ui::Color kStrong = ui::Color::rgb255(171, 198, 224);
const ui::Color kPale = ui::Color::rgb255(202, 229, 255);
const ui::Color kMiddle = ui::Color::rgb255(189, 218, 247);
const ui::Color kBest = ui::Color::rgb255(138, 198, 138);

struct Slices {
  std::vector<double> values;
  std::vector<ui::Color> colors;
};

// Reads the layers the pie built, which hold whole tenths, and not the texts the panel keeps,
// which hold fractions. Values and colours share their indexes.
Slices drawn(PieChart& pie) {
  Slices slices;
  for (const auto& layer : pie.sliceLayers()) {
    slices.values.push_back(layer->value());
    slices.colors.push_back(layer->fillColor());
  }
  return slices;
}

// Rates become tenths and lose their fraction: 0.55 gives 5, 0.45 gives 4 and 0.95 gives 9, while
// the caption keeps 55.0%. Shares of 0.05 and 0.08 come to zero tenths, and then the pie falls
// back to a grey disc and the tier is dropped as well. The two pies are judged apart, so form
// shares alone fill the second while the first stays grey.
TEST(PieChartCellTest, EachShareGivesItsSlicesCaptionsAndTier) {
  struct Case {
    const char* name;
    Json data;
    std::vector<double> left;
    std::vector<ui::Color> leftColors;
    std::vector<double> right;
    std::vector<ui::Color> rightColors;
    const char* odds;
    const char* tier;
    const char* badge;
  };
  const Json tierOnly = {{"winRate", 0.05}, {"loseRate", 0.08}, {"rank", "黄金III"}};
  const std::vector<Case> cases = {
      {"none", Json(), {1}, {kGreyDisc}, {1}, {kGreyDisc}, "暂无数据", "暂无数据", "无段位"},
      {"below a tenth", tierOnly, {1}, {kGreyDisc}, {1}, {kGreyDisc}, "暂无数据", "暂无数据", "无段位"},
      {"all won", {{"winRate", 1}, {"loseRate", 0}, {"rank", "黄金III"}},
       {10, 0}, {kStrong, kPale}, {1}, {kGreyDisc}, "最近胜率100.0%", "黄金III", "黄金1"},
      {"texts and whole tenths", {{"winRate", "0.55"}, {"loseRate", 0.45}, {"rank", " "}},
       {5, 4}, {kStrong, kPale}, {1}, {kGreyDisc}, "最近胜率55.0%", "暂无数据", "无段位"},
      {"form only", {{"UnNormal", 0}, {"Dominate", nullptr}, {"Normal", 0.95}},
       {1}, {kGreyDisc}, {0, 0, 9}, {kPale, kStrong, kMiddle}, "暂无数据", "暂无数据", "无段位"},
  };
  for (const auto& c : cases) {
    PieChartCell cell(ui::TableViewCellStyle::Default, "PieChartCell");
    PieChartView& panel = *cell.Pieview;
    cell.setPieChartData(c.data);
    // The pie called pieChartRight shows wins and losses and is checked as left; pieChartRight2
    // shows the form shares and is checked as right.
    const Slices left = drawn(*panel.pieChartRight);
    const Slices right = drawn(*panel.pieChartRight2);
    EXPECT_EQ(left.values, c.left) << c.name;
    EXPECT_EQ(left.colors, c.leftColors) << c.name;
    EXPECT_EQ(right.values, c.right) << c.name;
    EXPECT_EQ(right.colors, c.rightColors) << c.name;
    EXPECT_EQ(panel.OddsLabel->text(), c.odds) << c.name;
    EXPECT_EQ(panel.DanLabel->text(), c.tier) << c.name;
    // A badge name without a picture would make the next comparison worthless, so the expected
    // picture must exist.
    ASSERT_FALSE(ui::Image::named(c.badge)->isEmpty()) << c.badge;
    EXPECT_EQ(panel.imageview->image(), ui::Image::named(c.badge)) << c.name;
  }
}

TEST(PieChartCellTest, TheSliceTextsAreTenthsAndAnEmptyRefillKeepsTheLabelLists) {
  PieChartCell cell(ui::TableViewCellStyle::Default, "PieChartCell");
  PieChartView& panel = *cell.Pieview;
  cell.setPieChartData({{"winRate", 0.55}, {"loseRate", 0.45}, {"UnNormal", 0.2}, {"Dominate", 0.3}, {"Normal", 0.5}});
  // The texts keep six decimals of the tenths, 0.55 giving "5.500000", although the slices are
  // drawn from whole tenths.
  EXPECT_EQ(panel.Rightslices, (std::vector<std::string>{"5.500000", "4.500000"}));
  EXPECT_EQ(panel.Right2slices, (std::vector<std::string>{"2.000000", "3.000000", "5.000000"}));
  EXPECT_EQ(panel.pieChartRight->array1(), (std::vector<std::string>{"胜利", "失败"}));
  EXPECT_EQ(panel.pieChartRight2->array2(), (std::vector<std::string>{"失常", "主宰", "普通"}));
  EXPECT_TRUE(panel.pieChartRight->showPercentage());
  EXPECT_FALSE(panel.pieChartRight2->showPercentage());

  // An empty refill replaces the slices by the single "1" of the grey disc but leaves the label
  // lists as the earlier data set them.
  cell.setPieChartData(Json::object());
  EXPECT_EQ(panel.Rightslices, std::vector<std::string>{"1"});
  EXPECT_EQ(panel.pieChartRight->array1(), (std::vector<std::string>{"胜利", "失败"}));
  EXPECT_EQ(panel.pieChartRight2->array2(), (std::vector<std::string>{"失常", "主宰", "普通"}));
  // A one-character tier still names a badge, by that character.
  cell.setPieChartData({{"winRate", 0.5}, {"loseRate", 0.5}, {"rank", "王"}});
  EXPECT_EQ(panel.DanLabel->text(), "王");
}

// The first five heroes' columns, in the panel's order.
std::vector<std::shared_ptr<ZVColumnarView>> columns(BarChartsCell& cell) {
  std::vector<std::shared_ptr<ZVColumnarView>> found;
  for (const auto& view : cell.barview->subviews())
    if (auto column = std::dynamic_pointer_cast<ZVColumnarView>(view)) found.push_back(column);
  return found;
}

Json heroes(const std::vector<Json>& rates) {
  Json list = Json::array();
  for (size_t i = 0; i < rates.size(); ++i)
    list.push_back({{"winRate", rates[i]}, {"img", ""}, {"rank", "钻石" + std::to_string(i)}});
  // The last entry carries the message and no hero, so five rates make six entries but five
  // columns; the message ends up as the panel's content.
  list.push_back({{"msg", "多练练"}});
  return list;
}

// The best rate stands 115 high and the others in proportion: 45 against 60 gives 45 / 60 * 115 =
// 86.25. Heroes who tie for best are green together, so five zeros give five green columns of
// height 0, and a best of zero must not upset the division.
TEST(BarChartsCellTest, ColumnsStandAgainstTheBestHeroWhoIsGreen) {
  ASSERT_EQ(ui::Screen::main().size().width, 320);
  struct Case {
    const char* name;
    std::vector<Json> rates;
    std::vector<double> heights;
    std::vector<bool> green;
  };
  const std::vector<Case> cases = {
      {"ordered", {60, 45, 30, 30, 15}, {115, 86.25, 57.5, 57.5, 28.75}, {true, false, false, false, false}},
      {"texts and a shared best", {"30", 60, "60", 15.0, "0"}, {57.5, 115, 115, 28.75, 0}, {false, true, true, false, false}},
      {"no win rate at all", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {true, true, true, true, true}},
  };
  // One cell serves the three cases, as a reused row does, so finding five columns after each
  // refill shows that the old ones are gone.
  auto shared = std::make_shared<BarChartsCell>(ui::TableViewCellStyle::Default, "BarChartsCell");
  BarChartsCell& cell = *shared;
  for (const auto& c : cases) {
    cell.setBarChartData(heroes(c.rates));
    // Columns grow by animation, so the clock is moved on by its full duration before heights are
    // read.
    test::clock().advance(ZVColumnarView::kGrowDuration);
    const auto shown = columns(cell);
    ASSERT_EQ(shown.size(), 5u) << c.name;
    for (size_t i = 0; i < shown.size(); ++i) {
      const auto& column = *shown[i];
      EXPECT_DOUBLE_EQ(column.ColumnarViewView->frame().height(), c.heights[i]) << c.name << " " << i;
      EXPECT_DOUBLE_EQ(column.ColumnarViewView->frame().maxY(), 175) << "grows from the foot";
      EXPECT_EQ(column.ColumnarViewView->backgroundColor(), c.green[i] ? kBest : kStrong) << c.name << " " << i;
      EXPECT_EQ(column.layer->borderColor(), c.green[i] ? kBest : kStrong) << c.name << " " << i;
      // Seven points separate the pointer from the bar: a bar of 115 tops out at 175 - 115 = 60,
      // so its pointer ends at 53.
      EXPECT_EQ(column.jianView->frame().maxY(), 175 - c.heights[i] - 7) << "the pointer sits over the bar";
      EXPECT_EQ(column.nameLabel->text(), "钻石" + std::to_string(i));
    }
    EXPECT_FALSE(cell.barview->isHidden());
    EXPECT_TRUE(cell.label->isHidden());
    EXPECT_EQ(cell.barview->content(), "多练练");
  }
}

TEST(BarChartsCellTest, NoHeroesShowTheEmptyLook) {
  for (const Json& empty : {Json(), Json::array(), Json::object(), Json("甲")}) {
    auto shared = std::make_shared<BarChartsCell>(ui::TableViewCellStyle::Default, "BarChartsCell");
    BarChartsCell& cell = *shared;
    // Heroes are shown first, so the hidden chart must come from the empty value and not from the
    // state of a new cell. An object and a text count as empty, as null does.
    cell.setBarChartData(heroes({50, 40, 30, 20, 10}));
    cell.setBarChartData(empty);
    EXPECT_TRUE(cell.barview->isHidden()) << empty.dump();
    EXPECT_FALSE(cell.label->isHidden());
    EXPECT_FALSE(cell.imageView->isHidden());
    EXPECT_EQ(cell.label->text(), "挨嘛,数据咋没了");
  }
}

Json positions(const std::vector<std::vector<std::string>>& rows) {
  Json list = Json::array();
  for (const auto& row : rows) list.push_back({{"pos", row[0]}, {"rank", row[1]}, {"val", row[2]}});
  return list;
}

// The chart wants five rows but does not follow their order: the input starts with 上单, while the
// axes come out with ADC first and 中单 fourth.
TEST(SpiderCellTest, FivePositionsMakeTheWebAndAnythingElseTheEmptyOne) {
  const ui::Color plot = ui::Color::rgb255(187, 221, 183, 0.55);
  struct Case {
    const char* name;
    Json list;
    std::vector<std::string> axes;
    std::vector<double> lengths;  // against the outer ring
    bool filled;
  };
  const auto five = positions({{"上单", "白银", "5"}, {"打野", "黄金", "2.5"}, {"中单", "钻石", "10"},
                               {"ADC", "青铜", "0"}, {"辅助", "白银", "7.5"}});
  // Lengths are the score over 10, so 2.5 gives 0.25. With five zeros the last axis still reaches
  // 0.1, as a score of 1 would. A repeated position keeps its later row, 6 and not 3, which leaves
  // four axes: the five rows still count as enough, 辅助 moves up to third and 中单 stays fourth. Four
  // rows or none give placeholder names and a clear plot.
  const std::vector<Case> cases = {
      {"five", five, {"ADC(青铜)", "上单(白银)", "打野(黄金)", "中单(钻石)", "辅助(白银)"}, {0, 0.5, 0.25, 1, 0.75}, true},
      {"all zero", positions({{"上单", "a", "0"}, {"打野", "b", "0"}, {"中单", "c", "0"}, {"ADC", "d", "0"}, {"辅助", "e", "0"}}),
       {"ADC(d)", "上单(a)", "打野(b)", "中单(c)", "辅助(e)"}, {0, 0, 0, 0, 0.1}, true},
      {"the same position twice", positions({{"上单", "a", "3"}, {"上单", "a", "6"}, {"中单", "c", "1"}, {"ADC", "d", "2"}, {"辅助", "e", "4"}}),
       {"ADC(d)", "上单(a)", "辅助(e)", "中单(c)"}, {0.2, 0.6, 0.4, 0.1}, true},
      {"four", positions({{"上单", "a", "3"}, {"打野", "b", "3"}, {"中单", "c", "3"}, {"ADC", "d", "3"}}),
       {"(a)", "(b)", "(c)", "(d)", "(e)"}, {1, 0, 0, 0, 0}, false},
      {"none", Json(), {"(a)", "(b)", "(c)", "(d)", "(e)"}, {1, 0, 0, 0, 0}, false},
  };
  for (const auto& c : cases) {
    // A new cell per case, since a chart's scale does not come down again once a high score has
    // raised it.
    SpiderCell cell(ui::TableViewCellStyle::Default, "SpiderCell");
    cell.setSpiderData(c.list);
    SpiderPlotterView& chart = *cell.spiderView;
    EXPECT_EQ(chart.axisNames(), c.axes) << c.name;
    EXPECT_EQ(chart.maxValue(), 10) << c.name;
    EXPECT_EQ(chart.plotColor(), c.filled ? plot : ui::Color::clear()) << c.name;
    const auto& points = chart.pointsToPlotArray();
    const auto& outer = chart.pointsLengthArrayArray().back();
    ASSERT_EQ(points.size(), c.lengths.size()) << c.name;
    const ui::Point centre{chart.bounds().width() / 2, chart.bounds().height() / 2};
    // Points are judged by their distance from the centre relative to the outer ring on the same
    // axis, which keeps the expected lengths independent of the chart's size.
    auto distance = [&](ui::Point p) { return std::hypot(p.x - centre.x, p.y - centre.y); };
    for (size_t i = 0; i < points.size(); ++i)
      EXPECT_NEAR(distance(points[i]) / distance(outer[i]), c.lengths[i], 1e-6) << c.name << " " << i;
  }
}

TEST(SpiderCellTest, TheMiddleLanePointsUpAndAHighScoreRaisesTheRingForGood) {
  SpiderCell cell(ui::TableViewCellStyle::Default, "SpiderCell");
  cell.setSpiderData(positions({{"中单", "a", "12"}, {"上单", "b", "3"}, {"打野", "c", "3"}, {"ADC", "d", "3"}, {"辅助", "e", "3"}}));
  SpiderPlotterView& chart = *cell.spiderView;
  EXPECT_EQ(chart.maxValue(), 12);
  // The fourth axis, turned with the chart, points straight up on the screen.
  const ui::Point centre{chart.bounds().width() / 2, chart.bounds().height() / 2};
  const ui::Point tip = chart.pointsToPlotArray()[3];
  // Points lie in the chart's own coordinates, before its rotation, so the test applies the turn
  // by hand: a and c give x, b and d give y. Screen y grows downwards, so a negative y is up, and
  // x may be off by 1.5.
  const ui::AffineTransform turn = ui::AffineTransform::rotation(SpiderCell::kRotation);
  const double dx = tip.x - centre.x;
  const double dy = tip.y - centre.y;
  EXPECT_NEAR(turn.a * dx + turn.c * dy, 0, 1.5);
  EXPECT_LT(turn.b * dx + turn.d * dy, 0);
  // A top score of 3 does not bring the scale back from 12 to 10.
  cell.setSpiderData(positions({{"中单", "a", "2"}, {"上单", "b", "3"}, {"打野", "c", "3"}, {"ADC", "d", "3"}, {"辅助", "e", "3"}}));
  EXPECT_EQ(chart.maxValue(), 12);
}

TEST(FormulaViewTest, TheFiguresStandUnderTheirCaptionsAndATapAnywhereHidesIt) {
  const ui::Rect page = ui::Rect::make(0, 0, 320, 500);
  for (const char* where : {"veil", "box"}) {
    // A tap hides the overlay, so each place gets a new one. Figures may be numbers or texts: 20.5
    // becomes "20.5" and " 30 " loses its spaces.
    auto overlay = std::make_shared<FormulaView>(page, Json::array({"100", 20.5, " 30 ", "150"}));
    EXPECT_EQ(overlay->ForLabel->text(), "战斗力计算公式");
    const std::vector<std::string> figures = {overlay->figures[0]->text(), overlay->figures[1]->text(),
                                              overlay->figures[2]->text(), overlay->figures[3]->text()};
    EXPECT_EQ(figures, (std::vector<std::string>{"100", "20.5", "30", "150"}));
    EXPECT_EQ(overlay->alpha(), 1);
    ui::TouchDriver fingers(overlay);
    // The point 5, 5 lies near the page's corner, so the first round taps the veil and the second
    // the middle of the box.
    fingers.tap(std::string(where) == "veil" ? ui::Point{5, 5} : fingers.centerOf(*overlay->ForView));
    EXPECT_EQ(overlay->alpha(), 0) << where;
  }
}

TEST(ChartHelpBubbleTest, EachRowsQuestionMarkFadesItsBubbleInAndOutAndTheListHidesIt) {
  // The pies keep their button, bubble and open flag in Pieview, the other two rows in the cell
  // itself; the functions cover that difference so that one loop can drive the three.
  struct Row {
    const char* name;
    std::shared_ptr<ui::View> root;
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::View> bubble;
    std::function<bool()> isOpen;
    std::function<void()> hide;
    const char* text;
  };
  auto pies = std::make_shared<PieChartCell>(ui::TableViewCellStyle::Default, "PieChartCell");
  auto bars = std::make_shared<BarChartsCell>(ui::TableViewCellStyle::Default, "BarChartsCell");
  auto spider = std::make_shared<SpiderCell>(ui::TableViewCellStyle::Default, "SpiderCell");
  const std::vector<Row> rows = {
      {"pies", pies, pies->Pieview->helpButton, pies->Pieview->helpview, [&] { return pies->Pieview->isOpen; },
       [&] { pies->hiddenHelpView(); }, "根据最近二十场的Carry、躺枪、坑货、躺赢，核算出得真实实力"},
      {"bars", bars, bars->helpButton, bars->helpview, [&] { return bars->isOpen; }, [&] { bars->hiddenHelpView(); },
       "您本赛季擅长的英雄以及您最近使用该英雄的真实段位水平"},
      {"spider", spider, spider->helpButton, spider->helpview, [&] { return spider->isOpen; },
       [&] { spider->hiddenHelpView(); }, "数据来源于LOL小助手"},
  };
  for (const auto& row : rows) {
    row.root->setFrame(ui::Rect::make(0, 0, 320, 320));
    ui::TouchDriver fingers(row.root);
    EXPECT_EQ(row.bubble->alpha(), 0) << row.name;
    EXPECT_EQ(dynamic_cast<ui::Label&>(*row.bubble->subviews().front()).text(), row.text);
    fingers.tap(*row.button);
    // The flag changes with the tap itself, before the fade has run.
    EXPECT_TRUE(row.isOpen()) << row.name;
    test::clock().advance(0.25);
    // At 0.25 the fade is under way, so the presentation layer is read for a value between the
    // ends. After 0.3 more, 0.55 in total, it has finished and alpha can be compared with 1.
    const double halfway = row.bubble->layer()->presentationLayer()->opacity();
    EXPECT_GT(halfway, 0) << row.name << " fades in";
    EXPECT_LT(halfway, 1) << row.name << " fades in";
    test::clock().advance(0.3);
    EXPECT_EQ(row.bubble->alpha(), 1) << row.name;
    fingers.tap(*row.button);
    EXPECT_FALSE(row.isOpen()) << row.name;
    test::clock().advance(0.6);
    EXPECT_EQ(row.bubble->alpha(), 0) << row.name;
    // Opened again so that hide has a bubble to close, this time without a tap on the button.
    fingers.tap(*row.button);
    test::clock().advance(0.6);
    row.hide();
    test::clock().advance(0.6);
    EXPECT_FALSE(row.isOpen()) << row.name;
    EXPECT_EQ(row.bubble->alpha(), 0) << row.name;
  }
}

}  // namespace

}  // namespace character_charts_test

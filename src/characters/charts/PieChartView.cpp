/*
 * Lays out the panel and serves as data source and delegate of both its pies. setPieChartData
 * turns the shares into slice texts and colours, stores them in one pair of vectors per pie and
 * then reloads the pies, which read them back through the callbacks at the end. Each callback
 * picks its vectors with isLeft. The help bubble is separate and hangs on isOpen alone.
 */
#include "characters/charts/PieChartView.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "characters/charts/ChartHelpBubble.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

namespace {

const ui::Color kPieDark = ui::Color::rgb255(78, 78, 78);
const ui::Color kPieLight = ui::Color::rgb255(178, 178, 178);
const ui::Color kPieStrong = ui::Color::rgb255(171, 198, 224);
const ui::Color kPiePale = ui::Color::rgb255(202, 229, 255);
const ui::Color kPieMiddle = ui::Color::rgb255(189, 218, 247);
const ui::Color kPieEmpty = ui::Color::rgb255(190, 190, 190);

std::shared_ptr<ui::Label> pieLabel(const ui::Rect& frame, const std::string& text, double size, ui::Color color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

// A share from 0 to 1 as the pies count it: tenths as "%f" text, computed in single precision.
std::string tenthsText(const base::Json& statistics, const char* key) {
  // The text has six decimals: a share of 0.25 becomes "2.500000".
  const float share = static_cast<float>(base::doubleValue(GameCommon::fieldText(statistics, key)));
  return base::formatFixed6(static_cast<double>(share * 10.0f));
}

// Decides whether a share is large enough to count: 0.04 becomes "0.400000", whose whole number is
// 0, so it cannot bring up a pie by itself.
bool hasWholeTenth(const std::string& text) { return base::integerValue(text) != 0; }

}  // namespace

PieChartView::PieChartView(const ui::Rect& frame) : ui::View(frame) {
  const double W = ui::Screen::main().bounds().width();
  const double s = W / 320;
  addSubview(pieLabel(ui::Rect::make(10, 15 * s, 100 * s, 12 * s), "真实实力", 12, kPieDark));

  helpButton = ChartHelpBubble::makeButton(W);
  helpButton->addTarget([this](ui::Control&) { helpClick(); }, ui::ControlEvents::TouchUpInside);
  addSubview(helpButton);

  const double side = 118 * s;
  // Both pies get the same setup and differ only in place and in showing percentages. They hold
  // this view as their source and delegate, so it must be there whenever they reload. The white
  // disc in the middle, its corner radius half its side, turns the pie into a ring.
  auto makePie = [&](double x, bool percentage) {
    auto pie = std::make_shared<PieChart>(ui::Rect::make(x, 40 * s, side, side));
    pie->setDataSource(this);
    pie->setDelegate(this);
    pie->setShowPercentage(percentage);
    pie->setLabelRadius(35 * s);
    pie->setLabelFont(ui::Font::systemFont(10));
    pie->setLabelColor(ui::Color::whiteColor());
    pie->setUserInteractionEnabled(true);
    pie->setBackgroundColor(ui::Color::clear());
    const double hole = 34 * s;
    auto center = std::make_shared<ui::View>(ui::Rect::make((side - hole) / 2, (side - hole) / 2, hole, hole));
    center->setBackgroundColor(ui::Color::whiteColor());
    center->layer()->setCornerRadius(hole / 2);
    pie->addSubview(center);
    addSubview(pie);
    return pie;
  };
  // pieChartRight is the pie on the left side, and isLeft compares against this pointer. At a
  // width of 320 the pies span 5 to 123 and 197 to 315, which leaves 74 points for the badge
  // between them.
  pieChartRight = makePie(5, true);
  pieChartRight2 = makePie(W - 5 - side, false);

  OddsLabel = pieLabel(ui::Rect::make(5, 158 * s, side, 12 * s), "", 12, kPieDark);
  OddsLabel->setTextAlignment(ui::TextAlignment::Center);
  addSubview(OddsLabel);
  auto form = pieLabel(ui::Rect::make(W - 5 - side, 158 * s, side, 12 * s), "最近发挥", 12, kPieDark);
  form->setTextAlignment(ui::TextAlignment::Center);
  addSubview(form);

  imageview = std::make_shared<ui::ImageView>(ui::Rect::make((W - 59 * s) / 2, 56 * s, 59 * s, 59 * s));
  addSubview(imageview);
  // The tier and the line below it are placed from the badge's frame, so the badge has to exist
  // first. At a width of 320 the badge ends at 115, the tier starts at 122.5 and the estimate at
  // 145.
  DanLabel = pieLabel(ui::Rect::make((W - 60) / 2, imageview->frame().maxY() + 7.5, 60, 15), "", 15, kPieDark);
  DanLabel->setTextAlignment(ui::TextAlignment::Center);
  addSubview(DanLabel);
  auto estimate = pieLabel(ui::Rect::make((W - 100) / 2, DanLabel->frame().y() + 22.5, 100, 10), "当前实力预估", 10, kPieLight);
  estimate->setTextAlignment(ui::TextAlignment::Center);
  addSubview(estimate);

  // Added last so that the bubble lies over the pies and labels when it fades in.
  helpview = ChartHelpBubble::make(W, "根据最近二十场的Carry、躺枪、坑货、躺赢，核算出得真实实力", helplabel);
  addSubview(helpview);
}

void PieChartView::setPieChartData(const base::Json& statistics) {
  const bool present = statistics.is_object();
  const std::string win = tenthsText(statistics, "winRate");
  const std::string lose = tenthsText(statistics, "loseRate");
  const std::string unNormal = tenthsText(statistics, "UnNormal");
  const std::string dominate = tenthsText(statistics, "Dominate");
  const std::string normal = tenthsText(statistics, "Normal");

  // The left pie, the win rate and the badge share this condition: without a whole tenth of wins
  // or losses even a given rank is not shown.
  if (present && (hasWholeTenth(win) || hasWholeTenth(lose))) {
    Rightslices = {win, lose};
    RightsliceColors = {kPieStrong, kPiePale};
    pieChartRight->setArray1({"胜利", "失败"});
    // The caption reads the share again instead of using the tenths, so it keeps one decimal of a
    // percent: 0.52 reads 52.0% while the pie counts 5.
    const double rate = base::doubleValue(GameCommon::fieldText(statistics, "winRate"));
    OddsLabel->setText(fmt::format("最近胜率{:.1f}%", static_cast<float>(rate) * 100.0f));
    const std::string rank = GameCommon::fieldText(statistics, "rank");
    if (!rank.empty()) {
      DanLabel->setText(rank);
      // The badge image is named by the first two UTF-16 units of the rank followed by "1", so
      // "黄金III" gives "黄金1". The minimum keeps a rank of a single unit within its length.
      imageview->setImage(ui::Image::named(base::utf16SubstringTo(rank, std::min<size_t>(2, base::utf16Length(rank))) + "1"));
    } else {
      DanLabel->setText(kEmptyText);
      imageview->setImage(ui::Image::named(kNoTierImage));
    }
  } else {
    // One slice with the weight 1 fills the whole ring in grey; a weight of 0 would leave nothing
    // to draw.
    Rightslices = {"1"};
    RightsliceColors = {kPieEmpty};
    OddsLabel->setText(kEmptyText);
    DanLabel->setText(kEmptyText);
    imageview->setImage(ui::Image::named(kNoTierImage));
  }

  // Judged apart from the left pie, so one pie can be grey while the other shows data.
  if (present && (hasWholeTenth(unNormal) || hasWholeTenth(dominate) || hasWholeTenth(normal))) {
    Right2slices = {unNormal, dominate, normal};
    Right2sliceColors = {kPiePale, kPieStrong, kPieMiddle};
    pieChartRight2->setArray2({"失常", "主宰", "普通"});
  } else {
    Right2slices = {"1"};
    Right2sliceColors = {kPieEmpty};
  }
  // Reloading makes the pies ask for their slices, so it has to follow the filling of all four
  // vectors.
  pieChartRight->reloadData();
  pieChartRight2->reloadData();
}

void PieChartView::helpClick() {
  if (isOpen) {
    hilddenHelpView();
  } else {
    showHelpView();
  }
}

// The flag is set here and in hilddenHelpView rather than in helpClick, so calls from the cell
// keep the next click in step.
void PieChartView::showHelpView() {
  isOpen = true;
  ChartHelpBubble::fade(helpview, true);
}

void PieChartView::hilddenHelpView() {
  isOpen = false;
  ChartHelpBubble::fade(helpview, false);
}

uint64_t PieChartView::numberOfSlicesInPieChart(PieChart& chart) {
  return (isLeft(chart) ? Rightslices : Right2slices).size();
}

// Uses the same whole-number conversion as hasWholeTenth, so a pie judged to have data has at
// least one slice with a weight other than 0. An index past the end weighs 0.
double PieChartView::valueForSliceAtIndex(PieChart& chart, uint64_t index) {
  const auto& slices = isLeft(chart) ? Rightslices : Right2slices;
  return index < slices.size() ? static_cast<double>(base::integerValue(slices[index])) : 0;
}

// Colours repeat when there are more slices than colours; the check for an empty list keeps the
// remainder from dividing by zero.
std::optional<ui::Color> PieChartView::colorForSliceAtIndex(PieChart& chart, uint64_t index) {
  const auto& colors = isLeft(chart) ? RightsliceColors : Right2sliceColors;
  if (colors.empty()) return std::nullopt;
  return colors[index % colors.size()];
}

std::optional<std::string> PieChartView::textForSliceAtIndex(PieChart& chart, uint64_t index) {
  const auto& slices = isLeft(chart) ? Rightslices : Right2slices;
  if (index >= slices.size()) return std::nullopt;
  return slices[index];
}

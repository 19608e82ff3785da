/*
 * Builds the radar row and feeds its web. The constructor draws the placeholder axes, and
 * setSpiderData replaces them with a map from axis name to score, or goes back to the placeholder
 * when the list does not have exactly five entries. The help button toggles the bubble through
 * isOpen.
 */
#include "characters/charts/SpiderCell.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "characters/charts/ChartHelpBubble.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/SpiderPlotterView.h"

namespace {

const ui::Color kSpiderPlot = ui::Color::rgb255(187, 221, 183, 0.55);

}  // namespace

base::Json SpiderCell::defaultValues() { return {{"(a)", "10"}, {"(b)", "0"}, {"(c)", "0"}, {"(d)", "0"}, {"(e)", "0"}}; }

SpiderCell::SpiderCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  const double s = W / 320;
  view = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 220 * s));
  view->setBackgroundColor(ui::Color::whiteColor());
  addSubview(view);
  // The web is a square centred in the row: at a width of 320 it is 190 wide and starts at 65, 15.
  spiderView = std::make_shared<SpiderPlotterView>(
      ui::Rect::make((W - 190 * s) / 2, (220 * s - 190 * s) / 2, 190 * s, 190 * s));
  spiderView->setTransform(ui::AffineTransform::rotation(kRotation));
  spiderView->setPlotColor(kSpiderPlot);
  view->addSubview(spiderView);

  helpButton = ChartHelpBubble::makeButton(W);
  helpButton->addTarget([this](ui::Control& sender) { helpClick(static_cast<ui::Button&>(sender)); },
                        ui::ControlEvents::TouchUpInside);
  view->addSubview(helpButton);
  helpview = ChartHelpBubble::make(W, "数据来源于LOL小助手", helplabel);
  view->addSubview(helpview);

  auto title = std::make_shared<ui::Label>(ui::Rect::make(10, 15, 300, 12));
  title->setText("擅长位置");
  title->setFont(ui::Font::systemFont(12));
  title->setTextColor(ui::Color::rgb255(78, 78, 78));
  title->setBackgroundColor(ui::Color::clear());
  addSubview(title);
  spiderView->reloadSpiderPlotter(defaultValues());
}

void SpiderCell::setSpiderData(const base::Json& positions) {
  if (!positions.is_array() || positions.size() != 5) {
    spiderView->reloadSpiderPlotter(defaultValues());
    // The placeholder's axis at 10 would show as a score, so the plot is made clear and only the
    // web remains.
    spiderView->setPlotColor(ui::Color::clear());
    return;
  }
  // An earlier call without data may have left the plot clear, so the colour is set again each
  // time.
  spiderView->setPlotColor(kSpiderPlot);
  base::Json values = base::Json::object();
  bool allZero = true;
  for (const auto& position : positions) {
    const std::string value = GameCommon::fieldText(position, "val");
    // The key is also the axis name, for example "中单(黄金)". Each pair of position and rank must be
    // distinct, as equal keys would fall together into one axis.
    values[GameCommon::fieldText(position, "pos") + "(" + GameCommon::fieldText(position, "rank") + ")"] = value;
    // The comparison is on text, so only the exact string "0" counts as zero.
    allZero = allZero && value == "0";
  }
  // An all-zero web would draw nothing: the last axis stands at 1.
  if (allZero && !values.empty()) (--values.end()).value() = "1";
  spiderView->reloadSpiderPlotter(values);
}

void SpiderCell::helpClick(ui::Button&) {
  if (isOpen) {
    hiddenHelpView();
  } else {
    showHelpView();
  }
}

// Sets the flag itself, so the button still toggles correctly after the bubble is opened from
// outside.
void SpiderCell::showHelpView() {
  isOpen = true;
  ChartHelpBubble::fade(helpview, true);
}

void SpiderCell::hiddenHelpView() {
  isOpen = false;
  ChartHelpBubble::fade(helpview, false);
}

/*
 * Shows the leading heroes of a list in a bar chart, or a picture with a text when there are none.
 * The constructor builds both states once, and setBarChartData switches between them on each call,
 * so a reused cell can change either way. The help bubble is independent of the data: its button
 * flips isOpen and fades it in or out.
 */
#include "characters/charts/BarChartsCell.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "characters/charts/ChartHelpBubble.h"
#include "characters/pages/ZVAllControlView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

BarChartsCell::BarChartsCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  auto back = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 315.5));
  back->setBackgroundColor(ui::Color::whiteColor());
  addSubview(back);
  barview = std::make_shared<ZVAllControlView>(ui::Rect::make(0, 0, W, 315.5));
  back->addSubview(barview);
  imageView = std::make_shared<ui::ImageView>(ui::Rect::make((W - 146) / 2, 62, 146, 129));
  imageView->setImage(ui::Image::named(kEmptyImage));
  imageView->setHidden(true);
  back->addSubview(imageView);
  label = std::make_shared<ui::Label>(ui::Rect::make(0, 191, W, 12));
  label->setText(kEmptyText);
  label->setFont(ui::Font::systemFont(12));
  label->setTextColor(ui::Color::rgb255(178, 178, 178));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setHidden(true);
  back->addSubview(label);

  helpButton = ChartHelpBubble::makeButton(W);
  // The callback holds a plain this, so the button must not outlive the cell.
  helpButton->addTarget([this](ui::Control&) { helpClick(); }, ui::ControlEvents::TouchUpInside);
  addSubview(helpButton);
  helpview = ChartHelpBubble::make(W, "您本赛季擅长的英雄以及您最近使用该英雄的真实段位水平", helplabel);
  addSubview(helpview);
}

void BarChartsCell::setBarChartData(const base::Json& heroes) {
  // Anything that is not an array is treated like an empty list.
  if (!heroes.is_array() || heroes.empty()) {
    label->setHidden(false);
    imageView->setHidden(false);
    barview->setHidden(true);
    return;
  }
  label->setHidden(true);
  imageView->setHidden(true);
  barview->setHidden(false);
  base::Json firstFive = base::Json::array();
  float highest = 0;
  for (size_t i = 0; i < heroes.size() && i < 5; ++i) {
    firstFive.push_back(heroes[i]);
    const float rate = static_cast<float>(base::doubleValue(GameCommon::fieldText(heroes[i], "winRate")));
    // The first rate replaces the starting 0 instead of competing with it. Rates of 48.5, 61.5 and
    // 55 give 61.5, passed on as text.
    highest = i == 0 ? rate : std::max(highest, rate);
  }
  barview->createControlView(firstFive, 40, true, fmt::format("{}", highest));
  // The entry at index 5 is not drawn; only its "msg" is used. With five entries or fewer an empty
  // text is passed.
  barview->setContent(heroes.size() > 5 ? GameCommon::fieldText(heroes[5], "msg") : std::string());
}

void BarChartsCell::helpClick() {
  if (isOpen) {
    hiddenHelpView();
  } else {
    showHelpView();
  }
}

void BarChartsCell::showHelpView() {
  // Set before the fade starts, so the next tap already goes by the new state.
  isOpen = true;
  ChartHelpBubble::fade(helpview, true);
}

void BarChartsCell::hiddenHelpView() {
  isOpen = false;
  ChartHelpBubble::fade(helpview, false);
}

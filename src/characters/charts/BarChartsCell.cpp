#include "characters/charts/BarChartsCell.h"

#include <cstdlib>

#include "app/GameCommon.h"
#include "characters/pages/ZVAllControlView.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

BarChartsCell::BarChartsCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  barview = std::make_shared<ZVAllControlView>(ui::Rect::make(0, 0, width, 315.5));
  barview->setHidden(true);
  contentView()->addSubview(barview);
  label = std::make_shared<ui::Label>(ui::Rect::make(0, 140, width, 20));
  label->setText(kEmptyText);
  label->setFont(ui::Font::systemFont(13));
  label->setTextColor(ui::Color::white(178.0 / 255));
  label->setTextAlignment(ui::TextAlignment::Center);
  contentView()->addSubview(label);
}

void BarChartsCell::setBarChartData(const base::Json& heroes) {
  if (!heroes.is_array() || heroes.empty()) {
    barview->setHidden(true);
    label->setHidden(false);
    return;
  }
  base::Json firstFive = base::Json::array();
  std::string max;
  double highest = -1;
  for (size_t i = 0; i < heroes.size() && i < 5; ++i) {
    firstFive.push_back(heroes[i]);
    const std::string rate = GameCommon::fieldText(heroes[i], "winRate");
    const double value = rate.empty() ? 0 : std::strtod(rate.c_str(), nullptr);
    if (value > highest) {
      highest = value;
      max = rate;
    }
  }
  label->setHidden(true);
  barview->setHidden(false);
  barview->createControlView(firstFive, 40, true, max);
  barview->setContent(heroes.size() > 5 ? GameCommon::fieldText(heroes[5], "msg") : std::string());
}

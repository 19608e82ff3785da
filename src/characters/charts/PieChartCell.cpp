/*
 * Wraps a PieChartView in a white row as wide as the screen and forwards the data and help calls
 * to it, so the open state of the bubble lives in the panel alone.
 */
#include "characters/charts/PieChartCell.h"

#include "characters/charts/PieChartView.h"
#include "ui/Color.h"
#include "ui/Screen.h"

PieChartCell::PieChartCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  // The backing keeps the ratio 320 to 180.
  auto back = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, width * 180 / 320));
  back->setBackgroundColor(ui::Color::whiteColor());
  addSubview(back);
  Pieview = std::make_shared<PieChartView>(ui::Rect::make(0, 0, width, 180));
  back->addSubview(Pieview);
}

void PieChartCell::setPieChartData(const base::Json& data) { Pieview->setPieChartData(data); }

void PieChartCell::showHelpView() { Pieview->showHelpView(); }

void PieChartCell::hiddenHelpView() { Pieview->hilddenHelpView(); }

#include "characters/charts/PieChartCell.h"

#include "app/GameCommon.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

PieChartCell::PieChartCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  for (int i = 0; i < 4; ++i) {
    auto line = std::make_shared<ui::Label>(ui::Rect::make(15, 20 + i * 35, width - 30, 25));
    line->setFont(ui::Font::systemFont(i == 0 ? 15 : 13));
    line->setTextColor(i == 0 ? ui::Color::white(78.0 / 255) : ui::Color::rgb255(94, 134, 166));
    contentView()->addSubview(line);
    lines_.push_back(line);
  }
  lines_[0]->setText("近期表现");
}

void PieChartCell::setPieChartData(const base::Json& data) {
  auto text = [&data](const char* key) { return GameCommon::fieldText(data, key); };
  lines_[1]->setText("胜率 " + text("winRate") + "%    负率 " + text("loseRate") + "%");
  lines_[2]->setText("正常 " + text("Normal") + "%  碾压 " + text("Dominate") + "%  失常 " + text("UnNormal") + "%");
  lines_[3]->setText("排名 " + text("rank"));
}

#include "characters/charts/SpiderCell.h"

#include "app/GameCommon.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

SpiderCell::SpiderCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  title_ = std::make_shared<ui::Label>(ui::Rect::make(10, 15, 100, 12));
  title_->setText("位置能力");
  title_->setFont(ui::Font::systemFont(12));
  title_->setTextColor(ui::Color::white(78.0 / 255));
  contentView()->addSubview(title_);
  for (int i = 0; i < 5; ++i) {
    auto line = std::make_shared<ui::Label>(ui::Rect::make(30, 40 + i * 30, width - 60, 22));
    line->setFont(ui::Font::systemFont(13));
    line->setTextColor(ui::Color::rgb255(94, 134, 166));
    contentView()->addSubview(line);
    lines_.push_back(line);
  }
}

void SpiderCell::setSpiderData(const base::Json& positions) {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!positions.is_array() || i >= positions.size()) {
      lines_[i]->setText("");
      continue;
    }
    const auto& position = positions[i];
    lines_[i]->setText(GameCommon::fieldText(position, "pos") + "  " + GameCommon::fieldText(position, "val") +
                       "    排名 " + GameCommon::fieldText(position, "rank"));
  }
}

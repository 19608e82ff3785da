#pragma once
// The hero strength row of a League of Legends character page: the panel of its best heroes'
// columns and comment, or a plain note when there are no heroes.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class ZVAllControlView;

class BarChartsCell : public ui::TableViewCell {
 public:
  static constexpr const char* kEmptyText = "暂无英雄数据";

  BarChartsCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // The "skilledHero" list: the first five heroes laid out 40 wide, growing, against the highest
  // win rate among them; the comment is the "msg" of the sixth entry.
  void setBarChartData(const base::Json& heroes);
  // Closes the help bubble (this row shows none yet).
  void hiddenHelpView() {}

  std::shared_ptr<ZVAllControlView> barview;
  std::shared_ptr<ui::Label> label;
};

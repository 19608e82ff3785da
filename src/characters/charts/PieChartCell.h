#pragma once
// The recent win-rate and performance row of a League of Legends character page. For now it
// shows the figures as text; the two pies come with their own widget.

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class PieChartCell : public ui::TableViewCell {
 public:
  PieChartCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // The statistics {"winRate", "loseRate", "Normal", "Dominate", "UnNormal", "rank"}.
  void setPieChartData(const base::Json& data);
  void hiddenHelpView() {}

  const std::vector<std::shared_ptr<ui::Label>>& lines() const { return lines_; }

 private:
  std::vector<std::shared_ptr<ui::Label>> lines_;
};

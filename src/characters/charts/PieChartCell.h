#pragma once
// The row of a League of Legends character page that holds the "真实实力" panel of two pies.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/TableViewCell.h"

class PieChartView;

class PieChartCell : public ui::TableViewCell {
 public:
  PieChartCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // The statistics {"winRate", "loseRate", "UnNormal", "Dominate", "Normal", "rank"} as shares
  // from 0 to 1; null shows the empty look.
  void setPieChartData(const base::Json& data);
  void showHelpView();
  void hiddenHelpView();

  std::shared_ptr<PieChartView> Pieview;
};

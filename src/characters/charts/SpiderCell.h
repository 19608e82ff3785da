#pragma once
// The five-position row of a League of Legends character page. For now it lists each position's
// value and rank; the radar comes with its own widget.

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class SpiderCell : public ui::TableViewCell {
 public:
  SpiderCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // The "skilledPostion" list of {"pos", "val", "rank"}.
  void setSpiderData(const base::Json& positions);
  void hiddenHelpView() {}

  const std::vector<std::shared_ptr<ui::Label>>& lines() const { return lines_; }

 private:
  std::shared_ptr<ui::Label> title_;
  std::vector<std::shared_ptr<ui::Label>> lines_;
};

#pragma once
// A row of the group level table: level, experience and capacity in three equal columns.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class GroupLevelCell : public ui::TableViewCell {
 public:
  GroupLevelCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // Fills the three columns for a table `width` wide; the header row has its own look.
  void setTexts(const std::string& level, const std::string& experience,
                const std::string& capacity, bool header, double width);

  std::shared_ptr<ui::Label> label1;
  std::shared_ptr<ui::Label> label2;
  std::shared_ptr<ui::Label> label3;
  std::shared_ptr<ui::Label> lineLb;
  std::shared_ptr<ui::Label> testLb1;
  std::shared_ptr<ui::Label> testLb2;
};

#pragma once
// A table row of the hero strength family that holds only an empty back view of the screen's
// width, 300 points high.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

class ZVColumnCell : public ui::TableViewCell {
 public:
  static constexpr double kBackHeight = 300;

  ZVColumnCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // Adds the empty back view to the content view.
  void createCell();

  std::shared_ptr<ui::View> BackView;
};

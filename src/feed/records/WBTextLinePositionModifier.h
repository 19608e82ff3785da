#pragma once
// The line rule of the feed's texts: a row every font size × multiple, the first baseline at
// 0.86 of the font size below the top padding; a text of n rows is both paddings plus one font
// size plus (n − 1) rows high.

#include <memory>

#include "ui/Font.h"
#include "ui/TextContainer.h"

class WBTextLinePositionModifier : public ui::TextLinePositionModifier {
 public:
  WBTextLinePositionModifier() = default;

  std::unique_ptr<ui::TextLinePositionModifier> copy() const override;
  double baselineForRow(int row) const override;
  double heightForLineCount(int count) const override;

  ui::Font font = ui::Font::systemFont(15);
  double paddingTop = 0;
  double paddingBottom = 0;
  double lineHeightMultiple = 1.34;
};

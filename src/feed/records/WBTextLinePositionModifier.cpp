/*
 * Computes row positions and text height from the font size, paddings and multiple alone, without
 * measuring glyphs.
 */
#include "feed/records/WBTextLinePositionModifier.h"

std::unique_ptr<ui::TextLinePositionModifier> WBTextLinePositionModifier::copy() const {
  return std::make_unique<WBTextLinePositionModifier>(*this);
}

double WBTextLinePositionModifier::baselineForRow(int row) const {
  const double p = font.pointSize();
  return 0.86 * p + paddingTop + row * p * lineHeightMultiple;
}

double WBTextLinePositionModifier::heightForLineCount(int count) const {
  if (count <= 0) return 0;
  const double p = font.pointSize();
  // Size 15, multiple 1.3, paddings 10, two rows: 20 + 15 + 19.5 = 54.5.
  return paddingTop + paddingBottom + 0.86 * p + 0.14 * p + (count - 1) * p * lineHeightMultiple;
}

/*
 * Lays out the track, a fill view that starts without width, and dividers added after the fill so
 * that they stay drawn over it; a new value later changes the fill's width alone.
 */
#include "judging/profile/BarView.h"

#include "ui/Color.h"

namespace {
constexpr int kDividers = 6;
constexpr double kDividerWidth = 2;
}  // namespace

BarView::BarView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::rgb255(23, 61, 70));
  colorView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, 0, frame.height()));
  colorView_->setBackgroundColor(ui::Color::rgb255(247, 181, 88));
  addSubview(colorView_);
  // Seven equal segments between six dividers.
  const float segment = static_cast<float>((frame.width() - kDividers * kDividerWidth) / (kDividers + 1));
  for (int i = 0; i < kDividers; ++i) {
    // For a bar 152 wide, segment is (152 - 12) / 7 = 20, so dividers start at 20, 42 and so on to
    // 130.
    auto divider = std::make_shared<ui::View>(
        ui::Rect::make((i + 1) * double(segment) + kDividerWidth * i, 0, kDividerWidth, frame.height()));
    divider->setBackgroundColor(ui::Color::rgb255(16, 36, 45));
    addSubview(divider);
  }
}

void BarView::setValue(float value) {
  value_ = value;
  ui::Rect filled = colorView_->frame();
  filled.size.width = std::max(0.0, double(value) * frame().width());
  colorView_->setFrame(filled);
}

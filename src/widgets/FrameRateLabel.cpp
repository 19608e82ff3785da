/*
 * Measures how often the display refreshes and shows the figure as coloured text. A display link
 * on the main run loop calls tick, which counts refreshes and, once at least a second has passed,
 * divides the count by the time elapsed. It then rebuilds the text and starts a new count.
 */
#include "widgets/FrameRateLabel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/RunLoop.h"
#include "ui/AttributedString.h"
#include "ui/DisplayLink.h"

namespace {

ui::Font monospaced(double size) {
  return ui::Font::isFamilyInstalled("Menlo") ? ui::Font::named("Menlo", size) : ui::Font::named("Courier", size);
}

ui::Rect sized(const ui::Rect& frame) {
  // Both sides must be zero for the default size; a frame of 0 × 20 is kept as given.
  if (frame.size.width == 0 && frame.size.height == 0) return ui::Rect{frame.origin, FrameRateLabel::kSize};
  return frame;
}

}  // namespace

FrameRateLabel::FrameRateLabel(const ui::Rect& frame)
    : ui::Label(sized(frame)), font_(monospaced(14)), subFont_(monospaced(4)) {
  layer()->setCornerRadius(5);
  setClipsToBounds(true);
  setTextAlignment(ui::TextAlignment::Center);
  setUserInteractionEnabled(false);
  setBackgroundColor(ui::Color::white(0, 0.7));
  // The callback holds a plain this, so the weak token stands for the label's lifetime. The token
  // is ready here because members are initialised before the constructor's body runs.
  link_ = ui::DisplayLink::displayLinkWithTarget(std::weak_ptr<void>(alive_), [this](ui::DisplayLink& link) { tick(link); });
  link_->addToRunLoop(&base::RunLoop::main());
}

// Ends the callbacks before the members that tick uses are destroyed.
FrameRateLabel::~FrameRateLabel() { link_->invalidate(); }

void FrameRateLabel::tick(ui::DisplayLink& link) {
  // Zero means no refresh has been seen yet. The first one only sets the starting time and is not
  // counted, so the count matches the intervals measured.
  if (lastTime_ == 0) {
    lastTime_ = link.timestamp();
    return;
  }
  ++count_;
  const double delta = link.timestamp() - lastTime_;
  if (delta < 1) return;
  lastTime_ = link.timestamp();
  // Dividing by the real time keeps the rate right when a refresh comes late: 45 refreshes over
  // 1.5 seconds give 30.
  const float fps = static_cast<float>(count_) / static_cast<float>(delta);
  count_ = 0;

  const float progress = fps / 60.0f;
  // From red (hue 0) at 12 refreshes a second to yellow-green at 60; slower stays red.
  const double hue = std::clamp(0.27 * (progress - 0.2), 0.0, 1.0);
  const ui::Color color = ui::Color::hsb(hue, 1, 0.9, 1);
  ui::AttributedString text(std::to_string(static_cast<int>(std::lround(fps))) + " FPS");
  const size_t length = text.length();
  // For "60 FPS" the length is 6: the colour covers "60 ", white covers "FPS", and the range at 4
  // from the end is the space. The space gets the tiny font to narrow the gap, and must get it
  // after the full-length font, which would otherwise replace it.
  text.addAttributes({.foregroundColor = color}, {0, length - 3});
  text.addAttributes({.foregroundColor = ui::Color::whiteColor()}, {length - 3, 3});
  text.addAttributes({.font = font_}, {0, length});
  text.addAttributes({.font = subFont_}, {length - 4, 1});
  setAttributedText(std::move(text));
}

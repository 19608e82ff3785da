#pragma once
// A small diagnostic label that shows the screen's refresh rate ("60 FPS"), updated once a
// second from a display link that does not keep the label alive.

#include <cstdint>
#include <memory>

#include "ui/Label.h"

namespace ui {
class DisplayLink;
}

class FrameRateLabel : public ui::Label {
 public:
  static constexpr ui::Size kSize{55, 20};

  // A zero size becomes 55 × 20 (the origin is kept). The display link runs on the main loop
  // from here until the label is gone.
  explicit FrameRateLabel(const ui::Rect& frame);
  ~FrameRateLabel() override;

  ui::Size sizeThatFits(ui::Size size) const override { return kSize; }

  // Per refresh: counts it and rewrites the text once a second has passed since the last text.
  void tick(ui::DisplayLink& link);

  const std::shared_ptr<ui::DisplayLink>& link() const { return link_; }
  uint64_t count() const { return count_; }
  double lastTime() const { return lastTime_; }
  const ui::Font& textFont() const { return font_; }
  const ui::Font& subFont() const { return subFont_; }

 private:
  std::shared_ptr<ui::DisplayLink> link_;
  uint64_t count_ = 0;
  double lastTime_ = 0;
  ui::Font font_;
  ui::Font subFont_;
  // Lives as long as the label; the link holds it weakly in the label's place.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

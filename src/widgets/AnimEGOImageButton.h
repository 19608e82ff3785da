#pragma once
// A button that shakes sideways once a second, a fixed number of times.

#include <cstdint>
#include <memory>

#include "ui/Button.h"

namespace base {
class Timer;
}

class AnimEGOImageButton : public ui::Button {
 public:
  static constexpr double kShakeInterval = 1.0;
  static constexpr double kShakeDuration = 0.07;
  static constexpr double kShakeDistance = 3;

  explicit AnimEGOImageButton(const ui::Rect& frame = {});
  ~AnimEGOImageButton() override;

  bool jitter() const { return jitter_; }
  void setJitter(bool jitter) { jitter_ = jitter; }
  int64_t count() const { return count_; }
  void setCount(int64_t count) { count_ = count; }
  int64_t ccc() const { return ccc_; }
  const std::shared_ptr<base::Timer>& timer() const { return timer_; }

  // Starts the shaking when jitter is on.
  void djitter();
  // Starts the timer.
  void doudong2();
  // The timer's tick: a shake until count shakes were made, then the timer stops.
  void doudong();
  void shakeAnimationForView(ui::View& view);

 private:
  bool jitter_ = true;
  int64_t count_ = 2;
  int64_t ccc_ = 0;
  std::shared_ptr<base::Timer> timer_;
};

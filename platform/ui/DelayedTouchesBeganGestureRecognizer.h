#pragma once
// Holds back the beginning of a touch from the views it is in until the finger has rested a
// moment or lifted: a scroll view puts one on itself so that a finger that starts a drag never
// highlights the control it started on. It never recognises anything; it only fails, after the
// delay or when the touches end, and the held touches then reach their views.

#include <memory>

#include "ui/GestureRecognizer.h"

namespace base {
class Timer;
}

namespace ui {

class DelayedTouchesBeganGestureRecognizer : public GestureRecognizer {
 public:
  explicit DelayedTouchesBeganGestureRecognizer(double delay);
  ~DelayedTouchesBeganGestureRecognizer() override;

  // Seconds on the process clock.
  double delay() const { return delay_; }

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  void stopTimer();

  double delay_ = 0;
  std::shared_ptr<base::Timer> timer_;
};

}  // namespace ui

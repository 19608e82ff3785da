#pragma once
// Recognises fingers held still for a while: Began when the press lasted long enough, Changed
// as the fingers move, Ended when they lift. Fails when they move too far or lift too early.

#include <memory>

#include "ui/GestureRecognizer.h"

namespace base {
class Timer;
}

namespace ui {

class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  ~LongPressGestureRecognizer() override;

  // Seconds on the process clock.
  double minimumPressDuration() const { return minimumPressDuration_; }
  void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
  // Points the fingers may move before the press begins.
  double allowableMovement() const { return allowableMovement_; }
  void setAllowableMovement(double points) { allowableMovement_ = points; }
  int numberOfTouchesRequired() const { return numberOfTouchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { numberOfTouchesRequired_ = touches; }

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  void stopTimer();

  double minimumPressDuration_ = 0.5;
  double allowableMovement_ = 10;
  int numberOfTouchesRequired_ = 1;
  Point start_;
  std::shared_ptr<base::Timer> timer_;
};

}  // namespace ui

#pragma once
// Recognises one or more quick taps of a number of fingers, close together in place and time.

#include <memory>

#include "ui/GestureRecognizer.h"

namespace base {
class Timer;
}

namespace ui {

class TapGestureRecognizer : public GestureRecognizer {
 public:
  // How far a finger may move and still tap, and how long the next tap may keep us waiting.
  static constexpr double kAllowableMovement = 45;
  static constexpr double kMaximumTapInterval = 0.35;

  using GestureRecognizer::GestureRecognizer;
  ~TapGestureRecognizer() override;

  int numberOfTapsRequired() const { return numberOfTapsRequired_; }
  void setNumberOfTapsRequired(int taps) { numberOfTapsRequired_ = taps; }
  int numberOfTouchesRequired() const { return numberOfTouchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { numberOfTouchesRequired_ = touches; }
  // One tap of one finger: what a button or a text input answers itself.
  bool isPlainTap() const { return numberOfTapsRequired_ == 1 && numberOfTouchesRequired_ == 1; }

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  void stopTimer();

  int numberOfTapsRequired_ = 1;
  int numberOfTouchesRequired_ = 1;
  int tapsDone_ = 0;
  size_t touchesInThisTap_ = 0;
  Point firstTapLocation_;
  std::shared_ptr<base::Timer> timer_;
};

}  // namespace ui

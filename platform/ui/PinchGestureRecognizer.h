#pragma once
// Recognises two fingers moving apart or together: the scale is their distance over the
// distance when the pinch began.

#include "ui/GestureRecognizer.h"

namespace ui {

class PinchGestureRecognizer : public GestureRecognizer {
 public:
  // Points the distance between the fingers changes before the pinch begins.
  static constexpr double kHysteresis = 8;

  using GestureRecognizer::GestureRecognizer;

  double scale() const { return scale_; }
  // Rebases the scale: later changes multiply this value (handlers often set it back to 1).
  void setScale(double scale);
  // Scale per second.
  double velocity() const { return velocity_; }

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  double fingerDistance() const;

  double scale_ = 1;
  double velocity_ = 0;
  double initialDistance_ = 0;
  double lastTime_ = 0;
};

}  // namespace ui

#pragma once
// Recognises a quick stroke in one of the allowed directions (a discrete gesture).

#include "ui/GestureRecognizer.h"

namespace ui {

// Bits, combined with |.
enum class SwipeDirection : unsigned { Right = 1 << 0, Left = 1 << 1, Up = 1 << 2, Down = 1 << 3 };
constexpr SwipeDirection operator|(SwipeDirection a, SwipeDirection b) {
  return static_cast<SwipeDirection>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool operator&(SwipeDirection a, SwipeDirection b) {
  return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  // The stroke must cover this many points within kMaximumDuration seconds, and stay within
  // about 30 degrees of its direction.
  static constexpr double kMinimumDistance = 50;
  static constexpr double kMaximumDuration = 0.5;

  using GestureRecognizer::GestureRecognizer;

  SwipeDirection direction() const { return direction_; }
  void setDirection(SwipeDirection direction) { direction_ = direction; }
  int numberOfTouchesRequired() const { return numberOfTouchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { numberOfTouchesRequired_ = touches; }

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;

 private:
  SwipeDirection direction_ = SwipeDirection::Right;
  int numberOfTouchesRequired_ = 1;
  Point start_;
  double startTime_ = 0;
};

}  // namespace ui

#pragma once
// Recognises fingers dragged across the view: Began once they moved a few points, Changed as
// they move, Ended when they lift. Reports the translation and the velocity.

#include <climits>
#include <deque>

#include "ui/GestureRecognizer.h"

namespace ui {

class PanGestureRecognizer : public GestureRecognizer {
 public:
  // Points the fingers move before the pan begins.
  static constexpr double kHysteresis = 10;

  using GestureRecognizer::GestureRecognizer;

  int minimumNumberOfTouches() const { return minimumNumberOfTouches_; }
  void setMinimumNumberOfTouches(int touches) { minimumNumberOfTouches_ = touches; }
  int maximumNumberOfTouches() const { return maximumNumberOfTouches_; }
  void setMaximumNumberOfTouches(int touches) { maximumNumberOfTouches_ = touches; }

  // Movement since the fingers came down (or since setTranslation), in `view`'s coordinates
  // (nullptr: root).
  Point translationInView(const View* view) const;
  void setTranslation(Point translation, const View* view);
  // Points per second in `view`'s coordinates, over the last tenth of a second of movement.
  Point velocityInView(const View* view) const;

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  struct Sample {
    double time = 0;
    Point location;
  };
  void addSample(double time, Point location);
  // Keeps the translation steady when fingers join or leave (the centroid jumps).
  void rebase(Point before, Point after);

  int minimumNumberOfTouches_ = 1;
  int maximumNumberOfTouches_ = INT_MAX;
  Point start_;    // root coordinates
  Point current_;  // root coordinates
  Point velocity_;  // root points per second
  std::deque<Sample> samples_;
};

}  // namespace ui

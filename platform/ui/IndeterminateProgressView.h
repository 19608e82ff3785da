#pragma once
// A thin bar whose lit segment sweeps from left to right while started, for work of unknown
// length. Stopping hides it and takes it out of its superview.

#include <memory>

#include "ui/View.h"

namespace base {
class Timer;
}

namespace ui {

class IndeterminateProgressView : public View {
 public:
  // One sweep across the width takes this long.
  static constexpr double kSweepSeconds = 1.2;
  static constexpr double kStep = 1.0 / 30.0;
  // The lit segment's share of the width.
  static constexpr double kSegmentShare = 0.3;

  IndeterminateProgressView();
  explicit IndeterminateProgressView(const Rect& frame);
  ~IndeterminateProgressView() override;

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return timer_ != nullptr; }

  Color progressTintColor() const { return progressTintColor_; }
  void setProgressTintColor(Color color);
  Color trackTintColor() const { return trackTintColor_; }
  void setTrackTintColor(Color color);

  // The lit segment, in the view's bounds; its left edge starts off the left side.
  Rect segmentFrame() const;

 protected:
  void layoutSubviews() override;

 private:
  void tick();

  Color progressTintColor_ = Color::rgb(0.0, 0.48, 1.0);
  Color trackTintColor_ = Color::clear();
  double phase_ = 0;  // 0 ... 1 of a sweep
  std::shared_ptr<View> segment_;
  std::shared_ptr<base::Timer> timer_;
};

}  // namespace ui

#pragma once
// One picture of a post's grid: it reports its touches as states (0 began, 1 moved, 2 ended,
// 3 cancelled) and, when a long-press handler is set, a touch held 0.5 s is cancelled and
// reported as a long press at the point where it began.

#include <functional>
#include <memory>

#include "ui/ImageView.h"

namespace base {
class Timer;
}

class FeedControl : public ui::ImageView {
 public:
  static constexpr double kLongPressTime = 0.5;

  using TouchBlock = std::function<void(FeedControl& control, int state, const ui::TouchSet& touches, const ui::Event* event)>;
  using LongPressBlock = std::function<void(FeedControl& control, ui::Point point)>;

  explicit FeedControl(const ui::Rect& frame = {});
  ~FeedControl() override;

  void setTouchBlock(TouchBlock block) { touchBlock_ = std::move(block); }
  void setLongPressBlock(LongPressBlock block) { longPressBlock_ = std::move(block); }

  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

 private:
  void report(int state, const ui::TouchSet& touches, const ui::Event* event);
  void startTimer();
  void endTimer();
  void timerFire();

  TouchBlock touchBlock_;
  LongPressBlock longPressBlock_;
  ui::Point beganPoint_;
  std::shared_ptr<base::Timer> timer_;
  bool longPressDetected_ = false;
};

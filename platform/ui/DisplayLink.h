#pragma once
// A timer in step with the screen's refresh: calls its target once per refresh (60 a second on
// the process clock) with the refresh's time stamp. The target is held weakly: once it is gone
// the link stops by itself.

#include <functional>
#include <memory>

namespace base {
class RunLoop;
class Timer;
}  // namespace base

namespace ui {

class DisplayLink : public std::enable_shared_from_this<DisplayLink> {
 public:
  static constexpr double kFramesPerSecond = 60;

  // A link that calls `tick` per refresh while `target` lives (the link holds it weakly, as a
  // forwarding proxy would): once it is gone the link invalidates itself without calling.
  static std::shared_ptr<DisplayLink> displayLinkWithTarget(std::weak_ptr<void> target,
                                                            std::function<void(DisplayLink&)> tick);
  // The same for a member operation of the target.
  template <typename T>
  static std::shared_ptr<DisplayLink> displayLinkWithTarget(const std::shared_ptr<T>& target,
                                                            void (T::*tick)(DisplayLink&)) {
    T* raw = target.get();
    return displayLinkWithTarget(std::weak_ptr<void>(target),
                                 [raw, tick](DisplayLink& link) { (raw->*tick)(link); });
  }

  ~DisplayLink();
  DisplayLink(const DisplayLink&) = delete;
  DisplayLink& operator=(const DisplayLink&) = delete;

  // Starts calling on the loop (the main loop when none is given). A second call does nothing.
  void addToRunLoop(base::RunLoop* loop = nullptr);
  // Stops for good.
  void invalidate();
  bool isValid() const { return valid_; }
  // A paused link skips refreshes.
  bool isPaused() const { return paused_; }
  void setPaused(bool paused) { paused_ = paused; }

  // The time (process clock, seconds) of the refresh being called, 0 before the first.
  double timestamp() const { return timestamp_; }
  // The time between two refreshes.
  double duration() const { return 1.0 / kFramesPerSecond; }

 private:
  DisplayLink(std::weak_ptr<void> target, std::function<void(DisplayLink&)> tick)
      : target_(std::move(target)), tick_(std::move(tick)) {}
  void refresh();

  std::weak_ptr<void> target_;
  std::function<void(DisplayLink&)> tick_;
  std::shared_ptr<base::Timer> timer_;
  double timestamp_ = 0;
  bool valid_ = true;
  bool paused_ = false;
};

}  // namespace ui

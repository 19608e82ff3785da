/*
 * A repeating timer with the period duration() drives refresh, which stamps the time and calls
 * tick_. invalidate is final, since valid_ is never set back.
 */
#include "ui/DisplayLink.h"

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Timer.h"

namespace ui {

std::shared_ptr<DisplayLink> DisplayLink::displayLinkWithTarget(std::weak_ptr<void> target,
                                                              std::function<void(DisplayLink&)> tick) {
  return std::shared_ptr<DisplayLink>(new DisplayLink(std::move(target), std::move(tick)));
}

DisplayLink::~DisplayLink() {
  if (timer_) timer_->invalidate();
}

void DisplayLink::addToRunLoop(base::RunLoop* loop) {
  if (!valid_ || timer_) return;
  std::weak_ptr<DisplayLink> weak = weak_from_this();
  timer_ = base::Timer::create(duration(), true, [weak](base::Timer&) {
    if (auto link = weak.lock()) link->refresh();
  });
  timer_->schedule(loop != nullptr ? *loop : base::RunLoop::main());
}

void DisplayLink::invalidate() {
  valid_ = false;
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void DisplayLink::refresh() {
  if (!valid_ || paused_) return;
  timestamp_ = base::now();
  // Locked for the whole call, so the raw pointer captured by the member overload stays valid.
  auto target = target_.lock();
  if (!target) {
    invalidate();
    return;
  }
  // The tick may drop the last other reference to this link.
  auto self = shared_from_this();
  tick_(*this);
}

}  // namespace ui

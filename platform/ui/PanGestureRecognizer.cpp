/*
 * Follows the centroid of the tracked fingers in root coordinates and turns it into a pan's
 * states, translation and velocity. The translation is current_ minus start_, and the velocity
 * comes from the recent entries of samples_; both are converted to a view's coordinates only when
 * asked for. When the set of fingers changes, rebase() shifts the stored points so that the
 * centroid's jump does not count as movement.
 */
#include "ui/PanGestureRecognizer.h"

#include <cmath>

#include "ui/View.h"

namespace ui {

namespace {
constexpr double kVelocityWindow = 0.1;

// Converts both ends and subtracts, so the view's offset cancels out while its scale or rotation
// still counts.
Point vectorInView(Point vector, const View* view) {
  if (view == nullptr) return vector;
  const Point origin = view->convertPointFromView({0, 0}, nullptr);
  const Point end = view->convertPointFromView(vector, nullptr);
  return Point{end.x - origin.x, end.y - origin.y};
}
}  // namespace

Point PanGestureRecognizer::translationInView(const View* view) const {
  return vectorInView(Point{current_.x - start_.x, current_.y - start_.y}, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
  // The root vector whose image in the view is `translation`.
  const Point origin = view != nullptr ? view->convertPointToView({0, 0}, nullptr) : Point{};
  const Point end = view != nullptr ? view->convertPointToView(translation, nullptr) : translation;
  // Moves the start, not the fingers: with current_ at (120, 50), a root translation of (30, 0)
  // puts start_ at (90, 50).
  start_ = Point{current_.x - (end.x - origin.x), current_.y - (end.y - origin.y)};
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
  return vectorInView(velocity_, view);
}

void PanGestureRecognizer::addSample(double time, Point location) {
  // Two samples stay however old they are, so slow movement still has a velocity. With samples at
  // 0, 0.05 and 0.12 seconds the first is dropped and the velocity spans 0.07.
  samples_.push_back({time, location});
  while (samples_.size() > 2 && time - samples_.front().time > kVelocityWindow) samples_.pop_front();
  const Sample& first = samples_.front();
  const double dt = time - first.time;
  // Samples at one and the same time would divide by zero, so the last velocity stays.
  if (dt > 0) {
    velocity_ = Point{(location.x - first.location.x) / dt, (location.y - first.location.y) / dt};
  }
}

void PanGestureRecognizer::rebase(Point before, Point after) {
  start_.x += after.x - before.x;
  start_.y += after.y - before.y;
  for (auto& sample : samples_) {
    sample.location.x += after.x - before.x;
    sample.location.y += after.y - before.y;
  }
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
  if (numberOfTouches() > size_t(maximumNumberOfTouches_)) {
    if (state() == State::Possible) setState(State::Failed);
    return;
  }
  const Point now = centroid();
  // Every tracked finger is new, so this is a fresh start and not a finger joining.
  if (numberOfTouches() == touches.size()) {
    start_ = current_ = now;
    velocity_ = {};
    samples_.clear();
    addSample(event.timestamp(), now);
    return;
  }
  // Must run before current_ is overwritten, as it needs the old centroid.
  rebase(current_, now);
  current_ = now;
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
  current_ = centroid();
  addSample(event.timestamp(), current_);
  if (state() == State::Possible) {
    if (numberOfTouches() < size_t(minimumNumberOfTouches_)) return;
    // start_ is kept, so the translation at Began already holds the distance moved: a move of (6,
    // 8) is 10 points and begins the pan.
    if (std::hypot(current_.x - start_.x, current_.y - start_.y) >= kHysteresis) {
      setState(State::Began);
    }
    return;
  }
  setState(State::Changed);
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
  if (touches.size() < numberOfTouches()) {
    // Some fingers stay: the centroid moves to theirs.
    Point sum;
    size_t count = 0;
    for (const auto& touch : trackedTouches()) {
      // Lifted fingers are still tracked here and must be left out of the new centroid.
      if (std::find(touches.begin(), touches.end(), touch) != touches.end()) continue;
      const Point p = touch->locationInView(nullptr);
      sum.x += p.x;
      sum.y += p.y;
      ++count;
    }
    const Point after{sum.x / double(count), sum.y / double(count)};
    rebase(current_, after);
    current_ = after;
    return;
  }
  current_ = centroid();
  // A finger that rests before it lifts sends no moves, so this later sample at the same place
  // brings the velocity down.
  if (samples_.empty() || event.timestamp() > samples_.back().time) {
    addSample(event.timestamp(), current_);
  }
  setState(state() == State::Possible ? State::Failed : State::Ended);
}

void PanGestureRecognizer::reset() {
  samples_.clear();
  velocity_ = {};
}

}  // namespace ui

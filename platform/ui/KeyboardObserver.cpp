/*
 * Turns the keyboard's frame change notification into a KeyboardTransition and passes it to the
 * registered observers. The shared instance subscribes when defaultManager() is first called, so
 * earlier movements are not reported. Entries whose observer has gone are swept out when another
 * is added or removed.
 */
#include "ui/KeyboardObserver.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/View.h"

namespace ui {

namespace {

// A missing rectangle or a number of the wrong type counts as zero, which gives a frame without
// height that is then taken as not visible.
Rect transitionRect(const base::Json& info, const char* key) {
  const auto it = info.find(key);
  if (it == info.end() || !it->is_object()) return Rect{};
  auto number = [&](const char* name) { return it->contains(name) && (*it)[name].is_number() ? (*it)[name].get<double>() : 0.0; };
  return Rect::make(number("x"), number("y"), number("width"), number("height"));
}

// A keyboard frame shows when it reaches into the screen and has a height.
bool reachesScreen(const Rect& frame) { return frame.height() > 0 && frame.y() < Screen::main().size().height; }

}  // namespace

KeyboardObserver& KeyboardObserver::defaultManager() {
  static KeyboardObserver observer;
  return observer;
}

KeyboardObserver::KeyboardObserver() {
  // The handler may capture this because the instance is a static that stays until the program
  // exits.
  base::NotificationCenter::defaultCenter().addObserver(this, Keyboard::kWillChangeFrameNotification, nullptr,
                                                        [this](const base::Notification& note) { frameWillChange(note); });
}

void KeyboardObserver::addObserver(KeyboardObserverDelegate* observer) {
  std::erase_if(observers_, [](const auto& kept) { return !kept; });
  if (observer && !hasObserver(observer)) observers_.push_back(observer);
}

void KeyboardObserver::removeObserver(KeyboardObserverDelegate* observer) {
  std::erase_if(observers_, [observer](const auto& kept) { return !kept || kept == observer; });
}

bool KeyboardObserver::hasObserver(const KeyboardObserverDelegate* observer) const {
  return observer != nullptr && std::find_if(observers_.begin(), observers_.end(), [observer](const auto& kept) {
           return kept.get() == observer;
         }) != observers_.end();
}

Rect KeyboardObserver::convertRect(const Rect& rect, const View* view) {
  return view ? view->convertRectFromView(rect, nullptr) : rect;
}

void KeyboardObserver::frameWillChange(const base::Notification& notification) {
  KeyboardTransition transition;
  transition.fromFrame = transitionRect(notification.userInfo, "frameBegin");
  transition.toFrame = transitionRect(notification.userInfo, "frameEnd");
  // On a 568-point screen a frame at y 352 is visible and one at y 568 is not. A frame of height
  // 0, as with a hardware keyboard, is not visible even while an input has the focus.
  transition.fromVisible = reachesScreen(transition.fromFrame);
  transition.toVisible = reachesScreen(transition.toFrame);
  if (auto it = notification.userInfo.find("duration"); it != notification.userInfo.end() && it->is_number())
    transition.animationDuration = it->get<double>();
  if (auto it = notification.userInfo.find("curve"); it != notification.userInfo.end() && it->is_number())
    transition.animationCurve = it->get<int>();
  // An observer may remove itself (or another) while it is told.
  const std::vector<KeyboardObserverDelegate*> observers(observers_.begin(), observers_.end());
  // The copied pointer may belong to an observer that an earlier one removed. hasObserver() only
  // compares addresses with the current list, so the pointer is not used before it is found there.
  // Observers added during the round wait for the next movement.
  for (auto* observer : observers)
    if (hasObserver(observer)) observer->keyboardChangedWithTransition(transition);
}

}  // namespace ui

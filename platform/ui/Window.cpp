/*
 * Tracks the live windows of the process and connects them to their root controllers, key status
 * and input. Windows add themselves to one shared registry when constructed and leave it when
 * destroyed; it holds plain pointers and owns none of them. Showing, hiding or replacing a root
 * controller drives that controller's appearance calls in pairs, without animation. Touches and
 * wheel turns search the sorted window list from front to back, and a finger then stays with the
 * window it began in.
 */
#include "ui/Window.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/WindowNotifications.h"
#include "ui/TouchDispatcher.h"
#include "ui/ViewController.h"

namespace ui {

namespace {

// Main thread only, like every view.
struct WindowRegistry {
  std::vector<Window*> windows;
  Window* keyWindow = nullptr;
  unsigned long long nextStackOrder = 1;
  std::map<int, Window*> fingers;
};

WindowRegistry& registry() {
  // The registry is never deleted, so a window destroyed during process exit can still unregister.
  static WindowRegistry* instance = new WindowRegistry;
  return *instance;
}

}  // namespace

Window* View::window() const {
  const View* view = this;
  while (view->superview() != nullptr) view = view->superview();
  // The cast yields nullptr when the topmost view is not a window; called on a window without a
  // superview, this returns the window itself.
  return dynamic_cast<Window*>(const_cast<View*>(view));
}

Window::Window() : Window(Screen::main().bounds()) {}

Window::Window(const Rect& frame) : View(frame) {
  setHidden(true);
  registry().windows.push_back(this);
}

Window::~Window() {
  auto& reg = registry();
  std::erase(reg.windows, this);
  if (reg.keyWindow == this) reg.keyWindow = nullptr;
  // Forgetting the fingers held by this window makes sendTouch drop their later phases instead of
  // following a dangling pointer.
  std::erase_if(reg.fingers, [this](const auto& entry) { return entry.second == this; });
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  if (controller == rootViewController_) return;
  const bool onScreen = !isHidden();
  auto old = std::move(rootViewController_);
  if (old != nullptr) {
    // The old view leaves the tree between the two halves of its disappearance. In a hidden window
    // no appearance calls are made here; makeVisible makes them for the new controller.
    if (onScreen) old->beginAppearanceTransition(false, false);
    if (old->isViewLoaded()) old->view()->removeFromSuperview();
    if (onScreen) old->endAppearanceTransition();
  }
  rootViewController_ = std::move(controller);
  if (rootViewController_ == nullptr) return;
  const auto& view = rootViewController_->view();
  view->setFrame(bounds());
  insertSubview(view, 0);
  if (onScreen) {
    rootViewController_->beginAppearanceTransition(true, false);
    rootViewController_->endAppearanceTransition();
  }
}

void Window::layoutSubviews() {
  if (rootViewController_ != nullptr && rootViewController_->isViewLoaded()) {
    rootViewController_->view()->setFrame(bounds());
  }
}

// Numbers start at 1 and only grow, so a window never shown keeps 0 and sorts behind the shown
// ones of its level.
void Window::bringToFrontOfLevel() { stackOrder_ = registry().nextStackOrder++; }

void Window::makeKeyAndVisible() {
  makeVisible();
  makeKeyWindow();
}

void Window::makeVisible() {
  bringToFrontOfLevel();
  // A window already showing is only restacked: its controller gets no second appearance and
  // nothing is posted.
  if (!isHidden()) return;
  setHidden(false);
  if (rootViewController_ != nullptr) {
    rootViewController_->beginAppearanceTransition(true, false);
    rootViewController_->endAppearanceTransition();
  }
  base::NotificationCenter::defaultCenter().post(kWindowDidBecomeVisibleNotification, this);
}

void Window::makeKeyWindow() { registry().keyWindow = this; }

bool Window::isKeyWindow() const { return registry().keyWindow == this; }

void Window::resignVisible() {
  if (isHidden()) return;
  setHidden(true);
  if (rootViewController_ != nullptr) {
    rootViewController_->beginAppearanceTransition(false, false);
    rootViewController_->endAppearanceTransition();
  }
  base::NotificationCenter::defaultCenter().post(kWindowDidBecomeHiddenNotification, this);
  auto& reg = registry();
  // Checked after the post, so if an observer has already made another window key, that choice
  // stands.
  if (reg.keyWindow != this) return;
  reg.keyWindow = nullptr;
  auto stack = windows();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    // This window is already hidden, so it cannot pick itself. Windows of other levels are passed
    // over, and with no match the key window stays nullptr.
    if (!(*it)->isHidden() && (*it)->windowLevel() == kWindowLevelNormal) {
      reg.keyWindow = *it;
      break;
    }
  }
}

Window* Window::keyWindow() { return registry().keyWindow; }

std::vector<Window*> Window::windows() {
  auto list = registry().windows;
  // Sorts a copy, leaving the registry in creation order; the stable sort keeps that order for
  // ties. A level 0 window with stack order 9 still comes before a level 1000 window with order 2.
  std::stable_sort(list.begin(), list.end(), [](const Window* a, const Window* b) {
    if (a->windowLevel_ != b->windowLevel_) return a->windowLevel_ < b->windowLevel_;
    return a->stackOrder_ < b->stackOrder_;
  });
  return list;
}

Window* Window::windowForTouchAt(Point screenPoint) {
  auto stack = windows();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    Window* window = *it;
    if (window->isHidden()) continue;
    const Point local = window->convertPointFromView(screenPoint, nullptr);
    // A window whose views all decline the point lets the touch through to the next one behind it.
    if (window->hitTest(local, nullptr) != nullptr) return window;
  }
  return nullptr;
}

TouchDispatcher& Window::touchDispatcher() {
  if (dispatcher_ == nullptr) {
    // The dispatcher must not keep its own window alive: a non-owning handle.
    dispatcher_ = std::make_unique<TouchDispatcher>(std::shared_ptr<View>(std::shared_ptr<View>(), this));
  }
  return *dispatcher_;
}

void Window::sendTouch(int finger, Point screenPoint, TouchPhase phase) {
  auto& fingers = registry().fingers;
  Window* window = nullptr;
  if (phase == TouchPhase::Began) {
    window = windowForTouchAt(screenPoint);
    if (window == nullptr) return;
    fingers[finger] = window;
  } else {
    auto found = fingers.find(finger);
    if (found == fingers.end()) return;
    window = found->second;
    // The entry goes before delivery, so the map no longer lists the finger while the touch is
    // handled; the local pointer still names the target.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) fingers.erase(found);
  }
  if (phase == TouchPhase::Cancelled) {
    window->touchDispatcher().touchCancel(finger);
  } else {
    window->touchDispatcher().send({{finger, screenPoint, phase}});
  }
}

bool Window::sendWheel(Point screenPoint, double dx, double dy) {
  Window* window = windowForTouchAt(screenPoint);
  if (window == nullptr) return false;
  // Screen to window coordinates: with the frame at (100, 50) and bounds at the origin, (130, 70)
  // becomes (30, 20).
  const Point local{screenPoint.x - window->frame().x() + window->bounds().x(),
                    screenPoint.y - window->frame().y() + window->bounds().y()};
  for (View* view = window->hitTest(local, nullptr); view != nullptr; view = view->superview()) {
    // Climbs from the view hit, passing scroll views with scrolling disabled. The first enabled
    // one takes the whole turn; those outside it get nothing.
    if (auto* scroll = dynamic_cast<ScrollView*>(view); scroll && scroll->isScrollEnabled()) {
      scroll->scrollByWheel(dx, dy);
      return true;
    }
  }
  return false;
}

}  // namespace ui

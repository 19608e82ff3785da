/*
 * Manages a stack of child view controllers, showing the last one below a bar with its title.
 * Pushes, pops and whole-stack replacements first complete a running transition, then change the
 * list of children and hand the old and new top to transition(). That places the views, begins the
 * appearance calls and stores the closing work in pendingFinish_, which finishTransitionNow() runs
 * once, either immediately or when the animation ends. So the stack already has its new form while
 * the old top may still be sliding away with its parent set.
 */
#include "ui/NavigationController.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "ui/Label.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/TabBarController.h"
#include "ui/View.h"

namespace ui {

namespace {

constexpr auto kNavigationFill = AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight;
// How far the controller underneath moves while the top one slides over it.
constexpr double kNavigationUnderneathShift = 0.3;

bool navigationStackContains(const std::vector<std::shared_ptr<ViewController>>& list, const ViewController* c) {
  return std::any_of(list.begin(), list.end(), [c](const auto& e) { return e.get() == c; });
}

}  // namespace

NavigationController::NavigationController() = default;

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
  if (root != nullptr) {
    addChildViewController(root);
    root->didMoveToParentViewController(this);
  }
}

NavigationController::~NavigationController() = default;

ViewController* NavigationController::topViewController() const {
  const auto& list = childViewControllers();
  return list.empty() ? nullptr : list.back().get();
}

ViewController* NavigationController::visibleViewController() const {
  if (ViewController* presented = presentedViewController()) return presented;
  return topViewController();
}

void NavigationController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->addGestureRecognizer(interactivePopGestureRecognizer());
  // Called for its side effect: it creates navigationBar_ and titleLabel_, which the lines below
  // and updateBars() use.
  navigationBar();
  view()->addSubview(navigationBar_);
  navigationBar_->setHidden(navigationBarHidden_);
  if (ViewController* top = topViewController()) {
    const auto& topView = top->view();
    topView->setFrame(contentFrame());
    topView->setAutoresizingMask(kNavigationFill);
    view()->insertSubviewBelow(topView, navigationBar_.get());
  }
  updateBars();
}

void NavigationController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  updateBars();
}

void NavigationController::viewDidLayoutSubviews() {
  ViewController::viewDidLayoutSubviews();
  if (navigationBar_ != nullptr) {
    navigationBar_->setFrame(Rect::make(0, 0, view()->bounds().size.width, kNavigationBarHeight));
  }
  // While a transition runs, its animation sets the frames of both views; placing the top here
  // would interfere with the slide.
  if (!isTransitioning()) {
    if (ViewController* top = topViewController()) {
      if (top->isViewLoaded()) top->view()->setFrame(contentFrame());
    }
  }
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const {
  const auto& list = childViewControllers();
  if (list.empty()) return {};
  return {list.back()};
}

Rect NavigationController::contentFrame() const {
  Rect bounds = const_cast<NavigationController*>(this)->view()->bounds();
  if (navigationBarHidden_) return bounds;
  return Rect::make(0, kNavigationBarHeight, bounds.size.width,
                    std::max(0.0, bounds.size.height - kNavigationBarHeight));
}

const std::shared_ptr<View>& NavigationController::navigationBar() {
  if (navigationBar_ == nullptr) {
    navigationBar_ = std::make_shared<View>(Rect::make(0, 0, 320, kNavigationBarHeight));
    navigationBar_->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
    navigationBar_->setBackgroundColor(Color::rgb(0.97, 0.97, 0.97));
    titleLabel_ = std::make_shared<Label>(Rect::make(50, 20, 220, 44));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
    navigationBar_->addSubview(titleLabel_);
  }
  return navigationBar_;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  if (hidden == navigationBarHidden_) return;
  navigationBarHidden_ = hidden;
  if (!isViewLoaded()) return;
  navigationBar_->setHidden(hidden);
  if (ViewController* top = topViewController()) {
    if (top->isViewLoaded() && !isTransitioning()) {
      const Rect frame = contentFrame();
      const auto& topView = top->view();
      if (animated) {
        View::animate(0.2, [&] { topView->setFrame(frame); });
      } else {
        topView->setFrame(frame);
      }
    }
  }
}

void NavigationController::updateBars() {
  ViewController* top = topViewController();
  if (titleLabel_ != nullptr) titleLabel_->setText(top != nullptr ? top->title() : std::string());
  TabBarController* tabs = tabBarController();
  if (tabs == nullptr || tabs->selectedViewController() != this) return;
  const auto& list = childViewControllers();
  // One flagged controller anywhere in a stack of two or more hides the tab bar: in A, B, C with
  // only B flagged it stays hidden under C and returns after a pop to A. A lone root does not hide
  // it.
  const bool hide = list.size() > 1 && std::any_of(list.begin(), list.end(), [](const auto& c) {
                      return c->hidesBottomBarWhenPushed();
                    });
  tabs->setTabBarHidden(hide);
}

// ---- Changing the stack ----

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller,
                                              bool animated) {
  if (controller == nullptr) return;
  if (controller->parentViewController() != nullptr || navigationStackContains(stack(), controller.get())) {
    base::log::warn("ui: pushing a controller that is already in a stack");
    return;
  }
  // Hooks and delegate calls made here may change the stack, so the old top is read only
  // afterwards.
  finishTransitionNow();
  std::shared_ptr<ViewController> from = stack().empty() ? nullptr : stack().back();
  addChildViewController(controller);
  // The old top stays in the stack below, so it is not told to leave; the new one gets
  // didMoveToParentViewController() when the transition finishes.
  transition(from, controller, animated, true, false, true);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
  finishTransitionNow();
  if (stack().size() < 2) return nullptr;
  auto popped = popTo(stack().size() - 2, animated);
  return popped.empty() ? nullptr : popped.front();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(
    bool animated) {
  finishTransitionNow();
  if (stack().size() < 2) return {};
  return popTo(0, animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const ViewController* controller, bool animated) {
  finishTransitionNow();
  auto& list = stack();
  auto found = std::find_if(list.begin(), list.end(),
                            [controller](const auto& c) { return c.get() == controller; });
  if (found == list.end() || found + 1 == list.end()) return {};
  return popTo(static_cast<size_t>(found - list.begin()), animated);
}

// Keeps the controllers up to index and removes the rest; the callers make sure index is below the
// last position. In A, B, C, D with index 1, C leaves at once, D leaves through the transition to
// B, and the result is C, D.
std::vector<std::shared_ptr<ViewController>> NavigationController::popTo(size_t index,
                                                                         bool animated) {
  auto keep = weak_from_this().lock();
  auto& list = stack();
  std::vector<std::shared_ptr<ViewController>> popped(list.begin() + index + 1, list.end());
  auto from = list.back();
  auto to = list[index];
  // Shortened before the hooks run, so topViewController() and updateBars() already see the new
  // top.
  list.resize(index + 1);
  // The ones between were covered: they leave without showing.
  for (const auto& c : popped) {
    if (c == from) continue;
    c->willMoveToParentViewController(nullptr);
    c->parent_ = nullptr;
    c->didMoveToParentViewController(nullptr);
  }
  from->willMoveToParentViewController(nullptr);
  transition(from, to, animated, false, true, false);
  return popped;
}

// Removes a controller without appearance calls or animation, for those that were covered by the
// top. parent_ is cleared before the last hook, which then sees no parent.
void NavigationController::dropQuietly(const std::shared_ptr<ViewController>& controller) {
  controller->willMoveToParentViewController(nullptr);
  if (controller->isViewLoaded()) controller->view()->removeFromSuperview();
  controller->parent_ = nullptr;
  controller->didMoveToParentViewController(nullptr);
}

void NavigationController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
  auto keep = weak_from_this().lock();
  finishTransitionNow();
  std::erase(controllers, nullptr);
  // A copy, because stack() is overwritten below while the old list is still needed to tell
  // arrivals from those that stay.
  auto old = stack();
  std::shared_ptr<ViewController> from = old.empty() ? nullptr : old.back();
  std::shared_ptr<ViewController> to = controllers.empty() ? nullptr : controllers.back();
  for (const auto& c : old) {
    // The old top is held back even when it leaves, because its view may be showing and has to go
    // through transition().
    if (c != from && !navigationStackContains(controllers, c.get())) dropQuietly(c);
  }
  const bool fromLeaves = from != nullptr && !navigationStackContains(controllers, from.get());
  if (fromLeaves) from->willMoveToParentViewController(nullptr);
  stack() = controllers;
  for (const auto& c : controllers) {
    if (navigationStackContains(old, c.get())) continue;
    if (c->parent_ != nullptr && c->parent_ != this) c->removeFromParentViewController();
    c->parent_ = this;
    c->willMoveToParentViewController(this);
    // The new top gets this call from transition() once it has arrived.
    if (c != to) c->didMoveToParentViewController(this);
  }
  if (from == to) {
    updateBars();
    return;
  }
  if (to == nullptr) {
    // An empty stack: the old top just goes.
    transition(from, nullptr, false, false, fromLeaves, false);
    return;
  }
  // A new top that was not in the old stack slides in like a push; one that was comes back like a
  // pop. Going from A, B to A, C moves forward and drops B; going from A, B to A moves back.
  transition(from, to, animated, !navigationStackContains(old, to.get()), fromLeaves, !navigationStackContains(old, to.get()));
}

// forward picks the slide direction, fromLeaves clears the old top's parent at the end, and
// toArrives tells the new top it has moved in. Either controller may be null, which rules out
// animation.
void NavigationController::transition(std::shared_ptr<ViewController> from,
                                      std::shared_ptr<ViewController> to, bool animated,
                                      bool forward, bool fromLeaves, bool toArrives) {
  // The appearance hooks run from here may let go of this stack (a screen that dismisses the
  // stack it is shown in): it stays alive until the transition is told.
  auto keep = weak_from_this().lock();
  const bool loaded = isViewLoaded();
  const bool onScreen = isVisible() || isAppearing();
  animated = animated && onScreen && from != nullptr && to != nullptr;
  const Rect content = loaded ? contentFrame() : Rect{};
  const double width = content.size.width;
  auto offset = [&](double dx) { return Rect::make(content.origin.x + dx, content.origin.y,
                                                   content.size.width, content.size.height); };
  if (loaded && to != nullptr) {
    const auto& toView = to->view();
    toView->setAutoresizingMask(kNavigationFill);
    // With a width of 320, a push starts the new view at x = 320 and a pop starts the returning
    // one at x = -96.
    toView->setFrame(animated ? offset(forward ? width : -width * kNavigationUnderneathShift) : content);
    // Going back, the new view is put beneath the old one, which then slides off it; otherwise it
    // goes above the old one, just under the bar.
    if (forward || from == nullptr || !from->isViewLoaded()) {
      view()->insertSubviewBelow(toView, navigationBar_.get());
    } else {
      view()->insertSubviewBelow(toView, from->view().get());
    }
  }
  if (onScreen) {
    // Each begin here is matched by an end in pendingFinish_, which uses the same onScreen value
    // even if the stack has left the screen meanwhile.
    if (from != nullptr) from->beginAppearanceTransition(false, animated);
    if (to != nullptr) to->beginAppearanceTransition(true, animated);
  }
  auto delegate = delegate_.lock();
  if (delegate != nullptr && to != nullptr) delegate->willShowViewController(*this, *to, animated);
  updateBars();

  const auto serial = ++transitionSerial_;
  // The closure shares ownership of both controllers, so a popped one lives until its closing
  // calls are made.
  pendingFinish_ = [this, from, to, onScreen, animated, fromLeaves, toArrives] {
    if (from != nullptr && from->isViewLoaded() && from->view()->superview() == view().get()) {
      from->view()->removeFromSuperview();
    }
    if (from != nullptr && onScreen) from->endAppearanceTransition();
    if (to != nullptr && onScreen) to->endAppearanceTransition();
    if (fromLeaves && from != nullptr) {
      from->parent_ = nullptr;
      from->didMoveToParentViewController(nullptr);
    }
    if (toArrives && to != nullptr) to->didMoveToParentViewController(this);
    auto delegate = delegate_.lock();
    if (delegate != nullptr && to != nullptr) delegate->didShowViewController(*this, *to, animated);
  };
  if (!animated) {
    finishTransitionNow();
    return;
  }
  auto fromView = from->view();
  auto toView = to->view();
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  View::animate(
      kTransitionDuration, 0, ViewAnimationOptions::CurveEaseInOut,
      [&] {
        fromView->setFrame(offset(forward ? -width * kNavigationUnderneathShift : width));
        toView->setFrame(content);
      },
      [weakSelf, this, serial](bool) {
        // An animation may report its end after another push or pop has already finished this
        // transition. Its serial is then out of date, say 1 against 2, and it must not finish the
        // newer one. The weak pointer is tested first, because transitionSerial_ can be read only
        // while this object exists.
        if (weakSelf.lock() == nullptr || serial != transitionSerial_) return;
        finishTransitionNow();
      });
}

void NavigationController::finishTransitionNow() {
  if (pendingFinish_ == nullptr) return;
  auto keep = weak_from_this().lock();
  // Moved out before the call, so a hook that pushes or pops does not run the same finish twice,
  // and can store its own without having it erased afterwards.
  auto finish = std::move(pendingFinish_);
  pendingFinish_ = nullptr;
  finish();
}

// ---- Back swipe ----

const std::shared_ptr<PanGestureRecognizer>& NavigationController::interactivePopGestureRecognizer() {
  if (popRecognizer_ == nullptr) {
    popRecognizer_ = std::make_shared<PanGestureRecognizer>();
    popRecognizer_->setDelegate(this);
    popRecognizer_->addTarget(this, "pop", [this](GestureRecognizer& recognizer) {
      if (recognizer.state() == GestureRecognizerState::Ended) handleBackSwipe();
    });
  }
  return popRecognizer_;
}

bool NavigationController::gestureRecognizerShouldReceiveTouch(GestureRecognizer&,
                                                               const Touch& touch) {
  // A lone root has nothing to go back to, and a second swipe must not disturb a running
  // transition.
  if (stack().size() < 2 || isTransitioning() || !isViewLoaded()) return false;
  return touch.locationInView(view().get()).x <= kBackSwipeEdgeWidth;
}

bool NavigationController::goBack() {
  if (stack().size() < 2 || isTransitioning()) return false;
  // The top may leave the stack while it goes back.
  std::shared_ptr<ViewController> top = stack().back();
  // The top decides how to go back; the true returned below only says it was asked.
  top->navigateBack();
  return true;
}

void NavigationController::handleBackSwipe() {
  if (stack().size() < 2 || !isViewLoaded()) return;
  const Point moved = popRecognizer_->translationInView(view().get());
  const Point speed = popRecognizer_->velocityInView(view().get());
  const bool far = moved.x > view()->bounds().size.width / 3;
  const bool quick = speed.x > 300;
  // In a view 375 wide, a slow swipe must pass 125 points, while one faster than 300 may be
  // shorter. A move of (130, 20) pops, and (60, -80) does not at any speed, being more vertical
  // than horizontal.
  if (moved.x > std::abs(moved.y) && (far || quick)) popViewController(true);
}

}  // namespace ui

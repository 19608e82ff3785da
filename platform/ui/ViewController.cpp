/*
 * Gives a screen's controller its view, its place among other controllers and its appearance
 * callbacks. The view is built on the first call of view(), and a parent holds its children
 * strongly while they point back with raw pointers that the destructor clears. Modal presentation
 * links are kept on the topmost ancestor, so a call on a nested child acts for its whole tree.
 * Both presenting and dismissing begin the appearance transitions of the two sides, move the view,
 * then end those transitions in a shared finishing step. Each begin is forwarded to the children
 * on screen, and the matching end goes to that same list.
 */
#include "ui/ViewController.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <typeinfo>
#include <unordered_set>

#include "base/Log.h"
#include "base/RunLoop.h"
#include "ui/Keyboard.h"
#include "ui/LiveCounts.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {

// The view a controller makes by default: it tells its controller around each layout.
class ControllerView : public View {
 public:
  ControllerView(ViewController* owner, const Rect& frame) : View(frame), owner_(owner) {}
  void clearOwner() { owner_ = nullptr; }

 protected:
  // The owner hears of the layout before and after the base step. It is tested again for the
  // second call because the first callback may replace the controller's view, and that clears
  // owner_.
  void layoutSubviews() override {
    if (owner_ != nullptr) owner_->viewWillLayoutSubviews();
    View::layoutSubviews();
    if (owner_ != nullptr) owner_->viewDidLayoutSubviews();
  }

 private:
  ViewController* owner_ = nullptr;
};

// A superview may keep the view longer than the controller lives, so the raw back pointer is cut
// here. Null and views of other classes fall through the cast untouched.
void releaseView(const std::shared_ptr<View>& view) {
  if (auto* own = dynamic_cast<ControllerView*>(view.get())) own->clearOwner();
}

// Every controller alive, for liveViewControllerCount and its report by kind.
std::mutex& liveMutex() {
  static std::mutex mutex;
  return mutex;
}
std::unordered_set<ViewController*>& liveControllers() {
  // Allocated once and not deleted, so a controller destroyed during process exit can still erase
  // itself from the set.
  static auto* live = new std::unordered_set<ViewController*>;
  return *live;
}

}  // namespace

size_t liveViewControllerCount() {
  const std::lock_guard lock(liveMutex());
  return liveControllers().size();
}

// A snapshot of raw pointers that owns nothing. The lock ends with the return, so an entry stays
// valid only while something else keeps that controller alive.
std::vector<ViewController*> liveViewControllers() {
  const std::lock_guard lock(liveMutex());
  return {liveControllers().begin(), liveControllers().end()};
}

std::map<std::string, size_t> liveViewControllersByKind() {
  const std::lock_guard lock(liveMutex());
  std::map<std::string, size_t> kinds;
  for (const ViewController* controller : liveControllers()) {
    // typeid on the dereferenced pointer gives the dynamic class, so subclasses are counted apart.
    // If demangling fails, the raw name becomes the key.
    const char* mangled = typeid(*controller).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    ++kinds[status == 0 && readable != nullptr ? readable : mangled];
    // The demangler allocates its result with malloc. The map key has already copied the text, and
    // free accepts null after a failure.
    std::free(readable);
  }
  return kinds;
}

ViewController::ViewController() {
  const std::lock_guard lock(liveMutex());
  liveControllers().insert(this);
}

ViewController::~ViewController() {
  {
    // The lock covers only the erase. The mutex is not recursive, so the keyboard and view work
    // below must run without it.
    const std::lock_guard lock(liveMutex());
    liveControllers().erase(this);
  }
  // Typing never reaches a field of a screen that has ended, wherever its view still is.
  if (view_ != nullptr) Keyboard::shared().dropInputsInside(*view_);
  releaseView(view_);
  // Children and a presented controller may have other owners and outlive this one, so their raw
  // pointers back here are cleared.
  for (const auto& child : children_) child->parent_ = nullptr;
  if (presented_ != nullptr) presented_->presenting_ = nullptr;
}

// Loads on first use. An override of loadView that sets no view gets the default one. While
// loading, the flag makes a nested call return the still empty pointer instead of recursing; it is
// reset before viewDidLoad, which can use view() normally.
const std::shared_ptr<View>& ViewController::view() {
  if (view_ == nullptr && !loadingView_) {
    loadingView_ = true;
    loadView();
    if (view_ == nullptr) ViewController::loadView();
    loadingView_ = false;
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  // Setting the same view again must stop here, or releaseView would cut the link between the view
  // and its controller.
  if (view == view_) return;
  releaseView(view_);
  view_ = std::move(view);
}

void ViewController::loadView() {
  setView(std::make_shared<ControllerView>(this, Screen::main().bounds()));
}

void ViewController::setTitle(std::string title) { title_ = std::move(title); }

void ViewController::navigateBack() {
  if (NavigationController* navigation = navigationController()) navigation->popViewController(true);
}

// ---- Relations ----

NavigationController* ViewController::navigationController() const {
  // The search starts at the parent, so a navigation controller asking for its own gets an
  // enclosing one or null, not itself.
  for (const ViewController* c = parent_; c != nullptr; c = c->parent_) {
    if (auto* nav = dynamic_cast<const NavigationController*>(c)) {
      return const_cast<NavigationController*>(nav);
    }
  }
  return nullptr;
}

TabBarController* ViewController::tabBarController() const {
  for (const ViewController* c = parent_; c != nullptr; c = c->parent_) {
    if (auto* tabs = dynamic_cast<const TabBarController*>(c)) {
      return const_cast<TabBarController*>(tabs);
    }
  }
  return nullptr;
}

ViewController* ViewController::presentingViewController() const {
  // Starts at this controller and climbs, because the link sits on the root of the presented tree.
  // A page inside a presented navigation controller thus finds the presenter too.
  for (const ViewController* c = this; c != nullptr; c = c->parent_) {
    if (c->presenting_ != nullptr) return c->presenting_;
  }
  return nullptr;
}

ViewController* ViewController::presentedViewController() const {
  for (const ViewController* c = this; c != nullptr; c = c->parent_) {
    if (c->presented_ != nullptr) return c->presented_.get();
  }
  return nullptr;
}

ViewController* ViewController::rootAncestor() {
  ViewController* c = this;
  while (c->parent_ != nullptr) c = c->parent_;
  return c;
}

// ---- Children ----

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
  if (child == nullptr || child.get() == this) return;
  if (child->parent_ == this) return;
  // Leaving the old parent first keeps a controller in one children list at a time.
  if (child->parent_ != nullptr) child->removeFromParentViewController();
  child->parent_ = this;
  children_.push_back(child);
  // The link is already made when this hook runs, so the child sees its new parent. Only the
  // "will" hook is sent from here.
  child->willMoveToParentViewController(this);
}

void ViewController::removeFromParentViewController() {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  auto found = std::find_if(siblings.begin(), siblings.end(),
                            [this](const auto& c) { return c.get() == this; });
  // The parent's list may hold the last strong reference. This copy keeps the controller alive
  // until the hook below has returned.
  std::shared_ptr<ViewController> keep;
  if (found != siblings.end()) {
    keep = *found;
    siblings.erase(found);
  }
  parent_ = nullptr;
  didMoveToParentViewController(nullptr);
}

// ---- Appearance ----

std::vector<std::shared_ptr<ViewController>> ViewController::childrenForAppearance() const {
  std::vector<std::shared_ptr<ViewController>> on;
  if (view_ == nullptr) return on;
  for (const auto& child : children_) {
    // Reads view_ directly so that asking does not load a view. Children whose view is outside
    // this view's tree, such as an unselected page, get no appearance calls.
    if (child->isViewLoaded() && child->view_->isDescendantOfView(view_.get())) on.push_back(child);
  }
  return on;
}

// Repeating a begin in the current direction does nothing, but a transition may be reversed
// midway: Appearing can go straight to Disappearing, and the next end then reports
// viewDidDisappear only.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  if (appearing) {
    if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
    loadViewIfNeeded();
    appearance_ = Appearance::Appearing;
  } else {
    if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared) return;
    appearance_ = Appearance::Disappearing;
  }
  appearanceAnimated_ = animated;
  if (appearing) {
    viewWillAppear(animated);
  } else {
    // A screen that leaves (popped, covered, dismissed, its tab left) takes its inputs' typing
    // with it: they resign, unasked, while the screen still hears the keyboard go.
    if (view_ != nullptr) Keyboard::shared().endEditing(*view_, true);
    viewWillDisappear(animated);
  }
  // Taken after the "will" hook, so children that the hook puts on screen are included. The list
  // is stored because the tree may have changed by the time the transition ends.
  forwardedChildren_ = childrenForAppearance();
  for (const auto& child : forwardedChildren_) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
  // Moved to a local first, since the hooks below may begin a new transition that fills the member
  // again.
  auto children = std::move(forwardedChildren_);
  forwardedChildren_.clear();
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(appearanceAnimated_);
    if (view_ != nullptr) Keyboard::shared().focusInputWaitingIn(*view_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(appearanceAnimated_);
  } else {
    // No transition is under way, so an unmatched end runs no hook.
    return;
  }
  for (const auto& child : children) child->endAppearanceTransition();
}

// ---- Presentation ----

void ViewController::presentViewController(std::shared_ptr<ViewController> controller,
                                           bool animated, std::function<void()> completion) {
  if (controller == nullptr) return;
  ViewController* presenter = rootAncestor();
  // Each root presents one controller at a time. A presented controller is a root itself and may
  // present the next, which forms a chain.
  if (presenter->presented_ != nullptr) {
    base::log::warn("ui: a controller that already presents one cannot present another");
    return;
  }
  if (controller->presenting_ != nullptr || controller->parent_ != nullptr) {
    base::log::warn("ui: a controller that is already shown cannot be presented");
    return;
  }
  Window* window = presenter->isViewLoaded() ? presenter->view_->window() : nullptr;
  if (window == nullptr) window = Window::keyWindow();
  if (window == nullptr) {
    base::log::warn("ui: nothing to present on: the presenting controller is in no window");
    return;
  }
  // Holds a strong reference to the presenter until the finishing step has run, as the lambda
  // otherwise uses a raw pointer.
  auto self = presenter->weak_from_this().lock();
  // Both links are set before view() is called, so code that runs while the view loads can already
  // find its presenter.
  presenter->presented_ = controller;
  controller->presenting_ = presenter;

  const auto& view = controller->view();
  const Rect bounds = window->bounds();
  // Captured once for the finishing step too, so begins and ends stay paired even if the window is
  // hidden or shown in between.
  const bool onScreen = !window->isHidden();
  // An animated view starts just below the window. In a 400 by 800 window it begins at y 800 with
  // full size and slides up to the bounds.
  view->setFrame(animated ? Rect::make(0, bounds.size.height, bounds.size.width, bounds.size.height)
                          : bounds);
  window->addSubview(view);
  if (onScreen) {
    presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
  }
  auto finish = [self, presenter, controller, onScreen, completion = std::move(completion)] {
    if (onScreen) {
      presenter->endAppearanceTransition();
      controller->endAppearanceTransition();
    }
    if (completion) completion();
  };
  if (animated) {
    // The finished flag is ignored: an interrupted animation must still end both transitions and
    // run the completion.
    View::animate(kTransitionDuration, 0, ViewAnimationOptions::CurveEaseInOut,
                  [&] { view->setFrame(bounds); }, [finish](bool) { finish(); });
  } else {
    finish();
  }
}

// What this tree presents goes first; otherwise the tree itself is dismissed by its presenter. If
// A presents B and B presents C, a call on B or C removes C, while a call on A removes both B and
// C.
void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
  ViewController* root = rootAncestor();
  if (root->presented_ != nullptr) {
    root->dismissPresented(animated, std::move(completion));
  } else if (root->presenting_ != nullptr) {
    root->presenting_->dismissPresented(animated, std::move(completion));
  } else if (completion) {
    // Nothing to dismiss: the caller's work goes on all the same.
    base::RunLoop::main().post(std::move(completion));
  }
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
  std::vector<std::shared_ptr<ViewController>> chain;
  // Collects strong references from the nearest to the topmost, B then C in that example. The loop
  // below clears the links that kept them alive.
  for (auto c = presented_; c != nullptr; c = c->presented_) chain.push_back(c);
  if (chain.empty()) {
    if (completion) base::RunLoop::main().post(std::move(completion));
    return;
  }
  auto top = chain.back();
  for (const auto& c : chain) {
    c->presenting_ = nullptr;
    c->presented_ = nullptr;
    // Those under the top one are covered: they leave without showing.
    if (c != top && c->isViewLoaded()) c->view_->removeFromSuperview();
  }
  // Cleared before the transitions begin, so hooks called from here on see nothing presented.
  presented_ = nullptr;

  Window* window = top->isViewLoaded() ? top->view_->window() : nullptr;
  // With no visible window there are no appearance calls and no slide; the view is just removed.
  // The animated branch relies on this to use window without another null test.
  const bool onScreen = window != nullptr && !window->isHidden();
  if (onScreen) {
    top->beginAppearanceTransition(false, animated);
    beginAppearanceTransition(true, animated);
  }
  auto self = weak_from_this().lock();
  auto finish = [self, this, top, onScreen, completion = std::move(completion)] {
    // The view stays in the window during the slide and leaves before viewDidDisappear is sent.
    if (top->isViewLoaded()) top->view_->removeFromSuperview();
    if (onScreen) {
      top->endAppearanceTransition();
      endAppearanceTransition();
    }
    if (completion) completion();
  };
  if (animated && onScreen) {
    const Rect bounds = window->bounds();
    auto view = top->view_;
    View::animate(kTransitionDuration, 0, ViewAnimationOptions::CurveEaseInOut,
                  [&] {
                    view->setFrame(Rect::make(0, bounds.size.height, bounds.size.width,
                                              bounds.size.height));
                  },
                  [finish](bool) { finish(); });
  } else {
    finish();
  }
}

// Keys are compared as addresses, not by what they point to, so a caller must pass the same
// pointer to both methods.
std::shared_ptr<void> ViewController::associatedValue(const void* key) const {
  auto found = associatedValues_.find(key);
  return found == associatedValues_.end() ? nullptr : found->second;
}

void ViewController::setAssociatedValue(const void* key, std::shared_ptr<void> value) {
  if (value) {
    associatedValues_[key] = std::move(value);
  } else {
    // Storing null removes the entry, so the map holds no empty values.
    associatedValues_.erase(key);
  }
}

}  // namespace ui

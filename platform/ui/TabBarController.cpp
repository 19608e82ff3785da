/*
 * Keeps one child controller per tab and puts the selected child's view beneath a bar of buttons.
 * Taps, index changes and new tab lists lead to showSelected, which marks the buttons, swaps the
 * views and pairs the appearance calls. selectedIndex_ must be written before showSelected runs,
 * and the controller shown until then is passed along so that its view can be taken away. Until
 * the view loads only the index is kept; viewDidLoad then builds the bar and shows the selection.
 */
#include "ui/TabBarController.h"

#include <algorithm>

#include "ui/Button.h"
#include "ui/View.h"

namespace ui {

namespace {
constexpr auto kFill = AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight;
}

TabBarController::TabBarController() = default;
TabBarController::~TabBarController() = default;

ViewController* TabBarController::selectedViewController() const {
  const auto& list = childViewControllers();
  if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int64_t>(list.size())) return nullptr;
  return list[static_cast<size_t>(selectedIndex_)].get();
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
  // Nulls must go first: previous is null when nothing was selected, and a null entry would then
  // match it in the search below.
  std::erase(controllers, nullptr);
  ViewController* previous = selectedViewController();
  const bool onScreen = isVisible() || isAppearing();
  // A copy, because the loop removes children from the list it walks.
  auto old = childViewControllers();
  for (const auto& c : old) {
    if (std::find(controllers.begin(), controllers.end(), c) != controllers.end()) continue;
    c->willMoveToParentViewController(nullptr);
    // A selected child that is dropped gets its whole disappearance here, around the removal of
    // its view. That is why showSelected is later given null for it.
    if (c.get() == previous && onScreen) c->beginAppearanceTransition(false, false);
    if (c->isViewLoaded()) c->view()->removeFromSuperview();
    if (c.get() == previous && onScreen) c->endAppearanceTransition();
    c->removeFromParentViewController();
  }
  for (const auto& c : controllers) {
    if (c->parentViewController() == this) continue;
    addChildViewController(c);
    c->didMoveToParentViewController(this);
  }
  // Takes over the caller's order, on which the tab indexes and button tags rest.
  children_ = controllers;
  auto kept = std::find_if(controllers.begin(), controllers.end(),
                           [previous](const auto& c) { return c.get() == previous; });
  const bool previousStays = kept != controllers.end();
  // When tabs A, B, C with B selected become C, B, the index turns from 1 to 1; with B, C it
  // becomes 0, and without B the first tab is taken.
  selectedIndex_ = controllers.empty() ? -1
                   : previousStays     ? kept - controllers.begin()
                                       : 0;
  if (isViewLoaded()) rebuildBarButtons();
  showSelected(previousStays ? previous : nullptr);
}

void TabBarController::setSelectedIndex(int64_t index) {
  const auto& list = childViewControllers();
  if (index < 0 || index >= static_cast<int64_t>(list.size()) || index == selectedIndex_) return;
  ViewController* previous = selectedViewController();
  selectedIndex_ = index;
  showSelected(previous);
}

void TabBarController::setSelectedViewController(const ViewController* controller) {
  const auto& list = childViewControllers();
  auto found = std::find_if(list.begin(), list.end(),
                            [controller](const auto& c) { return c.get() == controller; });
  if (found != list.end()) setSelectedIndex(found - list.begin());
}

void TabBarController::showSelected(ViewController* from) {
  ViewController* to = selectedViewController();
  if (isViewLoaded() && tabBar_ != nullptr) {
    for (const auto& button : tabBar_->subviews()) {
      if (auto* b = dynamic_cast<Button*>(button.get())) b->setSelected(b->tag() == selectedIndex_);
    }
  }
  // The buttons above are marked even when the same controller stays, since its index may have
  // changed.
  if (from == to || !isViewLoaded()) return;
  const bool onScreen = isVisible() || isAppearing();
  if (to != nullptr) {
    const auto& toView = to->view();
    toView->setFrame(view()->bounds());
    toView->setAutoresizingMask(kFill);
    // An app may have taken the bar out of this view; the child then goes to the back instead.
    if (tabBar_ != nullptr && tabBar_->superview() == view().get()) {
      view()->insertSubviewBelow(toView, tabBar_.get());
    } else {
      view()->insertSubview(toView, 0);
    }
  }
  if (onScreen) {
    if (from != nullptr) from->beginAppearanceTransition(false, false);
    if (to != nullptr) to->beginAppearanceTransition(true, false);
  }
  if (from != nullptr && from->isViewLoaded() && from->view()->superview() == view().get()) {
    from->view()->removeFromSuperview();
  }
  if (onScreen) {
    if (from != nullptr) from->endAppearanceTransition();
    if (to != nullptr) to->endAppearanceTransition();
  }
}

void TabBarController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->addSubview(tabBar());
  rebuildBarButtons();
  showSelected(nullptr);
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearance() const {
  const auto& list = childViewControllers();
  if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int64_t>(list.size())) return {};
  return {list[static_cast<size_t>(selectedIndex_)]};
}

// ---- The bar ----

const std::shared_ptr<View>& TabBarController::tabBar() {
  if (tabBar_ == nullptr) {
    const Rect bounds = view()->bounds();
    tabBar_ = std::make_shared<View>(Rect::make(0, bounds.size.height - kTabBarHeight,
                                                bounds.size.width, kTabBarHeight));
    tabBar_->setAutoresizingMask(AutoresizingMask::FlexibleWidth |
                                 AutoresizingMask::FlexibleTopMargin);
    tabBar_->setBackgroundColor(Color::rgb(0.97, 0.97, 0.97));
    // The flag may have been set before the bar existed.
    tabBar_->setHidden(tabBarHidden_);
  }
  return tabBar_;
}

void TabBarController::setTabBarHidden(bool hidden) {
  tabBarHidden_ = hidden;
  // A bar the app took away stays as the app left it.
  if (tabBar_ != nullptr && isViewLoaded() && tabBar_->superview() == view().get()) tabBar_->setHidden(hidden);
  didSetTabBarHidden(hidden);
}

void TabBarController::rebuildBarButtons() {
  const auto& bar = tabBar();
  while (!bar->subviews().empty()) bar->subviews().back()->removeFromSuperview();
  const auto& list = childViewControllers();
  if (list.empty()) return;
  // Four tabs on a bar 320 wide get 80 points each, so the third button starts at 160.
  const double width = bar->bounds().size.width / static_cast<double>(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    auto button = std::make_shared<Button>(
        Rect::make(width * static_cast<double>(i), 0, width, kTabBarHeight));
    button->setTag(static_cast<int64_t>(i));
    button->setTitle(list[i]->title(), ControlState::Normal);
    button->setSelected(static_cast<int64_t>(i) == selectedIndex_);
    const auto index = static_cast<int64_t>(i);
    // The handler holds the index and not the controller, so the buttons must be rebuilt whenever
    // the list changes.
    button->addTarget([this, index](Control&) { selectTabFromBar(index); },
                      ControlEvents::TouchUpInside);
    bar->addSubview(button);
  }
}

void TabBarController::selectTabFromBar(int64_t index) {
  const auto& list = childViewControllers();
  if (index < 0 || index >= static_cast<int64_t>(list.size())) return;
  // A shared copy keeps the controller alive even if the delegate replaces the tabs while it is
  // being asked.
  auto controller = list[static_cast<size_t>(index)];
  auto delegate = delegate_.lock();
  if (delegate != nullptr && !delegate->shouldSelectViewController(*this, *controller)) return;
  // For the tab already shown this returns at once, yet the delegate is still told of the tap.
  setSelectedIndex(index);
  if (delegate != nullptr) delegate->didSelectViewController(*this, *controller);
}

}  // namespace ui

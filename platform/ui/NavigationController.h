#pragma once
// A stack of controllers whose top one fills the view under a simple title bar (which can hide).
// Pushes and pops slide on the process clock; a right swipe from the left edge pops.

#include <memory>
#include <vector>

#include "ui/GestureRecognizer.h"
#include "ui/ViewController.h"

namespace ui {

class Label;
class NavigationController;
class PanGestureRecognizer;

class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate() = default;
  // Before the transition to the new top controller starts, and after it ended.
  virtual void willShowViewController(NavigationController& navigation, ViewController& controller,
                                      bool animated) {}
  virtual void didShowViewController(NavigationController& navigation, ViewController& controller,
                                     bool animated) {}
};

class NavigationController : public ViewController, private GestureRecognizerDelegate {
 public:
  // The title bar's height, status bar included.
  static constexpr double kNavigationBarHeight = 64;
  // How close to the left edge a back swipe must start.
  static constexpr double kBackSwipeEdgeWidth = 20;

  NavigationController();
  explicit NavigationController(std::shared_ptr<ViewController> root);
  ~NavigationController() override;

  // ---- The stack, bottom first ----
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const {
    return childViewControllers();
  }
  ViewController* topViewController() const;
  // The top controller, or what is presented over it.
  ViewController* visibleViewController() const;
  // Refused (with a warning) for a controller already in a stack.
  void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
  // Nothing (nullptr) when only the root is left.
  std::shared_ptr<ViewController> popViewController(bool animated);
  std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
  // Nothing when the controller is not in the stack.
  std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController* controller,
                                                                  bool animated);
  // Replaces the stack; the new top arrives like a push when it is new, like a pop when it was
  // below the old top.
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                          bool animated = false);
  // Back from the keyboard: asks the top controller to go back (ViewController::navigateBack)
  // when there is a controller under it and no transition runs; answers whether it asked.
  bool goBack();
  // A transition is under way (its animation has not ended yet).
  bool isTransitioning() const { return pendingFinish_ != nullptr; }

  // ---- The title bar ----
  bool isNavigationBarHidden() const { return navigationBarHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);
  const std::shared_ptr<View>& navigationBar();

  // ---- Back swipe ----
  const std::shared_ptr<PanGestureRecognizer>& interactivePopGestureRecognizer();

  std::weak_ptr<NavigationControllerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

 protected:
  void viewDidLoad() override;
  // A stack that comes on screen in its tab (its tab tapped or selected by the app) gives the tab
  // bar the state its screens ask for.
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

 private:
  // The top changes from `from` to `to`. `fromLeaves`: `from` has left the stack and is let go
  // when the transition ends; `toArrives`: `to` joined the stack.
  void transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
                  bool animated, bool forward, bool fromLeaves, bool toArrives);
  void finishTransitionNow();
  // Takes a controller out of the stack at once (it was not on screen).
  void dropQuietly(const std::shared_ptr<ViewController>& controller);
  std::vector<std::shared_ptr<ViewController>> popTo(size_t index, bool animated);
  Rect contentFrame() const;
  // The title, and, while this stack is its tab's shown one, the tab bar: hidden while the stack
  // holds more than its root and any of its controllers hides the bar when pushed (a root that
  // does stands for every screen pushed above it).
  void updateBars();
  void handleBackSwipe();

  bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer,
                                           const Touch& touch) override;

  std::vector<std::shared_ptr<ViewController>>& stack() { return children_; }

  bool navigationBarHidden_ = false;
  std::shared_ptr<View> navigationBar_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<PanGestureRecognizer> popRecognizer_;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  std::function<void()> pendingFinish_;
  unsigned long long transitionSerial_ = 0;
};

}  // namespace ui

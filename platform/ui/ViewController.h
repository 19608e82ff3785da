#pragma once
// A view controller: owns a screen's view (made once, on first use), follows it on and off the
// screen through the appearance hooks, holds child controllers and presents others modally.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class NavigationController;
class TabBarController;
class View;

class ViewController : public std::enable_shared_from_this<ViewController> {
 public:
  // How long animated presentations and navigation transitions take.
  static constexpr double kTransitionDuration = 0.35;

  ViewController();
  virtual ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // ---- The view ----
  // Loads the view on first use (loadView, then viewDidLoad).
  const std::shared_ptr<View>& view();
  void setView(std::shared_ptr<View> view);
  bool isViewLoaded() const { return view_ != nullptr; }
  void loadViewIfNeeded() { view(); }

  const std::string& title() const { return title_; }
  virtual void setTitle(std::string title);

  // A tab bar under a navigation controller hides while this controller is pushed on it.
  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

  // What the back keys (the edge swipe's desktop form: Escape and Alt+Left) ask of the screen the
  // user sees, the top of a stack or a screen presented over the others: pop it (nothing for the
  // root of a stack). Screens with their own way back (a picker's cancel) override it.
  virtual void navigateBack();

  // ---- Relations ----
  ViewController* parentViewController() const { return parent_; }
  // The nearest navigation or tab bar controller among this controller and its ancestors.
  NavigationController* navigationController() const;
  TabBarController* tabBarController() const;
  // The controller that presented this one (or an ancestor of it), or nullptr.
  ViewController* presentingViewController() const;
  // The controller presented by this one (or by an ancestor of it), or nullptr.
  ViewController* presentedViewController() const;

  // ---- Child controllers ----
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const {
    return children_;
  }
  // Calls the child's willMoveToParentViewController(this); the caller adds the child's view
  // and then calls didMoveToParentViewController(this) on the child.
  void addChildViewController(std::shared_ptr<ViewController> child);
  // Calls didMoveToParentViewController(nullptr) after taking the controller from its parent;
  // the caller calls willMoveToParentViewController(nullptr) first and removes the view.
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(ViewController* parent) {}
  virtual void didMoveToParentViewController(ViewController* parent) {}

  // ---- Modal presentation (full screen, sliding up from the bottom when animated) ----
  // Presents from the topmost ancestor of this controller, over the window its view is in (or
  // the key window). Refused (with a warning) while that ancestor already presents one.
  // `completion` runs after the arriving controller's viewDidAppear.
  void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion = {});
  // Dismisses what this controller presents, or, when it presents nothing, this controller
  // from its presenter. Controllers presented above the dismissed one go with it. `completion`
  // runs once the dismissed controller has left; with nothing to dismiss, on the next turn of the
  // main loop (never during the call).
  void dismissViewController(bool animated, std::function<void()> completion = {});

  // ---- Appearance, for containers ----
  // Appearance order, for push, pop, tab switch, presentation and dismissal alike: the leaving
  // controller's viewWillDisappear, the arriving one's viewWillAppear, then (after the animation,
  // on the process clock) the leaving one's viewDidDisappear and the arriving one's viewDidAppear.
  // Without animation all of it happens before the call returns. Containers forward the calls to
  // the children on screen; a custom container that moves child views itself calls
  // beginAppearanceTransition / endAppearanceTransition on them.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();
  // Arriving on screen (between will- and didAppear), and on screen (after didAppear).
  bool isAppearing() const { return appearance_ == Appearance::Appearing; }
  bool isVisible() const { return appearance_ == Appearance::Appeared; }
  // From the start of its appearance to the end of its disappearance.
  bool isOnScreen() const { return appearance_ != Appearance::Disappeared; }

  // ---- Hooks ----
  // Makes the view; the default makes a plain view of the screen's size.
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) {}
  virtual void viewDidAppear(bool animated) {}
  virtual void viewWillDisappear(bool animated) {}
  virtual void viewDidDisappear(bool animated) {}
  // Around the layout of the default view's subviews.
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}

  // Values attached to the controller under a key of the caller's (the address of a private
  // object); kept until replaced or until the controller is released. nullptr when none.
  std::shared_ptr<void> associatedValue(const void* key) const;
  void setAssociatedValue(const void* key, std::shared_ptr<void> value);

 protected:
  // The children that get this controller's appearance calls: by default those whose views are
  // inside this controller's view.
  virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const;

 private:
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
  friend class NavigationController;
  friend class TabBarController;

  ViewController* rootAncestor();
  void dismissPresented(bool animated, std::function<void()> completion);

  std::shared_ptr<View> view_;
  std::string title_;
  bool hidesBottomBarWhenPushed_ = false;
  ViewController* parent_ = nullptr;
  std::vector<std::shared_ptr<ViewController>> children_;
  std::shared_ptr<ViewController> presented_;
  ViewController* presenting_ = nullptr;
  Appearance appearance_ = Appearance::Disappeared;
  bool appearanceAnimated_ = false;
  std::vector<std::shared_ptr<ViewController>> forwardedChildren_;
  bool loadingView_ = false;
  std::map<const void*, std::shared_ptr<void>> associatedValues_;
};

}  // namespace ui

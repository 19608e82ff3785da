#pragma once
// Holds one controller per tab and shows the selected one's view; a plain bar of titled buttons
// along the bottom switches tabs (apps may take that bar away and draw their own).

#include <memory>
#include <vector>

#include "ui/ViewController.h"

namespace ui {

class TabBarController;

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  // Asked when the user taps a tab (not when the selection is set in code).
  virtual bool shouldSelectViewController(TabBarController& tabs, ViewController& controller) {
    return true;
  }
  virtual void didSelectViewController(TabBarController& tabs, ViewController& controller) {}
};

class TabBarController : public ViewController {
 public:
  static constexpr double kTabBarHeight = 49;

  TabBarController();
  ~TabBarController() override;

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const {
    return childViewControllers();
  }
  // Selects the first tab (or keeps the selected controller when it is among the new ones).
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);

  // -1 while there are no tabs.
  int64_t selectedIndex() const { return selectedIndex_; }
  // An index outside the tabs changes nothing.
  void setSelectedIndex(int64_t index);
  ViewController* selectedViewController() const;
  void setSelectedViewController(const ViewController* controller);

  // ---- The bar ----
  // A child of the view until an app removes it; its buttons carry the tab index as tag.
  const std::shared_ptr<View>& tabBar();
  bool isTabBarHidden() const { return tabBarHidden_; }
  // Set by the shown navigation stack as its screens ask (see didSetTabBarHidden).
  void setTabBarHidden(bool hidden);
  // What a tap on the bar's button does: asks the delegate, selects, tells the delegate.
  void selectTabFromBar(int64_t index);

  std::weak_ptr<TabBarControllerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

 protected:
  void viewDidLoad() override;
  std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;
  // Told of every setTabBarHidden, so that an app that draws a bar of its own in place of the
  // platform's hides and shows it alike.
  virtual void didSetTabBarHidden(bool hidden) {}

 private:
  void showSelected(ViewController* from);
  void rebuildBarButtons();

  int64_t selectedIndex_ = -1;
  std::shared_ptr<View> tabBar_;
  bool tabBarHidden_ = false;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace ui

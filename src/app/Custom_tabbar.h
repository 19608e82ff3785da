#pragma once
// The root screen of the window: a tab bar controller over the five navigation stacks whose own
// bar is replaced by a drawn bar of five image buttons, each with a number or dot badge.
// Screens of every room hide and badge it through this declaration; its definitions live in
// wiring/.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/TabBarController.h"

namespace ui {
class Button;
class Control;
class View;
}  // namespace ui

class MsgNotifityView;

class Custom_tabbar : public ui::TabBarController {
  struct Key {
    explicit Key() = default;
  };

 public:
  static constexpr double kBarHeight = 50;
  static constexpr double kSlideDuration = 0.2;
  // The user-defaults key of the last selected tab index.
  static constexpr const char* kTabIdKey = "tabID";

  // The single instance, created on first use.
  static Custom_tabbar& showTabBar();
  // The first allocation creates and records the single instance; every later one gives nullptr.
  static std::shared_ptr<Custom_tabbar> allocWithZone();
  // No copy is made: the same instance.
  Custom_tabbar& copyWithZone() { return *this; }
  // Forgets the recorded instance, so that the next test case allocates its own; whoever still
  // holds the old one keeps it.
  static void resetForTesting();

  explicit Custom_tabbar(Key);
  ~Custom_tabbar() override;

  // Stores the index under "tabID", marks only that tab's button selected (for 0 to 4) and hands
  // the index to the controller.
  void when_tabbar_is_selected(int64_t index);
  // Selects the tab whose index is the tapped container's tag.
  void button_clicked_tag(ui::Control& sender);
  // true: slides the bar below the screen and hides it; false: shows it and slides it back.
  void hideTabBar(bool hide);
  // Shows the tab's badge: with the number when showNumber, else as a dot when showDot, else only
  // unhides it. Indexes outside the tabs are ignored.
  void notificationWithNumber(bool showNumber, int64_t number, bool showDot, int64_t index);
  // Hides the tab's badge and clears it.
  void removeNotificatonOfIndex(int64_t index);
  // Replaces the normal and selected images of a tab's button.
  void setButtonImage(int64_t index, const std::string& normal, const std::string& select);
  // The selected tab's controller (its navigation controller), or nullptr.
  ui::ViewController* getCurrentController() const;

  const std::shared_ptr<ui::View>& tabBarView() const { return tabBarView_; }
  void setTabBarView(std::shared_ptr<ui::View> view) { tabBarView_ = std::move(view); }

  const std::vector<std::string>& backgroud_image() const { return backgroud_image_; }
  const std::vector<std::string>& select_image() const { return select_image_; }
  const std::vector<std::shared_ptr<ui::Button>>& tab_btn() const { return tab_btn_; }
  const std::vector<std::shared_ptr<MsgNotifityView>>& tab_dot() const { return tab_dot_; }

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  // The drawn bar stands in for the platform's: it leaves a tab's pushed screens alike, also
  // when the tab comes back on screen after another was selected.
  void didSetTabBarHidden(bool hidden) override;

 private:
  static void setExclusiveTouchForButtons(ui::View& view);

  std::vector<std::string> backgroud_image_;
  std::vector<std::string> select_image_;
  std::shared_ptr<ui::View> tabBarView_;
  std::vector<std::shared_ptr<ui::Button>> tab_btn_;
  std::vector<std::shared_ptr<MsgNotifityView>> tab_dot_;
  // Bumped by every hideTabBar, so that a slide-out cut short does not hide a bar shown again.
  unsigned slideGeneration_ = 0;
};

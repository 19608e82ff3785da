#pragma once
// The introduction shown whenever nobody is signed in: six full-screen pages with dots, the last
// with the buttons to sign in and to register. Once someone has signed in on this device, only
// the last page, without dots and without scrolling. It closes itself when it is about to show
// while someone is signed in.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"

namespace ui {
class Button;
class PageControl;
class View;
}  // namespace ui

class CycleScrollView;

class IntroduceViewController : public BaseViewController {
 public:
  static constexpr int64_t kPageCount = 6;
  static constexpr double kBottomBarHeight = 55;
  // The device-wide flag of a first sign-in or registration.
  static constexpr const char* kHaveLoadedKey = "haveLoaded";

  // The picture of page n (1 to 6) for the screen's display mode.
  static std::string pageImageName(int64_t page);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  ui::StatusBarStyle preferredStatusBarStyle() const override;
  // The bar of the last page, for a page of height h.
  std::shared_ptr<ui::View> createBottomView(double pageHeight);
  void loginButtonClick(ui::Control* sender);
  void registerButtonClick(ui::Control* sender);

  const std::shared_ptr<CycleScrollView>& mainScorllView() const { return mainScorllView_; }
  const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
  const std::shared_ptr<ui::Button>& loginButton() const { return loginButton_; }
  const std::shared_ptr<ui::Button>& registerButton() const { return registerButton_; }
  const std::vector<std::shared_ptr<ui::View>>& pages() const { return pages_; }

 private:
  std::shared_ptr<CycleScrollView> mainScorllView_;
  std::shared_ptr<ui::PageControl> pageControl_;
  std::shared_ptr<ui::Button> loginButton_;
  std::shared_ptr<ui::Button> registerButton_;
  std::vector<std::shared_ptr<ui::View>> pages_;
};

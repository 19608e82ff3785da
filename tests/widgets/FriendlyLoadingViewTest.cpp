/*
 * Drives a loading overlay through its loading, prompt, reload and hidden faces and checks label
 * placement, fades and what a tap does. Every test but the last builds a Stage, which puts the
 * overlay in a visible window and counts reload calls. Taps travel through the window's touch
 * handling to the overlay and end in the counter, while fades move when the test clock is
 * advanced. Within a test the count adds up, so each expected value includes earlier taps.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"
#include "widgets/FriendlyLoadingView.h"

namespace friendly_loading_view_test {

namespace {

using ui::Rect;

// An overlay over a visible window, with a reload block that counts.
struct Stage {
  // The reload block set in the constructor captures this Stage by address, so a Stage must stay
  // where it was built and must not be copied or moved.
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  std::shared_ptr<FriendlyLoadingView> overlay = std::make_shared<FriendlyLoadingView>(Rect::make(0, 0, 320, 480));
  int reloads = 0;
  Stage() {
    window->makeKeyAndVisible();
    window->addSubview(overlay);
    overlay->setReloadButtonClickedCompleted([this](const std::shared_ptr<ui::Button>& button) {
      // A tap on the overlay itself has no button behind it, so the block receives null and must
      // not dereference its argument.
      EXPECT_EQ(button, nullptr);
      ++reloads;
    });
    window->layoutIfNeeded();
  }
  ~Stage() { window->setHidden(true); }
  void tap() {
    ui::TouchDriver touches(window);
    touches.tap(*overlay);
  }
};

TEST(FriendlyLoadingViewTest, CreatedBlankWithItsLookAndTappable) {
  Stage stage;
  auto& overlay = *stage.overlay;
  EXPECT_EQ(overlay.backgroundColor(), ui::Color::rgb255(244, 246, 252));
  EXPECT_EQ(overlay.activityIndicatorView()->alpha(), 0);
  EXPECT_EQ(overlay.loadingLabel()->alpha(), 0);
  EXPECT_EQ(overlay.loadingLabel()->frame(), Rect::make(0, 0, 320, 60));
  EXPECT_EQ(overlay.loadingLabel()->numberOfLines(), 3);
  EXPECT_EQ(overlay.loadingLabel()->font().pointSize(), 12);
  EXPECT_EQ(overlay.loadingLabel()->textColor(), ui::Color::gray());
  EXPECT_EQ(overlay.reloadButton(), nullptr);
  EXPECT_EQ(overlay.subviews().size(), 2u);
  stage.tap();
  EXPECT_EQ(stage.reloads, 1);
}

TEST(FriendlyLoadingViewTest, FacesPlaceTheLabelAndFadeIn) {
  Stage stage;
  auto& overlay = *stage.overlay;
  overlay.showFriendlyLoadingViewWithText("加载中...", true);
  const auto spinner = overlay.activityIndicatorView();
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_NEAR(spinner->center().x, 320 / 2.8, 1e-9);
  EXPECT_EQ(spinner->center().y, 240);
  // The label is placed from the spinner's right edge plus 8, and it is 60 high around the middle
  // of the overlay: 480 / 2 - 30 = 210.
  EXPECT_EQ(overlay.loadingLabel()->frame(), Rect::make(spinner->frame().maxX() + 8, 210, 320 / 3.0, 60));
  EXPECT_EQ(overlay.loadingLabel()->textAlignment(), ui::TextAlignment::Left);
  // The labels start at alpha 0, so the clock has to move before the fade's end value can be read.
  test::clock().advance(0.1);
  EXPECT_EQ(overlay.loadingLabel()->alpha(), 1);
  EXPECT_EQ(spinner->alpha(), 1);
  // A tap in the loading face also reloads.
  stage.tap();
  EXPECT_EQ(stage.reloads, 1);

  overlay.showPromptViewWithText("暂无数据!");
  EXPECT_FALSE(spinner->isAnimating());
  EXPECT_EQ(overlay.loadingLabel()->frame(), Rect::make(0, 210, 320, 60));
  EXPECT_EQ(overlay.loadingLabel()->textAlignment(), ui::TextAlignment::Center);
  test::clock().advance(0.1);
  EXPECT_EQ(spinner->alpha(), 0);
  stage.tap();
  // The tap in the loading face already counted one, so this second tap makes two.
  EXPECT_EQ(stage.reloads, 2);
}

TEST(FriendlyLoadingViewTest, ReloadLookStaysAndPassivePromptEndsTapsForGood) {
  Stage stage;
  auto& overlay = *stage.overlay;
  overlay.showReloadViewWithText("加载失败，轻触屏幕重新加载");
  EXPECT_EQ(overlay.loadingLabel()->font().pointSize(), 13);
  EXPECT_EQ(overlay.loadingLabel()->textColor(), ui::Color::rgb255(209, 209, 209));
  stage.tap();
  EXPECT_EQ(stage.reloads, 1);

  // A loading face after a reload face keeps 13 pt and the light grey.
  overlay.showFriendlyLoadingViewWithText("加载中...", true);
  EXPECT_EQ(overlay.loadingLabel()->font().pointSize(), 13);
  EXPECT_EQ(overlay.loadingLabel()->textColor(), ui::Color::rgb255(209, 209, 209));

  overlay.showPromptViewWithTextBtnEnable("暂无数据!");
  EXPECT_FALSE(overlay.isTappable());
  stage.tap();
  EXPECT_EQ(stage.reloads, 1);
  // The reload face updates text and alpha as usual but does not turn taps back on, so the count
  // stays at 1 after the next tap.
  overlay.showReloadViewWithText("加载失败，轻触屏幕重新加载");
  test::clock().advance(0.1);
  EXPECT_EQ(overlay.loadingLabel()->text(), "加载失败，轻触屏幕重新加载");
  EXPECT_EQ(overlay.loadingLabel()->alpha(), 1);
  stage.tap();
  EXPECT_EQ(stage.reloads, 1);
}

TEST(FriendlyLoadingViewTest, HiddenOverlayStaysAwayAndNoBlockMeansNothing) {
  Stage stage;
  auto& overlay = *stage.overlay;
  overlay.showFriendlyLoadingViewWithText("加载中...", true);
  overlay.hideLoadingView();
  test::clock().advance(0.05);
  EXPECT_EQ(overlay.superview(), stage.window.get());
  // Together with the earlier 0.05 this makes 0.11 s, by which time the fade has ended and taken
  // the overlay out of the window.
  test::clock().advance(0.06);
  EXPECT_EQ(overlay.superview(), nullptr);
  EXPECT_EQ(overlay.alpha(), 0);
  // A show after the fade changes the subviews, but nothing becomes visible.
  overlay.showReloadViewWithText("加载失败");
  test::clock().advance(0.2);
  EXPECT_EQ(overlay.loadingLabel()->text(), "加载失败");
  EXPECT_EQ(overlay.alpha(), 0);
  EXPECT_EQ(overlay.superview(), nullptr);

  // Shown again during the fade (the base screens set alpha 1 first), the overlay stays.
  stage.window->addSubview(stage.overlay);
  overlay.setAlpha(1);
  overlay.hideLoadingView();
  test::clock().advance(0.05);
  // Only 0.05 s of the fade has passed here, so its end is still due; the show has to keep that
  // end from removing the overlay when the clock reaches 0.15 s.
  overlay.setAlpha(1);
  overlay.showFriendlyLoadingViewWithText("加载中...", true);
  test::clock().advance(0.1);
  EXPECT_EQ(overlay.superview(), stage.window.get());

  // An empty block replaces the counting one, and a tap must then pass without calling anything.
  overlay.setReloadButtonClickedCompleted(FriendlyLoadingView::ReloadBlock{});
  stage.window->layoutIfNeeded();
  stage.tap();
  EXPECT_EQ(stage.reloads, 0);
}

TEST(FriendlyLoadingViewTest, SharedOverlayCoversTheMainScreen) {
  const auto& shared = FriendlyLoadingView::shareFriendlyLoadingView();
  EXPECT_EQ(shared, FriendlyLoadingView::shareFriendlyLoadingView());
  EXPECT_EQ(shared->frame().size, ui::Screen::main().size());
}

}  // namespace

}  // namespace friendly_loading_view_test

/*
 * Follows a progress overlay from show to hide: its fades, delays and minimum show time, the box
 * that grows with labels and mode, the error reported when it is shown in no window, and whether
 * something covers it. The tests step test::clock() by hand, so an assertion falls at a known
 * point of a fade or delay. The check for a missing window waits for the main run loop, which its
 * test turns once. A Recorder stands in as delegate and notes the overlay's place in the tree when
 * told it was hidden.
 */
#include "ui/ProgressHUD.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "support/ProgrammingErrors.h"
#include "support/TestEnvironment.h"
#include "ui/Label.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

namespace progress_hud_test {

namespace {

using ui::ProgressHUD;
using ui::ProgressHUDMode;
using ui::Rect;
using ui::View;

// The presentation layer carries the opacity of a running animation, which is what lets the tests
// catch a fade halfway.
double shownAlpha(const View& view) { return view.layer()->presentationLayer()->opacity(); }

struct Recorder : ui::ProgressHUDDelegate {
  std::vector<std::string> calls;
  // Looks at the superview during the call, which tells an overlay removed on hiding from one that
  // stays attached but hidden.
  void hudWasHidden(ProgressHUD& hud) override {
    calls.push_back(hud.superview() == nullptr ? "hidden(removed)" : "hidden(attached)");
  }
};

// The window is never made visible and the screen's view starts in no window; a case that needs
// more sets it up itself.
struct Fixture {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
  Recorder recorder;
  // A screen's view, kept for the case.
  std::shared_ptr<View> screen = std::make_shared<View>(Rect::make(0, 0, 320, 568));
};

TEST(ProgressHUDTest, ShowsOverItsViewChangesLabelsAndHidesAfterADelayWithAFade) {
  Fixture f;
  auto hud = ProgressHUD::showHUDAddedTo(*f.window, true);
  hud->setDelegate(&f.recorder);
  std::vector<std::string> order;
  hud->setCompletionBlock([&] { order.push_back("completion"); });
  hud->setLabelText("加载中...");
  EXPECT_EQ(hud->frame(), f.window->bounds());
  EXPECT_EQ(ProgressHUD::HUDForView(*f.window), hud);
  EXPECT_TRUE(hud->isShowing());
  test::clock().advance(ProgressHUD::kFadeDuration / 2);
  EXPECT_GT(shownAlpha(*hud), 0.05);
  EXPECT_LT(shownAlpha(*hud), 0.95);
  // One and a half fade durations have passed since the show, so the fade in is over and the
  // opacity is exactly 1.
  test::clock().advance(ProgressHUD::kFadeDuration);
  EXPECT_EQ(shownAlpha(*hud), 1);

  // Labels change while shown and the box follows them, centred on the view.
  hud->layoutIfNeeded();
  const Rect shortBox = hud->boxFrame();
  hud->setLabelText("上传照片中 50％, 请稍等");
  hud->setDetailsLabelText("第二行的说明文字");
  hud->layoutIfNeeded();
  const Rect box = hud->boxFrame();
  // The longer label widens the box, and the second line of text makes it taller.
  EXPECT_GT(box.width(), shortBox.width());
  EXPECT_GT(box.height(), shortBox.height());
  EXPECT_NEAR(box.midX(), 160, 0.5);
  EXPECT_NEAR(box.midY(), 284, 0.5);
  EXPECT_EQ(hud->label()->text(), "上传照片中 50％, 请稍等");
  EXPECT_FALSE(hud->detailsLabel()->isHidden());
  // Label below the spinner, details below the label, all inside the box's margins.
  EXPECT_GE(hud->label()->frame().y(), hud->indicator()->frame().maxY());
  EXPECT_GE(hud->detailsLabel()->frame().y(), hud->label()->frame().maxY());
  EXPECT_GE(hud->indicator()->frame().y(), hud->margin() - 0.5);

  hud->hide(true, 1.5);
  // The hide is due at 1.5. At 1.4 nothing has changed yet; the next step lands half a fade after
  // 1.5, where the overlay is already dimmer but still attached, and the delegate has heard
  // nothing.
  test::clock().advance(1.4);
  EXPECT_EQ(shownAlpha(*hud), 1);
  EXPECT_EQ(hud->superview(), f.window.get());
  test::clock().advance(0.1 + ProgressHUD::kFadeDuration / 2);
  EXPECT_LT(shownAlpha(*hud), 0.95);
  EXPECT_EQ(hud->superview(), f.window.get());
  EXPECT_TRUE(f.recorder.calls.empty());
  // This passes the end of the fade, and the removal, the completion block and the delegate call
  // all happen there. The local pointer keeps the overlay alive for the checks after its removal.
  test::clock().advance(ProgressHUD::kFadeDuration);
  EXPECT_EQ(hud->superview(), nullptr);
  EXPECT_FALSE(hud->isShowing());
  EXPECT_EQ(order, std::vector<std::string>{"completion"});
  EXPECT_EQ(f.recorder.calls, std::vector<std::string>{"hidden(removed)"});
  EXPECT_EQ(ProgressHUD::HUDForView(*f.window), nullptr);
}

TEST(ProgressHUDTest, AShowCancelsAPendingHideAndAFadeCutShort) {
  Fixture f;
  // The constructor does not add the overlay to the view it is given, so the test adds it. Unlike
  // one from showHUDAddedTo, it stays attached when hidden.
  auto hud = std::make_shared<ProgressHUD>(*f.window);
  hud->setDelegate(&f.recorder);
  f.window->addSubview(hud);
  hud->show(false);
  hud->hide(true, 1.0);
  test::clock().advance(0.5);
  // The pending hide was due at 1.0. Showing again at 0.5 and running on to 2.5 passes that
  // moment, so a hide left in place would be noticed.
  hud->show(true);
  test::clock().advance(2);
  EXPECT_TRUE(hud->isShowing());
  EXPECT_EQ(shownAlpha(*hud), 1);

  // Shown again in the middle of a fade out: the fade's end does not hide it.
  hud->hide(true);
  test::clock().advance(ProgressHUD::kFadeDuration / 2);
  hud->show(true);
  test::clock().advance(1);
  EXPECT_TRUE(hud->isShowing());
  EXPECT_FALSE(hud->isHidden());
  // Neither the cancelled hide nor the interrupted fade counts as hidden, so the delegate has not
  // been called.
  EXPECT_TRUE(f.recorder.calls.empty());

  // Without removeFromSuperViewOnHide it stays in the tree, hidden.
  hud->hide(false);
  EXPECT_EQ(f.recorder.calls, std::vector<std::string>{"hidden(attached)"});
  EXPECT_TRUE(hud->isHidden());
  EXPECT_EQ(hud->superview(), f.window.get());
}

TEST(ProgressHUDTest, MinShowTimeHoldsAnEarlyHide) {
  Fixture f;
  auto hud = ProgressHUD::showHUDAddedTo(*f.window, false);
  hud->setMinShowTime(1.0);
  test::clock().advance(0.25);
  // Answers true because an overlay was found, even though it has to stay up for now.
  EXPECT_TRUE(ProgressHUD::hideHUDForView(*f.window, false));
  EXPECT_EQ(hud->superview(), f.window.get());
  // The minimum runs from the show, not from the hide: at 0.25 + 0.7 = 0.95 the overlay is still
  // there, at 1.05 it is gone. Counted from the hide it would last until 1.25.
  test::clock().advance(0.7);
  EXPECT_EQ(hud->superview(), f.window.get());
  test::clock().advance(0.1);
  EXPECT_EQ(hud->superview(), nullptr);
  EXPECT_FALSE(ProgressHUD::hideHUDForView(*f.window, false));
}

TEST(ProgressHUDTest, ModesChooseTheIndicatorAndOffsetsMoveTheBox) {
  Fixture f;
  auto custom = std::make_shared<View>(Rect::make(0, 0, 50, 40));
  struct Case {
    ProgressHUDMode mode;
    bool hasIndicator;
    bool showsCustom;
  };
  const std::vector<Case> cases = {
      {ProgressHUDMode::Indeterminate, true, false},
      {ProgressHUDMode::Determinate, true, false},
      {ProgressHUDMode::AnnularDeterminate, true, false},
      {ProgressHUDMode::CustomView, false, true},
      {ProgressHUDMode::Text, false, false},
  };
  auto hud = ProgressHUD::showHUDAddedTo(*f.window, false);
  // The custom view is set once, before the loop, and must join the tree in CustomView mode and
  // leave it again in Text mode.
  hud->setCustomView(custom);
  hud->setLabelText("已复制");
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    hud->setMode(c.mode);
    hud->setProgress(0.5);
    hud->layoutIfNeeded();
    EXPECT_EQ(hud->indicator() != nullptr, c.hasIndicator);
    EXPECT_EQ(custom->superview() != nullptr, c.showsCustom);
    const Rect box = hud->boxFrame();
    const double labelHeight = hud->label()->frame().height();
    // Height above the label: the indicator or the 40-point custom view plus one padding, or
    // nothing in Text mode. With the custom view the box is thus two margins + 40 + kPadding + the
    // label's height.
    const double top = c.hasIndicator ? hud->indicator()->frame().height() + ProgressHUD::kPadding
                       : c.showsCustom ? 40 + ProgressHUD::kPadding
                                       : 0;
    EXPECT_NEAR(box.height(), 2 * hud->margin() + top + labelHeight, 0.5);
  }
  hud->setMode(ProgressHUDMode::Text);
  hud->setMargin(10);
  hud->setYOffset(150);
  hud->setDimBackground(true);
  hud->layoutIfNeeded();
  const Rect box = hud->boxFrame();
  // Half of 568 is 284, and the offset moves the box's middle down to 434.
  EXPECT_NEAR(box.midY(), 284 + 150, 0.5);
  EXPECT_NEAR(box.height(), hud->label()->frame().height() + 20, 0.5);
  // Dimming colours the overlay's own background, not the box.
  EXPECT_GT(hud->backgroundColor().alpha, 0);
}

// The verdict falls at the end of the main loop's turn, not at the show. Code may therefore show
// an overlay first and attach its view, or hide it again, within the same turn without an error.
// Being in a window is enough, since the fixture's window is not visible.
TEST(ProgressHUDTest, AnOverlayShownInNoWindowIsAProgrammingError) {
  struct Case {
    std::string name;
    // Shows an overlay somewhere; what happens later in the same turn of the main loop included.
    std::function<std::shared_ptr<ProgressHUD>(Fixture&)> show;
    // The errors reported once the main loop has turned.
    size_t errors;
  };
  const std::vector<Case> cases = {
      {"made for a view but never added to it",
       [](Fixture& f) {
         auto hud = std::make_shared<ProgressHUD>(*f.window);
         hud->setLabelText("加载中...");
         hud->show(true);
         return hud;
       },
       1},
      {"added to a view that is in no window",
       [](Fixture& f) { return ProgressHUD::showHUDAddedTo(*f.screen, true); },
       1},
      {"added to a screen's view that joins the window in the same turn",
       [](Fixture& f) {
         auto hud = ProgressHUD::showHUDAddedTo(*f.screen, true);
         f.window->addSubview(f.screen);
         return hud;
       },
       0},
      {"shown in no window and hidden again in the same turn",
       [](Fixture& f) {
         auto hud = std::make_shared<ProgressHUD>(*f.window);
         hud->show(false);
         hud->hide(false);
         return hud;
       },
       0},
      {"added to the window itself",
       [](Fixture& f) { return ProgressHUD::showHUDAddedTo(*f.window, false); },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ExpectProgrammingErrors expected;
    Fixture f;
    auto hud = c.show(f);
    // Nothing may be reported before the loop turns, or the cases that put things right within the
    // turn would fail too early.
    EXPECT_TRUE(expected.take().empty()) << "reported before the turn ended";
    base::RunLoop::main().runOnce();
    const auto errors = expected.take();
    // A wrong count stops the test here, before the message is read.
    ASSERT_EQ(errors.size(), c.errors);
    if (!errors.empty()) {
      EXPECT_NE(errors[0].find("progress overlay"), std::string::npos) << errors[0];
    }
  }
}

TEST(ProgressHUDTest, AShownOverlayComesInFrontAndIsSeenUntilSomethingCoversIt) {
  struct Case {
    std::string name;
    // Changes the stage after the overlay was shown over the screen's view; answers a window it
    // opened, if any.
    std::function<std::shared_ptr<ui::Window>(ui::Window&, View& screen)> change;
    bool seen;
  };
  const std::vector<Case> cases = {
      {"as shown", [](ui::Window&, View&) { return nullptr; }, true},
      {"a view added over it",
       [](ui::Window&, View& screen) {
         screen.addSubview(std::make_shared<View>(screen.bounds()));
         return nullptr;
       },
       false},
      {"a small view beside its box",
       [](ui::Window&, View& screen) {
         // A bar over the top 44 points stays clear of the box around the middle of the screen, so
         // the overlay still counts as seen.
         screen.addSubview(std::make_shared<View>(Rect::make(0, 0, 320, 44)));
         return nullptr;
       },
       true},
      {"its screen hidden",
       [](ui::Window&, View& screen) {
         screen.setHidden(true);
         return nullptr;
       },
       false},
      {"its window hidden",
       [](ui::Window& window, View&) {
         window.resignVisible();
         return nullptr;
       },
       false},
      {"a window above with a view over it",
       [](ui::Window&, View&) {
         // The view inside matters: it fills the upper window and covers the overlay. The window
         // is returned so that the loop keeps it alive during the check and closes it afterwards.
         auto above = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
         above->addSubview(std::make_shared<View>(Rect::make(0, 0, 320, 568)));
         above->makeVisible();
         return above;
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
    window->makeKeyAndVisible();
    auto screen = std::make_shared<View>(window->bounds());
    window->addSubview(screen);
    auto hud = std::make_shared<ProgressHUD>(*screen);
    hud->setLabelText("请稍等...");
    screen->addSubview(hud);
    // Views the screen gained after the overlay was added do not hide it once shown.
    screen->addSubview(std::make_shared<View>(screen->bounds()));
    hud->show(false);
    // Showing moved the overlay past the view added after it, to the last and therefore frontmost
    // place.
    EXPECT_EQ(screen->subviews().back(), hud);
    auto opened = c.change(*window, *screen);
    EXPECT_EQ(ui::UiTestDriver::visibleProgressHUD(), c.seen ? hud.get() : nullptr);
    // Both windows go before the next case, because visibleProgressHUD() takes no window and could
    // otherwise meet this round's overlay.
    if (opened) opened->resignVisible();
    window->resignVisible();
  }
}

}  // namespace

}  // namespace progress_hud_test

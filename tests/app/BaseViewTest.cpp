/*
 * Drives a BaseView on a visible window and checks its delayed toasts, error texts, offline check,
 * icon notice and loading overlay; a last case checks how GameCommon silences a table's filler
 * separators. Each view case builds its own ViewStage, which publishes an AppDelegate as the
 * shared one and puts a CountingView on the key window. Time moves by test::clock().advance, so an
 * expectation belongs to the sum of the advances before it. Toasts are searched for on the window,
 * while the notice and the overlay are reached through the view's accessors.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/screen/BaseView.h"
#include "app/GameCommon.h"
#include "io/Reachability.h"
#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"
#include "widgets/FriendlyLoadingView.h"
#include "widgets/ToastLabel.h"

namespace base_view_test {

namespace {

// Replaces the reload hook with a counter, so a tap on the loading overlay can be read as a
// number. The inherited constructors let ViewStage make it with a plain frame.
class CountingView : public BaseView {
 public:
  using BaseView::BaseView;
  void baseViewReloadData() override { ++reloads; }
  int reloads = 0;
};

// A visible window and an application delegate whose network can be switched off.
struct ViewStage {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  AppDelegate app;
  // The frame starts 100 down, so the view's centre in the window is (160, 250) while the centre
  // of its own bounds is (160, 150). The icon notice test relies on that difference.
  std::shared_ptr<CountingView> view = std::make_shared<CountingView>(ui::Rect::make(0, 100, 320, 300));

  // The status is forced to WiFi so that a case starts online whatever the machine's real network
  // is. A case that needs to be offline changes it afterwards.
  ViewStage() {
    app.reach = io::Reachability::reachabilityForInternetConnection();
    app.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
    AppDelegate::setShared(&app);
    window->addSubview(view);
    window->makeKeyAndVisible();
  }
  // The destructor body runs before the members go, so the shared pointer is cleared while app
  // still exists and never points at a dead delegate.
  ~ViewStage() { AppDelegate::setShared(nullptr); }

  // Looks at the window's direct subviews only. The pointers are borrowed, so fetch them again
  // after advancing the clock past a toast's removal.
  std::vector<ToastLabel*> toasts() const {
    std::vector<ToastLabel*> found;
    for (const auto& subview : window->subviews()) {
      if (auto* toast = dynamic_cast<ToastLabel*>(subview.get())) found.push_back(toast);
    }
    return found;
  }
  // The one toast on the window, or nullopt; its text.
  std::optional<std::string> toastText() const {
    // No toast and two toasts both give nullopt. Equality with a text therefore also proves that
    // there is exactly one toast, but nullopt alone does not prove that there is none.
    const auto found = toasts();
    if (found.size() != 1) return std::nullopt;
    return found.front()->text();
  }
};

TEST(BaseViewTest, ToastAppearsHalfASecondLaterCentredAndStaysItsFullTime) {
  ViewStage stage;
  stage.view->showMessageWithContent("已保存");
  test::clock().advance(0.45);
  EXPECT_TRUE(stage.toasts().empty());
  // The sum is now 0.55 s, just past the half-second delay; the check at 0.45 s bounds it from the
  // other side.
  test::clock().advance(0.1);
  ASSERT_EQ(stage.toastText(), "已保存");
  ToastLabel* toast = stage.toasts().front();
  const ui::Size screen = ui::Screen::main().size();
  EXPECT_EQ(toast->center(), (ui::Point{screen.width / 2, screen.height / 2}));
  EXPECT_DOUBLE_EQ(toast->alpha(), 1);

  // Shown at 0.5 s: still there at 1.55 s, gone after its fade (1.6 + 0.2 s).
  test::clock().advance(1.0);
  EXPECT_EQ(stage.toastText(), "已保存");
  // 1.55 + 0.35 = 1.90 s, past the end of the fade at 1.8 s.
  test::clock().advance(0.35);
  EXPECT_TRUE(stage.toasts().empty());
}

// The second message is asked for at 0.3 s, so it is due at 0.8 s, while the first is still up
// from 0.5 s. Had both stayed on the window, toastText would give nullopt and the comparison with
// the second text would fail.
TEST(BaseViewTest, LaterToastReplacesTheEarlierAndKeepsItsFullTime) {
  ViewStage stage;
  stage.view->showMessageWithContent("一");
  test::clock().advance(0.3);
  stage.view->showMessageWithContent("二");
  test::clock().advance(0.25);  // 0.55: the first is up
  EXPECT_EQ(stage.toastText(), "一");
  test::clock().advance(0.3);   // 0.85: the second replaced it
  EXPECT_EQ(stage.toastText(), "二");
  test::clock().advance(0.9);   // 1.75: past the first's hide time, within the second's 1.1 s
  EXPECT_EQ(stage.toastText(), "二");
  // At 1.75 s the first toast's fade (1.6 to 1.8 s) would be under way. Full alpha shows that its
  // timer did not touch the second toast.
  EXPECT_DOUBLE_EQ(stage.toasts().front()->alpha(), 1);
  test::clock().advance(0.4);   // 2.15: the second has faded out
  EXPECT_TRUE(stage.toasts().empty());
}

TEST(BaseViewTest, ViewRemovedBeforeItsToastStillShowsIt) {
  ViewStage stage;
  std::weak_ptr<CountingView> weak = stage.view;
  stage.view->showMessageWithContent("稍后");
  stage.view->removeFromSuperview();
  // With the view off the window and the stage's pointer dropped, the pending toast has to keep
  // the view alive by itself. Both steps must come before the clock moves, or the toast would
  // already be up and prove nothing.
  stage.view.reset();
  EXPECT_FALSE(weak.expired());
  test::clock().advance(0.6);
  EXPECT_EQ(stage.toastText(), "稍后");
}

TEST(BaseViewTest, FailuresShowTheServerMessageExceptForTheExpiredSession) {
  // A failure is handed over as any of several JSON shapes: an object with a message, a bare
  // string, an object without a message, or null. A set notNetWorkMsg selects the call that takes
  // its own fallback text; an empty toast means that none may appear.
  struct Case {
    std::string name;
    base::Json failure;
    std::optional<std::string> notNetWorkMsg;
    std::optional<std::string> toast;
  };
  // The first two rows carry the same message "x", so only the code "100001" can explain why the
  // first shows nothing. The codes are given once as a string and once as a number.
  const std::vector<Case> cases = {
      {"expired session", {{"failMessage", "x"}, {"failErrorCode", "100001"}}, std::nullopt, std::nullopt},
      {"server message", {{"failMessage", "x"}, {"failErrorCode", 5}}, std::nullopt, "x"},
      {"transport error", "The request timed out.", std::nullopt, "网络异常，请检查网络"},
      {"transport error as the HTTP client reports it", {{"domain", "io.http"}, {"code", 500}}, std::nullopt,
       "网络异常，请检查网络"},
      {"nothing", nullptr, std::nullopt, "网络异常，请检查网络"},
      {"empty text, own message", "", "请稍后再试", "请稍后再试"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ViewStage stage;
    if (c.notNetWorkMsg) {
      stage.view->showErrorMsgNotNetWorkMsg(c.failure, *c.notNetWorkMsg);
    } else {
      stage.view->showErrorMsg(c.failure);
    }
    EXPECT_TRUE(stage.toasts().empty());  // a view's error toast waits half a second
    test::clock().advance(0.6);
    EXPECT_EQ(stage.toastText(), c.toast);
    // 0.6 + 2 = 2.6 s is past a toast's whole life, so this case leaves no toast timer behind for
    // the next one.
    test::clock().advance(2);
  }
}

TEST(BaseViewTest, NetworkCheckToastIsImmediate) {
  ViewStage stage;
  stage.view->DetectNetwork();
  // Waiting beyond the half-second delay makes the empty result count for a delayed toast as well
  // as for an immediate one.
  test::clock().advance(0.6);
  EXPECT_TRUE(stage.toasts().empty());  // reachable: nothing at all

  stage.app.reach->setStatusForTesting(io::NetworkStatus::NotReachable);
  auto hud = std::make_shared<ui::ProgressHUD>(ui::Rect::make(0, 0, 100, 100));
  stage.view->addSubview(hud);
  stage.view->setHud(hud);
  hud->show(false);
  stage.view->DetectNetwork();
  // The clock has not moved since DetectNetwork, so this toast cannot have gone through the
  // half-second delay.
  EXPECT_EQ(stage.toastText(), "请求数据失败，请检查网络");
  // The overlay makes way for the toast and stays with the view for the next request.
  EXPECT_FALSE(hud->isShowing());
  EXPECT_EQ(hud->superview(), stage.view.get());
  test::clock().advance(2);

  stage.app.reach.reset();  // no reachability object counts as offline
  EXPECT_FALSE(stage.view->isEnableNetwork());
}

TEST(BaseViewTest, IconNoticeIsCentredOnTheViewAndGoesAfterASecond) {
  ViewStage stage;
  stage.view->showMessageWindowWithContent("发送成功", 7);
  // Holding the notice here keeps it alive after it leaves the window, so its superview can still
  // be checked once the newer one has replaced it.
  const auto notice = stage.view->showWindowView();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->superview(), stage.window.get());
  // The notice is a child of the window but takes the view's centre, (160, 250), not the screen's.
  EXPECT_EQ(notice->center(), stage.view->center());
  EXPECT_EQ(notice->bounds().size, (ui::Size{120, 100}));
  auto* image = dynamic_cast<ui::ImageView*>(notice->subviews().at(0).get());
  ASSERT_NE(image, nullptr);
  // The number 7 gives no image, yet the image view is still there as the first subview and the
  // label stays the second.
  EXPECT_EQ(image->image(), nullptr);
  auto* label = dynamic_cast<ui::Label*>(notice->subviews().at(1).get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "发送成功");

  // A newer notice cancels the older one's removal.
  test::clock().advance(0.6);
  stage.view->showMessageWindowWithContent("已复制", 0);
  EXPECT_EQ(notice->superview(), nullptr);
  auto second = stage.view->showWindowView();
  // Now at 1.2 s: the first notice's removal was due at about 1 s, but the second is only 0.6 s
  // old and must still be up. The next advance makes it 1.1 s old, past its own second.
  test::clock().advance(0.6);
  EXPECT_EQ(second->superview(), stage.window.get());
  test::clock().advance(0.5);
  EXPECT_EQ(second->superview(), nullptr);
}

TEST(BaseViewTest, LoadingOverlayShowsOnlyOnItsOwnViewAndReloadsOnTap) {
  ViewStage stage;
  // Nothing before the overlay exists.
  stage.view->showfriendlyLoadingText();

  stage.view->baseViewAddFriendlyLoadingView(stage.view->bounds());
  // This reference keeps the overlay alive while it moves between parents and after it is hidden.
  const auto overlay = stage.view->friendlyLoadingView();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->superview(), stage.view.get());
  EXPECT_EQ(overlay->backgroundColor(), ui::Color::rgb255(243, 243, 243));
  stage.view->showfriendlyLoadingText();
  EXPECT_EQ(overlay->textLabel()->text(), "加载中...");

  // Moved to another view, the overlay is left alone.
  auto other = std::make_shared<ui::View>(ui::Rect::make(0, 0, 10, 10));
  other->addSubview(overlay);
  // (The tappable prompt: a passive one would take the reload tap away for good.)
  overlay->showPromptViewWithText("暂无数据!");
  stage.view->showfriendlyLoadingText();
  EXPECT_EQ(overlay->textLabel()->text(), "暂无数据!");

  // Back under its own view the overlay takes texts again, which shows that the parent decided it
  // and not a lasting switch.
  stage.view->addSubview(overlay);
  stage.view->errorfriendlyLoadingText();
  EXPECT_EQ(overlay->textLabel()->text(), "加载失败，轻触屏幕重新加载");
  // Layout comes before the tap so that the touch is aimed at settled frames.
  stage.window->layoutIfNeeded();
  ui::TouchDriver touches(stage.window);
  touches.tap(*overlay);
  EXPECT_EQ(stage.view->reloads, 1);

  stage.view->hidefriendlyLoadingText();
  // Hiding is given 0.3 s to finish before the overlay is expected to be off the view.
  test::clock().advance(0.3);
  EXPECT_EQ(overlay->superview(), nullptr);
}

// Plain table with a few rows in a tall frame: room for filler separators below them.
class ThreeRows : public ui::TableViewDataSource {
 public:
  int64_t numberOfRows(ui::TableView&, int64_t) override { return 3; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override {
    return std::make_shared<ui::TableViewCell>();
  }
};

TEST(GameCommonTableTest, ExtraCellLineHiddenStopsFillerSeparators) {
  // The table is given a bare pointer to its data source, so rows is declared first and outlives
  // the table.
  ThreeRows rows;
  auto table = std::make_shared<ui::TableView>(ui::Rect::make(0, 0, 320, 480));
  table->setDataSource(&rows);
  table->reloadData();
  table->layoutIfNeeded();
  // Without separators at the start, the empty check after the call would pass for no reason.
  ASSERT_FALSE(table->fillerSeparators().empty());

  GameCommon::setExtraCellLineHidden(*table);
  table->layoutIfNeeded();
  EXPECT_TRUE(table->fillerSeparators().empty());
  ASSERT_NE(table->tableFooterView(), nullptr);
  EXPECT_EQ(table->tableFooterView()->backgroundColor(), ui::Color::clear());
  // The footer must not come at the cost of the rows: the data source still answers 3.
  EXPECT_EQ(table->numberOfRows(0), 3);
}

}  // namespace

}  // namespace base_view_test

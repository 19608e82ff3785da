// A match's statistics, its screenshot shared to the friend circle, the program sent away and
// back, then back through the statistics to a player's page: the screens that were left go with
// their views, taps reach the page shown, and typing reaches no field of a screen that has left.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "characters/ViewController.h"
#include "characters/pages/ZVLOLCharacterView.h"
#include "characters/records/ZVDetailInsiteCell.h"
#include "characters/records/ZVRecordStatisticalViewController.h"
#include "characters/records/ZVScreenshotViewController.h"
#include "feed/compose/SendNewsViewController.h"
#include "characters/NativeCharacterTab.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/LiveCounts.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextInput.h"
#include "ui/Window.h"
#include "widgets/FriendlyLoadingView.h"
#include "widgets/ShareMenuController.h"

namespace record_screenshot_launched_test {

namespace {

using test::LaunchedApp;

void forEachView(const std::function<void(ui::View&)>& each) {
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    each(view);
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  for (ui::Window* window : ui::Window::windows()) walk(*window);
}

std::map<ui::TextInput*, std::string> inputTexts() {
  std::map<ui::TextInput*, std::string> texts;
  forEachView([&](ui::View& view) {
    if (auto* input = dynamic_cast<ui::TextInput*>(&view)) texts[input] = input->text();
  });
  return texts;
}

// Types the text and checks that it changed no field but of the screen shown.
void typeOnlyIntoTheScreenShown(LaunchedApp& app, const std::string& text) {
  ui::ViewController* screen = app.frontmost();
  ASSERT_NE(screen, nullptr);
  const auto before = inputTexts();
  app.type(text);
  for (const auto& [input, now] : inputTexts()) {
    const auto was = before.find(input);
    if (was == before.end() || was->second == now) continue;
    EXPECT_TRUE(input->inputOwnerView().isDescendantOfView(screen->view().get()))
        << "typed text landed in a field of another screen than the one shown";
  }
}

// 战绩统计 of the tab's first match, from its row; null when it did not open.
ZVRecordStatisticalViewController* openFirstMatchsRecord(LaunchedApp& app, ViewController& tab) {
  auto& matches = *tab.lolView()->Tableview;
  matches.scrollToRow({1, 1}, ui::TableViewScrollPosition::Middle, false);
  app.settle();
  auto match = matches.cellForRow({1, 1});
  if (match == nullptr || !app.tap(*match)) return nullptr;
  return app.frontmostAs<ZVRecordStatisticalViewController>();
}

ShareMenuController* shareSheet() {
  ShareMenuController* sheet = nullptr;
  forEachView([&](ui::View& view) {
    if (auto* found = dynamic_cast<ShareMenuController*>(&view)) sheet = found;
  });
  return sheet;
}

TEST(RecordScreenshotLaunchedTest, ScreensLeftAfterSharingGoWithTheirViewsAndTypingReachesOnlyThePageShown) {
  LaunchedApp app(test::nativeCharacterUser());
  auto* tab = test::openNativeCharacterTab(app);
  ASSERT_NE(tab, nullptr);

  // 战绩统计 of the first match, and its screenshot.
  auto* record = openFirstMatchsRecord(app, *tab);
  ASSERT_NE(record, nullptr);
  std::weak_ptr<ui::ViewController> recordLeft = record->shared_from_this();
  std::weak_ptr<ui::View> recordView = record->view();
  ASSERT_TRUE(app.tap(*record->screenshotButton()));
  auto* shot = app.frontmostAs<ZVScreenshotViewController>();
  ASSERT_NE(shot, nullptr);
  std::weak_ptr<ui::ViewController> shotLeft = shot->shared_from_this();
  std::weak_ptr<ui::View> shotView = shot->view();

  // Shared to the friend circle; keys, a drag, two minutes away and back: the composer is up.
  ASSERT_TRUE(app.tap(*shot->shareButton()));
  ShareMenuController* sheet = shareSheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(sheet->captions()[1]->text(), "Zorvi朋友圈");
  ASSERT_TRUE(app.tap(*sheet->itemButtons()[1]));
  app.pressReturn();
  app.pressBackspace();
  app.drag({160, 400}, {160, 200});
  app.enterBackground();
  app.wait(120);
  app.enterForeground();
  ASSERT_NE(app.frontmostAs<SendNewsViewController>(), nullptr) << "the friend circle's composer did not open";

  // Back from the left edge to the statistics.
  for (int swipes = 0; swipes < 2 && app.frontmostAs<ZVRecordStatisticalViewController>() == nullptr; ++swipes) {
    app.drag({5, 300}, {256, 300});
  }
  ASSERT_EQ(app.frontmostAs<ZVRecordStatisticalViewController>(), record);
  typeOnlyIntoTheScreenShown(app, "@");

  // A player's row opens the player's page; its loading view, while it shows, takes the tap; typing
  // stays there.
  ZVDetailInsiteCell* player = nullptr;
  for (const auto& row : record->tableView()->visibleCells()) {
    if (auto* cell = dynamic_cast<ZVDetailInsiteCell*>(row.get()); cell && !player) player = cell;
  }
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(app.tap(*player));
  auto* page = app.frontmostAs<ViewController>();
  ASSERT_NE(page, nullptr) << "the player's row opened no page";
  ASSERT_NE(page, tab);
  ASSERT_NE(page->lolView(), nullptr);
  const auto& loading = page->lolView()->friendlyLoadingView();
  ASSERT_NE(loading, nullptr);
  if (LaunchedApp::isVisible(*loading)) app.tap(*loading);
  EXPECT_EQ(app.frontmost(), page);
  typeOnlyIntoTheScreenShown(app, "@");

  // Back to the tab: the statistics and the screenshot are gone, and their views with them.
  for (int steps = 0; steps < 6 && app.frontmost() != tab; ++steps) app.pressEscape();
  ASSERT_EQ(app.frontmost(), tab);
  app.wait(2);
  EXPECT_TRUE(recordLeft.expired()) << "the statistics screen outlived its leaving";
  EXPECT_TRUE(shotLeft.expired()) << "the screenshot screen outlived its leaving";
  for (const auto& left : {recordView, shotView}) {
    if (auto view = left.lock()) {
      EXPECT_EQ(view->window(), nullptr) << "a view of a screen that left is still shown";
    }
  }
  app.tap(ui::Point{160, 300});
  typeOnlyIntoTheScreenShown(app, "@");
}

// Screens a person opens and leaves again and again do not pile up: after each round of a
// match's statistics with its screenshot and of a player's page opened from them (the screens a
// long random run met most), as many screens and views are alive as after the first.
TEST(RecordScreenshotLaunchedTest, ScreensOpenedAndLeftAgainAndAgainLeaveNoneAlive) {
  LaunchedApp app(test::nativeCharacterUser());
  auto* tab = test::openNativeCharacterTab(app);
  ASSERT_NE(tab, nullptr);
  const auto round = [&] {
    auto* record = openFirstMatchsRecord(app, *tab);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(app.tap(*record->screenshotButton()));
    ASSERT_NE(app.frontmostAs<ZVScreenshotViewController>(), nullptr);
    ASSERT_TRUE(app.pressEscape());
    ASSERT_EQ(app.frontmostAs<ZVRecordStatisticalViewController>(), record);
    ZVDetailInsiteCell* player = nullptr;
    for (const auto& row : record->tableView()->visibleCells()) {
      if (auto* cell = dynamic_cast<ZVDetailInsiteCell*>(row.get()); cell && !player) player = cell;
    }
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(app.tap(*player));
    ASSERT_NE(app.frontmost(), record) << "the player's row opened no page";
    for (int steps = 0; steps < 6 && app.frontmost() != tab; ++steps) app.pressEscape();
    ASSERT_EQ(app.frontmost(), tab);
    app.wait(2);
  };
  round();
  if (HasFatalFailure()) return;
  const size_t screens = ui::liveViewControllerCount();
  const size_t views = ui::liveViewCount();
  for (int again = 0; again < 3; ++again) {
    round();
    if (HasFatalFailure()) return;
    EXPECT_EQ(ui::liveViewControllerCount(), screens) << "after round " << again + 2;
    EXPECT_LE(ui::liveViewCount(), views) << "after round " << again + 2;
  }
}

}  // namespace

}  // namespace record_screenshot_launched_test

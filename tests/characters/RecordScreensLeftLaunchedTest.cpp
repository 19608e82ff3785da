// 夜雨's record screens in the program launched on the stand-ins, each opened from his character
// tab as a person opens it, used, and left: once the program has settled, nothing holds a screen
// that has left its stack, neither the statistics of a match nor the screenshot made of them
// while the statistics are still shown.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "characters/NativeCharacterTab.h"
#include "characters/ViewController.h"
#include "characters/pages/ZVLOLCharacterView.h"
#include "characters/records/ZVDetailInsiteCell.h"
#include "characters/records/ZVRecordStatisticalViewController.h"
#include "characters/records/ZVScreenshotViewController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/VisibleViews.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace record_screens_left_launched_test {

namespace {

using test::LaunchedApp;

// The first match of the tab's record list, opened.
ZVRecordStatisticalViewController* openFirstMatch(LaunchedApp& app, ViewController& tab) {
  auto& matches = *tab.lolView()->Tableview;
  // The row is brought into view without animation and the program settles before the cell is
  // asked for, because a table has cells only for rows it shows. A missing cell or a failed tap
  // gives null.
  matches.scrollToRow({1, 1}, ui::TableViewScrollPosition::Middle, false);
  app.settle();
  auto match = matches.cellForRow({1, 1});
  if (!match || !app.tap(*match)) return nullptr;
  auto* record = app.frontmostAs<ZVRecordStatisticalViewController>();
  if (record == nullptr) return nullptr;
  // Waits for the match's data, so that callers find player rows to tap. The screen is returned
  // whether or not the data came in time.
  app.waitUntil([&] { return !record->winArray().empty(); });
  return record;
}

// The first player row on show, or null when there is none. The pointer owns nothing, so it does
// not keep the cell or its screen alive.
ZVDetailInsiteCell* firstPlayer(LaunchedApp& app) {
  const auto players = test::visibleViewsOfKind<ZVDetailInsiteCell>(app);
  return players.empty() ? nullptr : players.front();
}

// Back to the tab with the top bar's back arrow, screen by screen.
void backToTheTab(LaunchedApp& app, ViewController* tab) {
  // Stops at once when the tab is already in front, and after six taps at the latest, so the
  // caller has to check that the tab was reached.
  for (int steps = 0; steps < 6 && app.frontmost() != tab; ++steps) app.tap(ui::Point{20, 42});
}

// One way of using the statistics before leaving them. The act may open other screens but has to
// end with the statistics in front again, which the test asserts after it.
struct Use {
  const char* what;
  std::function<void(LaunchedApp&, ZVRecordStatisticalViewController&)> act;
};

TEST(RecordScreensLeftLaunchedTest, AScreenshotOfTheStatisticsGoesOnceItIsLeft) {
  LaunchedApp app(test::nativeCharacterUser());
  auto* tab = test::openNativeCharacterTab(app);
  ASSERT_NE(tab, nullptr);
  auto* record = openFirstMatch(app, *tab);
  ASSERT_NE(record, nullptr) << "the match did not open";
  // The second shot is taken from the same statistics screen, which stays open throughout, so the
  // screenshot has to go while the screen that opened it lives on.
  for (int shots = 0; shots < 2; ++shots) {
    SCOPED_TRACE(shots);
    ASSERT_TRUE(app.tap(*record->screenshotButton()));
    auto* shot = app.frontmostAs<ZVScreenshotViewController>();
    ASSERT_NE(shot, nullptr) << "the screenshot did not open";
    // A weak pointer does not prolong the screen's life: it expires when the last owner lets go,
    // which is what the check after the wait reads. A shared pointer here would itself keep the
    // screen alive.
    const std::weak_ptr<ui::ViewController> left = shot->shared_from_this();
    app.tap(ui::Point{20, 42});
    ASSERT_EQ(app.frontmost(), record);
    app.wait(2);
    EXPECT_TRUE(left.expired()) << "the screenshot, with its pictures, outlived its leaving";
  }
}

TEST(RecordScreensLeftLaunchedTest, TheMatchStatisticsGoOnceTheyAreLeft) {
  // The uses run in this order in one launched program, each on statistics opened anew. The first
  // does nothing, so it shows whether merely opening and leaving the screen already holds it.
  const Use uses[] = {
      {"looked at", [](LaunchedApp&, ZVRecordStatisticalViewController&) {}},
      {"a winner's row opened and closed",
       [](LaunchedApp& app, ZVRecordStatisticalViewController&) {
         auto* player = firstPlayer(app);
         ASSERT_NE(player, nullptr);
         ASSERT_TRUE(app.tap(*player->btn));
         // Gives the opening time to run before the same button is tapped to close the row. The
         // second wait does the same for the closing.
         app.wait(2);
         ASSERT_TRUE(app.tap(*player->btn));
         app.wait(2);
       }},
      {"the help", [](LaunchedApp& app, ZVRecordStatisticalViewController& record) {
         ASSERT_TRUE(app.tap(*record.helpButton()));
         // Another screen must be in front before the back tap. Otherwise that tap would leave the
         // statistics themselves and the use would end on the wrong screen.
         ASSERT_NE(app.frontmost(), &record);
         app.tap(ui::Point{20, 42});
       }},
      {"a player's page", [](LaunchedApp& app, ZVRecordStatisticalViewController& record) {
         auto* player = firstPlayer(app);
         ASSERT_NE(player, nullptr);
         ASSERT_TRUE(app.tap(*player->headImage));
         ASSERT_NE(app.frontmost(), &record);
         app.settle();
         app.tap(ui::Point{20, 42});
       }},
      {"a user's name", [](LaunchedApp& app, ZVRecordStatisticalViewController& record) {
         for (auto* player : test::visibleViewsOfKind<ZVDetailInsiteCell>(app)) {
           // Rows with a hidden name line are passed over. The loop returns after the first name
           // tapped, since the list of cells was taken before the other page opened.
           if (player->nameLine()->isHidden()) continue;
           ASSERT_TRUE(app.tap(*player->nameLabel));
           ASSERT_NE(app.frontmost(), &record);
           app.settle();
           app.tap(ui::Point{20, 42});
           return;
         }
       }},
      {"the screenshot", [](LaunchedApp& app, ZVRecordStatisticalViewController& record) {
         ASSERT_TRUE(app.tap(*record.screenshotButton()));
         ASSERT_NE(app.frontmost(), &record);
         app.settle();
         app.tap(ui::Point{20, 42});
       }},
  };
  LaunchedApp app(test::nativeCharacterUser());
  auto* tab = test::openNativeCharacterTab(app);
  ASSERT_NE(tab, nullptr);
  for (const auto& use : uses) {
    SCOPED_TRACE(use.what);
    auto* record = openFirstMatch(app, *tab);
    ASSERT_NE(record, nullptr) << "the match did not open";
    const std::weak_ptr<ui::ViewController> left = record->shared_from_this();
    use.act(app, *record);
    // An ASSERT inside the act returns from that lambda alone, so its failure has to be looked up
    // here to end the test.
    if (HasFatalFailure()) return;
    ASSERT_EQ(app.frontmost(), record);
    backToTheTab(app, tab);
    ASSERT_EQ(app.frontmost(), tab);
    // Time for what still runs after the return to let go of the screen before the weak pointer is
    // read.
    app.wait(2);
    EXPECT_TRUE(left.expired()) << "the statistics outlived their leaving";
  }
}

}  // namespace

}  // namespace record_screens_left_launched_test

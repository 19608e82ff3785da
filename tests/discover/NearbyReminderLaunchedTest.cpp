// The second tab's "全民偶遇" row tells 晨风 how many players are near him: as many as the list
// of the players nearby, one tap further, shows him, and one fewer once he has put one of them on
// his black list (the row counted every account of the stand-ins, near or not).

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "discover/nearby/NearPersonViewController.h"
#include "discover/nearby/YYNewNeabyController.h"
#include "profile/page/NewUserInfoController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace nearby_reminder_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kPrefix = "附近有";
constexpr const char* kSuffix = "位玩家";

// The number the row's reminder names, when a reminder of that form shows.
std::optional<size_t> reminderCount() {
  for (const std::string& text : LaunchedApp::visibleTexts()) {
    if (!text.starts_with(kPrefix) || !text.ends_with(kSuffix)) continue;
    const std::string digits = text.substr(std::string(kPrefix).size(),
                                           text.size() - std::string(kPrefix).size() - std::string(kSuffix).size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    return static_cast<size_t>(std::stoul(digits));
  }
  return std::nullopt;
}

// From the second tab to the list of the players nearby (the pin of the check-ins' top bar).
YYNewNeabyController* openNearby(LaunchedApp& app) {
  if (!app.tapText("全民偶遇") || !app.frontmostAs<NearPersonViewController>()) return nullptr;
  app.tap(ui::Point{243, 42});
  return app.frontmostAs<YYNewNeabyController>();
}

// The check-ins' title as it reads: the channel's name over its count of players.
std::string titleOf(const NearPersonViewController& screen) {
  const auto& label = screen.baseTitleLabel;
  if (!label) return "";
  return label->attributedText() ? label->attributedText()->string() : label->text();
}

TEST(NearbyReminderLaunchedTest, TheRowCountsThePlayersTheNearbyListShows) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(1));
  ASSERT_TRUE(app.waitUntil([] { return reminderCount().has_value(); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const size_t shown = *reminderCount();

  YYNewNeabyController* list = openNearby(app);
  ASSERT_NE(list, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const size_t listed = list->m_DataArray().size();
  ASSERT_GT(listed, 1u);
  // One page holds them all, so the list shows every player near him.
  ASSERT_LT(listed, static_cast<size_t>(20));
  EXPECT_EQ(shown, listed) << "the row names " << shown << " players nearby, the list shows " << listed;

  // One of them goes on his black list: she leaves the list, and the row counts her no more.
  ASSERT_TRUE(app.tapText("青柠"));
  auto* page = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->editButton());
  ASSERT_TRUE(app.tap(*page->editButton()));
  ASSERT_TRUE(app.tapText("拉黑"));
  ASSERT_TRUE(app.tapText("确定"));
  app.settle();
  ASSERT_EQ(app.frontmost(), list);
  ASSERT_EQ(list->m_DataArray().size(), listed - 1);

  // Back on the tab he pulls the wall down to refresh it, which asks for its header again.
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.pressEscape());
  app.drag(ui::Point{160, 150}, ui::Point{160, 450}, 20, 0.6);
  ASSERT_TRUE(app.waitUntil([&] { return reminderCount() == listed - 1; }))
      << "the row still names " << reminderCount().value_or(0) << " players nearby";
}

}  // namespace

// 晨风 has 全民偶遇 open when 夜雨 checks in on her own program; he pulls its list down: she is
// among the players it lists, and its title counts her too.
TEST(NearbyCheckInsLaunchedTest, APullDownAfterAnothersCheckInCountsHerInTheTitle) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(1));
  ASSERT_TRUE(app.tapText("全民偶遇"));
  auto* checkIns = app.frontmostAs<NearPersonViewController>();
  ASSERT_NE(checkIns, nullptr);
  app.settle();
  const size_t listed = checkIns->dataDic().size();
  ASSERT_GT(listed, 0u);
  ASSERT_EQ(titleOf(*checkIns), "全民偶遇\n" + std::to_string(listed) + "位玩家");

  const auto checkedIn = app.other().call("792", {{"checkType", 2}});
  ASSERT_TRUE(checkedIn.ok) << checkedIn.error.dump();
  app.drag(ui::Point{160, 150}, ui::Point{160, 450}, 20, 0.6);
  ASSERT_TRUE(app.waitUntil([&] { return checkIns->dataDic().size() == listed + 1; }))
      << "the pull did not bring her check-in";
  EXPECT_TRUE(app.waitUntil([&] { return titleOf(*checkIns) == "全民偶遇\n" + std::to_string(listed + 1) + "位玩家"; }))
      << "the title reads " << titleOf(*checkIns) << " over " << listed + 1 << " players";
}

}  // namespace nearby_reminder_launched_test

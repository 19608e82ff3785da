// The second tab's "全民偶遇" row tells 夜雨 how many players are near her: as many as the
// check-ins it opens list and count in their title, the same for every user, and one more once she
// has checked in there herself.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "discover/nearby/NearPersonViewController.h"
#include "discover/nearby/NearTypeView.h"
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

// The check-ins' title as it reads: the channel's name over its count of players.
std::string titleOf(const NearPersonViewController& screen) {
  const auto& label = screen.baseTitleLabel;
  if (!label) return "";
  return label->attributedText() ? label->attributedText()->string() : label->text();
}

// 全民偶遇's check-ins, opened from the second tab's row.
NearPersonViewController* openCheckIns(LaunchedApp& app) {
  if (!app.selectTab(1) || !app.tapText("全民偶遇")) return nullptr;
  return app.frontmostAs<NearPersonViewController>();
}

TEST(NearbyReminderLaunchedTest, TheRowCountsThePlayersItsCheckInsListAndCountsHerOnceSheCheckedIn) {
  // 夜雨: a woman may check in.
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(1));
  ASSERT_TRUE(app.waitUntil([] { return reminderCount().has_value(); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const size_t shown = *reminderCount();

  // The row opens the check-ins: their list and their title count as many players as the row.
  ASSERT_TRUE(app.tapText("全民偶遇"));
  auto* checkIns = app.frontmostAs<NearPersonViewController>();
  ASSERT_NE(checkIns, nullptr);
  app.settle();
  const size_t listed = checkIns->dataDic().size();
  ASSERT_GT(listed, 0u);
  EXPECT_EQ(shown, listed) << "the row names " << shown << " players, 全民偶遇 lists " << listed;
  EXPECT_EQ(titleOf(*checkIns), "全民偶遇\n" + std::to_string(listed) + "位玩家");
  // 晨风's row names the same players: the check-ins are everybody's.
  const auto his = app.other().call("801");
  ASSERT_TRUE(his.ok) << his.error.dump();
  EXPECT_EQ(GameCommon::fieldText(his.entity, "intro"), "附近有" + std::to_string(listed) + "位玩家");

  // She checks in: the list holds her too, and the row, asked again, counts her.
  ASSERT_TRUE(app.tapText("打卡"));
  ASSERT_NE(checkIns->typeview(), nullptr);
  ASSERT_TRUE(app.tap(*checkIns->typeview()->moodButton(1)));
  ASSERT_TRUE(app.waitUntil([&] { return checkIns->dataDic().size() == listed + 1; }))
      << "the check-in did not join the list";
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmostAs<NearPersonViewController>(), nullptr);
  app.drag(ui::Point{160, 150}, ui::Point{160, 450}, 20, 0.6);
  EXPECT_TRUE(app.waitUntil([&] { return reminderCount() == listed + 1; }))
      << "the row names " << reminderCount().value_or(0) << " players, 全民偶遇 lists " << listed + 1;
}

}  // namespace

// 晨风 has 全民偶遇 open when 夜雨 checks in on her own program; he pulls its list down: she is
// among the players it lists, and its title counts her too.
TEST(NearbyCheckInsLaunchedTest, APullDownAfterAnothersCheckInCountsHerInTheTitle) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* checkIns = openCheckIns(app);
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

// The check-ins' 频道详情, opened from their top bar, names who keeps the channel and its tags.
TEST(NearbyCheckInsLaunchedTest, TheirInformationNamesTheKeeperAndTheTags) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* checkIns = openCheckIns(app);
  ASSERT_NE(checkIns, nullptr);
  ASSERT_NE(checkIns->infoButton(), nullptr);
  ASSERT_TRUE(app.tap(*checkIns->infoButton()));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("频主"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(LaunchedApp::showsText("北辰")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(LaunchedApp::showsText("#附近 #打卡")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

}  // namespace nearby_reminder_launched_test

// Which new teams reach 夜雨's team assistant, as she sets it on its screens and 晨风 makes teams:
// only those made within the push window she saved on 推送时间, and, once her preference asks for
// a girl as leader, none that 晨风 leads; and a preference goes with the character it was made for.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "characters/CharacterListCell.h"
#include "characters/CharacterListController.h"
#include "base/Clock.h"
#include "base/Date.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "teams/push/AddTeamMsgPushController.h"
#include "teams/push/PushTimeViewController.h"
#include "teams/push/TeamAssistantController.h"
#include "teams/push/TeamMsgPushController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/PickerView.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace team_push_delivery_launched_test {

namespace {

using test::LaunchedApp;

TeamAssistantController* openInbox(LaunchedApp& app) {
  if (!app.selectTab(3)) return nullptr;
  const bool shown = app.waitUntil([&] {
    if (LaunchedApp::showsText("组队助手")) return true;
    app.wheel(ui::Point{160, 300}, 0, 2000);
    app.wait(0.5);
    return LaunchedApp::showsText("组队助手");
  });
  if (!shown || !app.tapText("组队助手")) return nullptr;
  return app.frontmostAs<TeamAssistantController>();
}

bool recommended(const std::string& roomId) {
  const base::Json stored = DataStoreManager::getPrefernceMsgs();
  return std::ranges::any_of(stored, [&](const base::Json& entry) {
    return GameCommon::fieldText(entry, "roomId") == roomId;
  });
}

// 晨风 makes a ranked team of game 2, the kind 夜雨's preference asks for; its room id.
std::string otherMakesARankedTeam(LaunchedApp& app, const std::string& description) {
  const auto made = app.other().call("265", {{"characterId", "c1003"},
                                             {"gameid", "2"},
                                             {"typeId", "3"},
                                             {"maxVol", "5"},
                                             {"roomName", "华东一区-晨风追光"},
                                             {"description", description}});
  EXPECT_TRUE(made.ok) << made.error.dump();
  return GameCommon::fieldText(made.entity, "roomId");
}

TEST(TeamPushDeliveryLaunchedTest, AMatchingTeamReachesTheAssistantOnlyWithinTheSavedHours) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  const int hour = base::dateComponents(base::now(), base::kChinaTimeZone).hour;
  ASSERT_LT(hour, 21) << "the case needs a window that opens later the same day";

  ASSERT_NE(openInbox(app), nullptr) << "the team assistant did not open";
  ASSERT_TRUE(app.tapText("推送组队时间"));
  auto* window = app.frontmostAs<PushTimeViewController>();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(app.tap(*window->timeTF));
  ui::PickerView& wheel = *window->timePicker;
  const double row = wheel.rowHeightForComponent(0);
  const ui::Rect shown = wheel.convertRectToView(wheel.bounds(), nullptr);
  const ui::Point startColumn{shown.minX() + shown.width() / 4, shown.midY()};
  // Each tap on the row under the middle one brings the next hour to the middle.
  for (int64_t r = wheel.selectedRowInComponent(0); r < hour + 1; ++r)
    app.tap(ui::Point{startColumn.x, startColumn.y + row});
  ASSERT_EQ(wheel.selectedRowInComponent(0), hour + 1);
  ASSERT_TRUE(app.tap(*window->doneButton));
  const std::string opens = std::to_string(hour + 1) + ":00";
  ASSERT_EQ(window->startTmeBtn->titleForState(ui::ControlState::Normal).value_or(""), opens);
  ASSERT_TRUE(app.tap(*window->saveButton));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<PushTimeViewController>() == nullptr; }))
      << "the window was not saved: " << ::testing::PrintToString(LaunchedApp::visibleTexts());

  const std::string early = otherMakesARankedTeam(app, "窗口前的队伍");
  ASSERT_FALSE(early.empty());
  // The hour turns: the window opens.
  app.wait(3600);
  const std::string inTime = otherMakesARankedTeam(app, "窗口内的队伍");
  ASSERT_FALSE(inTime.empty());
  ASSERT_TRUE(app.waitUntil([&] { return recommended(inTime); }))
      << "the team made within the window never reached the assistant";
  // Messages reach him in the order they were sent: the earlier team would be in by now.
  EXPECT_FALSE(recommended(early)) << "a team made before the window opened was pushed";
}


TEST(TeamPushDeliveryLaunchedTest, APreferenceForAGirlLeaderHearsNothingOfATeamABoyLeads) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());

  auto* inbox = openInbox(app);
  ASSERT_NE(inbox, nullptr) << "the team assistant did not open";
  ASSERT_TRUE(app.tap(*inbox->optionsButton()));
  ASSERT_NE(app.frontmostAs<TeamMsgPushController>(), nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("排位"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText("排位"));
  auto* form = app.frontmostAs<AddTeamMsgPushController>();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(app.tapText("队长性别"));
  ASSERT_TRUE(app.tapText("女"));
  ASSERT_TRUE(app.tap(*form->okButton()));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<AddTeamMsgPushController>() == nullptr; }))
      << "the preference was not saved: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(LaunchedApp::showsText("推送:包含上分 语音 队长是妹子"))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());

  const std::string room = otherMakesARankedTeam(app, "男队长的队伍");
  ASSERT_FALSE(room.empty());
  // What 晨风 writes next reaches her after anything the server sent her before it.
  ASSERT_TRUE(app.otherWrites("组队吗"));
  EXPECT_FALSE(recommended(room)) << "a team led by a boy reached a preference for a girl leader";
}


// 晨风 unbinds 晨风剑客, whose preference asks for ranked teams of game 1: the team-push list,
// refreshed from the server, no longer shows that preference under a character he no longer has.
TEST(TeamPushDeliveryLaunchedTest, AnUnboundCharactersPreferenceLeavesTheList) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(2));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("管理角色"));
  auto* characters = app.frontmostAs<CharacterListController>();
  ASSERT_NE(characters, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return characters->m_myTabelView->visibleCells().size() == 2; }));
  ASSERT_TRUE(app.tap(*characters->editInfoBtn));
  app.wait(0.5);
  std::shared_ptr<ui::TableViewCell> row;
  for (const auto& cell : characters->m_myTabelView->visibleCells())
    if (dynamic_cast<CharacterListCell&>(*cell).nameLabel->text() == "晨风剑客") row = cell;
  ASSERT_NE(row, nullptr);
  const ui::Rect control = row->editingControl()->convertRectToView(row->editingControl()->bounds(), nullptr);
  app.tap({control.midX(), control.midY()});
  app.wait(0.5);
  ASSERT_TRUE(app.tapText("删除"));
  ASSERT_TRUE(app.waitUntil([&] { return characters->m_myTabelView->visibleCells().size() == 1; }));
  for (int i = 0; i < 3 && !LaunchedApp::isVisible(*app.tabBar().tabBarView()); ++i) app.pressEscape();

  auto* inbox = openInbox(app);
  ASSERT_NE(inbox, nullptr) << "the team assistant did not open";
  ASSERT_TRUE(app.tap(*inbox->optionsButton()));
  auto* list = app.frontmostAs<TeamMsgPushController>();
  ASSERT_NE(list, nullptr);
  // The list shows what was stored, then what the server answers.
  ASSERT_TRUE(app.waitUntil([&] { return !list->hud->isShowing(); }));
  EXPECT_FALSE(LaunchedApp::showsText("排位")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(list->m_TableView->numberOfSections(), 0);
}

}  // namespace

}  // namespace team_push_delivery_launched_test

// The team assistant on the fake application server and the user's store: its rows and pages,
// the push-time row, the pages its taps and swipes open, deletions by message, leaving, and the
// changes it follows while it is open.

#include "teams/push/TeamAssistantController.h"

#include "TeamPushScreenFixture.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "profile/page/NewUserInfoController.h"
#include "teams/TeamManager.h"
#include "teams/info/ItemInfoViewController.h"
#include "teams/push/AddTeamMsgPushController.h"
#include "teams/push/PushTimeViewController.h"
#include "teams/push/TeamAssistantCell.h"
#include "teams/push/TeamMsgPushController.h"
#include "teams/push/TeamPushTimeCell.h"
#include "ui/Button.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"
#include "ui/TouchDriver.h"
#include "ui/TapGestureRecognizer.h"

namespace teams_fixture::team_assistant_controller_test {

namespace {

class TeamAssistantTest : public TeamPushScreenTest {
 protected:
  void TearDown() override {
    inbox_.reset();
    TeamPushScreenTest::TearDown();
  }

  void open() {
    inbox_ = std::make_shared<TeamAssistantController>();
    push(inbox_);
    settle();
    window_->layoutIfNeeded();
  }
  ui::TableView& table() { return *inbox_->m_TableView; }
  std::shared_ptr<TeamAssistantCell> row(int64_t index) {
    window_->layoutIfNeeded();
    table().scrollToRow(ui::IndexPath{1, index}, ui::TableViewScrollPosition::None, false);
    window_->layoutIfNeeded();
    return std::dynamic_pointer_cast<TeamAssistantCell>(table().cellForRow(ui::IndexPath{1, index}));
  }
  std::string pushTimeText() {
    auto cell = std::dynamic_pointer_cast<TeamPushTimeCell>(table().cellForRow(ui::IndexPath{0, 1}));
    return cell ? cell->pushTime->text() : "?";
  }
  std::vector<std::string> shownIds() const {
    std::vector<std::string> ids;
    for (const auto& entry : inbox_->perferenceMsgsArray) ids.push_back(GameCommon::fieldText(entry, "msgId"));
    return ids;
  }
  bool footerShown() { return table().tableFooterView() == inbox_->footerView(); }
  void loadMore() {
    auto button = ui::UiTestDriver::findButton(*inbox_->footerView(), "点击查看更多");
    ASSERT_NE(button, nullptr);
    button->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    window_->layoutIfNeeded();
  }

  std::shared_ptr<TeamAssistantController> inbox_;
};

TEST_F(TeamAssistantTest, RowsHeaderAndPagesOfTen) {
  struct Case {
    int stored;
    bool footerAtFirst;
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{9, false}, Case{10, true}}) {
    SCOPED_TRACE(c.stored);
    clearStore();
    storeMessages(c.stored);
    open();
    EXPECT_EQ(table().numberOfSections(), 2);
    EXPECT_EQ(table().numberOfRows(0), 2);
    EXPECT_EQ(table().numberOfRows(1), c.stored);
    EXPECT_EQ(footerShown(), c.footerAtFirst);
    EXPECT_EQ(table().rectForRow(ui::IndexPath{0, 0}).height(), 30);
    EXPECT_EQ(table().rectForRow(ui::IndexPath{0, 1}).height(), 46);
    if (c.stored > 0) {
      EXPECT_EQ(table().rectForRow(ui::IndexPath{1, 0}).height(), 80);
    }
    auto header = inbox_->viewForHeader(table(), 1);
    ASSERT_TRUE(header);
    EXPECT_EQ(texts(*header), std::vector<std::string>{"为您找到的队伍"});
    EXPECT_EQ(inbox_->viewForHeader(table(), 0), nullptr);
    navigation_->popViewController(false);
    driver_.finishTransitions();
    inbox_.reset();
  }

  // 10, then 3 more: the short page keeps the footer; the empty one removes it.
  storeMessages(3, 20);
  open();
  ASSERT_TRUE(footerShown());
  EXPECT_EQ(shownIds().front(), "22") << "the newest team first";
  loadMore();
  EXPECT_EQ(table().numberOfRows(1), 13);
  EXPECT_TRUE(footerShown());
  loadMore();
  EXPECT_EQ(table().numberOfRows(1), 13);
  EXPECT_FALSE(footerShown());
  EXPECT_TRUE(shows(*window_, "没有更多数据了"));
}

TEST_F(TeamAssistantTest, ARowShowsCountsDescriptionRealmCategoryAndTime) {
  storeMessage(helperMessage("31", "9", "r31"));
  storeMessage(helperMessage("32", "9", "r32", "2", Json{{"memberCount", nullptr}, {"maxVol", nullptr}, {"description", nullptr}}));
  open();
  // The creator's realm: the store keeps the team's realm in the creator too.
  const auto full = row(1);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->titleLabel->text(), "[2/5]来打排位31");
  EXPECT_EQ(full->contentLabel->text(), "艾欧尼亚 | 排位");
  EXPECT_FALSE(full->timeLabel->text().empty());
  const auto bare = row(0);
  EXPECT_EQ(bare->titleLabel->text(), "[/]");
  // The time label takes the room the time text needs, the content label the rest.
  EXPECT_EQ(full->contentLabel->frame().maxX(), full->timeLabel->frame().x());

  // The creation time in milliseconds reads as a relative time.
  navigation_->popViewController(false);
  driver_.finishTransitions();
  clearStore();
  const int64_t threeHoursAgo = static_cast<int64_t>((base::now() - 3 * 3600) * 1000);
  storeMessage(helperMessage("33", "9", "r33", "2", Json{{"createDate", std::to_string(threeHoursAgo)}}));
  open();
  EXPECT_EQ(row(0)->timeLabel->text(), "3小时前");
}

TEST_F(TeamAssistantTest, ThePushTimeRowReadsTheStoredWindowOrThatPushingIsOff) {
  struct Case {
    const char* name;
    Json stored;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"one switched on", Json::array({serverPreference("9", "2", "0"), serverPreference("10")}), "8:00--22:00"},
      {"none switched on", Json::array({serverPreference("9", "2", "0")}), "推送关闭"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    storePreferences(c.stored);
    open();
    EXPECT_EQ(pushTimeText(), c.shown);
    EXPECT_TRUE(server_.requests("276").empty());
    navigation_->popViewController(false);
    driver_.finishTransitions();
    inbox_.reset();
  }
  // Nothing stored: the server is asked; an answer that is no list hides the overlay.
  storePreferences(Json::array());
  server_.answerOnce("276", Answer::entity("ok"));
  open();
  ASSERT_TRUE(server_.waitForRequests("276", 1));
  settle();
  driver_.wait(1);
  EXPECT_FALSE(inbox_->hud->isShowing());
  EXPECT_EQ(pushTimeText(), "推送关闭");
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
}

TEST_F(TeamAssistantTest, ATeamOpensWithTheUsersCharacterOfTheCreatorsRealm) {
  storeMessage(helperMessage("41", "9", "r41"));
  struct Case {
    const char* name;
    Json characters;
    std::string chosen;
  };
  const std::vector<Case> cases = {
      {"of the creator's realm", Json::array({{{"id", "c1"}, {"gameid", "2"}, {"realm", "华东一区"}},
                                              {{"id", "c2"}, {"gameid", "2"}, {"realm", "艾欧尼亚"}},
                                              {{"id", "c3"}, {"gameid", "1"}, {"realm", "艾欧尼亚"}}}),
       "c2"},
      {"else the first of the game", Json::array({{{"id", "c3"}, {"gameid", "1"}, {"realm", "艾欧尼亚"}},
                                                  {{"id", "c1"}, {"gameid", "2"}, {"realm", "华东一区"}}}),
       "c1"},
      {"else none", Json::array({{{"id", "c3"}, {"gameid", "1"}, {"realm", "艾欧尼亚"}}}), ""},
  };
  server_.answer("266", Answer::entity("忙", "1000124"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool saved = false;
    DataStoreManager::saveDSCharacters2(c.characters, kMe, [&](bool, std::string) { saved = true; });
    ASSERT_TRUE(test::pumpMainUntil([&] { return saved; }));
    open();
    inbox_->didSelectRow(table(), ui::IndexPath{1, 0});
    driver_.finishTransitions();
    auto* team = dynamic_cast<ItemInfoViewController*>(top());
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(team->itemId(), "r41");
    EXPECT_EQ(team->gameid(), "2");
    EXPECT_EQ(GameCommon::fieldText(team->infoDict(), "id"), c.chosen);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    settle();
    while (ui::UiTestDriver::visibleAlert())
      ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    inbox_.reset();
  }
}

TEST_F(TeamAssistantTest, TheAvatarOpensTheCreatorAndTheOptionsTheListAndTheTimeRowTheWindow) {
  storePreferences(Json::array({serverPreference("9")}));
  storeMessage(helperMessage("51", "9", "r51"));
  open();
  auto cell = row(0);
  cell->headImageOnCLick(*std::make_shared<ui::TapGestureRecognizer>());
  driver_.finishTransitions();
  auto* user = dynamic_cast<NewUserInfoController*>(top());
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->userId(), "200051");
  EXPECT_EQ(user->getClassName(), "TeamAssistantController");
  navigation_->popViewController(false);
  driver_.finishTransitions();

  // The list's own refresh fails: it keeps the inbox's preferences.
  server_.answer("276", Answer::entity("忙", "1000124"));
  inbox_->optionsButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  auto* list = dynamic_cast<TeamMsgPushController*>(top());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->delegate, static_cast<deleteTeamDelegate*>(inbox_.get()));
  EXPECT_EQ(list->perferences.size(), 1u);
  navigation_->popViewController(false);
  driver_.finishTransitions();
  settle();

  inbox_->didSelectRow(table(), ui::IndexPath{0, 1});
  driver_.finishTransitions();
  auto* window = dynamic_cast<PushTimeViewController*>(top());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->fromStr, "8");
  EXPECT_EQ(window->toStr, "22");
  EXPECT_TRUE(window->isOpen);
  // Its answer changes the row's window; the next appearance reads the stored one again.
  window->pushTimeDelegate->passTimeToFrontPageWithFormTime("23", "1", true);
  EXPECT_EQ(GameCommon::fieldText(inbox_->userPrefreDic, "from"), "23");
  EXPECT_EQ(GameCommon::fieldText(inbox_->userPrefreDic, "to"), "1");
  EXPECT_TRUE(inbox_->pushTimeOpen);
  navigation_->popViewController(false);
  driver_.finishTransitions();
  window_->layoutIfNeeded();
  EXPECT_EQ(pushTimeText(), "8:00--22:00");
}

TEST_F(TeamAssistantTest, TheSettingsSwipeOpensTheRecommendationsPreference) {
  storePreferences(Json::array({serverPreference("9", "2", "0"), serverPreference("10", "2", "1")}));
  storeMessage(helperMessage("61", "9", "r61"));
  storeMessage(helperMessage("62", "10", "r62"));
  storeMessage(helperMessage("63", "77", "r63"));
  open();
  EXPECT_EQ(inbox_->titleForDeleteConfirmationButton(table(), ui::IndexPath{1, 0}), "设置");
  EXPECT_EQ(inbox_->titleForDeleteConfirmationButton(table(), ui::IndexPath{0, 1}), "");
  EXPECT_FALSE(inbox_->canEditRow(table(), ui::IndexPath{0, 1}));
  struct Case {
    int64_t row;
    std::string preferenceId;
    bool pushOpen;
  };
  for (const Case& c : {Case{2, "9", false}, Case{1, "10", true}}) {
    SCOPED_TRACE(c.preferenceId);
    inbox_->moreOptionButtonPressed(table(), ui::IndexPath{1, c.row});
    driver_.finishTransitions();
    auto* edit = dynamic_cast<AddTeamMsgPushController*>(top());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->type, "update");
    EXPECT_EQ(GameCommon::fieldText(*edit->updatePreferInfoDic, "preferenceId"), c.preferenceId);
    EXPECT_EQ(edit->pushOpen, c.pushOpen);
    EXPECT_EQ(edit->switchelegate, nullptr);
    EXPECT_TRUE(shows(*edit->view(), "更新推送"));
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
  // A preference neither stored nor on the server: the server is asked and nothing opens.
  server_.answer("276", Answer::entity(Json::array({serverPreference("9"), serverPreference("10")})));
  inbox_->moreOptionButtonPressed(table(), ui::IndexPath{1, 0});
  ASSERT_TRUE(server_.waitForRequests("276", 1));
  settle();
  EXPECT_EQ(top(), inbox_.get());
  driver_.wait(1);
  EXPECT_FALSE(inbox_->hud->isShowing());
}

TEST_F(TeamAssistantTest, DeletionsRemoveTheRowsOfTheirMessagesAndBackPurgesAndLeavesAtOnce) {
  storeMessages(4);
  open();
  ASSERT_EQ(shownIds(), (std::vector<std::string>{"13", "12", "11", "10"}));
  // Two quick deletions: each removes the row of its own message once stored.
  inbox_->commitEditingStyle(table(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath{1, 0});
  inbox_->commitEditingStyle(table(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath{1, 2});
  ASSERT_TRUE(test::pumpMainUntil([&] { return shownIds().size() == 2; }));
  driver_.wait(1);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"12", "10"}));
  EXPECT_EQ(manager().getPreferenceMsgs().size(), 2u);
  EXPECT_EQ(table().numberOfRows(1), 2);

  inbox_->backButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(top(), root_.get());
  driver_.finishTransitions();
}

TEST_F(TeamAssistantTest, LiveChangesReachTheRowsShown) {
  storeMessage(helperMessage("71", "9", "r1"));
  storeMessage(helperMessage("72", "10", "r1"));
  storeMessage(helperMessage("73", "10", "r3", "2", Json{{"memberCount", "0"}}));
  storeMessage(helperMessage("74", "10", "r4", "1"));
  open();
  const auto count = [&](const std::string& msgId) {
    for (const auto& entry : inbox_->perferenceMsgsArray)
      if (GameCommon::fieldText(entry, "msgId") == msgId) return GameCommon::fieldText(entry, "memberCount");
    return std::string("gone");
  };
  auto& center = base::NotificationCenter::defaultCenter();
  center.post("updateTeamMemberCount", nullptr,
              Json{{"gameId", "2"}, {"roomId", "r1"}, {"groupId", "gr1"}, {"userid", "u"}, {"type", "add"}});
  EXPECT_EQ(count("71"), "3");
  EXPECT_EQ(count("72"), "3");
  center.post("updateTeamMemberCount", nullptr, Json{{"gameId", "2"}, {"roomId", "r3"}, {"type", "remove"}});
  EXPECT_EQ(count("73"), "0");
  // A count set as a whole (a join's answer) carries no type: the rows take the stored count.
  bool saved = false;
  TeamManager::singleton().saveTeamInfo(serverTeam("r1", "gr1", "3", "5"), "2", [&] { saved = true; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return saved; }));
  TeamManager::singleton().upDateTeamMemBerCount("2", "r1", "4");
  ASSERT_TRUE(test::pumpMainUntil([&] { return count("71") == "4"; })) << count("71");
  EXPECT_EQ(count("72"), "4");
  EXPECT_EQ(count("73"), "0");
  center.post("preferCount", nullptr);
  EXPECT_EQ(shownIds().size(), 4u);

  center.post("unkonwRoom", nullptr, Json{{"gameId", "2"}, {"roomId", "r3"}});
  ASSERT_TRUE(test::pumpMainUntil([&] { return count("73") == "gone"; }));
  EXPECT_TRUE(manager().getPreferenceMsg("2", "10").is_object());
  for (const auto& stored : manager().getPreferenceMsgs())
    EXPECT_NE(GameCommon::fieldText(stored, "msgId"), "73");

  // A deleted preference of game 2 takes its rows of that game only.
  inbox_->deletePrefrecenseWithDic(Json{{"preferenceId", "10"}, {"gameid", "2"}});
  ASSERT_TRUE(test::pumpMainUntil([&] { return count("72") == "gone"; }));
  EXPECT_EQ(count("74"), "2");
  EXPECT_EQ(count("71"), "4");
}

// The list hands over the preference it deleted as it holds it: after an edit, the server's
// answer, whose game id is only its character's.
TEST_F(TeamAssistantTest, APreferenceEditedAndThenDeletedInTheListTakesItsRowsAlong) {
  storePreferences(Json::array({serverPreference("10"), serverPreference("9", "2", "1", "c9")}));
  storeMessage(helperMessage("72", "10", "r2"));
  storeMessage(helperMessage("74", "10", "r4", "1"));
  storeMessage(helperMessage("75", "9", "r5"));
  open();
  ASSERT_EQ(shownIds(), (std::vector<std::string>{"75", "74", "72"}));

  server_.answer("276", Answer::entity(Json::array({serverPreference("10"), serverPreference("9", "2", "1", "c9")})));
  inbox_->optionsButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  auto* list = dynamic_cast<TeamMsgPushController*>(top());
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(server_.waitForRequests("276", 1));
  settle();
  const auto row = [&](const std::string& preferenceId) {
    for (int64_t s = 0; s < list->numberOfSections(*list->m_TableView); ++s)
      if (const auto* rows = list->sectionList(s))
        for (size_t r = 0; r < rows->size(); ++r)
          if (GameCommon::fieldText(*(*rows)[r], "preferenceId") == preferenceId)
            return ui::IndexPath{s, static_cast<int64_t>(r)};
    return ui::IndexPath{-1, -1};
  };
  ASSERT_GE(row("10").section, 0);

  Json edited = serverPreference("10");
  edited["desc"] = "开黑";
  server_.answerOnce("283", Answer::entity(edited));
  list->didSelectRow(*list->m_TableView, row("10"));
  driver_.finishTransitions();
  auto* edit = dynamic_cast<AddTeamMsgPushController*>(top());
  ASSERT_NE(edit, nullptr);
  edit->okButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(server_.waitForRequests("283", 1));
  ASSERT_TRUE(test::pumpMainUntil([&] { return top() == list; }));
  driver_.finishTransitions();
  ASSERT_EQ(GameCommon::fieldText(*(*list->sectionList(row("10").section))[0], "desc"), "开黑");

  server_.answerOnce("289", Answer::entity("ok"));
  list->commitEditingStyle(*list->m_TableView, ui::TableViewCellEditingStyle::Delete, row("10"));
  ASSERT_TRUE(server_.waitForRequests("289", 1));
  settle();
  navigation_->popViewController(false);
  driver_.finishTransitions();
  EXPECT_TRUE(test::pumpMainUntil([&] { return shownIds().size() == 2; })) << shownIds().size();
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"75", "74"}));
  EXPECT_TRUE(manager().getPreferenceMsg("2", "10").is_null());
  EXPECT_TRUE(manager().getPreferenceMsg("1", "10").is_object());
  driver_.wait(2);
}

TEST_F(TeamAssistantTest, Snapshots) {
  storePreferences(Json::array({serverPreference("9"), serverPreference("10", "2", "0", "c3")}));
  storeMessages(3);
  open();
  snapshot("team_assistant");
  // A swipe on the first recommendation shows both of its buttons.
  const ui::Rect row = table().rectForRow(ui::IndexPath{1, 0});
  const ui::Point from = table().convertPointToView(ui::Point{280, row.midY()}, nullptr);
  const ui::Point to = table().convertPointToView(ui::Point{100, row.midY()}, nullptr);
  ui::TouchDriver fingers(window_);
  fingers.drag(from, to, 10, 0.3);
  driver_.wait(0.5);
  auto cell = this->row(0);
  ASSERT_TRUE(cell && cell->deleteConfirmationButton() && cell->moreOptionButton());
  EXPECT_EQ(cell->deleteConfirmationButton()->currentTitle(), "删除");
  EXPECT_EQ(cell->deleteConfirmationButton()->frame().width(), 70);
  EXPECT_EQ(cell->moreOptionButton()->currentTitle(), "设置");
  EXPECT_EQ(cell->moreOptionButton()->frame().width(), 73);
  snapshot("team_assistant_swiped");
  server_.answer("276", Answer::entity("忙", "1000124"));
  inbox_->optionsButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  settle();
  driver_.wait(2);
  snapshot("team_push_list");
  auto* list = dynamic_cast<TeamMsgPushController*>(top());
  ASSERT_NE(list, nullptr);
  list->addButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  snapshot("team_push_add");
}

}  // namespace

}  // namespace teams_fixture::team_assistant_controller_test

// The team information page's member table and joining, against the fake application server:
// rows, headers and swipes by role, removing members and reserved places, answering
// applications with their stored records, reloads, character pages, and the join flow.

#include "ItemInfoFixture.h"
#include "chat/screen/KKChatController.h"
#include "characters/ViewController.h"
#include "profile/page/NewUserInfoController.h"
#include "store/DataStoreManager.h"
#include "teams/TeamInfoHeadView.h"
#include "teams/info/BottomView.h"
#include "teams/info/TeamInfoUserCell.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace teams_fixture::item_info_members_test {

namespace {

// Calls the page's table methods directly with an index path instead of performing swipes, so a
// test can try a row of any section whether or not it can be edited on screen.
class ItemInfoMembersTest : public ItemInfoTest {
 protected:
  ui::TableView& table() { return *page_->m_myTableView(); }
  void commit(int64_t section, int64_t row) {
    page_->commitEditingStyle(table(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath{section, row});
  }
  std::string deleteTitle(int64_t section, int64_t row) {
    return page_->titleForDeleteConfirmationButton(table(), ui::IndexPath{section, row});
  }

  // Sets the character chosen in the app, which the tests do before open(). The base fixture
  // clears it again in TearDown.
  static void useCharacter(const Json& character) {
    TempData::sharedInstance().setCharacterInfo(base::makeJsonRef(character));
  }
  void tapJoin() { page_->button()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside); }
};

// Section 0 holds the members, 1 the applications and 2 the reserved places. A header has a height
// of 29 only when its section has rows, and the members' section has none at all.
TEST_F(ItemInfoMembersTest, RowsHeadersAndSwipesFollowTheListsAndTheRole) {
  Json answer = team("0");
  answer["requestList"] = Json::array({application("30003")});
  open(answer);
  EXPECT_EQ(table().numberOfSections(), 3);
  EXPECT_DOUBLE_EQ(table().rectForRow(ui::IndexPath{0, 1}).size.height, 80);
  EXPECT_DOUBLE_EQ(table().rectForHeaderInSection(0).size.height, 0);
  EXPECT_DOUBLE_EQ(table().rectForHeaderInSection(1).size.height, 29);
  EXPECT_DOUBLE_EQ(table().rectForHeaderInSection(2).size.height, 0) << "no reserved place";
  auto header = table().headerViewForSection(1);
  ASSERT_NE(header, nullptr);
  auto* label = dynamic_cast<ui::Label*>(header->subviews().at(0).get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "等待处理");

  // The captain sees the agree button on applications, no status.
  auto applicant = std::dynamic_pointer_cast<TeamInfoUserCell>(table().cellForRow(ui::IndexPath{1, 0}));
  ASSERT_NE(applicant, nullptr);
  EXPECT_FALSE(applicant->editButton()->isHidden());
  EXPECT_TRUE(applicant->shipLabel()->isHidden());
  auto captain = std::dynamic_pointer_cast<TeamInfoUserCell>(table().cellForRow(ui::IndexPath{0, 0}));
  ASSERT_NE(captain, nullptr);
  EXPECT_TRUE(captain->editButton()->isHidden());
  EXPECT_FALSE(captain->shipLabel()->isHidden());

  EXPECT_TRUE(page_->canEditRow(table(), ui::IndexPath{0, 1}));
  // Deleting his own row means dissolving the team for the captain, so the title and the action
  // differ from those of the other members.
  EXPECT_EQ(deleteTitle(0, 0), "解散") << "his own row";
  EXPECT_EQ(deleteTitle(0, 1), "踢出");
  EXPECT_EQ(deleteTitle(1, 0), "拒绝");
  EXPECT_EQ(deleteTitle(2, 0), "踢出");

  commit(0, 0);
  EXPECT_EQ(alertMessage(), "您确定要解散队伍吗？");
  auto* alert = ui::UiTestDriver::visibleAlert();
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "必须解散");
  // The alert is only raised here and then cancelled; its tag is what tells this question from the
  // page's other alerts.
  EXPECT_EQ(alert->tag(), ItemInfoViewController::kDissolveShownTag);
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  // Leaves the first page before the same lists are opened again with another role, so that only
  // the role differs between the two halves.
  navigation_->popViewController(false);
  driver_.finishTransitions();

  // Anyone else swipes nothing and sees the status of applications.
  answer["teamUsershipType"] = "1";
  open(answer);
  EXPECT_FALSE(page_->canEditRow(table(), ui::IndexPath{0, 1}));
  applicant = std::dynamic_pointer_cast<TeamInfoUserCell>(table().cellForRow(ui::IndexPath{1, 0}));
  ASSERT_NE(applicant, nullptr);
  EXPECT_TRUE(applicant->editButton()->isHidden());
  EXPECT_FALSE(applicant->shipLabel()->isHidden());
}

TEST_F(ItemInfoMembersTest, KickingAReservedPlaceRemovesEveryMatchingPlaceAndNoMember) {
  Json answer = team("0");
  Json place = member("40004", "p9", "1");
  // A reserved place has no team user id, so it is erased from the member record.
  place.erase("memberTeamUserId");
  Json other = place;
  other["memberId"] = "p8";
  // Two entries share "p9" and the third is "p8". One request for "p9" has to remove both of its
  // entries, leaving 1 of 3, while the two members stay.
  answer["claimedList"] = Json::array({place, place, other});
  open(answer);
  EXPECT_DOUBLE_EQ(table().rectForHeaderInSection(2).size.height, 29);
  server_.answerOnce("268", Answer::entity(""));
  commit(2, 0);
  sent("268", 1);
  const auto request = server_.requests("268").back();
  EXPECT_EQ(request.param("gameid"), "2");
  EXPECT_EQ(request.param("roomId"), "r1");
  EXPECT_EQ(request.param("memberId"), "p9");
  ASSERT_EQ(page_->claimedList().size(), 1u);
  EXPECT_EQ(page_->claimedList()[0]["memberId"], "p8");
  EXPECT_EQ(page_->memberList().size(), 2u);
  EXPECT_EQ(table().numberOfRows(2), 1);

  // A member goes with his own entry; a refusal leaves the lists and shows the message.
  server_.answerOnce("268", Answer::entity("只有队长可以移除队员", "100"));
  // Row 1 is the member "m2". The refusal changes nothing, so the same row can be removed again by
  // the next commit.
  commit(0, 1);
  sent("268", 2);
  EXPECT_EQ(alertMessage(), "只有队长可以移除队员");
  EXPECT_EQ(page_->memberList().size(), 2u);
  ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
  server_.answerOnce("268", Answer::entity(""));
  commit(0, 1);
  // The third "268" of this test: one for the place, one refused, one that succeeds.
  sent("268", 3);
  ASSERT_EQ(page_->memberList().size(), 1u);
  EXPECT_EQ(page_->memberList()[0]["userid"], kMe);
}

TEST_F(ItemInfoMembersTest, AnsweringApplicationsWritesPendingRecordsAndReloadsQuietly) {
  // The records are stored before the page opens, so both applications have a pending record to be
  // updated.
  storeApplication("30003", "n1");
  storeApplication("30004", "n2");
  Json answer = team("0");
  answer["requestList"] = Json::array({application("30003"), application("30004")});
  open(answer);

  server_.answerOnce("288", Answer::entity(""));
  // The reload follows the agreement without another action of the test, so both answers are
  // queued before the tap.
  server_.answerOnce("266", Answer::entity(answer));
  auto agree = std::dynamic_pointer_cast<TeamInfoUserCell>(table().cellForRow(ui::IndexPath{1, 0}));
  ASSERT_NE(agree, nullptr);
  agree->editButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  sent("288", 1);
  EXPECT_EQ(server_.requests("288").back().param("userid"), "30003");
  EXPECT_EQ(server_.requests("288").back().param("roomId"), "r1");
  EXPECT_EQ(server_.requests("288").back().param("gameid"), "2");
  // The first "266" came from open(), the second is the reload after the agreement.
  sent("266", 2);
  EXPECT_FALSE(page_->hud->isShowing());
  // The agreed record moves to "1" while the other stays at "0". Both counts are for group g1, so
  // a change that touched both records would show as 2 and 0.
  EXPECT_EQ(DataStoreManager::getTeamNotifityMsgCount("1", "g1"), 1);
  EXPECT_EQ(DataStoreManager::getTeamNotifityMsgCount("0", "g1"), 1) << "only the applicant's record";

  // A refusal that fails marks the record "5", shows the message and asks for the team again
  // quietly: the application may be gone (withdrawn, or answered elsewhere).
  server_.answerOnce("273", Answer::entity("该申请已处理", "100"));
  Json withdrawn = team("0");
  withdrawn["requestList"] = Json::array();
  server_.answerOnce("266", Answer::entity(withdrawn));
  // The reload answered with the same two applications, so the second applicant is still in row 1.
  commit(1, 1);
  sent("273", 1);
  EXPECT_EQ(server_.requests("273").back().param("userid"), "30004");
  EXPECT_EQ(DataStoreManager::getTeamNotifityMsgCount("5", "g1"), 1);
  EXPECT_EQ(toast(), "该申请已处理");
  sent("266", 3);
  EXPECT_FALSE(page_->hud->isShowing());
  // The list comes from the reload and not from the refusal itself, which failed.
  EXPECT_TRUE(page_->requestList().empty());
}

TEST_F(ItemInfoMembersTest, AWithdrawalSendsTheUsersOwnApplication) {
  // Role "4" is that of a user whose application is waiting, so the right button offers to
  // withdraw it.
  open(team("4"));
  server_.answerOnce("273", Answer::entity(""));
  server_.answerOnce("266", Answer::entity(team("2", "1")));
  tapRightButton();
  ASSERT_TRUE(driver_.pressAlertButton("撤回"));
  // A withdrawal is the same request "273" with which the captain refuses; only the user id
  // differs, here the user's own.
  sent("273", 1);
  const auto request = server_.requests("273").back();
  EXPECT_EQ(request.param("userid"), kMe);
  EXPECT_EQ(request.param("gameid"), "2") << "the captain's game";
  EXPECT_EQ(request.param("roomId"), "r1");
  sent("266", 2);
  EXPECT_TRUE(page_->m_getOutBtn()->isHidden());
  // The reloaded team answers "requested" as "1", and the join button then offers to apply again.
  EXPECT_EQ(page_->button()->titleForState(ui::ControlState::Normal), "再次申请");
}

TEST_F(ItemInfoMembersTest, AnApplicationForThisRoomReloadsQuietly) {
  open(team("0"));
  auto& center = base::NotificationCenter::defaultCenter();
  // The room id sits in a payload that is itself JSON text. The page compares it with its own
  // room, so r9 causes no reload.
  center.post("joinTeamMessage", nullptr, Json{{"payload", Json{{"roomId", "r9"}}.dump()}});
  settle();
  EXPECT_EQ(server_.requests("266").size(), 1u) << "another room";
  server_.answerOnce("266", Answer::entity(team("0")));
  center.post("joinTeamMessage", nullptr, Json{{"payload", Json{{"roomId", "r1"}}.dump()}});
  sent("266", 2);
  // The reload runs without the waiting overlay, since the user did not ask for it.
  EXPECT_FALSE(page_->hud->isShowing());
}

TEST_F(ItemInfoMembersTest, RowTapsOpenCharacterPagesOrSayWhyNot) {
  Json answer = team("0");
  Json gone = member("50005", "m5", "1");
  // Three ways in which a character cannot be shown: it is gone, it is not supported, or its game
  // has no character page. The first two share one text, the third has its own.
  gone["failedmsg"] = "404";
  Json unsupported = member("50006", "m6", "1");
  unsupported["failedmsg"] = "notSupport";
  Json thirdGame = member("50007", "m7", "1");
  thirdGame["gameid"] = "3";
  answer["memberList"] = Json::array({member(kMe, "m1", "0"), gone, unsupported, thirdGame});
  open(answer);
  struct Case {
    int64_t row;
    const char* toast;
  };
  for (const Case& c :
       {Case{1, ItemInfoViewController::kCannotShowCharacterText},
        Case{2, ItemInfoViewController::kCannotShowCharacterText}, Case{3, "该游戏暂不支持角色详情展示"}}) {
    SCOPED_TRACE(c.row);
    page_->didSelectRow(table(), ui::IndexPath{0, c.row});
    EXPECT_EQ(toast(), c.toast);
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);
    // Lets the toast go before the next round, so that the next check cannot read the previous
    // one.
    driver_.wait(2);
  }
  // A head opens the player's user page.
  auto row = std::dynamic_pointer_cast<TeamInfoUserCell>(table().cellForRow(ui::IndexPath{0, 1}));
  ASSERT_NE(row, nullptr);
  row->headImageView()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  auto* user = dynamic_cast<NewUserInfoController*>(top());
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->userId(), "50005");
  EXPECT_EQ(user->getClassName(), "ItemInfoViewController");
  navigation_->popViewController(false);
  driver_.finishTransitions();

  page_->didSelectRow(table(), ui::IndexPath{0, 0});
  driver_.finishTransitions();
  // The global ViewController is the character page; the leading colons keep it apart from
  // ui::ViewController.
  auto character = dynamic_cast<::ViewController*>(top());
  ASSERT_NE(character, nullptr);
  EXPECT_FALSE(character->isSwitch()) << "his own character";
  EXPECT_TRUE(character->isbtn());
  // The member record derives the character id from the user id, so the expected value is "c"
  // followed by kMe.
  EXPECT_EQ(character->characterId(), std::string("c") + kMe);
  EXPECT_EQ(character->realm(), "艾欧尼亚");
}

// Every case ends before request "267" is sent. All but one explain themselves in an alert; a team
// answered without its creator is treated as not loaded and the tap does nothing visible.
TEST_F(ItemInfoMembersTest, JoiningIsRefusedBeforeAnyRequestWhenItCannotWork) {
  struct Case {
    const char* name;
    Json character;  // null: none chosen
    Json newTeamInfo;
    bool withCreator;
    const char* alert;
  };
  const Case cases[] = {
      {"no character", Json(), Json(), true, "请点击左下角选择角色, 再次申请!"},
      {"other game", Json{{"id", "c4"}, {"gameid", "4"}, {"name", "别的"}}, Json(), true,
       "不能使用其它游戏的角色申请这只队伍, 请点击左下角切换角色, 再次申请!"},
      {"not loaded", Json{{"id", "c2"}, {"gameid", "2"}}, Json(), false, ""},
      {"captain elsewhere", Json{{"id", "c2"}, {"gameid", "2"}},
       Json{{"groupId", "g5"}, {"roomId", "r5"}, {"gameId", "2"}, {"teamUserShipType", "0"}}, true,
       "您已创建了1个队伍，加入新的队伍之前请先解散当前队伍"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the chosen character and the stored team are set or cleared in each round, since they
    // live outside the page and would otherwise carry over from the round before.
    TempData::sharedInstance().setCharacterInfo(c.character.is_null() ? nullptr
                                                                      : base::makeJsonRef(c.character));
    if (c.newTeamInfo.is_null())
      GameCommon::removeDefaultsInfo("newTeamInfo");
    else
      GameCommon::saveDefaultsInfo(c.newTeamInfo, "newTeamInfo");
    Json answer = team("2");
    if (!c.withCreator) answer.erase("createTeamUser");
    open(answer);
    tapJoin();
    EXPECT_EQ(alertMessage(), c.alert);
    // Time for a request to arrive, so that the empty list below means that none was sent.
    settle();
    EXPECT_TRUE(server_.requests("267").empty());
    if (ui::UiTestDriver::visibleAlert())
      ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(ItemInfoMembersTest, TheBarKeepsItsPromptUntilACharacterAndRefusesUnusableOnes) {
  open(team("2"));
  EXPECT_FALSE(page_->bView()->topLabel()->isHidden());
  EXPECT_EQ(page_->bView()->topLabel()->text(), "请选择角色");
  // The first usable character replaces the prompt. A later one marked "404" is turned down with a
  // toast and leaves this one in place, both in the data and in the bar.
  page_->setCharacterInfo(Json{{"id", "c2"}, {"gameid", "2"}, {"name", "晨风追光"}});
  EXPECT_TRUE(page_->bView()->topLabel()->isHidden());
  page_->setCharacterInfo(Json{{"id", "c9"}, {"gameid", "2"}, {"name", "没了"}, {"failedmsg", "404"}});
  EXPECT_EQ(toast(), ItemInfoViewController::kCannotShowCharacterText);
  EXPECT_EQ(page_->infoDict()["id"], "c2") << "the previous character stays";
  EXPECT_EQ(page_->bView()->titleLabel()->text(), "晨风追光");

  // "notSupport" is taken but cannot join; another character still can.
  page_->setCharacterInfo(Json{{"id", "c8"}, {"gameid", "2"}, {"failedmsg", "notSupport"}});
  // The next toast has the same text as the last, so the old one must be gone or the check after
  // the tap would pass without a new toast.
  driver_.wait(2);
  tapJoin();
  EXPECT_EQ(toast(), ItemInfoViewController::kCannotShowCharacterText);
  settle();
  EXPECT_TRUE(server_.requests("267").empty());
  // A refused tap must not leave the flag of a running application set, or no later join could
  // start.
  EXPECT_FALSE(page_->shenQing());
}

// Follows one join from the double tap to the chat: a single request, the posts in their order,
// the stored group and team, and last the chat screen.
TEST_F(ItemInfoMembersTest, AJoinSendsOnceAnnouncesStoresAndOpensTheTeamChat) {
  useCharacter(Json{{"id", "c2"}, {"gameid", "2"}, {"name", "晨风追光"}});
  record({"refreshTeamList_tq", "updateRoomState", "updateTeamMemberCount"});
  Json joinObject;
  base::NotificationCenter::defaultCenter().addObserver(this, "joinTeamChatRoom", nullptr,
                                                        [&](const base::Notification& note) {
                                                          // The object is a pointer that is only used during
                                                          // the post, so its content is copied out. The name
                                                          // goes into the same list as the recorded posts,
                                                          // which keeps the order of all four in one place.
                                                          joinObject = *static_cast<const Json*>(note.object);
                                                          posts_.push_back(Json{{"name", note.name}});
                                                        });
  open(team("2"));
  // Drops whatever opening the page posted, so the list holds only the posts of the join.
  posts_.clear();
  // The answer is held until the second tap came while the first was under way.
  auto bothTaps = std::make_shared<test::AnswerGate>();
  server_.answerOnce("267", Answer::entity(Json{{"groupId", "g1"},
                                                {"description", "来打排位"},
                                                {"roomId", "r1"},
                                                {"teamUsershipType", "2"},
                                                {"myMemberId", "m3"},
                                                {"memberCount", "3"}})
                                .heldBy(bothTaps));
  tapJoin();
  tapJoin();
  EXPECT_TRUE(page_->shenQing());
  EXPECT_EQ(page_->hud->labelText(), "操作中...");
  bothTaps->open();
  ASSERT_TRUE(test::pumpMainUntil([&] { return !page_->shenQing(); }));
  // The flag is already cleared at this point, but the stack still has only the root and the page.
  EXPECT_EQ(navigation_->viewControllers().size(), 2u) << "the chat opens once the membership is stored";
  driver_.wait(1);
  driver_.finishTransitions();
  ASSERT_EQ(server_.requests("267").size(), 1u);
  const auto request = server_.requests("267").back();
  EXPECT_EQ(request.param("roomId"), "r1");
  EXPECT_EQ(request.param("characterId"), "c2");
  EXPECT_EQ(request.param("gameid"), "2");
  // The member count is announced once it is stored; the chat room after the store write.
  EXPECT_EQ(postedNames(), (std::vector<std::string>{"refreshTeamList_tq", "joinTeamChatRoom",
                                                     "updateTeamMemberCount", "updateRoomState"}));
  EXPECT_EQ(posts_.back()["userInfo"], (Json{{"roomId", "r1"}, {"gameid", "2"}}));
  // The object combines three sources: the ids, the role "2" and the description come from the
  // answer, the game from the page, and the character from the user's choice. The description
  // becomes "roomName".
  EXPECT_EQ(joinObject, (Json{{"groupId", "g1"},
                              {"roomId", "r1"},
                              {"gameId", "2"},
                              {"roomName", "来打排位"},
                              {"characterId", "c2"},
                              {"teamUserShipType", "2"},
                              {"myMemberId", "m3"}}));
  const Json group = DataStoreManager::queryGroupInfoByGroupId("g1");
  EXPECT_EQ(GameCommon::fieldText(group, "available"), "0");
  EXPECT_EQ(GameCommon::fieldText(group, "groupUsershipType"), "3");
  // The stored role is "1", a plain member, although the answer and the posted object both carry
  // "2".
  EXPECT_EQ(GameCommon::fieldText(DataStoreManager::queryDSTeamInfo("2", "r1"), "teamUsershipType"), "1")
      << "whatever role the answer carried";
  // The chat screen trims the pages under it to the app's main pages itself.
  auto* chat = dynamic_cast<KKChatController*>(top());
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->chatWithUser, "g1");
  EXPECT_EQ(chat->type, "group");
  EXPECT_EQ(chat->roomId, "r1");
  EXPECT_EQ(chat->gameId, "2");
  EXPECT_TRUE(chat->isTeam);
  EXPECT_EQ(chat->unreadMsgCount, 0);
  EXPECT_FALSE(page_->shenQing());
}

// The refusal with "100" only shows its message, in an alert with one button. The one for a full
// team is kept as backAlert, and confirming it leaves the page and refreshes the list.
TEST_F(ItemInfoMembersTest, AFullTeamsRefusalOffersToLeaveAndOtherRefusalsOnlyTell) {
  useCharacter(Json{{"id", "c2"}, {"gameid", "2"}});
  record({"refreshTeamList_tq"});
  open(team("2"));
  posts_.clear();
  server_.answerOnce("267", Answer::entity("不能重复申请", "100"));
  tapJoin();
  sent("267", 1);
  EXPECT_EQ(alertMessage(), "不能重复申请");
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->numberOfButtons(), 1);
  ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
  EXPECT_FALSE(page_->shenQing()) << "the button works again";

  server_.answerOnce("267", Answer::entity("队伍人数已满", "1000124"));
  tapJoin();
  sent("267", 2);
  ASSERT_NE(page_->backAlert(), nullptr);
  EXPECT_EQ(page_->backAlert()->tag(), ItemInfoViewController::kJoinRefusedTag);
  EXPECT_EQ(alertMessage(), "队伍人数已满");
  // Nothing is posted while the alert is up; the refresh comes with its confirmation.
  EXPECT_TRUE(postedNames().empty());
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  driver_.finishTransitions();
  EXPECT_EQ(postedNames(), std::vector<std::string>{"refreshTeamList_tq"});
  EXPECT_EQ(navigation_->viewControllers().size(), 1u);
}

TEST_F(ItemInfoMembersTest, OnlyTheUsersMembershipOfThisRoomHidesTheJoinBar) {
  open(team("2"));
  auto& center = base::NotificationCenter::defaultCenter();
  center.post("myJoin", nullptr, Json{{"roomId", "r9"}, {"userid", kMe}});
  // Waits as long as in the matching case below, so that hiding with a delay would be noticed here
  // too.
  driver_.wait(0.5);
  EXPECT_FALSE(page_->bottomView()->isHidden());
  center.post("myJoin", nullptr, Json{{"roomId", "r1"}, {"userid", kMe}});
  driver_.wait(0.5);
  EXPECT_TRUE(page_->bottomView()->isHidden());
}

TEST_F(ItemInfoMembersTest, TheCaptainsEntryOpensTheSettingsAndASaveReloadsThePage) {
  open(team("1"));
  EXPECT_TRUE(page_->editButton()->isHidden()) << "members have no entry";
  navigation_->popViewController(false);
  driver_.finishTransitions();

  open(team("0"));
  ASSERT_FALSE(page_->editButton()->isHidden());
  EXPECT_EQ(page_->editButton()->superview(), page_->teamInfoHeadView().get());
  // The settings page asks for its labels as soon as it opens, so the answer must be there before
  // the tap.
  server_.answer("279", Answer::entity(Json::array()));
  page_->editButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  auto* edit = dynamic_cast<EditInfoViewController*>(top());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->itemId(), "r1");
  // The values handed over come from the team's answer: the description, the creator's character
  // "c1" and the type's constId "3".
  EXPECT_EQ(edit->firstStr(), "来打排位");
  EXPECT_EQ(edit->gameid(), "2");
  EXPECT_EQ(edit->characterId(), "c1");
  EXPECT_EQ(edit->typeId(), "3");
  // The page makes itself the delegate, and through that call it learns of the save and asks for
  // the team again.
  EXPECT_EQ(edit->delegate(), page_.get());

  Json saved = team("0");
  saved["description"] = "新的描述";
  server_.answerOnce("274", Answer::entity(""));
  // The save and the reload it causes follow each other without the test's help, so both answers
  // are queued before the tap.
  server_.answerOnce("266", Answer::entity(saved));
  edit->saveButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  sent("274", 1);
  sent("266", 2);
  driver_.finishTransitions();
  EXPECT_EQ(top(), page_.get());
  // The new text comes from the reloaded team, since the test never typed it into the settings
  // page.
  EXPECT_EQ(page_->teamInfoHeadView()->teamDescribeLabel()->text(), "新的描述");
  EXPECT_FALSE(page_->hud->isShowing());
}

}  // namespace

}  // namespace teams_fixture::item_info_members_test

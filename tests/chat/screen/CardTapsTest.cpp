// Taps and long presses on the chat table's cells: which page a card opens with what set on it,
// joining a team from an invitation, mentions by a head long press, the long-press menu and the
// resend sheet.

#include <cstdlib>
#include <functional>

#include "ChatScreenFixture.h"
#include "ui/ProgressHUD.h"
#include "ui/UiTestDriver.h"
#include "app/Custom_tabbar.h"
#include "app/TempData.h"
#include "characters/AgainstRecordController.h"
#include "characters/H5CharacterDetailsViewController.h"
#include "characters/ViewController.h"
#include "chat/bubbles/KKChatCell.h"
#include "feed/CircleHeadViewController.h"
#include "feed/OnceDynamicViewController.h"
#include "boards/gagwall/ZVGagWallController.h"
#include "groups/GroupMemberInfoManager.h"
#include "profile/UserLeveController.h"
#include "teams/info/ItemInfoViewController.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/MenuController.h"
#include "ui/WebView.h"
#include "web/H5PublicViewController.h"
#include "web/OtherWebViewController.h"
#include "media/BrowserPicture.h"
#include "media/PictureBrowser.h"
#include "net/ImageService.h"
#include "store/DataStoreManager.h"
#include "support/LoopbackHttpServer.h"

namespace card_taps_test {

using base::Json;

class CardTapsTest : public ChatScreenTest {
 protected:
  void TearDown() override {
    GameCommon::removeDefaultsInfo("newTeamInfo");
    TempData::sharedInstance().setCharacterInfo(nullptr);
    TeamManager::singleton().clearTeamCache("2", "r7");
    base::UserDefaults::standard().removeObjectForKey(Custom_tabbar::kTabIdKey);
    ui::MenuController::shared().setMenuVisible(false);
    GroupMemberInfoManager::singleton().clearUserCache();
    ChatScreenTest::TearDown();
  }

  // A one-to-one chat with a new peer whose one message carries the payload, shown.
  std::shared_ptr<KKChatController> chatWith(const Json& payload) {
    const std::string peer = "3000" + std::to_string(++peers_);
    put("DSCommonMsgs", {{"messageuuid", "m" + peer},
                         {"sender", peer},
                         {"receiver", kUser},
                         {"msgContent", "卡片"},
                         {"msgType", "normalchat"},
                         {"payload", payload.dump()},
                         {"status", "1"},
                         {"senTime", kBaseMs},
                         {"receiveTime", std::to_string(static_cast<int64_t>(kBaseMs))}});
    auto screen = makeScreen("normal", peer);
    show(screen);
    return screen;
  }
  int peers_ = 0;
  std::shared_ptr<KKChatCell> cellAt(KKChatController& screen, int64_t row) {
    return std::dynamic_pointer_cast<KKChatCell>(
        screen.cellForRow(*screen.tView, ui::IndexPath::forRow(row, 0)));
  }
  // Taps the bubble of the row as the user does.
  void tapBubble(KKChatController& screen, int64_t row) {
    auto cell = cellAt(screen, row);
    ASSERT_TRUE(cell);
    cell->bgImageView()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    driver_.finishTransitions();
    settle();
  }
  ui::ViewController* top() const { return navigation_->topViewController(); }
};

TEST_F(CardTapsTest, AShareCardOpensItsPageByWhatItPointsAt) {
  struct Case {
    Json payload;
    std::function<bool(ui::ViewController*)> opened;
  };
  const Case cases[] = {
      {{{"type", "3"}, {"isDyn", "0"}, {"messageid", "p1"}},
       [](ui::ViewController* page) {
         auto* post = dynamic_cast<OnceDynamicViewController*>(page);
         return post && post->messageid() == "p1";
       }},
      {{{"type", "3"}, {"messageid", "p2"}},
       [](ui::ViewController* page) {
         auto* post = dynamic_cast<OnceDynamicViewController*>(page);
         return post && post->messageid() == "p2";
       }},
      {{{"type", "3"}, {"isDyn", "2"}, {"gameid", "2"}, {"characterId", "c1"},
        {"characterName", "剑圣"}, {"gamerealm", "艾欧尼亚"}},
       [](ui::ViewController* page) {
         auto* character = dynamic_cast<::ViewController*>(page);
         return character && character->characterId() == "c1" && character->realm() == "艾欧尼亚" &&
                character->isbtn() && !character->isSwitch() && character->gameID() == "2";
       }},
      {{{"type", "3"}, {"isDyn", "2"}, {"gameid", "1"}, {"characterId", "c2"}},
       [](ui::ViewController* page) {
         auto* web = dynamic_cast<H5CharacterDetailsViewController*>(page);
         return web && web->characterId() == "c2" && web->gameId() == "1";
       }},
      {{{"type", "3"}, {"isDyn", "3"}, {"url", "https://rec.example/1"}, {"characterId", "c3"},
        {"gamerealm", "黑色玫瑰"}, {"gameid", "1"}},
       [](ui::ViewController* page) {
         auto* record = dynamic_cast<AgainstRecordController*>(page);
         return record && record->myURL() == "https://rec.example/1" &&
                record->realmName() == "黑色玫瑰" && record->characterId() == "c3";
       }},
      {{{"type", "3"}, {"isDyn", "4"}, {"urlLink", "http://a.example/x"}, {"title", "活动"},
        {"isShowTitle", "1"}},
       [](ui::ViewController* page) {
         auto* web = dynamic_cast<OtherWebViewController*>(page);
         return web && web->urlLink() == "http://a.example/x" && web->titletext() == "活动" &&
                web->isShowTitle() == "1";
       }},
      {{{"type", "3"}, {"isDyn", "5"}},
       [](ui::ViewController* page) { return dynamic_cast<UserLeveController*>(page) != nullptr; }},
      {{{"type", "3"}, {"isDyn", "10000"}},
       [](ui::ViewController* page) { return dynamic_cast<UserLeveController*>(page) != nullptr; }},
      {{{"type", "3"}, {"isDyn", "7"}},
       [](ui::ViewController* page) {
         auto* circle = dynamic_cast<CircleHeadViewController*>(page);
         return circle && circle->userId() == "10001";
       }},
      {{{"type", "3"}, {"isDyn", "9"}},
       [](ui::ViewController* page) { return dynamic_cast<ZVGagWallController*>(page) != nullptr; }},
      {{{"type", "3"}, {"isDyn", "10"}, {"params", {{"page", "x"}}}},
       [](ui::ViewController* page) {
         auto* host = dynamic_cast<H5PublicViewController*>(page);
         return host && host->mmType() == 100 && host->dataDic() == Json{{"page", "x"}};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload.dump());
    auto screen = chatWith(c.payload);
    tapBubble(*screen, 0);
    EXPECT_TRUE(c.opened(top()));
    EXPECT_TRUE(screen->oTherPage);
    leave();
  }
}

TEST_F(CardTapsTest, ALinkCardSendsTheSessionOnlyToTheServersOwnPagesAndHasABackButton) {
  const char* saved = std::getenv("ZORVI_APP_SERVER");
  const std::string previous = saved ? saved : "";
  setenv("ZORVI_APP_SERVER", "http://127.0.0.1:18830", 1);
  struct Case {
    const char* link;
    bool own;
  };
  const Case cases[] = {
      {"http://127.0.0.1:18830/event?id=3", true},
      {"http://evil.example/event", false},
      {"http://127.0.0.2\\@127.0.0.1:18830/", false},
      {"http://127.0.0.1:18830@evil.example/", false},
      {"http://127.0.0.1:18831/event", false},
      {"https://127.0.0.1:18830/event", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    auto screen = chatWith({{"type", "3"}, {"isDyn", "4"}, {"urlLink", c.link}, {"title", "活动"}});
    tapBubble(*screen, 0);
    auto* page = dynamic_cast<OtherWebViewController*>(top());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->m_myWebView());
    const std::string loaded = page->m_myWebView()->request().url;
    EXPECT_EQ(loaded.find(kToken) != std::string::npos, c.own) << loaded;
    EXPECT_EQ(loaded.find("userid=10001") != std::string::npos, c.own) << loaded;
    // The top bar with its back button, which leads back to the chat.
    ASSERT_TRUE(page->topImageView);
    std::shared_ptr<ui::Button> back;
    for (const auto& view : page->topImageView->subviews())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) back = button;
    ASSERT_TRUE(back);
    back->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    driver_.finishTransitions();
    settle();
    EXPECT_EQ(top(), screen.get());
    leave();
  }
  if (saved) {
    setenv("ZORVI_APP_SERVER", previous.c_str(), 1);
  } else {
    unsetenv("ZORVI_APP_SERVER");
  }
}

TEST_F(CardTapsTest, CardsThatOpenNothingLeaveTheChatUncovered) {
  const Json payloads[] = {
      {{"type", "3"}, {"isDyn", "10"}},
      {{"type", "3"}, {"isDyn", "12"}},
      // Another user's address opens only on the web.
      {{"type", "3"}, {"isDyn", "4"}, {"urlLink", "file:///etc/passwd"}},
      {{"type", "3"}, {"isDyn", "3"}, {"url", "javascript:alert(1)"}},
      {{"type", "passRequest"}, {"gameid", "3"}, {"gameId", "3"}},
  };
  for (const auto& payload : payloads) {
    SCOPED_TRACE(payload.dump());
    auto screen = chatWith(payload);
    tapBubble(*screen, 0);
    EXPECT_EQ(top(), screen.get());
    EXPECT_FALSE(screen->oTherPage);
    leave();
    EXPECT_FALSE(screen->isObservingMessages());  // the leave steps ran
  }
}

TEST_F(CardTapsTest, TheFriendCircleCardZeroesTheFriendsNewPostCount) {
  bool saved = false;
  DataStoreManager::saveCricleCountWithType(2, "head1", 4, kUser, [&](bool, std::string) { saved = true; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return saved; }));
  ASSERT_EQ(DataStoreManager::querymessageWithUserid(kUser)->friendsCount, 4);
  auto screen = chatWith({{"type", "3"}, {"isDyn", "7"}});
  tapBubble(*screen, 0);
  ASSERT_NE(dynamic_cast<CircleHeadViewController*>(top()), nullptr);
  ASSERT_TRUE(test::pumpMainUntil([] { return DataStoreManager::querymessageWithUserid(kUser)->friendsCount == 0; }));
  leave();
}

TEST_F(CardTapsTest, TheGuideGirlCardLeavesForItsTab) {
  watch({"jumpToMoGirlPage"});
  auto screen = chatWith({{"type", "3"}, {"isDyn", "8"}});
  tapBubble(*screen, 0);
  EXPECT_EQ(top(), root_.get());
  EXPECT_FALSE(screen->oTherPage);
  EXPECT_EQ(base::UserDefaults::standard().integerForKey(Custom_tabbar::kTabIdKey), 1);
  const auto jumps = posts("jumpToMoGirlPage");
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_TRUE(jumps[0].userInfo.is_null());
}

TEST_F(CardTapsTest, CharacterCardsOpenTheMembersPage) {
  // A member of game 2 joined: another's character switches, mine does not.
  for (const auto& [userid, switches] : {std::pair{"20002", true}, std::pair{"10001", false}}) {
    auto screen = chatWith({{"type", "teamAddType"},
                            {"gameid", "2"},
                            {"userid", userid},
                            {"teamUser", {{"characterName", "亚索"}, {"realm", "祖安"}, {"characterId", "c8"}}}});
    tapBubble(*screen, 0);
    auto* page = dynamic_cast<::ViewController*>(top());
    ASSERT_TRUE(page) << userid;
    EXPECT_EQ(page->characterName(), "亚索");
    EXPECT_EQ(page->isSwitch(), switches) << userid;
    leave();
  }
  // A teammate card hands the page its "gameId" and view type 1.
  auto screen = chatWith({{"type", "passRequest"}, {"gameid", "1"}, {"gameId", "1"},
                          {"characterName", "提莫"}, {"characterId", "c9"}, {"realm", "班德尔城"}});
  tapBubble(*screen, 0);
  auto* page = dynamic_cast<H5CharacterDetailsViewController*>(top());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->gameId(), "1");
  EXPECT_EQ(page->myViewType(), 1);
  EXPECT_EQ(page->realm(), "班德尔城");
}

TEST_F(CardTapsTest, AnInvitationToMyOwnTeamOpensItsChatWithoutARequest) {
  put("DSTeamList", {{"gameId", "2"}, {"roomId", "r7"}, {"groupId", "700"}, {"memberCount", "2"},
                     {"maxVol", "5"}, {"teamUsershipType", "0"}});
  for (const char* role : {"0", "1"}) {
    GameCommon::saveDefaultsInfo(Json{{"teamUserShipType", role}, {"roomId", "r7"}}, "newTeamInfo");
    auto screen = chatWith({{"type", "newTeamInviteInGroup"}, {"gameid", "2"}, {"roomId", "r7"}});
    tapBubble(*screen, 0);
    auto* chat = dynamic_cast<KKChatController*>(top());
    ASSERT_TRUE(chat && chat != screen.get()) << role;
    EXPECT_EQ(chat->chatWithUser, "700");
    EXPECT_TRUE(chat->isTeam);
    EXPECT_EQ(chat->type, "group");
    EXPECT_TRUE(appServer_.requests("267").empty());
    EXPECT_TRUE(appServer_.requests("266").empty());
    leave();
  }
}

TEST_F(CardTapsTest, ACreatorCannotJoinAnotherTeam) {
  GameCommon::saveDefaultsInfo(Json{{"teamUserShipType", "0"}, {"roomId", "r1"}}, "newTeamInfo");
  auto screen = chatWith({{"type", "newTeamInviteInGroup"}, {"gameid", "2"}, {"roomId", "r7"}});
  tapBubble(*screen, 0);
  auto* alert = ui::AlertView::visibleAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "您已创建了1个队伍，加入新的队伍之前请先解散当前队伍");
  alert->dismissWithClickedButtonIndex(0, false);
  settle();
  EXPECT_TRUE(appServer_.requests().empty() || (appServer_.requests("266").empty() &&
                                                appServer_.requests("267").empty()));
  EXPECT_EQ(top(), screen.get());
}

TEST_F(CardTapsTest, JoiningAnUnstoredTeamFetchesItThenJoinsInOrder) {
  TempData::sharedInstance().setCharacterInfo(std::make_shared<Json>(Json{{"id", "ch1"}, {"gameid", "1"}}));
  appServer_.answer("266", test::FakeAppServer::Answer::entity(
                               {{"roomId", "r7"}, {"gameid", "2"}, {"groupId", "700"}, {"memberCount", "2"}}));
  auto joinAnswer = std::make_shared<serving::AnswerGate>();
  appServer_.answer("267", test::FakeAppServer::Answer::entity({{"groupId", "700"},
                                                                {"roomId", "r7"},
                                                                {"description", "上分车"},
                                                                {"teamUsershipType", "1"},
                                                                {"myMemberId", "m5"},
                                                                {"memberCount", "3"}})
                               .heldBy(joinAnswer));
  watch({"refreshTeamList_tq", "joinTeamChatRoom", "updateRoomState"});
  std::vector<std::string> order;
  const void* owner = &order;
  for (const char* name : {"refreshTeamList_tq", "joinTeamChatRoom", "updateRoomState"}) {
    base::NotificationCenter::defaultCenter().addObserver(owner, name, nullptr,
                                                          [&order, this](const base::Notification& note) {
                                                            order.push_back(note.name + (navigation_->viewControllers().size() > 2 ? "+pushed" : ""));
                                                          });
  }
  auto screen = chatWith({{"type", "newTeamInviteInGroup"}, {"gameid", "2"}, {"roomId", "r7"}});
  tapBubble(*screen, 0);
  ASSERT_TRUE(appServer_.waitForRequests("267", 1));
  // While the join is sent, the chat's overlay says so where the user sees it.
  ui::ProgressHUD* overlay = ui::UiTestDriver::visibleProgressHUD();
  ASSERT_NE(overlay, nullptr) << "no overlay on screen while joining";
  EXPECT_EQ(overlay->labelText(), "正在加入中...");
  joinAnswer->open();
  // The join's answer comes back over the socket: the team's chat is pushed and the three
  // notifications posted once it is in, however long that takes.
  EXPECT_TRUE(waitUntil([&] {
    driver_.finishTransitions();
    auto* pushed = dynamic_cast<KKChatController*>(top());
    return pushed && pushed != screen.get() && order.size() >= 3;
  })) << "the team's chat never came: " << ::testing::PrintToString(order);
  settle();
  base::NotificationCenter::defaultCenter().removeObserver(owner);

  ASSERT_EQ(appServer_.requests("266").size(), 1u);
  const auto join = appServer_.requests("267").at(0);
  EXPECT_EQ(join.param("roomId"), "r7");
  EXPECT_EQ(join.param("characterId"), "ch1");
  EXPECT_EQ(join.param("gameid"), "1");  // the current character's game
  EXPECT_EQ(order, (std::vector<std::string>{"refreshTeamList_tq", "joinTeamChatRoom", "updateRoomState"}));
  auto* chat = dynamic_cast<KKChatController*>(top());
  ASSERT_TRUE(chat && chat != screen.get());
  EXPECT_EQ(chat->chatWithUser, "700");
  EXPECT_EQ(chat->roomId, "r7");
  EXPECT_EQ(chat->gameId, "2");
  const auto joined = posts("joinTeamChatRoom");
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].object["roomName"], "上分车");
  EXPECT_EQ(joined[0].object["myMemberId"], "m5");
  EXPECT_EQ(joined[0].object["characterId"], "ch1");
  const Json group = GroupManager::singleton().getGroupInfo("700");
  EXPECT_EQ(GameCommon::fieldText(group, "groupUsershipType"), "3");
}

TEST_F(CardTapsTest, TheLongPressMenuOffersWhatTheRowAllows) {
  putNormal("t1", kPeer, 0, "1");
  putNormal("a1", kPeer, 1, "1", Json{{"type", "audio"}, {"title", "k"}, {"duration", "3"}}.dump());
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  auto titles = [] {
    std::vector<std::string> names;
    for (const auto& item : ui::MenuController::shared().menuItems()) names.push_back(item.title);
    return names;
  };
  auto text = cellAt(*screen, 0);
  screen->onCellBgLongClick(*text);
  EXPECT_EQ(titles(), (std::vector<std::string>{"复制", "删除"}));
  EXPECT_EQ(screen->readyIndex, 0);
  EXPECT_EQ(screen->tempStr, GameCommon::fieldText(*screen->messages[0], "msg"));
  auto voice = cellAt(*screen, 1);
  screen->onCellBgLongClick(*voice);
  EXPECT_EQ(titles(), (std::vector<std::string>{"删除"}));
  EXPECT_EQ(screen->readyIndex, 1);
}

TEST_F(CardTapsTest, AHeadLongPressMentionsAGroupMemberOnce) {
  putGroupRecord("开黑群");
  putGroup("g1", kPeer, 1);
  put("DSGroupUser", {{"userId", kPeer}, {"gnickname", "阿狸"}, {"galias", ""}});
  put("DSGroupUserId", {{"groupid", kGroup}, {"userid", kPeer}, {"type", "2"}, {"ggroupNickName", "狐狸"}});
  auto screen = makeScreen("group", kGroup);
  show(screen);
  auto member = GroupMemberInfoManager::singleton().getGroupMemberInfo(kPeer, kGroup);
  ASSERT_TRUE(member.is_object() && !member.empty());
  if (!screen->textView) screen->textView = std::make_shared<ui::GrowingTextView>(ui::Rect::make(0, 0, 200, 30));
  screen->textView->setText("你好");
  screen->textView->setSelectedRange({2, 0});
  auto cell = cellAt(*screen, 0);
  screen->headOnLongClick(*cell, *screen->messages[0]);
  EXPECT_EQ(screen->textView->text(), "你好@狐狸 ");
  screen->headOnLongClick(*cell, *screen->messages[0]);
  EXPECT_EQ(screen->aiteArray.size(), 1u);

  // Not in a team room.
  screen->isTeam = true;
  screen->textView->setText("");
  screen->headOnLongClick(*cell, *screen->messages[0]);
  EXPECT_EQ(screen->textView->text(), "");
}

TEST_F(CardTapsTest, CancellingTheResendSheetResendsNothing) {
  putNormal("f1", "you", 0, "0");
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  auto cell = cellAt(*screen, 0);
  screen->onResendMessage(*cell);
  auto* sheet = ui::ActionSheet::visibleActionSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title(), "选择");
  EXPECT_EQ(sheet->tag(), KKChatController::kResendSheetTag);
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");
  EXPECT_EQ(screen->tempBtn->tag(), 1);
  screen->clickedButtonAtIndex(*sheet, sheet->cancelButtonIndex());
  settle();
  EXPECT_EQ(GameCommon::fieldText(*screen->messages[0], "status"), "0");
}

TEST_F(CardTapsTest, APictureTapOpensTheBrowserOverTheWindowAtThatPicture) {
  putNormal("p1", kPeer, 0, "1", Json{{"type", "img"}, {"title", "pic-1"}, {"msg", "key-1"}}.dump());
  putNormal("p2", kPeer, 1, "1", Json{{"type", "img"}, {"title", "pic-2"}, {"msg", "key-2"}}.dump());
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  ASSERT_EQ(screen->showImages.size(), 2u);
  auto cell = cellAt(*screen, 1);
  screen->lookBigImage(*cell);
  PictureBrowser* browser = nullptr;
  for (const auto& view : window_->subviews()) {
    if (auto* found = dynamic_cast<PictureBrowser*>(view.get())) browser = found;
  }
  ASSERT_TRUE(browser);
  ASSERT_EQ(browser->pictures().size(), screen->showImages.size());
  for (size_t i = 0; i < screen->showImages.size(); ++i) {
    EXPECT_EQ(browser->pictures()[i]->url, ImageService::getImgUrl(Json(screen->showImages[i])));
  }
  EXPECT_EQ(browser->currentIndex(), 1u);
  EXPECT_EQ(top(), screen.get());  // an overlay, not a page
  EXPECT_FALSE(screen->oTherPage);
  browser->disappear();
  for (const auto& view : window_->subviews()) EXPECT_FALSE(dynamic_cast<PictureBrowser*>(view.get()));
}

}  // namespace card_taps_test

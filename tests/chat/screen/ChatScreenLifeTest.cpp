// The chat screen's appearing and leaving, its title bar, the history service and the read
// receipts of what it shows.

#include <string>

#include "ChatScreenFixture.h"
#include "app/Custom_tabbar.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/XmlToDictionaryParser.h"
#include "net/DetailMsgCountManager.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/ProgressHUD.h"
#include "ui/Button.h"
#include "ui/GrowingTextView.h"
#include "ui/Label.h"

namespace chat_screen_life_test {

namespace {

using base::Json;

// Runs the chat screen against the fixture's database, window stack and fake servers, and checks
// what is left in its rows, in the store and among the posted notifications once it has appeared,
// been used or been left. Records are mostly stored before show(), because the first page of rows
// is read as the screen appears; settle() then lets pending work finish before anything is
// checked. The history cases mostly do without the window and ask the screen directly, with the
// answer queued on the fake application server. The parser and serial number cases at the end need
// no screen at all.
class ChatScreenLifeTest : public ChatScreenTest {
 protected:
  void SetUp() override {
    ChatScreenTest::SetUp();
    // posts("clearNo") and posts("addNo") are counted by the cases below, so the watch has to
    // start before the first screen appears.
    watch({"clearNo", "addNo"});
  }
};

// Whether an appearance reloads depends on lastObjectId, the conversation the rows were loaded
// for. While it equals chatWithUser the rows stay as they are; when it is empty or names another
// conversation, the page is read again.
TEST_F(ChatScreenLifeTest, TheSameConversationShownAgainKeepsItsRowsAnotherOneReloads) {
  putNormal("a", kPeer, 1);
  auto screen = makeScreen("normal", kPeer);
  screen->oTherPage = true;  // covered by a page of its own: nothing is let go meanwhile
  show(screen);
  EXPECT_EQ(rowIds(*screen), (std::vector<std::string>{"a"}));
  EXPECT_EQ(screen->lastObjectId, std::optional<std::string>(kPeer));

  // The record goes into the store without any notification, so the screen can learn of it only by
  // reading its page again. That is why a missing "b" proves that nothing was reloaded.
  putNormal("b", kPeer, 2);
  screen->oTherPage = true;
  screen->viewWillAppear(false);
  settle();
  EXPECT_EQ(rowIds(*screen), (std::vector<std::string>{"a"}));

  screen->lastObjectId.reset();  // the messages tab deleted the conversation
  screen->viewWillAppear(false);
  settle();
  EXPECT_EQ(rowIds(*screen), (std::vector<std::string>{"a", "b"}));

  // lastObjectId is not reset this time: pointing the screen at 30003 is enough to cause the
  // reload. Neither "a" nor "b" may stay behind, since both belong to 20002.
  putNormal("c", "30003", 3);
  screen->chatWithUser = "30003";
  screen->viewWillAppear(false);
  settle();
  EXPECT_EQ(rowIds(*screen), (std::vector<std::string>{"c"}));
}

// The read mark is kept per group and user, here under "readAllTeamMessage_88_10001". Besides
// setting it, leaving puts the stored tab id back to 0.
TEST_F(ChatScreenLifeTest, LeavingATeamChatOfGameTwoEitherWayMarksItsMessagesRead) {
  const std::string readKey = std::string("readAllTeamMessage_") + kGroup + "_" + kUser;
  // The back button goes one page back, the pinch to the root: both are a way back.
  for (const bool pinch : {false, true}) {
    SCOPED_TRACE(pinch ? "pinch" : "back button");
    // Both values are put back in each pass, so that the second way of leaving cannot pass on what
    // the first one wrote. The tab id starts at 3 to make the change to 0 visible.
    base::UserDefaults::standard().removeObjectForKey(readKey);
    base::UserDefaults::standard().setInteger(Custom_tabbar::kTabIdKey, 3);
    auto screen = makeScreen("group", kGroup);
    screen->isTeam = true;
    screen->gameId = "2";
    screen->roomId = "r1";
    show(screen);
    // ceshi() is the pinch's way and viewDidFinish() the back button's. Only the root page lies
    // under the chat, so going one page back and going to the root end in the same place and share
    // the checks below.
    if (pinch) {
      screen->ceshi();
    } else {
      screen->viewDidFinish();
    }
    driver_.finishTransitions();
    settle();
    EXPECT_NE(navigation_->topViewController(), screen.get());
    EXPECT_TRUE(base::UserDefaults::standard().boolForKey(readKey));
    EXPECT_EQ(base::UserDefaults::standard().integerForKey(Custom_tabbar::kTabIdKey), 0);
  }
  // ChatScreenTest::TearDown does not name these two keys, so they are removed here to keep them
  // from reaching later cases.
  base::UserDefaults::standard().removeObjectForKey(readKey);
  base::UserDefaults::standard().removeObjectForKey(Custom_tabbar::kTabIdKey);
}

// The screen posts clearNo when it takes over the incoming messages and addNo when it gives them
// back. The counts of the two run 1 and 0 when shown, 1 and 1 when the tab takes over, 2 and 1
// when shown again, 2 and 2 when left.
TEST_F(ChatScreenLifeTest, IncomingMessagesAreHandedOverWithTheMessagesTab) {
  // The unread counter of the messages tab listens too, from its first use on.
  DetailMsgCountManager::singleton();
  // Counted before the screen exists, so the later comparisons concern the screen's own observer
  // alone: others + 1 while it listens, others once it has let go. A second registration on
  // reappearing would show as others + 2.
  const size_t others = base::NotificationCenter::defaultCenter().observerCount("my_normalchatmsg");
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  EXPECT_EQ(posts("clearNo").size(), 1u);
  EXPECT_TRUE(posts("addNo").empty());
  EXPECT_TRUE(screen->isObservingMessages());
  EXPECT_EQ(base::NotificationCenter::defaultCenter().observerCount("my_normalchatmsg"), others + 1);

  // What the user sent from another screen joins the rows while the chat is shown.
  base::NotificationCenter::defaultCenter().post(
      "meSendNormalChatMessage", nullptr,
      Json{{"messageuuid", "sent1"}, {"sender", "you"}, {"msgType", "normalchat"}, {"msg", "嗨"}});
  // There is no settle() before this check: the row has to be in the list by the time post()
  // returns.
  EXPECT_EQ(rowIds(*screen), (std::vector<std::string>{"sent1"}));

  // The messages tab is shown over it and takes the incoming messages.
  base::NotificationCenter::defaultCenter().post("clearChatNoticifation");
  EXPECT_EQ(posts("addNo").size(), 1u);
  EXPECT_FALSE(screen->isObservingMessages());
  EXPECT_EQ(base::NotificationCenter::defaultCenter().observerCount("my_normalchatmsg"), others);

  // Shown again, and left for good.
  screen->viewWillAppear(false);
  EXPECT_EQ(posts("clearNo").size(), 2u);
  EXPECT_EQ(base::NotificationCenter::defaultCenter().observerCount("my_normalchatmsg"), others + 1);
  leave();
  EXPECT_EQ(posts("addNo").size(), 2u);
  EXPECT_EQ(base::NotificationCenter::defaultCenter().observerCount("my_normalchatmsg"), others);
  // oTherPage was not set here, so leaving lets the conversation go. With lastObjectId empty, a
  // later appearance has to read the rows from the store again.
  EXPECT_FALSE(screen->lastObjectId.has_value());
  EXPECT_TRUE(screen->messages.empty());
}

// Leaving stores the text under a key made of the screen's name and the conversation, here
// "tempText_KKChatController_20002", and the next appearance puts it back into the text view.
TEST_F(ChatScreenLifeTest, ADraftComesBackAndAnEmptiedTextRemovesIt) {
  auto screen = makeScreen("normal", kPeer);
  screen->textView = std::make_shared<ui::GrowingTextView>();
  show(screen);
  screen->textView->setText("还没写完");
  leave();
  const std::string key = std::string("tempText_KKChatController_") + kPeer;
  EXPECT_EQ(CacheDraftManager::singleton().getDraftCache(Json(kPeer), "KKChatController"),
            "还没写完");
  EXPECT_EQ(CacheDraftManager::draftKey(Json(kPeer), "KKChatController"), key);

  // The same text view is used again, so it is emptied while the screen is away. The text found
  // after show() must then come from the stored draft and not from the view having kept it.
  screen->textView->setText("");
  show(screen);
  EXPECT_EQ(screen->textView->text(), "还没写完");
  screen->textView->setText("");
  leave();
  // An empty text on leaving replaces the earlier draft; otherwise the old words would come back
  // at the next opening.
  EXPECT_EQ(CacheDraftManager::singleton().getDraftCache(Json(kPeer), "KKChatController"), "");
}

// Status "9" is an upload still running. No upload can be going on for a row that is only now
// being loaded, so it becomes "8" both in the row and in the record, while "2" is left alone.
TEST_F(ChatScreenLifeTest, AnUploadLeftRunningOpensAsFailedAndIsStoredSo) {
  putNormal("up", "you", 1, "9", base::toJsonText(Json{{"type", "img"}}));
  putNormal("ok", "you", 2, "2");
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  ASSERT_EQ(screen->messages.size(), 2u);
  EXPECT_EQ(GameCommon::fieldText(*screen->messages[0], "status"), "8");
  EXPECT_EQ(GameCommon::fieldText(*screen->messages[1], "status"), "2");
  EXPECT_EQ(stored("DSCommonMsgs", "up")->text("status"), "8");
  // Picture rows are listed for the browser; sizes are kept in the rows.
  EXPECT_EQ(screen->showImages.size(), 1u);
  // The payload names no size, and the row still gets a height of 100. The table works out its row
  // height from this field, so it has to be filled before the table asks.
  EXPECT_EQ(screen->messages[0]->value("msgHight", 0.0), 100);
}

// Each row rules out one case: "in1" is incoming and unread, "in2" is incoming but already at "4",
// and "mine" was sent by the user. Only "in1" may lead to a receipt.
TEST_F(ChatScreenLifeTest, OpeningSendsReadReceiptsOnlyForUnreadIncomingOneToOneRows) {
  signIn();
  putNormal("in1", kPeer, 1, "1");
  putNormal("in2", kPeer, 2, "4");
  putNormal("mine", "you", 3, "2");
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  // The record turning to "4" shows that the receipt for "in1" has gone. The settle() after it
  // gives any surplus receipt time to arrive before they are counted.
  ASSERT_TRUE(waitUntil([&] { return stored("DSCommonMsgs", "in1")->text("status") == "4"; }));
  settle();
  const auto all = receipts();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].msgId, "in1");
  EXPECT_EQ(all[0].to, std::string(kPeer) + kDomain);
  EXPECT_EQ(all[0].body, (Json{{"src_id", "in1"}, {"received", "true"}, {"msgStatus", "Displayed"}}));
  EXPECT_EQ(stored("DSCommonMsgs", "mine")->text("status"), "2");
}

TEST_F(ChatScreenLifeTest, AnUnreadGroupNoticeCardIsReportedReadAndTheOverlayGoes) {
  signIn();
  putNormal("notice", kPeer, 1, "1", R"({"type":"sendGroupNotice","noticeId":"n7"})");
  putNormal("read", kPeer, 2, "4", R"({"type":"sendGroupNotice","noticeId":"n8"})");
  // The gate holds the answer back until the overlay has been put up. Without it the answer could
  // come first, and the overlay would then be shown with nothing left to take it down.
  auto reported = std::make_shared<serving::AnswerGate>();
  appServer_.answer("719", test::FakeAppServer::Answer::entity("").heldBy(reported));
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  ASSERT_TRUE(appServer_.waitForRequests("719", 1));
  // The overlay is up (on the screen, in the window) when the answer comes.
  screen->hud->show(false);
  reported->open();
  settle();
  const auto requests = appServer_.requests("719");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].params(), (Json{{"noticeId", "n7"}}));
  // Each turn moves the test clock on by 0.1 s, so that a hide which takes time on that clock can
  // come to its end.
  EXPECT_TRUE(test::pumpMainUntil([&] {
    test::clock().advance(0.1);
    return !screen->hud->isShowing();
  })) << "the answer leaves the progress overlay up";
}

TEST_F(ChatScreenLifeTest, AReceiptNotSentLeavesTheStoredStatus) {
  putNormal("in1", kPeer, 1, "1");
  auto screen = makeScreen("normal", kPeer);  // not connected: the receipt cannot go
  show(screen);
  // A write still waiting in a loop would land here, so an unchanged "1" means that no write was
  // made and not that it was late. At "4" the row would count as read and get no receipt at a
  // later opening.
  base::drainAllLoops();
  settle();
  EXPECT_EQ(stored("DSCommonMsgs", "in1")->text("status"), "1");
}

// For an own row the title is the address if it names a file inside tempImage, given as a full
// path or as a bare name; otherwise msg is used, and thumb serves when both are empty. For a
// peer's row neither title nor thumb is taken as a file.
TEST_F(ChatScreenLifeTest, OnlyOwnRowsNamePictureFilesAndOnlyInsideTheirFolder) {
  const auto folder = base::Folders::documents() / "tempImage";
  base::Folders::ensure(folder);
  ASSERT_TRUE(base::writeFileAtomically(folder / "p1.jpg", "jpeg"));
  // This file really exists, so when a case below refuses it, the reason is its place outside
  // tempImage and not a failed read.
  ASSERT_TRUE(base::writeFileAtomically(base::Folders::documents() / "secret.jpg", "jpeg"));
  auto screen = makeScreen("normal", kPeer);
  auto row = [](const std::string& sender, const Json& payload) {
    return Json{{"messageuuid", "m"}, {"sender", sender},
                {"payload", base::toJsonText(payload)}};
  };
  const std::string inside = (folder / "p1.jpg").string();
  const std::string outside = (base::Folders::documents() / "secret.jpg").string();
  struct Case {
    Json message;
    std::string address;
  };
  // The fourth case begins with the folder's own path but leads through ".." to the file beside
  // it. Comparing the beginning of the text would accept it, so the path has to be resolved before
  // it is compared.
  const Case cases[] = {
      {row("you", {{"title", inside}, {"msg", "key1"}}), inside},
      {row("you", {{"title", "p1.jpg"}, {"msg", "key1"}}), inside},
      {row("you", {{"title", outside}, {"msg", "key1"}}), "key1"},
      {row("you", {{"title", (folder / ".." / "secret.jpg").string()}, {"msg", ""}}), ""},
      {row("you", {{"title", ""}, {"msg", ""}, {"thumb", "p1.jpg"}}), inside},
      {row(kPeer, {{"title", inside}, {"msg", "key2"}}), "key2"},
      {row(kPeer, {{"title", inside}, {"msg", ""}, {"thumb", outside}}), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen->getImageStr(c.message), c.address) << c.message.dump();
  }
  // A peer's payload never has a file read: no picture without a cached download.
  EXPECT_EQ(screen->getImage(row(kPeer, {{"thumb", inside}})), nullptr);
  // The folder rule holds for the user's own rows too when the picture itself is read, not only
  // when its address is asked for.
  EXPECT_EQ(screen->getImage(row("you", {{"thumb", outside}})), nullptr);
}

// ---- Title bar ----

TEST_F(ChatScreenLifeTest, AGroupTitleShowsTheUnreadCountOnlyFrom21To99) {
  putGroupRecord("开黑群");
  struct Case {
    int64_t unread;
    bool countShown;
  };
  // The values stand on both sides of each limit: 20 and 100 leave the plain name, while 21 and 99
  // show the count, for example "(未读消息21条)".
  for (const Case c : {Case{20, false}, Case{21, true}, Case{99, true}, Case{100, false}}) {
    auto screen = makeScreen("group", kGroup);
    screen->unreadMsgCount = c.unread;
    show(screen);
    EXPECT_EQ(screen->titleLabel()->text(), "开黑群");
    // The two labels take turns: the title label keeps the group's name as its text but is hidden
    // while the count label is shown.
    EXPECT_EQ(screen->titleLabel()->isHidden(), c.countShown) << c.unread;
    EXPECT_EQ(screen->groupunReadMsgLable()->isHidden(), !c.countShown) << c.unread;
    if (c.countShown) {
      EXPECT_EQ(screen->groupunReadMsgLable()->text(),
                "(未读消息" + std::to_string(c.unread) + "条)");
      EXPECT_FALSE(screen->titleImageV->isHidden());
    }
    leave();
  }
}

TEST_F(ChatScreenLifeTest, ATeamTitleShowsItsMemberCountBeforeTheName) {
  putGroupRecord("五黑车队", "0", "3");
  auto screen = makeScreen("group", kGroup);
  screen->isTeam = true;
  screen->gameId = "2";
  screen->roomId = "r1";
  // No team is stored yet, and this request fails, so there is nothing to take the counts from and
  // the title keeps "n" in both places.
  appServer_.answer("266", test::FakeAppServer::Answer::httpError(500));
  show(screen);
  EXPECT_EQ(screen->titleLabel()->text(), "[n/n]五黑车队");
  leave();

  put("DSTeamList", {{"gameId", "2"}, {"roomId", "r1"}, {"groupId", kGroup},
                     {"memberCount", "3"}, {"maxVol", "5"}, {"teamUsershipType", "1"}});
  // The team was asked for during the first showing. Clearing the cache after storing the record
  // makes the second showing read it, and 3 members of at most 5 give "[3/5]".
  TeamManager::singleton().clearTeamCache("2", "r1");
  show(screen);
  EXPECT_EQ(screen->titleLabel()->text(), "[3/5]五黑车队");
}

TEST_F(ChatScreenLifeTest, ADissolvedOrLeftGroupSaysSoAtEveryAppearance) {
  struct Case {
    bool team;
    std::string available, role, message;
  };
  // Both fields decide together. Role "3" with available "1" means dissolved and with "2" no
  // longer a member; role "2" with "1", or role "3" with "0", brings no alert.
  const Case cases[] = {
      {false, "1", "3", "对不起，该群组已经解散"},
      {true, "1", "3", "对不起，该队伍已经解散"},
      {false, "2", "3", "对不起，您已经不在该群组里"},
      {false, "1", "2", ""},
      {false, "0", "3", ""},
  };
  for (const Case& c : cases) {
    // The old record and the cached one both have to go before the next is stored. Otherwise the
    // group would have two records, or the screen would be given the previous case's values.
    store::saveNow([](db::Context& context) { context.deleteAll("DSGroupList", db::Predicate::all()); });
    GroupManager::singleton().setGroupCache(Json::object());
    putGroupRecord("群", c.available, c.role);
    auto screen = makeScreen("group", kGroup);
    screen->isTeam = c.team;
    show(screen);
    ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
    if (c.message.empty()) {
      EXPECT_EQ(alert, nullptr) << c.available << c.role;
    } else {
      ASSERT_NE(alert, nullptr) << c.message;
      EXPECT_EQ(alert->title(), "提示");
      EXPECT_EQ(alert->message(), c.message);
      EXPECT_EQ(alert->tag(), KKChatController::kLeaveAlertTag);
      // The alert is closed before the next pass, because visibleAlert() would still find it in
      // the cases that expect none.
      alert->dismissWithClickedButtonIndex(0, false);
      driver_.finishTransitions();
    }
    leave();
  }
}

TEST_F(ChatScreenLifeTest, OnlyTheTeamLeaderSeesTheWaitingJoinRequests) {
  putGroupRecord("车队");
  // The number on the button comes from this record: unRead "3" becomes "3条申请". It stays the same
  // in both passes, so only the role decides whether the button is seen.
  put("DSThumbMsgs", {{"groupId", kGroup}, {"msgType", "groupchat"}, {"sayHiType", "3"},
                      {"unRead", "3"}, {"messageuuid", "t1"}});
  for (const std::string role : {"0", "1"}) {
    put("DSTeamList", {{"gameId", "2"}, {"roomId", "r1"}, {"groupId", kGroup},
                       {"memberCount", "2"}, {"maxVol", "5"}, {"teamUsershipType", role}});
    // The role is read through the team cache, so the cache is cleared after each new record. The
    // record itself is deleted at the end of the pass, leaving one team for the next.
    TeamManager::singleton().clearTeamCache("2", "r1");
    auto screen = makeScreen("group", kGroup);
    screen->isTeam = true;
    screen->gameId = "2";
    screen->roomId = "r1";
    show(screen);
    ASSERT_NE(screen->topItemView, nullptr);
    if (role == "0") {
      EXPECT_FALSE(screen->topItemView->isHidden());
      EXPECT_EQ(screen->topItemView->titleForState(ui::ControlState::Normal), "3条申请");
      // The height is read only after 0.3 s, which gives an opening animation time to end.
      // offsetTopHight has to match it at 52, and is 0 when the button is hidden.
      driver_.wait(0.3);
      EXPECT_EQ(screen->topItemView->frame().height(), 52);
      EXPECT_EQ(screen->offsetTopHight, 52);
    } else {
      EXPECT_TRUE(screen->topItemView->isHidden());
      EXPECT_EQ(screen->offsetTopHight, 0);
    }
    leave();
    store::saveNow([](db::Context& context) { context.deleteAll("DSTeamList", db::Predicate::all()); });
  }
}

TEST_F(ChatScreenLifeTest, GroupChangesWhileChattingReachTheScreen) {
  putGroupRecord("群");
  putGroup("g1", "30003", 1);
  auto screen = makeScreen("group", kGroup);
  show(screen);
  auto& center = base::NotificationCenter::defaultCenter();
  center.post("joinGroupMessage", nullptr,
              Json{{"msgType", "groupUsershipTypeChange"},
                   {"payload", base::toJsonText(Json{{"groupId", kGroup}, {"groupUsershipType", "1"}})}});
  EXPECT_EQ(screen->groupUsershipType, "1");
  // The same change for group 77 must be passed over. The group is named inside the payload text,
  // so the payload has to be parsed before the screen can tell whether it is meant.
  center.post("joinGroupMessage", nullptr,
              Json{{"msgType", "groupUsershipTypeChange"},
                   {"payload", base::toJsonText(Json{{"groupId", "77"}, {"groupUsershipType", "0"}})}});
  EXPECT_EQ(screen->groupUsershipType, "1");

  center.post("kickOffGroupGroup", nullptr, Json{{"groupId", "77"}, {"state", "2"}});
  EXPECT_EQ(screen->messages.size(), 1u);
  // The state of the notice becomes available, the role becomes "3" and the rows are emptied.
  // These are the two values for which the alert case above says that the user is no longer in the
  // group.
  center.post("kickOffGroupGroup", nullptr, Json{{"groupId", kGroup}, {"state", "2"}});
  EXPECT_EQ(screen->available, "2");
  EXPECT_EQ(screen->groupUsershipType, "3");
  EXPECT_TRUE(screen->messages.empty());

  // Only available is checked to change, from "2" to "1". Together with role "3" from the step
  // before, this is the dissolved group of the alert case.
  center.post("disbandGroup", nullptr, Json{{"groupId", kGroup}});
  EXPECT_EQ(screen->available, "1");
}

// ---- History ----

class ChatHistoryTest : public ChatScreenTest {
 protected:
  void SetUp() override {
    ChatScreenTest::SetUp();
    // Sends the history requests to the fake server; the last argument replaces a value that the
    // environment may already hold. The variable belongs to the whole process, so TearDown has to
    // remove it.
    setenv("ZORVI_HISTORY_SERVER", appServer_.baseUrl().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZORVI_HISTORY_SERVER");
    ChatScreenTest::TearDown();
  }
  static Json item(const std::string& xml) { return Json{{"item", xml}}; }
  // An empty group leaves the groupid attribute out altogether instead of writing an empty one.
  // The body goes in unescaped, so a case may not pass "<" or "&" in it.
  static std::string element(const std::string& id, const std::string& from,
                             const std::string& group, const std::string& body) {
    std::string xml = "<message from=\"" + from + "\" to=\"10001@chat.zorvi\" id=\"" + id +
                      "\" msgtype=\"groupchat\" msgTime=\"1781488800123\"";
    if (!group.empty()) xml += " groupid=\"" + group + "\"";
    return xml + "><body>" + body + "</body><payload></payload></message>";
  }
  // Asks for history and waits for the answer; the number of success calls.
  int ask(KKChatController& screen, const Json& entity) {
    appServer_.answerOnce("query_group_msg", test::FakeAppServer::Answer::entity(entity));
    int successes = 0;
    bool failed = false;
    screen.requestMoreMessage("mygroup_88_100", 15, [&](const Json&) { ++successes; },
                              [&](const Json&) { failed = true; });
    // Waits for either callback and then settles, so that a second success call would still be
    // counted. A result of 1 therefore means exactly one call.
    EXPECT_TRUE(waitUntil([&] { return successes > 0 || failed; }));
    settle();
    EXPECT_FALSE(failed);
    return successes;
  }
};

TEST_F(ChatHistoryTest, TheRequestIsAPlainFormWithoutEnvelopeThatNamesTheSession) {
  base::UserDefaults::standard().setString("MyToken", "session-of-10001");
  auto screen = makeScreen("group", kGroup);
  EXPECT_EQ(ask(*screen, Json::array()), 1);
  const auto requests = appServer_.requests("query_group_msg");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_TRUE(requests[0].rawBody.starts_with("body="));
  // The size is asked for as the number 15 but travels as the text "15", like the other fields of
  // the form.
  EXPECT_EQ(requests[0].envelope, (Json{{"msg_id", "mygroup_88_100"},
                                        {"size", "15"},
                                        {"method", "query_group_msg"},
                                        {"uid", kUser},
                                        {"token", "session-of-10001"}}));
  base::UserDefaults::standard().removeObjectForKey("MyToken");
}

TEST_F(ChatHistoryTest, OnlyElementsOfTheGroupAskedAreStored) {
  auto screen = makeScreen("group", kGroup);
  EXPECT_EQ(ask(*screen, Json::object()), 1);  // not an array: nothing, one success
  // The unreadable item stands before the last one on purpose: it has to be skipped without ending
  // the loop, or "mygroup_88_104" would not be stored.
  EXPECT_EQ(ask(*screen, Json::array({item(element("mygroup_88_101", "a@b", kGroup,
                                                     R"({"userNickName":"阿","content":"来了"})")),
                                      item(element("mygroup_88_102", "c@b", "", "{}")),
                                      item(element("mygroup_77_103", "d@b", "77", "{}")),
                                      item("<not xml"),
                                      item(element("mygroup_88_104", "nobody", kGroup, "plain"))})),
            1);
  auto first = stored("DSGroupMsgs", "mygroup_88_101");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text("sender"), "a");
  EXPECT_EQ(first->text("msgContent"), "来了");
  EXPECT_EQ(first->value("serialnumber"), 101);
  EXPECT_EQ(stored("DSGroupMsgs", "mygroup_88_102"), nullptr);  // no group id
  EXPECT_EQ(stored("DSGroupMsgs", "mygroup_77_103"), nullptr);  // another group
  auto last = stored("DSGroupMsgs", "mygroup_88_104");
  ASSERT_NE(last, nullptr);
  // The sender is the part of "from" before the "@", so "a@b" gives "a" while "nobody" has none
  // and gives an empty text. A body that is not JSON likewise leaves the content empty.
  EXPECT_EQ(last->text("sender"), "");
  EXPECT_EQ(last->text("msgContent"), "");
}

TEST_F(ChatHistoryTest, HistoryKeepsOwnAndHiddenRecordsAsTheyAre) {
  put("DSGroupMsgs", {{"messageuuid", "mygroup_88_105"}, {"sender", "you"}, {"groupId", kGroup},
                      {"receiver", kGroup}, {"msgContent", "我说的"}, {"status", "2"},
                      {"serialnumber", 105}, {"hideStatus", false}});
  putGroup("mygroup_88_106", "30003", 106, true);
  auto screen = makeScreen("group", kGroup);
  // The server sends both ids again with another sender and other words. Taking them over would
  // turn the user's own line into someone else's and bring a hidden line back.
  ask(*screen, Json::array({item(element("mygroup_88_105", "u9@b", kGroup, R"({"content":"改了"})")),
                            item(element("mygroup_88_106", "u9@b", kGroup, R"({"content":"又来"})"))}));
  auto own = stored("DSGroupMsgs", "mygroup_88_105");
  EXPECT_EQ(own->text("sender"), "you");
  EXPECT_EQ(own->text("msgContent"), "我说的");
  EXPECT_EQ(own->text("status"), "2");
  EXPECT_EQ(stored("DSGroupMsgs", "mygroup_88_106")->value("hideStatus"), true);

  // The hidden line stays out of the screen's page.
  show(screen);
  EXPECT_EQ(rowIds(*screen), (std::vector<std::string>{"mygroup_88_105"}));
}

// When a child element appears twice, the first one is kept, so "second" is dropped. Text that is
// not well formed, or that declares a document type with entities, gives an empty object instead
// of a partial result.
TEST(XmlToDictionaryParser, AttributesAndChildTextsUnderTheirNames) {
  const Json parsed = XmlToDictionaryParser::dictionaryForXMLString(
      R"(<message from="a@b" id="1" groupid="88"><body>hi &amp; bye</body><payload>{"x":1}</payload><body>second</body></message>)");
  EXPECT_EQ(parsed, (Json{{"message", {{"from", "a@b"}, {"id", "1"}, {"groupid", "88"},
                                       {"body", "hi & bye"}, {"payload", R"({"x":1})"}}}}));
  EXPECT_EQ(XmlToDictionaryParser::dictionaryForXMLString("<a>"), Json::object());
  EXPECT_EQ(XmlToDictionaryParser::dictionaryForXMLString(
                R"(<!DOCTYPE a [<!ENTITY x "y">]><a>&x;</a>)"),
            Json::object());
}

// The id is split at "_", and an id with fewer than three parts gives "0". The history case above
// relies on the same rule: "mygroup_88_101" is stored with serial number 101.
TEST(RootChatControllerSerial, TheThirdPartOfTheIdIsTheSerialNumber) {
  EXPECT_EQ(RootChatController::subMsgNumber("mygroup_88_1024"), "1024");
  EXPECT_EQ(RootChatController::subMsgNumber("mygroup_88"), "0");
  EXPECT_EQ(RootChatController::subMsgNumber(""), "0");
}

}  // namespace

}  // namespace chat_screen_life_test

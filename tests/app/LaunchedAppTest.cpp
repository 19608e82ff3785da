// The program launched on the stand-ins as a demo user and driven as the desktop window drives
// it: a chat with the other demo user, both ways, through the screens a person uses.

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "channels/ChannelListViewController.h"
#include "channels/ChannelsTabRoute.h"
#include "characters/MyTitleObjShowCell.h"
#include "characters/MyTitleObjViewController.h"
#include "characters/TitleObjDetailViewController.h"
#include "chat/screen/KKChatController.h"
#include "messages/MainMessageListViewController.h"
#include "net/DetailMsgCountManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "serving/AccountBook.h"
#include "serving/CloudStorage.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Color.h"
#include "ui/GrowingTextView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace launched_app_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

// 晨风 launched; the messages tab shows his conversations, among them the one with 夜雨.
class LaunchedAppTest : public ::testing::Test {
 protected:
  // Opens the chat with 夜雨 from the messages tab, once he has written.
  KKChatController* openChatWithYeYu() {
    if (!app_.otherWrites("你好，我是夜雨")) {
      ADD_FAILURE() << "夜雨's first line never arrived";
      return nullptr;
    }
    if (!app_.selectTab(3) || app_.frontmostAs<MainMessageListViewController>() == nullptr) {
      ADD_FAILURE() << "the messages tab did not open";
      return nullptr;
    }
    if (!app_.tapText(test::demoUserB().name)) return nullptr;
    auto* chat = app_.frontmostAs<KKChatController>();
    EXPECT_NE(chat, nullptr) << "the row did not open a chat";
    if (chat != nullptr) {
      EXPECT_EQ(chat->chatWithUser, test::demoUserB().userId);
    }
    return chat;
  }

  LaunchedApp app_;
};

// A home signed in without the screens starts as one signed in through them: the first tab
// shows a character (of game 2 when there is one) and its content, and the choice is kept.
TEST_F(LaunchedAppTest, ASignedInHomeStartsOnACharacterOfItsUser) {
  ASSERT_TRUE(app_.launched());
  const auto account = app_.servers().accounts().findByUserId(test::demoUserA().userId);
  ASSERT_TRUE(account.has_value());
  std::string expected;
  for (const auto& character : account->characters) {
    if (GameCommon::fieldText(character, "gameid") == "2") expected = GameCommon::fieldText(character, "id");
  }
  ASSERT_NE(expected, "") << "晨风 has no character of game 2";
  auto* first = app_.frontmostAs<ChannelListViewController>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameid(), "2");
  ASSERT_NE(first->currentCharacterInfo(), nullptr);
  EXPECT_EQ(GameCommon::fieldText(*first->currentCharacterInfo(), "id"), expected);
  EXPECT_EQ(GameCommon::fieldText(GameCommon::getDefaultsInfo(GameCommon::selectedCharacterKey()), "id"), expected);
  // The teams of a game-2 character fill the first tab.
  EXPECT_TRUE(app_.waitUntil([] { return LaunchedApp::showsText("组队"); }));
}

TEST_F(LaunchedAppTest, ATextTypedInTheChatReachesTheOtherUser) {
  ASSERT_TRUE(app_.launched());
  KKChatController* chat = openChatWithYeYu();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app_.tap(*chat->textView));
  ASSERT_NE(LaunchedApp::firstResponder(), nullptr);
  ASSERT_TRUE(app_.type("你好"));
  EXPECT_TRUE(LaunchedApp::showsText("你好"));
  ASSERT_TRUE(app_.pressReturn());

  const auto got = app_.other().receive([](const ChatMsg& message) {
    return message.msgType == "normalchat" && message.body == "你好";
  });
  ASSERT_TRUE(got.has_value()) << "夜雨 never got the text";
  EXPECT_EQ(got->from.substr(0, got->from.find('@')), test::demoUserA().userId);
  // The field is empty again, and the sent text is a row of the chat.
  EXPECT_EQ(chat->textView->text(), "");
  EXPECT_TRUE(LaunchedApp::showsText("你好"));
}

TEST_F(LaunchedAppTest, EscapeLeavesTheChatForTheConversationList) {
  ASSERT_TRUE(app_.launched());
  ASSERT_NE(openChatWithYeYu(), nullptr);
  EXPECT_TRUE(app_.pressEscape());
  EXPECT_NE(app_.frontmostAs<MainMessageListViewController>(), nullptr);
  EXPECT_TRUE(LaunchedApp::isVisible(*app_.tabBar().tab_btn()[3]));
  // Back on the first screen of the tab, Escape has nothing more to leave.
  EXPECT_FALSE(app_.pressEscape());
}

TEST_F(LaunchedAppTest, ATextFromTheOtherUserShowsInTheOpenChat) {
  ASSERT_TRUE(app_.launched());
  ASSERT_NE(openChatWithYeYu(), nullptr);
  const std::string text = "今晚开黑吗";
  EXPECT_FALSE(LaunchedApp::showsText(text));
  ASSERT_NE(app_.other().sendText(OtherUser::user(test::demoUserA().userId), text), "");
  EXPECT_TRUE(app_.waitUntil([&] { return LaunchedApp::showsText(text); }))
      << "the chat never showed the text";
  EXPECT_NE(app_.frontmostAs<KKChatController>(), nullptr);
}

// The program sends a receipt for each message it takes, and the server acknowledges that
// receipt with the id of the message it names: the message received keeps its own id and state
// in the open chat (a later delete, a resend or a repeat is matched by that id).
TEST_F(LaunchedAppTest, AReceivedMessageKeepsItsIdWhenTheServerAcknowledgesItsReceipt) {
  ASSERT_TRUE(app_.launched());
  const auto to = OtherUser::user(test::demoUserA().userId);
  const auto nothingKeptFromHim = [&] {
    return app_.servers().keeper().keptFrom(test::demoUserA().userId, test::demoUserB().userId) == 0;
  };
  // One line before the chat is open: stored, its receipt sent and acknowledged while no chat shows it.
  const std::string before = app_.other().sendText(to, "第零句");
  ASSERT_NE(before, "");
  ASSERT_TRUE(app_.waitUntil(nothingKeptFromHim));
  auto* chat = openChatWithYeYu();
  ASSERT_NE(chat, nullptr);
  const std::string first = app_.other().sendText(to, "第一句");
  ASSERT_NE(first, "");
  ASSERT_TRUE(app_.waitUntil([&] { return LaunchedApp::showsText("第一句"); }));
  // Its receipt reached the server (which keeps nothing more from 夜雨 for 晨风): what the server
  // wrote back for it comes in before the second message.
  ASSERT_TRUE(app_.waitUntil(nothingKeptFromHim));
  ASSERT_NE(app_.other().sendText(to, "第二句"), "");
  const auto hasRow = [&](const std::string& text) {
    for (const auto& row : chat->messages)
      if (GameCommon::fieldText(*row, "msg") == text) return true;
    return false;
  };
  ASSERT_TRUE(app_.waitUntil([&] { return hasRow("第二句"); }));
  const auto expectItsOwnId = [&](KKChatController& shown) {
    for (const auto& [text, id] : {std::pair{"第零句", before}, std::pair{"第一句", first}}) {
      SCOPED_TRACE(text);
      int found = 0;
      for (const auto& row : shown.messages) {
        if (GameCommon::fieldText(*row, "msg") != text) continue;
        ++found;
        EXPECT_EQ(GameCommon::fieldText(*row, "messageuuid"), id);
        EXPECT_NE(GameCommon::fieldText(*row, "status"), "3") << "a received message counts as one sent and delivered";
      }
      EXPECT_EQ(found, 1);
    }
  };
  expectItsOwnId(*chat);
  // As it was stored: the chat opened again reads its rows from the store.
  ASSERT_TRUE(app_.pressEscape());
  ASSERT_TRUE(app_.tapText(test::demoUserB().name));
  auto* again = app_.frontmostAs<KKChatController>();
  ASSERT_NE(again, nullptr);
  SCOPED_TRACE("opened again");
  expectItsOwnId(*again);
}

TEST_F(LaunchedAppTest, AGroupTextFromTheOtherUserShowsInTheGroupChat) {
  ASSERT_TRUE(app_.launched());
  ASSERT_TRUE(app_.selectTab(3));
  // The group's row, by the demo world's welcome in it (its sender's name may stand before it).
  std::string welcome;
  for (const std::string& text : LaunchedApp::visibleTexts()) {
    if (text.find("欢迎来到周末开黑群") != std::string::npos) welcome = text;
  }
  ASSERT_TRUE(app_.tapText(welcome));
  auto* chat = app_.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  const std::string text = "群里谁在线";
  // The demo world's 周末开黑群 is the group "500".
  ASSERT_NE(app_.other().sendText(OtherUser::group("500"), text), "");
  EXPECT_TRUE(app_.waitUntil([&] { return LaunchedApp::showsText(text); }))
      << "the group chat never showed the text";
}

// A signed-in launch writes the user's welcome: a system message from "10000" with his level.
TEST_F(LaunchedAppTest, TheSignedInLaunchWritesTheWelcomeMessage) {
  ASSERT_TRUE(app_.launched());
  const base::Json welcomes = DataStoreManager::qureyCommonMessagesWithUserID("10000", 0, 20);
  ASSERT_EQ(welcomes.size(), 1u);
  const base::Json card = base::Json::parse(GameCommon::fieldText(welcomes[0], "payload"));
  EXPECT_TRUE(GameCommon::fieldText(card, "title").starts_with("欢迎来到Zorvi，当前等级")) << card.dump();
  EXPECT_EQ(GameCommon::fieldText(card, "thumb"), "levelup.jpg");
}

// The badge of the messages tab counts what arrives, but not the messages of a group the user
// has blocked: the launch hands the counter the groups' own settings.
TEST_F(LaunchedAppTest, TheBadgeLeavesOutTheMessagesOfABlockedGroup) {
  ASSERT_TRUE(app_.launched());
  // 周末开黑群 (the group "500") blocked, as its message setting stores it.
  base::UserDefaults::standard().setString(GameCommon::perUserKey("id500"), "1");
  auto& counter = DetailMsgCountManager::singleton();
  int groupMessages = 0;
  int normalMessages = 0;
  auto& centre = base::NotificationCenter::defaultCenter();
  auto groupWatch = centre.addObserver("my_groupchatmsg", [&](const base::Notification&) { ++groupMessages; });
  auto normalWatch = centre.addObserver("my_normalchatmsg", [&](const base::Notification&) { ++normalMessages; });

  const int64_t before = counter.tempMsgCount();
  ASSERT_NE(app_.other().sendText(OtherUser::group("500"), "屏蔽了吗"), "");
  ASSERT_TRUE(app_.waitUntil([&] { return groupMessages > 0; }));
  app_.wait(1);
  EXPECT_EQ(counter.tempMsgCount(), before) << "a blocked group's message was counted";

  ASSERT_NE(app_.other().sendText(OtherUser::user(test::demoUserA().userId), "在吗"), "");
  ASSERT_TRUE(app_.waitUntil([&] { return normalMessages > 0; }));
  app_.wait(1);
  EXPECT_EQ(counter.tempMsgCount(), before + 1) << "the counter did not count the friend's message";
  centre.removeObserver(groupWatch);
  centre.removeObserver(normalWatch);
}

// What the other user sends arrives in the open chat as the row of its kind, the picture and the
// voice with their keys in the stand-in cloud storage.
TEST_F(LaunchedAppTest, EveryKindTheOtherUserSendsArrivesAsItsRow) {
  ASSERT_TRUE(app_.launched());
  KKChatController* chat = openChatWithYeYu();
  ASSERT_NE(chat, nullptr);
  const OtherUser::Peer me = OtherUser::user(test::demoUserA().userId);
  const base::Json card = {{"thumb", ""},      {"title", "一起开黑"}, {"shiptype", "1"},
                           {"messageid", "77"}, {"msg", "周末五排"}, {"type", "3"}, {"isDyn", "0"}};
  struct Case {
    const char* name;
    std::function<std::string(OtherUser&)> send;
    const char* type;  // the payload's
    bool uploaded;
  };
  const Case cases[] = {
      {"picture", [&](OtherUser& other) { return other.sendPicture(me); }, "img", true},
      {"voice", [&](OtherUser& other) { return other.sendVoice(me, 3); }, "audio", true},
      {"card", [&](OtherUser& other) { return other.sendCard(me, "一起开黑", card); }, "3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = c.send(app_.other());
    ASSERT_NE(id, "");
    base::Json payload;
    ASSERT_TRUE(app_.waitUntil([&] {
      for (const auto& row : chat->messages) {
        if (GameCommon::fieldText(*row, "msgId") != id) continue;
        payload = base::parseJson(GameCommon::fieldText(*row, "payload")).value_or(base::Json());
        return true;
      }
      return false;
    })) << "no row for the message";
    EXPECT_EQ(GameCommon::fieldText(payload, "type"), c.type);
    const std::string key = GameCommon::fieldText(payload, c.uploaded && std::string(c.type) == "img" ? "msg" : "messageid");
    if (c.uploaded) {
      EXPECT_TRUE(app_.servers().cloud().file(key).has_value()) << key;
    }
  }
}

// A request a timer makes while the clock moves (a list that loads more as its deceleration
// reaches the end) is answered at the time the timer fired, before any later timer: however long
// the stand-ins take, a run and its replay see the answer at one time.
TEST_F(LaunchedAppTest, ARequestATimerMakesDuringAWaitIsAnsweredBeforeTheClockMovesOn) {
  ASSERT_TRUE(app_.launched());
  for (const double wait : {0.5, 30.0}) {
    SCOPED_TRACE(wait);
    const double start = base::now();
    double askedAt = 0;
    double answeredAt = 0;
    double laterTimerAt = 0;
    bool laterTimerSawTheAnswer = false;
    auto asks = base::Timer::scheduled(0.25, false, [&](base::Timer&) {
      askedAt = base::now();
      RequestForResultManager::singleton().requestResult(
          base::Json::object(), RequestCode::kUserRecord,
          [&](const io::HttpOperationRef&, const base::Json&) { answeredAt = base::now(); },
          [&](const io::HttpOperationRef&, const base::Json&) { answeredAt = base::now(); });
    });
    auto later = base::Timer::scheduled(0.3, false, [&](base::Timer&) {
      laterTimerAt = base::now();
      laterTimerSawTheAnswer = answeredAt > 0;
    });
    app_.wait(wait);
    EXPECT_DOUBLE_EQ(askedAt, start + 0.25);
    EXPECT_DOUBLE_EQ(answeredAt, askedAt);
    EXPECT_DOUBLE_EQ(laterTimerAt, start + 0.3);
    EXPECT_TRUE(laterTimerSawTheAnswer);
  }
}

// A toast is read over the screen as any text is: showsText and the texts on screen have it,
// though it takes no touch (no view to tap holds it). Here the picture channel's publishing page
// refuses a post without a picture.
TEST_F(LaunchedAppTest, AToastShowsAmongTheTextsButTakesNoTap) {
  ASSERT_NE(channels_tab_route::openChannels(app_), nullptr);
  ASSERT_TRUE(app_.tapText("截图分享站"));
  ASSERT_TRUE(app_.tapText("发表"));
  const std::string refusal = "您必须添加一张图片";
  ASSERT_FALSE(LaunchedApp::showsText(refusal));
  app_.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
  EXPECT_TRUE(LaunchedApp::showsText(refusal)) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const auto texts = LaunchedApp::visibleTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), refusal), texts.end());
  EXPECT_EQ(LaunchedApp::visibleViewWithText(refusal), nullptr);
}

// What a person sees is what shows on top. 管理头衔's rows lay a clear button over the whole row:
// their labels show through it, are among the texts on screen and are tapped where they show
// (the tap opens the title's cards, as the row's button does). A label that another view
// paints over is not seen, though that view takes no touches, and shows again once it goes.
TEST_F(LaunchedAppTest, ALabelIsSeenThroughAClearViewOverItAndNotUnderOneThatPaintsOverIt) {
  app_.closeActivityPopUp();
  ASSERT_TRUE(app_.selectTab(4));
  app_.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
  ASSERT_TRUE(app_.tapText("管理头衔"));
  auto* titles = app_.frontmostAs<MyTitleObjViewController>();
  ASSERT_NE(titles, nullptr);
  ASSERT_TRUE(app_.waitUntil([&] { return titles->m_showDataArray.size() == 3; }));
  app_.settle();
  std::vector<MyTitleObjShowCell*> rows;
  for (const auto& cell : titles->m_showTitleObjTable->visibleCells())
    if (auto* row = dynamic_cast<MyTitleObjShowCell*>(cell.get())) rows.push_back(row);
  ASSERT_GE(rows.size(), 2u);
  ui::Label& name = *rows[1]->nameLabel;
  ASSERT_FALSE(name.text().empty());

  // The screen's title, under a view that paints over it and takes no touches: not seen.
  ui::View* title = LaunchedApp::visibleViewWithText("管理头衔");
  ASSERT_NE(title, nullptr);
  auto cover = std::make_shared<ui::View>(title->convertRectToView(title->bounds(), nullptr));
  cover->setBackgroundColor(ui::Color::white(1));
  cover->setUserInteractionEnabled(false);
  title->window()->addSubview(cover);
  EXPECT_FALSE(LaunchedApp::isVisible(*title));
  EXPECT_FALSE(LaunchedApp::showsText("管理头衔")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  cover->removeFromSuperview();
  EXPECT_TRUE(LaunchedApp::isVisible(*title));

  // Through the clear row button: seen, and tapped.
  EXPECT_TRUE(LaunchedApp::isVisible(name));
  EXPECT_EQ(LaunchedApp::visibleViewWithText(name.text()), &name);
  ASSERT_TRUE(app_.tapText(name.text()));
  EXPECT_NE(app_.frontmostAs<TitleObjDetailViewController>(), nullptr) << "the row's name opened no cards";
}

// A program that goes ends as a closed window ends it: its delegate closes the user's database,
// which the next program of the case (or the next case) finds closed.
TEST(LaunchedAppEndTest, AProgramThatGoesClosesItsUsersDatabaseAsAClosedWindowDoes) {
  {
    LaunchedApp app;
    ASSERT_TRUE(app.launched());
    ASSERT_NE(store::current(), nullptr) << "the signed-in program opened no database";
  }
  EXPECT_EQ(store::current(), nullptr) << "the program left its user's database open";
}

}  // namespace

}  // namespace launched_app_test

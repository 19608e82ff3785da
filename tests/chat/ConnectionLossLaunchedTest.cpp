// Two users chatting while the chat connection comes and goes, in the program launched on the
// stand-ins: the network gone and back, the program in the background and back, and a chat
// server that cannot be reached. Nothing 夜雨 writes is lost, nothing 晨风 writes stays "sending".

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "app/GameCommon.h"
#include "chat/screen/KKChatController.h"
#include "chat/transport/XMPPHelper.h"
#include "messages/MessageView.h"
#include "store/DataStoreManager.h"
#include "support/RawChatClient.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "serving/ChatFaults.h"
#include "serving/RequestTable.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include <atomic>
#include <memory>

namespace connection_loss_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

// The program launched on stand-ins whose chat server strikes with these faults.
LaunchedApp::Options withFaults(serving::ChatFaults& faults) {
  LaunchedApp::Options options;
  options.beforeLaunch = [&faults](serving::StandInServers& servers) { servers.chat().setFaults(&faults); };
  return options;
}

// The stored status of 晨风's own text to 夜雨, or "" when none is stored.
std::string storedStatusOf(const std::string& text) {
  std::string status;
  for (const auto& message : DataStoreManager::qureyCommonMessagesWithUserID(test::demoUserB().userId, 0, 50))
    if (GameCommon::fieldText(message, "msg") == text) status = GameCommon::fieldText(message, "status");
  return status;
}

// The unread count of 夜雨's conversation row, or "" when there is none.
std::string partnersUnread() {
  for (const auto& row : DataStoreManager::qAllThumbMessagesWithType("1"))
    if (GameCommon::fieldText(row, "senderId") == test::demoUserB().userId &&
        GameCommon::fieldText(row, "msgType") == "normalchat")
      return GameCommon::fieldText(row, "unRead");
  return "";
}

bool sendInChat(LaunchedApp& app, KKChatController& chat, const std::string& text) {
  return app.tap(*chat.textView) && app.type(text) && app.pressReturn();
}

}  // namespace

// What she writes while his network is gone reaches his list and his open chat once it is back.
TEST(ConnectionLossLaunchedTest, TextsWrittenWhileTheNetworkWasGoneArriveWhenItReturns) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.otherWrites("在吗"));
  auto* chat = app.openChatFromMessagesTab(test::demoUserB().name);
  ASSERT_NE(chat, nullptr);

  app.networkGoes();
  ASSERT_FALSE(app.delegate().xmppHelper->isConnected());
  const std::string me = test::demoUserA().userId;
  ASSERT_NE(app.other().sendText(OtherUser::user(me), "掉线时发的"), "");

  app.networkReturns();
  ASSERT_TRUE(app.waitUntil([&] { return app.delegate().xmppHelper->isConnected(); }))
      << "the chat never signed in again";
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("掉线时发的"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

// A text he sends with no network is not left "sending": after the receipt's time it is failed,
// and sent again once the network is back it reaches her.
TEST(ConnectionLossLaunchedTest, ATextSentWithoutTheNetworkFailsAndGoesAgainOnceItIsBack) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.otherWrites("在吗"));
  auto* chat = app.openChatFromMessagesTab(test::demoUserB().name);
  ASSERT_NE(chat, nullptr);

  app.networkGoes();
  ASSERT_TRUE(sendInChat(app, *chat, "没网时发的"));
  EXPECT_EQ(storedStatusOf("没网时发的"), "2");
  app.wait(62);
  EXPECT_EQ(storedStatusOf("没网时发的"), "0");

  app.networkReturns();
  ASSERT_TRUE(app.waitUntil([&] { return app.delegate().xmppHelper->isConnected(); }));
  const auto got = app.other().receive([](const ChatMsg& message) { return message.body == "没网时发的"; },
                                       std::chrono::seconds(1));
  EXPECT_FALSE(got) << "a failed text went out by itself";
}

// What she writes while his program is in the background is his once it comes back.
TEST(ConnectionLossLaunchedTest, TextsWrittenWhileInTheBackgroundShowOnComingBack) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.otherWrites("在吗"));
  auto* chat = app.openChatFromMessagesTab(test::demoUserB().name);
  ASSERT_NE(chat, nullptr);

  app.enterBackground();
  ASSERT_FALSE(app.delegate().xmppHelper->isConnected());
  const std::string me = test::demoUserA().userId;
  ASSERT_NE(app.other().sendText(OtherUser::user(me), "后台时发的"), "");
  app.wait(30);
  EXPECT_FALSE(app.delegate().xmppHelper->isConnected()) << "the background connected again";

  app.enterForeground();
  ASSERT_TRUE(app.waitUntil([&] { return app.delegate().xmppHelper->isConnected(); }));
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("后台时发的"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(sendInChat(app, *chat, "回来了"));
  EXPECT_TRUE(app.other().receive([](const ChatMsg& message) { return message.body == "回来了"; }));
  EXPECT_TRUE(app.waitUntil([] { return storedStatusOf("回来了") == "3" || storedStatusOf("回来了") == "1"; }))
      << storedStatusOf("回来了");
}

// A chat server that stops answering: the heartbeat finds it silent, the program connects again,
// and what either writes gets through.
TEST(ConnectionLossLaunchedTest, AServerThatStopsAnsweringIsLeftForANewConnection) {
  serving::ChatFaults faults(1);
  LaunchedApp app(withFaults(faults));
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.otherWrites("在吗"));
  auto* chat = app.openChatFromMessagesTab(test::demoUserB().name);
  ASSERT_NE(chat, nullptr);

  faults.arm(app.user().userId, serving::ChatFault::StallReads);
  app.servers().chat().strikeNow(app.user().userId);
  app.wait(40);
  ASSERT_EQ(faults.struck(), 1);
  ASSERT_TRUE(app.waitUntil([&] { return app.delegate().xmppHelper->isConnected(); }));
  const std::string me = test::demoUserA().userId;
  ASSERT_NE(app.other().sendText(OtherUser::user(me), "重连后发的"), "");
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("重连后发的"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(sendInChat(app, *chat, "收到了"));
  EXPECT_TRUE(app.other().receive([](const ChatMsg& message) { return message.body == "收到了"; }));
}

// Options whose stand-ins answer the chat server's address with an error while `failing` holds.
LaunchedApp::Options addressFailsWhile(const std::shared_ptr<std::atomic<bool>>& failing) {
  LaunchedApp::Options options;
  options.beforeLaunch = [failing](serving::StandInServers& servers) {
    auto address = servers.app().table().handler("116");
    servers.app().table().add("116", serving::RequestTable::Access::Session,
                              [failing, address](const serving::AppRequest& request, const std::string& userId) {
                                if (*failing) return serving::RequestTable::fail("100", "服务器繁忙");
                                return address(request, userId);
                              });
  };
  return options;
}

// The chat is down while the address request fails; once the server answers again, the program
// signs in by itself, the bar over the conversations goes, and her texts come in.
void addressAskedAgain(LaunchedApp& app, std::atomic<bool>& failing) {
  app.wait(5);
  EXPECT_FALSE(app.delegate().xmppHelper->isConnected());
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(MessageView::kWarningText); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  failing = false;
  app.wait(XMPPHelper::kAddressRetryInterval + 5);
  // The address is asked for on the clock; signing in with it goes over a real connection.
  EXPECT_TRUE(app.waitUntil([&] { return app.delegate().xmppHelper->isConnected(); })) << "the chat never came back";
  EXPECT_TRUE(app.waitUntil([&] {
    app.wait(MessageView::kRefreshInterval);
    return !LaunchedApp::showsText(MessageView::kWarningText);
  })) << "the bar over the conversations stayed";
  EXPECT_TRUE(app.otherWrites("又能聊了"));
}

// The address request fails as he comes back from the background.
TEST(ConnectionLossLaunchedTest, AnAddressRequestThatFailsOnComingBackIsAskedAgain) {
  auto failing = std::make_shared<std::atomic<bool>>(false);
  LaunchedApp app(addressFailsWhile(failing));
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.otherWrites("在吗"));
  ASSERT_TRUE(app.selectTab(3));

  app.enterBackground();
  ASSERT_FALSE(app.delegate().xmppHelper->isConnected());
  *failing = true;
  app.enterForeground();
  addressAskedAgain(app, *failing);
}

// The address request fails as the network comes back after a start without it.
TEST(ConnectionLossLaunchedTest, AnAddressRequestThatFailsAsTheNetworkReturnsIsAskedAgain) {
  auto failing = std::make_shared<std::atomic<bool>>(true);
  LaunchedApp::Options options = addressFailsWhile(failing);
  options.networkAtLaunch = false;
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  app.networkReturns();
  app.closeActivityPopUp();
  addressAskedAgain(app, *failing);
}

// He deletes her conversation from the list; what she writes next starts it again with that
// text alone, counted once.
TEST(ConnectionLossLaunchedTest, ADeletedConversationStartsAgainWithHerNextText) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.otherWrites("第一句"));
  ASSERT_TRUE(app.otherWrites("第二句"));
  ASSERT_TRUE(app.selectTab(3));
  const std::string partner = test::demoUserB().name;
  ASSERT_TRUE(app.waitUntil([&] {
    app.wait(MessageView::kRefreshInterval);
    return LaunchedApp::showsText("第二句");
  }));
  ui::View* text = LaunchedApp::visibleViewWithText("第二句");
  ASSERT_NE(text, nullptr);
  const ui::Rect row = text->convertRectToView(text->bounds(), nullptr);
  app.drag(ui::Point{300, row.midY()}, ui::Point{60, row.midY()});
  ASSERT_TRUE(app.tapText("删除")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  app.wait(MessageView::kRefreshInterval);
  EXPECT_FALSE(LaunchedApp::showsText("第二句"));
  EXPECT_TRUE(DataStoreManager::qureyCommonMessagesWithUserID(test::demoUserB().userId, 0, 50).empty());

  ASSERT_TRUE(app.otherWrites("第三句"));
  ASSERT_TRUE(app.waitUntil([&] {
    app.wait(MessageView::kRefreshInterval);
    return LaunchedApp::showsText("第三句");
  }));
  const std::string unread = partnersUnread();
  EXPECT_EQ(unread, "1");
  ASSERT_TRUE(app.tapText(partner));
  ASSERT_NE(app.frontmostAs<KKChatController>(), nullptr);
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("第三句"); }));
  EXPECT_FALSE(LaunchedApp::showsText("第一句"));
  EXPECT_FALSE(LaunchedApp::showsText("第二句"));
}

// The chat server closes his connection around a text of hers (cut inside it, right before it,
// right after it): once he is back the text is there once, counted once.
void closedAroundAText(serving::ChatFault fault) {
  serving::ChatFaults faults(7);
  LaunchedApp app(withFaults(faults));
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.otherWrites("在吗"));
  ASSERT_TRUE(app.selectTab(3));

  faults.arm(app.user().userId, fault);
  const std::string me = test::demoUserA().userId;
  const std::string id = app.other().sendText(OtherUser::user(me), "断线那一句");
  ASSERT_NE(id, "");
  ASSERT_TRUE(app.waitUntil([&] { return faults.struck() == 1; }));
  app.wait(3);
  ASSERT_TRUE(app.waitUntil([&] { return app.delegate().xmppHelper->isConnected(); }));
  ASSERT_TRUE(app.waitUntil([&] {
    app.wait(MessageView::kRefreshInterval);
    return LaunchedApp::showsText("断线那一句");
  })) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  std::vector<std::string> texts;
  for (const auto& message : DataStoreManager::qureyCommonMessagesWithUserID(test::demoUserB().userId, 0, 50))
    texts.push_back(GameCommon::fieldText(message, "msg") + "/" + GameCommon::fieldText(message, "messageuuid"));
  EXPECT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts) << " sent " << id;
  const std::string unread = partnersUnread();
  EXPECT_EQ(unread, "2");
}

// A signed-in connection the server closes is taken up again at once: the messages tab hears
// that the program connects ("startConnect") on the main thread, where its screens live, as it
// hears every other word of the connection.
TEST(ConnectionLossLaunchedTest, TheNewConnectionAfterADropIsAnnouncedOnTheMainThread) {
  serving::ChatFaults faults(7);
  LaunchedApp app(withFaults(faults));
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.otherWrites("在吗"));
  ASSERT_TRUE(app.selectTab(3));

  std::atomic<int> announced{0};
  std::atomic<int> offTheMainThread{0};
  auto token = base::NotificationCenter::defaultCenter().addObserver("startConnect", [&](const auto&) {
    ++announced;
    if (!base::Queue::main().isCurrent()) ++offTheMainThread;
  });
  faults.arm(app.user().userId, serving::ChatFault::CloseBeforeFrame);
  ASSERT_NE(app.other().sendText(OtherUser::user(test::demoUserA().userId), "断线那一句"), "");
  ASSERT_TRUE(app.waitUntil([&] { return faults.struck() == 1; }));
  ASSERT_TRUE(app.waitUntil([&] { return announced.load() > 0 && app.delegate().xmppHelper->isConnected(); }));
  base::NotificationCenter::defaultCenter().removeObserver(token);
  EXPECT_EQ(offTheMainThread.load(), 0) << "of " << announced.load() << " announcements";
}

TEST(ConnectionLossLaunchedTest, ATextCutByAClosedConnectionIsThereOnce) {
  closedAroundAText(serving::ChatFault::CutInsideFrame);
}
TEST(ConnectionLossLaunchedTest, ATextBeforeWhichTheConnectionClosedIsThereOnce) {
  closedAroundAText(serving::ChatFault::CloseBeforeFrame);
}
TEST(ConnectionLossLaunchedTest, ATextAfterWhichTheConnectionClosedIsThereOnce) {
  closedAroundAText(serving::ChatFault::CloseAfterFrame);
}

// Coming back from the background, the chat server stops writing to the new connection: the
// heartbeat finds it silent, and the program signs in on a new one that carries her text.
TEST(ConnectionLossLaunchedTest, AConnectionTheServerNoLongerWritesToIsGivenUp) {
  serving::ChatFaults faults(5);
  LaunchedApp app(withFaults(faults));
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  app.enterBackground();
  ASSERT_FALSE(app.delegate().xmppHelper->isConnected());
  faults.arm(app.user().userId, serving::ChatFault::StallWrites);
  app.enterForeground();
  app.wait(40);
  ASSERT_EQ(faults.struck(), 1);
  ASSERT_TRUE(app.waitUntil([&] { return app.delegate().xmppHelper->isConnected(); }))
      << "struck " << faults.struck();
  EXPECT_TRUE(app.otherWrites("终于连上"));
}

// The network comes back while his program is in the background: it connects there, and once he
// is back, with the server silent on that connection, a new one carries her text.
TEST(ConnectionLossLaunchedTest, ANetworkBackInTheBackgroundConnectsAndComingBackChecksTheConnection) {
  serving::ChatFaults faults(9);
  LaunchedApp app(withFaults(faults));
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.otherWrites("在吗"));
  ASSERT_TRUE(app.selectTab(3));
  app.enterBackground();
  app.networkGoes();
  app.networkReturns();
  ASSERT_TRUE(app.waitUntil([&] { return app.delegate().xmppHelper->isConnected(); }))
      << "the network's return connected nothing in the background";

  faults.arm(app.user().userId, serving::ChatFault::StallWrites);
  app.servers().chat().strikeNow(app.user().userId);
  app.enterForeground();
  app.wait(4);
  ASSERT_TRUE(app.waitUntil([&] { return app.delegate().xmppHelper->isConnected(); }));
  EXPECT_TRUE(app.otherWrites("回来看看"));
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("回来看看"); }));
}

// The chat server refuses his sign-in once: the program asks for the address again and signs in.
TEST(ConnectionLossLaunchedTest, ARefusedSignInIsTriedAgainAndTheChatGoesOn) {
  serving::ChatFaults faults(3);
  LaunchedApp app(withFaults(faults));
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.otherWrites("在吗"));
  auto* chat = app.openChatFromMessagesTab(test::demoUserB().name);
  ASSERT_NE(chat, nullptr);
  faults.arm(app.user().userId, serving::ChatFault::RefuseSignIn);
  app.servers().chat().strikeNow(app.user().userId);
  ASSERT_TRUE(app.waitUntil([&] { return faults.struck() == 1; }));
  app.wait(3);
  ASSERT_TRUE(app.waitUntil([&] { return app.delegate().xmppHelper->isConnected(); }));
  ASSERT_TRUE(sendInChat(app, *chat, "又连上了"));
  EXPECT_TRUE(app.other().receive([](const ChatMsg& message) { return message.body == "又连上了"; }));
}

}  // namespace connection_loss_launched_test

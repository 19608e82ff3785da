// One-to-one messages from the chat server to the store and back as receipts, and the say-hello
// state that files a message under its own conversation or under the greetings.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"

#include "ChatOwnerFixture.h"
#include "chat/dispatch/MessageHandlerFactory.h"
#include "chat/dispatch/NormalChatHandler.h"
#include "chat/transport/ChatStreamDelegate.h"
#include "chat/transport/MessageStanza.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"

namespace normal_chat_handler_test {

namespace {

using Json = base::Json;

// Every notification of the names posted while it lives.
class Posted {
 public:
  explicit Posted(std::vector<std::string> names) {
    for (const auto& name : names) {
      base::NotificationCenter::defaultCenter().addObserver(
          this, name, nullptr,
          [this](const base::Notification& note) { notes.push_back(note); });
    }
  }
  ~Posted() { base::NotificationCenter::defaultCenter().removeObserver(this); }
  std::vector<base::Notification> notes;
};

// The signed-in user's database, open for one test.
class OpenDatabase {
 public:
  OpenDatabase() { DataStoreManager::setDefaultDataBase("10001", "LocalStore"); }
  ~OpenDatabase() {
    base::drainAllLoops();
    DataStoreManager::tearDownDataBase();
    std::error_code ignored;
    if (auto path = store::databasePath("10001")) std::filesystem::remove(*path, ignored);
  }
};

// Points the program at another application server while it lives.
class AppServerAt {
 public:
  explicit AppServerAt(const std::string& url) {
    if (const char* previous = std::getenv("ZORVI_APP_SERVER")) previous_ = previous;
    setenv("ZORVI_APP_SERVER", url.c_str(), 1);
  }
  ~AppServerAt() {
    if (previous_)
      setenv("ZORVI_APP_SERVER", previous_->c_str(), 1);
    else
      unsetenv("ZORVI_APP_SERVER");
  }

 private:
  std::optional<std::string> previous_;
};

ChatMsg oneToOne(std::string id, std::string sender) {
  ChatMsg msg;
  msg.msgId = std::move(id);
  msg.from = sender + "@chat.zorvi";
  msg.toUser = "10001@chat.zorvi";
  msg.msgType = "normalchat";
  msg.msgTime = "1781488800000";
  msg.body = "在吗";
  return msg;
}

}  // namespace

TEST_F(ChatOwnerTest, OneToOneMessagesAreStoredOnceAcknowledgedAndAnnounced) {
  OpenDatabase database;
  ASSERT_TRUE(store::saveNow([](db::Context& context) {
    auto blocked = context.create("DSBlackList");
    blocked->set("userid", "20009");
    blocked->set("type", "2");
  }));
  Posted posted({"my_normalchatmsg"});
  signIn();

  const std::vector<ChatMsg> burst = {oneToOne("n1", "20002"), oneToOne("n2", "20009"),
                                      oneToOne("n3", "20002"), oneToOne("n1", "20002")};
  for (const auto& msg : burst) serverSends(msg);
  ASSERT_TRUE(server_.waitForFrames(1 + burst.size()));
  settle();

  // Every message is acknowledged, the black-listed sender's and the repeat included.
  std::vector<std::string> receipts;
  for (const auto& frame : framesOfType(3)) {
    auto msg = decodeChatMsg(frame.body);
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->msgType, "msgStatus");
    receipts.push_back(msg->msgId + " to " + msg->toUser);
  }
  EXPECT_EQ(receipts, (std::vector<std::string>{
                          "n1 to 20002@chat.zorvi", "n2 to 20009@chat.zorvi",
                          "n3 to 20002@chat.zorvi", "n1 to 20002@chat.zorvi"}));

  // The black-listed sender's message is dropped; the repeat is stored, counted and announced
  // once.
  std::vector<std::string> stored;
  for (const auto& record : store::findAll("DSCommonMsgs"))
    stored.push_back(record->text("messageuuid"));
  EXPECT_EQ(stored, (std::vector<std::string>{"n1", "n3"}));
  auto row = store::findFirst("DSThumbMsgs", store::same("sender", "20002"));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->text("unRead"), "2");
  EXPECT_EQ(row->text("sayHiType"), "1");
  EXPECT_EQ(store::findFirst("DSThumbMsgs", store::same("sender", "20009")), nullptr);

  std::vector<std::string> announced;
  for (const auto& note : posted.notes) {
    announced.push_back(note.userInfo.value("msgId", ""));
    EXPECT_EQ(note.userInfo.value("sayHiType", ""), "1");
    EXPECT_EQ(note.userInfo.value("msg", ""), "在吗");
  }
  EXPECT_EQ(announced, (std::vector<std::string>{"n1", "n3"}));
  // The store hands the dictionary on into the notification: all of it, as the message made it.
  ASSERT_FALSE(posted.notes.empty());
  EXPECT_EQ(posted.notes[0].userInfo,
            (Json{{"msg", "在吗"}, {"sender", "20002"}, {"msgId", "n1"}, {"time", "1781488800000"},
                  {"msgType", "normalchat"}, {"toId", "10001"}, {"payload", ""}, {"groupid", ""},
                  {"serverid", ""}, {"number", ""}, {"serialnumber", ""}, {"sayHiType", "1"}}));
}

// On the main queue, in the order things happen there: each announced message (with whether the
// store held it then) and each receipt the connection reports sent.
class MainQueueLog : public ChatStreamDelegate {
 public:
  MainQueueLog() {
    base::NotificationCenter::defaultCenter().addObserver(
        this, "my_normalchatmsg", nullptr, [this](const base::Notification& note) {
          const std::string msgId = note.userInfo.value("msgId", "");
          const bool stored =
              store::count("DSCommonMsgs", store::same("messageuuid", msgId)) == 1;
          lines.push_back("announced " + msgId + (stored ? " stored" : " not stored"));
        });
  }
  ~MainQueueLog() override { base::NotificationCenter::defaultCenter().removeObserver(this); }

  void xmppStreamDidSendMessage(ChatStream&, const MessageStanza& message) override {
    if (message.msgType() == "msgStatus") lines.push_back("receipt " + message.id());
  }

  std::vector<std::string> lines;
};

TEST_F(ChatOwnerTest, AStoredMessageIsAnnouncedBeforeItsReceiptLeaves) {
  OpenDatabase database;
  signIn();
  auto log = std::make_shared<MainQueueLog>();
  helper_->xmppStream()->addDelegate(log, &base::Queue::main());

  // Apart and in one read of the connection (then they share a commit); a repeat only answers.
  serverSends(oneToOne("a1", "20002"));
  ASSERT_TRUE(server_.waitForFrames(2));
  settle();
  const std::vector<ChatMsg> together = {oneToOne("a2", "20002"), oneToOne("a3", "20003"),
                                         oneToOne("a1", "20002")};
  for (const auto& msg : together) serverSends(msg);
  ASSERT_TRUE(server_.waitForFrames(2 + together.size()));
  settle();

  // Each message is on the disk when the screens hear of it, and they hear of it before its
  // receipt leaves: the receipt never holds the announcement back.
  std::vector<std::string> order;
  for (const std::string msgId : {"a1", "a2", "a3"}) {
    const auto announced = std::find(log->lines.begin(), log->lines.end(),
                                     "announced " + msgId + " stored");
    const auto receipt = std::find(log->lines.begin(), log->lines.end(), "receipt " + msgId);
    ASSERT_NE(announced, log->lines.end()) << msgId;
    ASSERT_NE(receipt, log->lines.end()) << msgId;
    EXPECT_LT(announced, receipt) << msgId;
  }
  EXPECT_EQ(std::count_if(log->lines.begin(), log->lines.end(),
                          [](const std::string& line) { return line.rfind("announced", 0) == 0; }),
            3);
  std::vector<std::string> receipts;
  for (const auto& frame : framesOfType(3)) receipts.push_back(decodeChatMsg(frame.body)->msgId);
  EXPECT_EQ(receipts, (std::vector<std::string>{"a1", "a2", "a3", "a1"}));
  helper_->xmppStream()->removeDelegate(log.get());
}

TEST_F(ChatOwnerTest, TheChatQueueFollowsEveryChangeOfTheBlackList) {
  OpenDatabase database;
  struct OtherDatabase {
    ~OtherDatabase() {
      std::error_code ignored;
      if (auto path = store::databasePath("10002")) std::filesystem::remove(*path, ignored);
    }
  } other;
  signIn();
  // Each step changes the black list somewhere, or opens another database, and then sends a
  // message from the same sender over the connection: it is stored unless he is black-listed in
  // the database open at that moment.
  struct Step {
    const char* what;
    std::function<void()> change;
    bool stored;
  };
  const auto onAnotherThread = [](std::function<void()> work) {
    std::thread(std::move(work)).join();
  };
  const auto openDatabaseOf = [](const char* userId) {
    return [userId] { DataStoreManager::setDefaultDataBase(userId, "LocalStore"); };
  };
  const std::vector<Step> steps = {
      {"nobody listed", [] {}, true},
      {"listed on the main queue, in another spelling",
       [] {
         DataStoreManager::SaveBlackListWithDic({{"blackUserid", "Ab200"}}, "2");
         base::drainAllLoops();
       },
       false},
      {"taken off the list by another thread",
       [&] { onAnotherThread([] { DataStoreManager::deletePersonFromBlackListWithUserid("ab200"); }); },
       true},
      {"listed again by another thread's save",
       [&] {
         onAnotherThread([] {
           store::saveNow([](db::Context& context) {
             context.create("DSBlackList")->set("userid", "AB200");
           });
         });
       },
       false},
      {"another user's database, without him", openDatabaseOf("10002"), true},
      {"back in the database that lists him", openDatabaseOf("10001"), false},
      {"the whole list replaced", [] {
         DataStoreManager::replaceBlackList(Json::array({Json{{"blackUserid", "30003"}}}), "2");
         base::drainAllLoops();
       },
       true},
  };
  int sent = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const std::string id = "b" + std::to_string(++sent);
    serverSends(oneToOne(id, "ab200"));
    ASSERT_TRUE(server_.waitForFrames(1 + sent));
    settle();
    EXPECT_EQ(store::findFirst("DSCommonMsgs", store::same("messageuuid", id)) != nullptr,
              step.stored);
  }
}

TEST(NormalChatHandlerTest, OrdinaryConversationOrGreeting) {
  struct Case {
    const char* name;
    std::optional<Json> greetedList;  // "sayHello_tq_info_id"; none when never fetched
    std::string sender;
    const char* sayHiType;
  };
  const std::vector<Case> cases = {
      {"five characters, no list", std::nullopt, "12345", "1"},
      {"five characters of Chinese", Json::array({"30003"}), "玩家一二三", "1"},
      {"greeted before", Json::array({"30003", "40004"}), "40004", "1"},
      {"greeted, listed as a number", Json::array({300031}), "300031", "1"},
      {"the service account", Json::array({"30003"}), "10001", "1"},
      {"a stranger", Json::array({"30003"}), "300044", "2"},
      {"an answer without a list", Json(""), "300044", "2"},
  };
  auto& defaults = base::UserDefaults::standard();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.greetedList)
      defaults.setObject("sayHello_tq_info_id", *c.greetedList);
    else
      defaults.removeObjectForKey("sayHello_tq_info_id");
    EXPECT_EQ(NormalChatHandler::sharedNormalChatHandler()->getSayHiType(c.sender), c.sayHiType);
  }
  defaults.removeObjectForKey("sayHello_tq_info_id");
  EXPECT_EQ(MessageHandlerFactory::getMessageHandler("normalchat"),
            NormalChatHandler::sharedNormalChatHandler());
}

TEST(NormalChatHandlerTest, WithoutTheGreetedListAGreetingIsCorrectedWhenTheListArrives) {
  OpenDatabase database;
  test::FakeAppServer server;
  AppServerAt pointed(server.baseUrl());
  server.answer("154", test::FakeAppServer::Answer::entity(Json::array({"300044"})));
  auto& defaults = base::UserDefaults::standard();
  defaults.removeObjectForKey("sayHello_tq_info_id");
  defaults.setString("MyUserId", "10001");
  defaults.setString("MyToken", "token-10001");  // the list is asked for in the user's session
  Posted posted({"uploadSayHiType"});
  Posted announced({"my_normalchatmsg"});

  auto handler = NormalChatHandler::sharedNormalChatHandler();
  Json message = {{"msgId", "g1"}, {"sender", "300044"}, {"msg", "你好"},
                  {"msgType", "normalchat"}, {"time", "1781488800000"}};
  handler->onMessage(MessageStanza(), message);
  // Stored and announced as a greeting first (the dictionary went on with the message).
  EXPECT_EQ(store::findFirst("DSThumbMsgs", store::same("sender", "300044"))->text("sayHiType"),
            "2");
  ASSERT_TRUE(test::pumpMainUntil([&] { return !announced.notes.empty(); }));
  EXPECT_EQ(announced.notes[0].userInfo["sayHiType"], "2");

  ASSERT_TRUE(test::pumpMainUntil([&] { return !posted.notes.empty(); }));
  EXPECT_EQ(store::findFirst("DSThumbMsgs", store::same("sender", "300044"))->text("sayHiType"),
            "1");
  EXPECT_EQ(defaults.objectForKey("sayHello_tq_info_id"), Json::array({"300044"}));
  for (const char* key : {"sayHello_tq_info_id", "MyUserId", "MyToken"})
    defaults.removeObjectForKey(key);
}

}  // namespace normal_chat_handler_test

// What the chat screen sends, how its bubbles follow the receipts, and what it shows of the
// messages arriving while it is open. The chat connection runs on the fake chat server.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ChatScreenFixture.h"
#include "groups/GroupMemberInfoManager.h"
#include "net/UserManager.h"
#include "base/Folders.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/KKSendMessageManager.h"
#include "chat/transport/MessageAckService.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "support/FakeUploadHost.h"
#include "support/JournalWatch.h"
#include "support/LoopbackHttpServer.h"
#include "net/ChatUploadFileDelegate.h"
#include "ui/AlertView.h"
#include "ui/GrowingTextView.h"
#include "ui/Label.h"

namespace chat_sending_test {

namespace {

using base::Json;

class ChatSendingTest : public ChatScreenTest {
 protected:
  void SetUp() override {
    ChatScreenTest::SetUp();
    setenv("ZORVI_UPLOAD_HOST", uploadHost_.url().c_str(), 1);
    appServer_.answer("222", test::FakeAppServer::Answer::entity(
                                 {{"uploadToken", "T"}, {"expireSeconds", 3600}}));
  }
  void TearDown() override {
    base::UserDefaults::standard().removeObjectForKey("sayHello_tq_info_id");
    // What is still waiting for a receipt gives up before the next test.
    test::clock().advance(MessageAckService::kReceiptTimeoutMs / 1000.0 + 2);
    base::drainAllLoops();
    ChatScreenTest::TearDown();
  }

  // A shown screen of the kind with an input text view.
  std::shared_ptr<KKChatController> open(const std::string& type, const std::string& chat,
                                         bool team = false, const std::string& game = "1") {
    auto screen = makeScreen(type, chat);
    screen->isTeam = team;
    screen->gameId = game;
    screen->roomId = team ? "r1" : "";
    screen->groupUsershipType = "2";
    show(screen);
    screen->groupUsershipType = "2";
    if (!screen->textView) screen->textView = std::make_shared<ui::GrowingTextView>();
    return screen;
  }

  // Types the text and presses send; the chat messages the server got since.
  std::vector<ChatMsg> press(KKChatController& screen, const std::string& text) {
    const size_t before = chatFrames().size();
    screen.textView->setText(text);
    screen.sendButton(nullptr);
    settle();
    auto all = chatFrames();
    return std::vector<ChatMsg>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }

  // The chat messages (not receipts) the server got, in order.
  std::vector<ChatMsg> chatFrames() {
    std::vector<ChatMsg> result;
    for (const auto& frame : framesOfType(3)) {
      auto msg = decodeChatMsg(frame.body);
      if (msg && (msg->msgType == "normalchat" || msg->msgType == "groupchat"))
        result.push_back(*msg);
    }
    return result;
  }

  test::FakeUploadHost uploadHost_;

  static Json payloadOf(const ChatMsg& msg) {
    return base::parseJson(msg.payload.value_or(""), false).value_or(Json());
  }
  static Json keysOf(const Json& object) {
    Json keys = Json::array();
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
  }
  // A picture file in the temporary folder.
  static std::string pictureFile(const std::string& name) {
    const auto folder = base::Folders::temporary();
    base::Folders::ensure(folder);
    EXPECT_TRUE(base::writeFileAtomically(folder / name, std::string(2000, 'p')));
    return (folder / name).string();
  }
  std::string status(const KKChatController& screen, size_t row) {
    return GameCommon::fieldText(*screen.messages.at(row), "status");
  }

  // A receipt as the chat server sends it: its own ("serverAck", with the server id) or the
  // peer's ("msgStatus").
  void serverAck(const std::string& srcId, const std::string& serverId) {
    // The chat server signs its receipts "messageack".
    ChatMsg msg = message("serverAck", "ack-" + srcId, "messageack");
    msg.serverId = serverId;
    msg.body = Json{{"src_id", srcId}}.dump();
    deliver({msg});
  }
  void peerReceipt(const std::string& srcId, const std::string& kind, bool received = true) {
    ChatMsg msg = message("msgStatus", "st-" + srcId + kind);
    msg.body = Json{{"src_id", srcId}, {"msgStatus", kind}, {"received", received ? "true" : "false"}}
                   .dump();
    deliver({msg});
  }
};

TEST_F(ChatSendingTest, TheSendButtonRefusesLongAndBlankTextsAndCountsUtf16Units) {
  signIn();
  auto screen = open("normal", kPeer);
  struct Case {
    const char* name;
    std::string text;
    bool sent;
    bool alert;
  };
  const std::string fourBytes = "\xF0\x9F\x98\x80";  // two UTF-16 units
  const std::vector<Case> cases = {
      {"255 units", std::string(255, 'a'), true, false},
      {"256 units", std::string(256, 'a'), false, true},
      {"254 units and one astral character", std::string(254, 'a') + fourBytes, false, true},
      {"253 units and one astral character", std::string(253, 'a') + fourBytes, true, false},
      {"blanks and line ends", " \n \t", false, false},
      {"spaces around a word", "  嗨 ", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t rows = screen->messages.size();
    const auto sent = press(*screen, c.text);
    ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
    if (c.alert) {
      ASSERT_NE(alert, nullptr);
      EXPECT_EQ(alert->title(), "提示");
      EXPECT_EQ(alert->message(), "发送字数太多，请分条发送");
      EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
      alert->dismissWithClickedButtonIndex(0, false);
      driver_.finishTransitions();
    } else {
      EXPECT_EQ(alert, nullptr);
    }
    if (c.sent) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(screen->messages.back()->value("msg", std::string()), c.text);  // untrimmed
      EXPECT_EQ(screen->textView->text(), "");
      EXPECT_EQ(screen->messages.size(), rows + 1);
    } else {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(screen->textView->text(), c.text);
      EXPECT_EQ(screen->messages.size(), rows);
    }
  }
}

TEST_F(ChatSendingTest, AOneToOneTextIsShownStoredTrackedThenSentWithoutPayload) {
  appServer_.answer("153", test::FakeAppServer::Answer::entity(Json::object()));
  signIn();
  auto screen = open("normal", kPeer);
  const size_t pending = MessageAckService::singleton().pendingCount();
  const auto sent = press(*screen, "今晚开黑吗");
  ASSERT_EQ(sent.size(), 1u);
  const ChatMsg& msg = sent[0];
  EXPECT_EQ(msg.msgId.size(), 32u);
  EXPECT_EQ(msg.toUser, std::string(kPeer) + kDomain);
  EXPECT_EQ(msg.from, std::string(kUser) + kDomain);
  EXPECT_EQ(msg.msgType, "normalchat");
  EXPECT_EQ(msg.body, "今晚开黑吗");
  EXPECT_EQ(msg.payload.value_or(""), "");
  EXPECT_EQ(msg.groupId.value_or(""), "");
  EXPECT_EQ(msg.msgTime, "");

  ASSERT_EQ(rowIds(*screen), (std::vector<std::string>{msg.msgId}));
  EXPECT_EQ(status(*screen, 0), "2");
  EXPECT_EQ(GameCommon::fieldText(*screen->messages[0], "sender"), "you");
  ASSERT_TRUE(stored("DSCommonMsgs", msg.msgId));
  EXPECT_EQ(MessageAckService::singleton().pendingCount(), pending + 1);

  // The first message greets the partner once: once the answer has put the partner on the
  // greeted list, a second message asks nothing.
  ASSERT_TRUE(appServer_.waitForRequests("153", 1));
  ASSERT_TRUE(test::pumpMainUntil([] {
    const auto greeted = base::UserDefaults::standard().objectForKey("sayHello_tq_info_id");
    return greeted && greeted->is_array() && greeted->size() == 1 && (*greeted)[0] == kPeer;
  }));
  settle();
  press(*screen, "在吗");
  settle();
  const auto hellos = appServer_.requests("153");
  ASSERT_EQ(hellos.size(), 1u);
  EXPECT_EQ(hellos[0].envelope["params"], (Json{{"touserid", kPeer}}));
}

TEST_F(ChatSendingTest, GroupAndTeamTextsCarryTheirBodiesAndPayloads) {
  signIn();
  struct Case {
    const char* name;
    bool team;
    std::string game;
    std::string group;
    Json keys;
    bool conversationRow;
  };
  const std::vector<Case> cases = {
      {"group", false, "1", "88", Json{"bubble", "groupAtAll", "groupAtUser", "groupUserShipType"},
       true},
      {"team", true, "1", "89", Json{"gameid", "roomId", "team", "teamPosition"}, true},
      {"team of game 2", true, "2", "90", Json{"gameid", "roomId", "team", "teamPosition"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = open("group", c.group, c.team, c.game);
    const auto sent = press(*screen, "集合");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].toUser, c.group + "@group.chat.zorvi");
    EXPECT_EQ(sent[0].msgType, "groupchat");
    EXPECT_EQ(sent[0].groupId.value_or(""), "");
    EXPECT_EQ(base::parseJson(sent[0].body, false),
              (Json{{"userNickName", ""}, {"content", "集合"}}));
    const Json payload = payloadOf(sent[0]);
    EXPECT_EQ(keysOf(payload), c.keys);
    if (c.team) {
      EXPECT_EQ(payload["team"], "teamchat");
      EXPECT_EQ(payload["roomId"], "r1");
      EXPECT_EQ(payload["gameid"], c.game);
    } else {
      EXPECT_EQ(payload["groupAtAll"], "");
      EXPECT_EQ(payload["groupUserShipType"], "2");
    }
    EXPECT_EQ(GameCommon::fieldText(*screen->messages.back(), "groupId"), c.group);
    ASSERT_TRUE(waitUntil([&] { return static_cast<bool>(stored("DSGroupMsgs", sent[0].msgId)); }));
    EXPECT_EQ(static_cast<bool>(store::findFirst("DSThumbMsgs", store::same("groupId", c.group))),
              c.conversationRow);
    leave();
  }
}

TEST_F(ChatSendingTest, TheSenderNameFollowsTheChatKindAndADisbandedGroupSendsNothing) {
  signIn();
  put("DSuser", {{"userId", kUser}, {"nickName", "我的昵称"}});
  struct Case {
    const char* name;
    bool team;
    const char* alias;
    const char* groupNickName;
    const char* nickname;
    const char* sentAs;
  };
  const std::vector<Case> cases = {
      {"a team: the nickname of the own record", true, "别名", "群名片", "成员昵称", "我的昵称"},
      {"a group: the alias", false, "别名", "群名片", "成员昵称", "别名"},
      {"a group without alias: the group nickname", false, "", "群名片", "成员昵称", "群名片"},
      {"a group with neither: the nickname", false, "", "", "成员昵称", "成员昵称"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's member records go (a save with nothing to delete answers false).
    store::saveNow([](db::Context& context) {
      context.deleteAll("DSGroupUser", db::Predicate::all());
      context.deleteAll("DSGroupUserId", db::Predicate::all());
    });
    GroupMemberInfoManager::singleton().clearUserCache();
    UserManager::singleton().clearCache();
    put("DSGroupUser", {{"userId", kUser}, {"gnickname", c.nickname}, {"galias", c.alias}});
    put("DSGroupUserId", {{"groupid", kGroup},
                          {"userid", kUser},
                          {"type", "2"},
                          {"ggroupNickName", c.groupNickName}});
    auto screen = open("group", kGroup, c.team);
    const auto sent = press(*screen, "集合");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(base::parseJson(sent[0].body, false),
              (Json{{"userNickName", c.sentAs}, {"content", "集合"}}));
    leave();
  }

  // A disbanded group: the send button only tells so; a text that reaches the bubble stage all
  // the same stays received ("1") beside the notice, and nothing goes out.
  auto screen = open("group", kGroup);
  screen->available = "1";
  screen->groupUsershipType = "3";
  const size_t rowsBefore = screen->messages.size();
  EXPECT_TRUE(press(*screen, "还在吗").empty());
  EXPECT_EQ(screen->messages.size(), rowsBefore);
  const size_t framesBefore = chatFrames().size();
  screen->sendMsg("还在吗");
  settle();
  EXPECT_EQ(chatFrames().size(), framesBefore);
  ASSERT_EQ(screen->messages.size(), rowsBefore + 2);
  EXPECT_EQ(GameCommon::fieldText(*screen->messages[rowsBefore], "msg"), "还在吗");
  EXPECT_EQ(status(*screen, rowsBefore), "1");
  EXPECT_EQ(GameCommon::fieldText(*screen->messages.back(), "msg"), "该群已经解散");
}

TEST_F(ChatSendingTest, ATextThatCannotLeaveADissolvedGroupIsNeverTrackedAndKeepsItsReason) {
  signIn();
  watch({"messageAck"});
  // An own text that failed before the group was dissolved.
  put("DSGroupMsgs", {{"messageuuid", "old"}, {"sender", "you"}, {"receiver", kGroup},
                      {"groupId", kGroup}, {"msgContent", "早先的"}, {"msgType", "groupchat"},
                      {"payload", ""}, {"status", "0"}, {"serialnumber", 0}, {"hideStatus", false},
                      {"senTime", kBaseMs}});
  auto screen = open("group", kGroup);
  // The server dissolves the group, as its notice says over the chat connection.
  ChatMsg notice = message("disbandGroup", "d1", "sys00000100");
  notice.body = "群已解散";
  notice.payload = Json{{"groupId", kGroup}}.dump();
  deliver({notice});
  ASSERT_EQ(screen->available, "1");
  ASSERT_EQ(screen->groupUsershipType, "3");

  // A text that reaches the bubble stage all the same (the team made from this chat posts its
  // text through the same operation): never sent, never waited for.
  const size_t framesBefore = chatFrames().size();
  const size_t rowsBefore = screen->messages.size();
  screen->sendMsg("还在吗");
  settle();
  ASSERT_EQ(screen->messages.size(), rowsBefore + 2);
  const std::string id = rowIds(*screen)[rowsBefore];
  EXPECT_EQ(MessageAckService::singleton().pendingCount(), 0u);
  advance(MessageAckService::kReceiptTimeoutMs / 1000.0 + 1);
  // Its row still says why: received into a dissolved group, beside the line that tells so.
  EXPECT_EQ(status(*screen, rowsBefore), "1");
  EXPECT_EQ(GameCommon::fieldText(*screen->messages[rowsBefore + 1], "msg"), "该群已经解散");
  ASSERT_TRUE(stored("DSGroupMsgs", id));
  EXPECT_EQ(stored("DSGroupMsgs", id)->text("status"), "1");
  for (const auto& post : posts("messageAck"))
    EXPECT_NE(GameCommon::fieldText(post.userInfo, "src_id"), id) << post.userInfo;

  // The text that failed before offers no resend that cannot work: the dialog says why.
  size_t oldRow = screen->messages.size();
  for (size_t row = 0; row < screen->messages.size(); ++row)
    if (GameCommon::fieldText(*screen->messages[row], "messageuuid") == "old") oldRow = row;
  ASSERT_LT(oldRow, screen->messages.size());
  screen->resendMsgAction(screen->messages[oldRow], static_cast<int64_t>(oldRow));
  settle();
  const auto* alert = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "对不起，该群组已经解散");
  EXPECT_EQ(status(*screen, oldRow), "0");
  EXPECT_EQ(MessageAckService::singleton().pendingCount(), 0u);
  EXPECT_EQ(chatFrames().size(), framesBefore);
}

TEST_F(ChatSendingTest, MentionsTravelWithTheGroupTextAndAllMembersAreReported) {
  signIn();
  appServer_.answer("713", test::FakeAppServer::Answer::entity(Json::object()));
  auto screen = open("group", kGroup);
  const Json a{{"userid", "201"}, {"nickname", "阿甲"}};
  const Json b{{"userid", "202"}, {"alias", "小乙"}, {"nickname", "乙"}};
  const Json all{{"userid", "aiterAll"}, {"nickname", "全体成员"}};
  struct Case {
    const char* name;
    std::vector<Json> picked;
    std::string text;
    std::string atUser;
    std::string atAll;
  };
  const std::vector<Case> cases = {
      {"A and all", {a, all}, "@阿甲 @全体成员 来", "201", "1"},
      {"A and B", {a, b}, "@阿甲 @小乙 来", "201,202", ""},
      {"A twice", {a, a}, "@阿甲 @阿甲 来", "201", ""},
      {"B deleted again", {a, b}, "@阿甲 来", "201", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& member : c.picked) screen->addAiterUser(member);
    const auto sent = press(*screen, c.text);
    ASSERT_EQ(sent.size(), 1u);
    const Json payload = payloadOf(sent[0]);
    EXPECT_EQ(payload["groupAtUser"], c.atUser);
    EXPECT_EQ(payload["groupAtAll"], c.atAll);
    EXPECT_TRUE(screen->aiteArray.empty());
    EXPECT_TRUE(screen->needAiteArray.empty());
  }
  ASSERT_TRUE(appServer_.waitForRequests("713", 1));
  settle();
  const auto reports = appServer_.requests("713");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].envelope["params"], (Json{{"groupId", kGroup}}));
}

TEST_F(ChatSendingTest, ReceiptsRaiseTheBubbleButNeverLowerDeliveredOrRead) {
  signIn();
  // Rows at each starting status, two of them under one id.
  putNormal("s4", "you", 1, "4");
  putNormal("s3a", "you", 2, "3");
  putNormal("s3b", "you", 3, "3");
  putNormal("s0", "you", 4, "0");
  putNormal("twin", "you", 5, "2");
  putNormal("twin", "you", 6, "2");
  auto screen = open("normal", kPeer);
  ASSERT_EQ(screen->messages.size(), 6u);
  struct Case {
    const char* name;
    std::string id;
    std::string kind;
    bool received;
    std::vector<size_t> rows;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"4 + 3 stays 4", "s4", "Delivered", true, {0}, "4"},
      {"3 + 0 stays 3", "s3a", "Delivered", false, {1}, "3"},
      {"3 + 4 becomes 4", "s3b", "Displayed", true, {2}, "4"},
      {"0 + 3 becomes 3", "s0", "Delivered", true, {3}, "3"},
      {"both rows of one id", "twin", "Displayed", true, {4, 5}, "4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    peerReceipt(c.id, c.kind, c.received);
    for (size_t row : c.rows) EXPECT_EQ(status(*screen, row), c.expected);
  }
  // A receipt for no row changes nothing.
  peerReceipt("gone", "Displayed");
  EXPECT_EQ(rowIds(*screen),
            (std::vector<std::string>{"s4", "s3a", "s3b", "s0", "twin", "twin"}));
}

TEST_F(ChatSendingTest, TheServersReceiptRekeysAGroupRowWithItsSerialNumber) {
  signIn();
  auto screen = open("group", kGroup);
  const auto sent = press(*screen, "第一条");
  ASSERT_EQ(sent.size(), 1u);
  serverAck(sent[0].msgId, "mygroup_12_345");
  ASSERT_EQ(screen->messages.size(), 1u);
  EXPECT_EQ(status(*screen, 0), "3");
  EXPECT_EQ(GameCommon::fieldText(*screen->messages[0], "messageuuid"), "mygroup_12_345");
  EXPECT_EQ(GameCommon::fieldText(*screen->messages[0], "serialnumber"), "345");
  // The tracker gives up on nothing it was told about.
  test::clock().advance(61);
  settle();
  EXPECT_EQ(status(*screen, 0), "3");
}

TEST_F(ChatSendingTest, AGroupTextsRowIsStoredBeforeItGoesOutSoAQuickReceiptFindsIt) {
  signIn();
  struct Case {
    const char* what;
    bool team;
    const char* game;
  };
  const Case cases[] = {{"a group", false, "1"}, {"a team of game 1", true, "1"},
                        {"a team of game 2", true, "2"}};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto screen = open("group", kGroup, c.team, c.game);
    const size_t frames = server_.frames().size();
    screen->textView->setText("快回");
    screen->sendButton(nullptr);
    const std::string id = rowIds(*screen).back();
    // The server answers at once, and the chat queue handles its receipt while the main queue
    // has not run anything since the send (this thread waits without running it).
    ASSERT_TRUE(server_.waitForFrames(frames + 1));
    const std::string serverId = "mygroup_88_" + std::to_string(500 + round);
    ChatMsg ack = message("serverAck", "ack-" + id, "messageack");
    ack.serverId = serverId;
    ack.body = Json{{"src_id", id}}.dump();
    serverSends(ack);
    // Its answer to the receipt comes back once the handler has run.
    ASSERT_TRUE(server_.waitForFrames(frames + 2));
    settle();
    const auto row = stored("DSGroupMsgs", serverId);
    ASSERT_TRUE(row) << "the receipt found no row";
    EXPECT_EQ(row->text("status"), "3");
    EXPECT_FALSE(stored("DSGroupMsgs", id));
    leave();
    ++round;
  }
}

TEST_F(ChatSendingTest, EverySendPathCommitsTheSendersRowBeforeTheFrameLeaves) {
  signIn();
  // When a chat message reaches the server, the server reads the sender's database as another
  // process would (a connection of its own): was the sender's row committed by then?
  struct Seen {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, bool> committed;  // by message id
  };
  auto seen = std::make_shared<Seen>();
  const std::filesystem::path database = *store::databasePath(kUser);
  server_.setFrameHandler([seen, database](const serving::FrameServer::Frame& frame) {
    if (frame.type != 3) return;
    const std::optional<ChatMsg> msg = decodeChatMsg(frame.body);
    if (!msg || (msg->msgType != "normalchat" && msg->msgType != "groupchat")) return;
    const std::string table = msg->msgType == "normalchat" ? "DSCommonMsgs" : "DSGroupMsgs";
    bool found = false;
    std::string error;
    if (auto connection = db::Connection::open(database, &error)) {
      std::lock_guard lock(connection->mutex());
      db::Statement count = connection->prepare(
          "SELECT count(*) FROM \"" + table + "\" WHERE messageuuid = ?1", &error);
      found = count && count.bind({Json(msg->msgId)}) && count.step() == db::Statement::Step::Row &&
              count.columnInteger(0) > 0;
    }
    std::lock_guard lock(seen->mutex);
    seen->committed[msg->msgId] = found;
    seen->changed.notify_all();
  });

  struct Case {
    const char* what;
    const char* type;  // the screen's kind; "" for the send manager
    bool team;
    const char* game;
  };
  const Case cases[] = {{"one to one", "normal", false, "1"},
                        {"a group", "group", false, "1"},
                        {"a team of game 1", "group", true, "1"},
                        {"a team of game 2", "group", true, "2"},
                        {"the send manager", "", false, "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t frames = server_.frames().size();
    const bool screen = *c.type != '\0';
    std::shared_ptr<KKChatController> chat;
    if (screen) {
      chat = open(c.type, std::string(c.type) == "normal" ? kPeer : kGroup, c.team, c.game);
      chat->textView->setText("到了吗");
      chat->sendButton(nullptr);
    } else {
      KKSendMessageManager::singleton().sendGroupChatTextMsg("到了吗", kGroup);
    }
    // This thread waits for the frame without running the main queue: a store queued there for
    // later has not run.
    ASSERT_TRUE(server_.waitForFrames(frames + 1));
    std::string id;
    for (const auto& frame : server_.frames()) {
      if (frame.type != 3) continue;
      if (auto msg = decodeChatMsg(frame.body);
          msg && (msg->msgType == "normalchat" || msg->msgType == "groupchat"))
        id = msg->msgId;
    }
    ASSERT_FALSE(id.empty()) << "no chat message reached the server";
    {
      // The server's look runs just after the frame is recorded.
      std::unique_lock lock(seen->mutex);
      ASSERT_TRUE(seen->changed.wait_for(lock, std::chrono::seconds(10),
                                         [&] { return seen->committed.count(id) != 0; }));
      EXPECT_TRUE(seen->committed[id]) << "the frame left before the sender's row was stored";
    }
    settle();
    if (screen) leave();
  }
  server_.setFrameHandler(nullptr);
}

// Hears each chat message the stream handed to its socket, on a queue of its own, and asks the
// sender's database (through a connection of its own) whether the message's row is committed.
class CommitWitness : public ChatStreamDelegate {
 public:
  explicit CommitWitness(std::filesystem::path database) : database_(std::move(database)) {}
  void xmppStreamDidSendMessage(ChatStream&, const MessageStanza& message) override {
    const std::string* type = message.findAttribute("msgtype");
    if (type && *type == "groupchat") {
      const std::string id = message.findAttribute("id") ? *message.findAttribute("id") : "";
      bool found = false;
      std::string error;
      if (auto connection = db::Connection::open(database_, &error)) {
        std::lock_guard lock(connection->mutex());
        db::Statement count =
            connection->prepare("SELECT count(*) FROM \"DSGroupMsgs\" WHERE messageuuid = ?1", &error);
        found = count && count.bind({Json(id)}) && count.step() == db::Statement::Step::Row &&
                count.columnInteger(0) > 0;
      }
      std::lock_guard lock(mutex_);
      committed_.emplace(id, found);
      heard_.notify_all();
    }
  }
  // Whether the message's row was committed when the stream handed it over; nothing when it was
  // not handed over within the guard.
  std::optional<bool> committedWhenSent(const std::string& id) {
    std::unique_lock lock(mutex_);
    heard_.wait_for(lock, std::chrono::seconds(10), [&] { return committed_.count(id) != 0; });
    const auto found = committed_.find(id);
    return found == committed_.end() ? std::nullopt : std::optional<bool>(found->second);
  }

 private:
  const std::filesystem::path database_;
  std::mutex mutex_;
  std::condition_variable heard_;
  std::map<std::string, bool> committed_;
};

// The chat queue may handle the server's receipt before the main queue turns again, so a group or
// team text's row is committed before its frame is handed to the stream. Each write of the main
// thread's commits first lets the stream hand over what it was given before, and the witness hear
// of it, while nothing of the commit is seen yet: a frame handed over before its row was committed
// finds no row.
TEST_F(ChatSendingTest, AGroupOrTeamTextIsHandedToTheStreamOnlyOnceItsRowIsCommitted) {
  auto watch = std::make_unique<test::JournalWatch>();
  DataStoreManager::tearDownDataBase();
  DataStoreManager::setDefaultDataBase(kUser, "LocalStore");
  signIn();
  base::Queue& stream = helper_->xmppStream()->xmppQueue();
  auto witnessQueue = base::Queue::createSerial("commit-witness");
  watch->setBeforeWrite([&stream, &witnessQueue] {
    if (!base::RunLoop::main().isCurrent()) return;
    stream.sync([] {});
    witnessQueue->sync([] {});
  });
  auto witness = std::make_shared<CommitWitness>(*store::databasePath(kUser));
  helper_->xmppStream()->addDelegate(witness, witnessQueue.get());

  struct Case {
    const char* what;
    bool team;
    const char* game;
  };
  const Case cases[] = {{"a group", false, "1"}, {"a team of game 1", true, "1"}, {"a team of game 2", true, "2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto screen = open("group", kGroup, c.team, c.game);
    screen->textView->setText("先存后发");
    screen->sendButton(nullptr);
    const std::string id = rowIds(*screen).back();
    EXPECT_EQ(witness->committedWhenSent(id), std::optional<bool>(true))
        << "the frame was handed to the stream before its row was committed";
    settle();
    leave();
  }
  helper_->xmppStream()->removeDelegate(witness.get());
  watch->setBeforeWrite(nullptr);
  DataStoreManager::tearDownDataBase();
  watch.reset();
  DataStoreManager::setDefaultDataBase(kUser, "LocalStore");
}

TEST_F(ChatSendingTest, WhileDisconnectedATextShowsSendingAndFailsAfterAMinuteThenResends) {
  auto screen = open("normal", kPeer);  // not signed in
  EXPECT_TRUE(press(*screen, "喂").empty());
  ASSERT_EQ(screen->messages.size(), 1u);
  EXPECT_EQ(status(*screen, 0), "2");
  const std::string id = rowIds(*screen)[0];
  const std::string time = GameCommon::fieldText(*screen->messages[0], "time");
  advance(61);
  EXPECT_EQ(status(*screen, 0), "0");

  signIn();
  test::clock().advance(5);
  screen->resendMsgAction(screen->messages[0], 0);
  settle();
  const auto sent = chatFrames();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msgId, id);
  EXPECT_EQ(status(*screen, 0), "2");
  EXPECT_EQ(GameCommon::fieldText(*screen->messages[0], "time"), time);
  EXPECT_EQ(stored("DSCommonMsgs", id)->text("status"), "2");
}

TEST_F(ChatSendingTest, APictureWaitsForItsKeyThenGoesUnderTheSameId) {
  signIn();
  auto screen = open("group", kGroup, true);
  const std::string big = pictureFile("chat-big.jpg");
  const size_t pending = MessageAckService::singleton().pendingCount();
  screen->sendImageMsgD("/docs/tempImage/t.jpg", big, "ignored", "", 640, 480);
  ASSERT_EQ(screen->messages.size(), 1u);
  EXPECT_EQ(status(*screen, 0), "9");  // waiting, and its shown cell began the upload
  EXPECT_EQ(MessageAckService::singleton().pendingCount(), pending);
  const std::string id = rowIds(*screen)[0];
  EXPECT_NE(id, "ignored");
  EXPECT_TRUE(chatFrames().empty());

  // The upload of the file produces the key; then the message goes.
  ASSERT_TRUE(uploadHost_.waitForUploads(1));
  ASSERT_TRUE(waitUntil([&] { return !chatFrames().empty(); }));
  settle();
  const std::string key = uploadHost_.uploads()[0].fields["key"];
  ASSERT_FALSE(key.empty());
  const auto sent = chatFrames();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msgId, id);
  const Json payload = payloadOf(sent[0]);
  EXPECT_EQ(payload["msg"], key);
  EXPECT_EQ(payload["thumb"], "");  // this device's paths stay here
  EXPECT_EQ(payload["title"], "");
  EXPECT_EQ(payload["width"], 640);
  EXPECT_EQ(payload["team"], "teamchat");
  EXPECT_EQ(status(*screen, 0), "2");
  EXPECT_EQ(MessageAckService::singleton().pendingCount(), pending + 1);
  // The stored row keeps the paths and the key.
  const Json storedPayload =
      base::parseJson(stored("DSGroupMsgs", id)->text("payload"), false).value_or(Json());
  EXPECT_EQ(storedPayload["msg"], key);
  EXPECT_EQ(storedPayload["title"], big);
  EXPECT_EQ(rowIds(*screen), (std::vector<std::string>{id}));
}

TEST_F(ChatSendingTest, AFailedPictureUploadsAgainWhenResentWithoutSending) {
  signIn();
  uploadHost_.failWith(500, "busy");
  auto screen = open("normal", kPeer);
  screen->sendImageMsgD("/t.jpg", pictureFile("chat-fail.jpg"), "", "", 10, 10);
  ASSERT_TRUE(waitUntil([&] { return status(*screen, 0) == "8"; }));
  settle();
  const size_t uploads = uploadHost_.uploads().size();
  screen->resendMsgAction(screen->messages[0], 0);
  ASSERT_TRUE(uploadHost_.waitForUploads(uploads + 1));
  ASSERT_TRUE(waitUntil([&] { return status(*screen, 0) == "8"; }));
  settle();
  EXPECT_TRUE(chatFrames().empty());
}

TEST_F(ChatSendingTest, AVoiceMessageIsKeyedByItsFileAndFailedUploadsStartAgain) {
  signIn();
  auto screen = open("normal", kPeer);
  screen->sendAudioMsgD("/docs/voice/ABCDEF.spx", 3.4f, "ABCDEF", "");
  ASSERT_EQ(rowIds(*screen), (std::vector<std::string>{"ABCDEF"}));
  EXPECT_EQ(status(*screen, 0), "9");  // waiting, and its shown cell began the upload
  auto waiting = base::parseJson(GameCommon::fieldText(*screen->messages[0], "payload"), false);
  ASSERT_TRUE(waiting);
  EXPECT_EQ((*waiting)["sender"], "0");
  EXPECT_EQ((*waiting)["timeSize"], "3");

  // A failed upload goes back to waiting when resent, without sending.
  screen->uploadFail(0, "ABCDEF", "audio");
  EXPECT_EQ(status(*screen, 0), "8");
  screen->resendMsgAction(screen->messages[0], 0);
  EXPECT_EQ(status(*screen, 0), "9");
  // The shown voice cell uploads the waiting row itself; with no file on disk that fails again.
  EXPECT_TRUE(waitUntil([&] { return status(*screen, 0) == "8"; }));
  settle();
  EXPECT_TRUE(chatFrames().empty());

  screen->uploadFinish(0, "ABCDEF", "voice/key", "audio");
  settle();
  const auto sent = chatFrames();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msgId, "ABCDEF");
  EXPECT_EQ(payloadOf(sent[0])["sender"], "1");
  EXPECT_EQ(payloadOf(sent[0])["messageid"], "voice/key");
  EXPECT_EQ(status(*screen, 0), "2");
}

TEST_F(ChatSendingTest, AnUploadOfAMessageNoLongerAmongTheRowsSendsNothingAndStoresFailed) {
  signIn();
  putNormal("lost", "you", 1, "9", R"({"type":"img","msg":"","title":"/x.jpg","thumb":"/t.jpg"})");
  auto screen = open("normal", kPeer);
  screen->clearMessage();
  screen->uploadFinish(-1, "lost", "img/k", "image");
  settle();
  EXPECT_TRUE(chatFrames().empty());
  const auto record = stored("DSCommonMsgs", "lost");
  EXPECT_EQ(record->text("status"), "8");
  EXPECT_EQ(base::parseJson(record->text("payload"), false).value_or(Json())["msg"], "");
}

TEST_F(ChatSendingTest, IncomingMessagesAreShownOnceMarkedReadAndAnswered) {
  watch({"my_normalchatmsg"});
  signIn();
  auto screen = open("normal", kPeer);
  deliver({message("normalchat", "in1")});
  ASSERT_EQ(posts("my_normalchatmsg").size(), 1u);
  // The same message announced again while it is among the last three rows.
  base::NotificationCenter::defaultCenter().post("my_normalchatmsg", nullptr,
                                                 posts("my_normalchatmsg")[0].userInfo);
  settle();
  ASSERT_EQ(rowIds(*screen), (std::vector<std::string>{"in1"}));
  EXPECT_EQ(status(*screen, 0), "4");
  EXPECT_EQ(GameCommon::fieldText(*screen->messages[0], "audioType"), "1");
  size_t displayed = 0;
  for (const auto& receipt : receiptsFor("in1"))
    displayed += GameCommon::fieldText(receipt.body, "msgStatus") == "Displayed";
  EXPECT_EQ(displayed, 2u);

  // Another partner's message is left to the messages tab.
  deliver({message("normalchat", "other", "30003")});
  EXPECT_EQ(rowIds(*screen), (std::vector<std::string>{"in1"}));
  EXPECT_FALSE(screen->unReadL()->isHidden());
  EXPECT_EQ(screen->unReadL()->text(), "1");
}

TEST_F(ChatSendingTest, TheBackBadgeHidesNothingAndAbbreviatesFromAHundred) {
  auto screen = open("normal", kPeer);
  struct Case {
    int64_t count;
    bool hidden;
    std::string text;
  };
  for (const Case& c : std::vector<Case>{{5, false, "5"}, {0, true, ""}, {99, false, "99"},
                                         {100, false, "N+"}}) {
    SCOPED_TRACE(c.count);
    screen->setNoreadMsgView(c.count);
    EXPECT_EQ(screen->unReadL()->isHidden(), c.hidden);
    if (!c.hidden) {
      EXPECT_EQ(screen->unReadL()->text(), c.text);
    }
  }
}

TEST_F(ChatSendingTest, AnOwnMessageFromAnotherScreenShowsOnlyInItsOwnChat) {
  auto screen = open("normal", kPeer);
  for (const char* receiver : {"30003", kPeer}) {
    base::NotificationCenter::defaultCenter().post(
        "my_normalchatmsg", nullptr,
        Json{{"msgId", std::string("card-") + receiver}, {"sender", "you"},
             {"receiver", receiver}, {"msgType", "normalchat"}, {"msg", "[名片]"}});
    settle();
  }
  EXPECT_EQ(rowIds(*screen), (std::vector<std::string>{std::string("card-") + kPeer}));
}

TEST_F(ChatSendingTest, GroupMessagesOlderThanTheFirstRowWaitForHistory) {
  signIn();
  putGroup("mygroup_88_10", "20002", 10);
  auto screen = open("group", kGroup);
  ASSERT_EQ(screen->messages.size(), 1u);
  auto groupMessage = [](const std::string& serial, const std::string& payload) {
    ChatMsg msg = message("groupchat", "mygroup_88_" + serial);
    msg.groupId = kGroup;
    msg.serialNum = serial;
    msg.body = R"({"userNickName":"A","content":"嗨"})";
    if (!payload.empty()) msg.payload = payload;
    return msg;
  };
  deliver({groupMessage("5", "")});
  deliver({groupMessage("6", R"({"type":"newTeamInviteInGroup"})")});
  deliver({groupMessage("11", "")});
  EXPECT_EQ(rowIds(*screen),
            (std::vector<std::string>{"mygroup_88_10", "mygroup_88_6", "mygroup_88_11"}));
}

}  // namespace

}  // namespace chat_sending_test

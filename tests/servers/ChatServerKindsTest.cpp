// What a user may send through the chat server: never a notice of a kind only the servers send
// (to a user or to a group), never a group's or a room's kind to a single user, and never the
// group fields or the server's own fields on a one-to-one message. Each forged message is
// followed by a plain text, so the recipient's next message shows whether the forged one got
// through without waiting for silence.

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"
#include "chat/dispatch/MessageHandlerFactory.h"
#include "support/RawChatClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/ChatKinds.h"
#include "serving/StandInChatServer.h"

namespace chat_server_kinds_test {

namespace {

using test::RawChatClient;

constexpr const char* kUserA = "10001";
constexpr const char* kUserB = "10002";
constexpr const char* kGroup = "300";

ChatMsg chatMessage(const std::string& id, const std::string& to, const std::string& kind) {
  ChatMsg message;
  message.msgId = id;
  message.from = "ignored@chat.zorvi";
  message.toUser = to;
  message.msgType = kind;
  message.msgTime = "1781488800000";
  message.body = R"({"content":"x"})";
  message.payload = R"({"groupId":"300","teamId":"7"})";
  return message;
}

std::string srcIdOf(const ChatMsg& message) {
  const auto body = base::parseJson(message.body).value_or(base::Json());
  return body.is_object() && body.contains("src_id") && body["src_id"].is_string()
             ? body["src_id"].get<std::string>()
             : std::string();
}

}  // namespace

class ChatServerKindsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    servers_->chat().setGroupMembers(kGroup, {kUserA, kUserB});
    a_ = signedIn(kUserA);
    b_ = signedIn(kUserB);
  }
  void TearDown() override {
    a_.reset();
    b_.reset();
    StandInTest::TearDown();
  }

  std::unique_ptr<RawChatClient> signedIn(const std::string& user) {
    auto client = std::make_unique<RawChatClient>(servers_->chat().port());
    const auto answer = client->signIn(user, servers_->accounts().issueToken(user));
    EXPECT_TRUE(answer && answer->status == 0) << "sign-in of " << user;
    EXPECT_TRUE(test::pumpMainUntil([&] { return servers_->chat().isOnline(user); }));
    // Only a failing case waits this long: every expected message is followed by the marker.
    client->setReadLimit(std::chrono::seconds(2));
    return client;
  }

  // A sends the message and then a plain text, the marker, to B. What B received before the
  // marker, and the ids of the server's receipts A got up to the marker's.
  struct Outcome {
    std::vector<ChatMsg> beforeMarker;
    std::vector<std::string> receipts;
  };
  Outcome sendThenMarker(const ChatMsg& message, const std::string& marker) {
    a_->send(encodeChatFrame(message));
    a_->send(
        encodeChatFrame(chatMessage(marker, std::string(kUserB) + "@chat.zorvi", "normalchat")));
    Outcome outcome;
    bool markerSeen = false;
    while (auto got = b_->nextMsg()) {
      if (got->msgId == marker) {
        markerSeen = true;
        break;
      }
      outcome.beforeMarker.push_back(*got);
    }
    EXPECT_TRUE(markerSeen) << "the marker never reached B";
    while (auto got = a_->nextMsg()) {
      if (got->msgType != "serverAck") continue;
      outcome.receipts.push_back(srcIdOf(*got));
      if (outcome.receipts.back() == marker) break;
    }
    return outcome;
  }

  std::unique_ptr<RawChatClient> a_;
  std::unique_ptr<RawChatClient> b_;
};

TEST_F(ChatServerKindsTest, AUsersMessageOfAServerOnlyKindReachesNobody) {
  int n = 0;
  for (const std::string_view kind : serving::ChatKinds::serverOnlyKinds()) {
    for (const bool toGroup : {false, true}) {
      SCOPED_TRACE(std::string(kind) + (toGroup ? " to the group" : " to the user"));
      const std::string id = "forged-" + std::to_string(++n);
      const std::string marker = "marker-" + std::to_string(n);
      const std::string to = toGroup ? std::string(kGroup) + "@group.chat.zorvi"
                                     : std::string(kUserB) + "@chat.zorvi";
      ChatMsg forged = chatMessage(id, to, std::string(kind));
      if (toGroup) forged.groupId = kGroup;
      const Outcome outcome = sendThenMarker(forged, marker);
      EXPECT_TRUE(outcome.beforeMarker.empty());
      EXPECT_EQ(outcome.receipts, std::vector<std::string>{marker});
    }
  }
}

TEST_F(ChatServerKindsTest, AOneToOneMessageArrivesWithoutGroupFieldsAndGroupKindsAreRefused) {
  // A one-to-one text dressed with a group's fields and a server id of the sender's choosing.
  ChatMsg dressed = chatMessage("dressed", std::string(kUserB) + "@chat.zorvi", "normalchat");
  dressed.groupId = kGroup;
  dressed.serialNum = "99";
  dressed.serverId = "group_300_99";
  dressed.number = "5";
  Outcome outcome = sendThenMarker(dressed, "after-dressed");
  ASSERT_EQ(outcome.beforeMarker.size(), 1u);
  const ChatMsg& received = outcome.beforeMarker[0];
  EXPECT_EQ(received.msgId, "dressed");
  EXPECT_EQ(received.groupId.value_or(""), "");
  EXPECT_EQ(received.serialNum.value_or(""), "");
  EXPECT_EQ(received.number.value_or(""), "");
  ASSERT_TRUE(received.serverId);
  EXPECT_NE(*received.serverId, "group_300_99");
  EXPECT_EQ(outcome.receipts, (std::vector<std::string>{"dressed", "after-dressed"}));

  // A group's or a room's kind addressed to a user is refused: no delivery, no receipt.
  int n = 0;
  for (const char* kind : {"groupchat", "chatroom", "playMiniGameRoll"}) {
    SCOPED_TRACE(kind);
    ChatMsg stray =
        chatMessage("stray-" + std::to_string(++n), std::string(kUserB) + "@chat.zorvi", kind);
    stray.groupId = kGroup;
    const std::string marker = "after-stray-" + std::to_string(n);
    outcome = sendThenMarker(stray, marker);
    EXPECT_TRUE(outcome.beforeMarker.empty());
    EXPECT_EQ(outcome.receipts, std::vector<std::string>{marker});
  }

  // A group text to the group's address still reaches the other member.
  outcome = sendThenMarker(chatMessage("real", std::string(kGroup) + "@group.chat.zorvi",
                                       "groupchat"),
                           "after-real");
  ASSERT_EQ(outcome.beforeMarker.size(), 1u);
  EXPECT_EQ(outcome.beforeMarker[0].msgType, "groupchat");
  EXPECT_EQ(outcome.beforeMarker[0].groupId.value_or(""), kGroup);
}

TEST_F(ChatServerKindsTest, EveryKindTheProgramHandlesIsRelayedOneToOneOnlyToAGroupOrNever) {
  enum class Treatment { OneToOne, GroupOnly, ServerOnly };
  using enum Treatment;
  const std::map<std::string_view, Treatment> treatments = {
      {"normalchat", OneToOne}, {"msgStatus", OneToOne}, {"teamInvite", OneToOne},
      {"lolTeammateItem", OneToOne}, {"lolTeammateItemRequest", OneToOne},
      {"lolTeammateItemCard", OneToOne}, {"lolTeammateItemDeny", OneToOne},
      {"groupchat", GroupOnly}, {"chatroom", GroupOnly}, {"teamInviteInGroup", GroupOnly},
      {"newTeamInviteInGroup", GroupOnly},
      {"serverAck", ServerOnly}, {"sayHello", ServerOnly}, {"deletePerson", ServerOnly},
      {"character", ServerOnly}, {"pveScore", ServerOnly}, {"title", ServerOnly},
      {"recommendfriend", ServerOnly}, {"frienddynamicmsg", ServerOnly},
      {"mydynamicmsg", ServerOnly}, {"dailynews", ServerOnly}, {"newGroupMsgNumber", ServerOnly},
      {"channelMsg", ServerOnly}, {"ravezivodAboutMe", ServerOnly},
      {"groupDynamicMsgChange", ServerOnly}, {"inGroupSystemMsgJoinGroup", ServerOnly},
      {"inGroupSystemMsgQuitGroup", ServerOnly}, {"joinGroupApplication", ServerOnly},
      {"joinGroupApplicationReject", ServerOnly}, {"groupApplicationUnderReview", ServerOnly},
      {"groupApplicationAccept", ServerOnly}, {"groupApplicationReject", ServerOnly},
      {"groupLevelUp", ServerOnly}, {"groupUsershipTypeChange", ServerOnly},
      {"groupInfoChange", ServerOnly},
      {"groupRecommend", ServerOnly}, {"friendJoinGroup", ServerOnly},
      {"disbandGroup", ServerOnly}, {"kickOffGroup", ServerOnly},
      {"joinGroupApplicationAccept", ServerOnly}, {"groupBillboard", ServerOnly},
      {"joinGroupApplicationStateChange", ServerOnly}, {"requestJoinTeam", ServerOnly},
      {"teamMemberChange", ServerOnly}, {"disbandTeam", ServerOnly}, {"teamHelper", ServerOnly},
      {"teamTopTip", ServerOnly}, {"joinChatRoom", ServerOnly}, {"quitChatRoom", ServerOnly},
      {"chatRoomOnlineStateChange", ServerOnly}, {"kickFromChatRoom", ServerOnly},
      {"chatRoomUsershipTypeChange", ServerOnly}, {"teamInviteInChatRoom", ServerOnly},
      {"startMiniGame", ServerOnly}, {"playMiniGameRoll", ServerOnly},
      {"closeMiniGame", ServerOnly}, {"miniGameResult", ServerOnly},
  };
  // The table names exactly the kinds the program has a handler for.
  std::set<std::string_view> named;
  for (const auto& [kind, treatment] : treatments) named.insert(kind);
  const std::vector<std::string_view> routed = MessageHandlerFactory::routedTypes();
  EXPECT_EQ(named, std::set<std::string_view>(routed.begin(), routed.end()));

  int n = 0;
  for (const auto& [kind, treatment] : treatments) {
    SCOPED_TRACE(std::string(kind));
    // To the user.
    const std::string one = "one-" + std::to_string(++n);
    Outcome outcome = sendThenMarker(chatMessage(one, std::string(kUserB) + "@chat.zorvi", std::string(kind)),
                                     "after-" + one);
    if (treatment == OneToOne) {
      ASSERT_EQ(outcome.beforeMarker.size(), 1u);
      EXPECT_EQ(outcome.beforeMarker[0].msgType, kind);
    } else {
      EXPECT_TRUE(outcome.beforeMarker.empty());
    }
    if (treatment == OneToOne) continue;
    // To the group both are in.
    const std::string group = "group-" + std::to_string(n);
    ChatMsg toGroup = chatMessage(group, std::string(kGroup) + "@group.chat.zorvi", std::string(kind));
    toGroup.groupId = kGroup;
    outcome = sendThenMarker(toGroup, "after-" + group);
    if (treatment == GroupOnly) {
      ASSERT_EQ(outcome.beforeMarker.size(), 1u);
      EXPECT_EQ(outcome.beforeMarker[0].msgType, kind);
      EXPECT_EQ(outcome.beforeMarker[0].groupId.value_or(""), kGroup);
    } else {
      EXPECT_TRUE(outcome.beforeMarker.empty());
    }
  }
}

}  // namespace chat_server_kinds_test

// Which handler takes each message type, and which receipt each one sends back: every type is
// delivered by the fake chat server and the receipts are read from what the server got.

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "MessageHandlersFixture.h"
#include "base/UserDefaults.h"
#include "chat/dispatch/AckMessageBaseHandler.h"
#include "chat/dispatch/ChannelMsgHandler.h"
#include "chat/dispatch/CharacterDynamicHandler.h"
#include "chat/dispatch/DailynewsHandler.h"
#include "chat/dispatch/DeletePersonHandler.h"
#include "chat/dispatch/FrienddynamicmsgHandler.h"
#include "chat/dispatch/GroupChatHandler.h"
#include "chat/dispatch/DisbandGroupHandler.h"
#include "chat/dispatch/FriendJoinGroupHandler.h"
#include "chat/dispatch/GroupApplicationAcceptHandler.h"
#include "chat/dispatch/GroupApplicationRejectHandler.h"
#include "chat/dispatch/GroupApplicationUnderReviewHandler.h"
#include "chat/dispatch/GroupBillboardHandler.h"
#include "chat/dispatch/GroupDynamicMsgChangeHandler.h"
#include "chat/dispatch/GroupLevelUpHandler.h"
#include "chat/dispatch/GroupRecommendHandler.h"
#include "chat/dispatch/GroupUsershipTypeChangeHandler.h"
#include "chat/dispatch/InGroupSystemMsgJoinGroupHandler.h"
#include "chat/dispatch/InGroupSystemMsgQuitGroupHandler.h"
#include "chat/dispatch/JoinGroupApplicationAcceptHandler.h"
#include "chat/dispatch/JoinGroupApplicationHandler.h"
#include "chat/dispatch/JoinGroupApplicationRejectHandler.h"
#include "chat/dispatch/JoinGroupApplicationStateChangeHandler.h"
#include "chat/dispatch/KickOffGroupHandler.h"
#include "chat/dispatch/GroupMsgNumberHandler.h"
#include "chat/dispatch/LolTeammateItemCardHandler.h"
#include "chat/dispatch/LolTeammateItemDenyHandler.h"
#include "chat/dispatch/LolTeammateItemHandler.h"
#include "chat/dispatch/LolTeammateItemRequestHandler.h"
#include "chat/dispatch/MessageHandlerFactory.h"
#include "chat/dispatch/MsgStateHandler.h"
#include "chat/dispatch/MydynamicmsgHandler.h"
#include "chat/dispatch/NoAckMessageBaseHandler.h"
#include "chat/dispatch/NormalChatHandler.h"
#include "chat/dispatch/RavezivodAboutMeHandler.h"
#include "chat/dispatch/RecommendfriendHandler.h"
#include "chat/dispatch/SayHelloHandler.h"
#include "chat/dispatch/ServerAckHandler.h"
#include "chat/dispatch/ChatRoomHandler.h"
#include "chat/dispatch/ChatRoomMakeGroupSuccessHandler.h"
#include "chat/dispatch/ChatRoomOnlineStateChangeHandler.h"
#include "chat/dispatch/ChatRoomUsershipTypeChangeHandler.h"
#include "chat/dispatch/CloseMiniGameHandler.h"
#include "chat/dispatch/DisbandTeamHandler.h"
#include "chat/dispatch/JoinChatRoomHandler.h"
#include "chat/dispatch/KickFromChatRoomHandler.h"
#include "chat/dispatch/MiniGameResultHandler.h"
#include "chat/dispatch/PlayMiniGameRollHandler.h"
#include "chat/dispatch/QuitChatRoomHandler.h"
#include "chat/dispatch/RequestJoinTeamHandler.h"
#include "chat/dispatch/StartMiniGameHandler.h"
#include "chat/dispatch/TeamHelperHandler.h"
#include "chat/dispatch/TeamInviteHandler.h"
#include "chat/dispatch/TeamInviteInGroupHandler.h"
#include "chat/dispatch/TeamMemberChangMessageHandlerFactory.h"
#include "chat/dispatch/TeamMemberChangeHandler.h"
#include "chat/dispatch/TeamTopTipHandler.h"
#include "chat/dispatch/teamAddTypeHandler.h"
#include "chat/dispatch/teamKickTypeHandler.h"
#include "chat/dispatch/teamQuitTypeHandler.h"

namespace message_handler_factory_test {

namespace {

using Json = base::Json;
using Handler = std::shared_ptr<BaseHandler>;

// The receipt a handler sends on its normal path.
// ToGroupAddress: the delivery receipt addressed to the group, without the groupid attribute.
// ToServer: the answer to a receipt the server forwarded, addressed to the server's receipt
// sender, never to the peer.
enum class ReceiptKind { ToSender, ToGroup, ToGroupAddress, ToServer, None };

// One row of the table drives both loops of the test. The first loop checks which handler the
// factory returns for msgType, and the second checks the receipt that came back for the message
// built from the same row. Rows built with nullptr hold an empty std::function, which is how the
// first loop tells a fallback row from one with a shared instance. A row that omits fill gets the
// do-nothing default, so the loop can call it without a test.
struct Route {
  std::string msgType;
  // The single instance expected; empty for a fresh fallback.
  std::function<Handler()> handler;
  // Picks the branch of the second loop: the address expected, whether a group id goes with it, or
  // that no receipt is sent.
  ReceiptKind receipt;
  // What the message needs to take the handler's normal path.
  std::function<void(ChatMsg&)> fill = [](ChatMsg&) {};
};

}  // namespace

// Adds nothing to the fixture but a suite name of its own. The database and the recorder set up
// there are needed because the messages really are handled, not just looked up.
class MessageHandlerFactoryTest : public MessageHandlersTest {};

// Works in two passes over one table. The factories are asked directly first, while the messages
// are being built, then all messages are delivered together and the receipts compared. A row's
// position links the passes: row 0, normalchat, is sent as "m0" and its receipt must name "m0".
TEST_F(MessageHandlerFactoryTest, EachTypeReachesItsHandlerAndSendsItsReceipt) {
  // Shared by the groupchat, GroupChat and chatroom rows. The first and last expect a receipt to
  // the group. GroupChat gets the same message but expects one to the sender, which shows that a
  // group id on the message is not enough to make the fallback answer the group.
  const auto inGroup = [](ChatMsg& msg) {
    msg.groupId = "g1";
    msg.body = R"({"userNickName":"A","content":"hi"})";
  };
  // Several types may share one instance: character, pveScore and title all expect the same
  // handler, as do teamInviteInGroup and newTeamInviteInGroup. Rows may be added or moved freely,
  // because both loops derive the message id from the position.
  const std::vector<Route> routes = {
      {"normalchat", NormalChatHandler::sharedNormalChatHandler, ReceiptKind::ToSender},
      {"groupchat", GroupChatHandler::sharedGroupChatHandler, ReceiptKind::ToGroup, inGroup},
      {"sayHello", SayHelloHandler::sharedSayHelloHandler, ReceiptKind::ToSender},
      {"deletePerson", DeletePersonHandler::sharedDeletePersonHandler, ReceiptKind::ToSender},
      {"character", CharacterDynamicHandler::sharedCharacterDynamicHandler, ReceiptKind::ToSender},
      {"pveScore", CharacterDynamicHandler::sharedCharacterDynamicHandler, ReceiptKind::ToSender},
      {"title", CharacterDynamicHandler::sharedCharacterDynamicHandler, ReceiptKind::ToSender},
      {"recommendfriend", RecommendfriendHandler::sharedRecommendfriendHandler, ReceiptKind::ToSender,
       [](ChatMsg& msg) { msg.body = R"([{"userid":"3","recommendMsg":"r","nickname":"n"}])"; }},
      {"frienddynamicmsg", FrienddynamicmsgHandler::sharedFrienddynamicmsgHandler,
       ReceiptKind::ToSender},
      {"mydynamicmsg", MydynamicmsgHandler::sharedMydynamicmsgHandler, ReceiptKind::None},
      {"dailynews", DailynewsHandler::sharedDailynewsHandler, ReceiptKind::ToSender},
      {"msgStatus", MsgStateHandler::sharedMsgStateHandler, ReceiptKind::ToServer,
       [](ChatMsg& msg) {
         // The body is itself a receipt, for a message called "mine". The answer must still name
         // the message that carried it: this is row 11, so src_id is expected to be "m11", not
         // "mine".
         msg.body = R"({"src_id":"mine","received":"true","msgStatus":"Delivered"})";
       }},
      {"newGroupMsgNumber", GroupMsgNumberHandler::sharedGroupMsgNumberHandler, ReceiptKind::None,
       [](ChatMsg& msg) {
         msg.groupId = "g1";
         // The count is text in a field of its own, and the body is left as message() made it.
         msg.number = "25";
       }},
      {"channelMsg", ChannelMsgHandler::sharedChannelMsgHandler, ReceiptKind::ToSender},
      {"lolTeammateItem", LolTeammateItemHandler::sharedLolTeammateItemHandler,
       ReceiptKind::ToSender},
      {"lolTeammateItemRequest", LolTeammateItemRequestHandler::sharedLolTeammateItemRequestHandler,
       ReceiptKind::ToSender},
      {"lolTeammateItemCard", LolTeammateItemCardHandler::sharedLolTeammateItemCardHandler,
       ReceiptKind::ToSender},
      {"lolTeammateItemDeny", LolTeammateItemDenyHandler::sharedLolTeammateItemDenyHandler,
       ReceiptKind::ToSender},
      {"ravezivodAboutMe", RavezivodAboutMeHandler::sharedRavezivodAboutMeHandler,
       ReceiptKind::ToSender},
      {"serverAck", ServerAckHandler::sharedServerAckHandler, ReceiptKind::ToSender},
      {"groupDynamicMsgChange", GroupDynamicMsgChangeHandler::sharedGroupDynamicMsgChangeHandler, ReceiptKind::ToSender},
      {"inGroupSystemMsgJoinGroup", InGroupSystemMsgJoinGroupHandler::sharedInGroupSystemMsgJoinGroupHandler, ReceiptKind::ToSender},
      {"inGroupSystemMsgQuitGroup", InGroupSystemMsgQuitGroupHandler::sharedInGroupSystemMsgQuitGroupHandler, ReceiptKind::ToSender},
      {"joinGroupApplication", JoinGroupApplicationHandler::sharedJoinGroupApplicationHandler, ReceiptKind::ToSender},
      {"joinGroupApplicationReject", JoinGroupApplicationRejectHandler::sharedJoinGroupApplicationRejectHandler, ReceiptKind::ToSender},
      {"groupApplicationUnderReview", GroupApplicationUnderReviewHandler::sharedGroupApplicationUnderReviewHandler, ReceiptKind::ToSender},
      {"groupApplicationAccept", GroupApplicationAcceptHandler::sharedGroupApplicationAcceptHandler, ReceiptKind::ToSender},
      {"groupApplicationReject", GroupApplicationRejectHandler::sharedGroupApplicationRejectHandler, ReceiptKind::ToSender},
      {"groupLevelUp", GroupLevelUpHandler::sharedGroupLevelUpHandler, ReceiptKind::ToSender},
      {"groupUsershipTypeChange", GroupUsershipTypeChangeHandler::sharedGroupUsershipTypeChangeHandler, ReceiptKind::ToSender},
      {"groupRecommend", GroupRecommendHandler::sharedGroupRecommendHandler, ReceiptKind::ToSender},
      {"friendJoinGroup", FriendJoinGroupHandler::sharedFriendJoinGroupHandler, ReceiptKind::ToSender},
      {"disbandGroup", DisbandGroupHandler::sharedDisbandGroupHandler, ReceiptKind::ToSender},
      {"kickOffGroup", KickOffGroupHandler::sharedKickOffGroupHandler, ReceiptKind::ToSender},
      {"joinGroupApplicationAccept", JoinGroupApplicationAcceptHandler::sharedJoinGroupApplicationAcceptHandler, ReceiptKind::ToSender},
      {"groupBillboard", GroupBillboardHandler::sharedGroupBillboardHandler, ReceiptKind::ToSender},
      {"joinGroupApplicationStateChange", JoinGroupApplicationStateChangeHandler::sharedJoinGroupApplicationStateChangeHandler, ReceiptKind::ToSender},
      // Differs in case only, empty, or a type whose handler comes later: the fallback.
      {"GroupChat", nullptr, ReceiptKind::ToSender, inGroup},
      {"", nullptr, ReceiptKind::ToSender},
      // Teams, chat rooms and mini games.
      {"requestJoinTeam", RequestJoinTeamHandler::sharedRequestJoinTeamHandler, ReceiptKind::ToSender,
       [](ChatMsg& msg) { msg.payload = R"({"groupId":"t1","userid":"20002"})"; }},
      {"teamMemberChange", TeamMemberChangeHandler::sharedTeamMemberChangeHandler, ReceiptKind::ToSender,
       [](ChatMsg& msg) { msg.payload = R"({"type":"teamKickType","groupId":"t1","userid":"3"})"; }},
      {"disbandTeam", DisbandTeamHandler::sharedDisbandTeamHandler, ReceiptKind::ToSender},
      {"teamInvite", TeamInviteHandler::sharedTeamInviteHandler, ReceiptKind::ToSender},
      {"teamInviteInGroup", TeamInviteInGroupHandler::sharedTeamInviteInGroupHandler, ReceiptKind::ToGroupAddress,
       [](ChatMsg& msg) {
         // Delivered by the chat server as a message of the group it names.
         msg.payload = R"({"groupId":"g1"})";
         // The payload and the message name the same group, so the expected address is g1's
         // whichever of the two is read.
         msg.groupId = "g1";
       }},
      {"teamHelper", TeamHelperHandler::sharedTeamHelperHandler, ReceiptKind::ToSender},
      {"newTeamInviteInGroup", TeamInviteInGroupHandler::sharedTeamInviteInGroupHandler, ReceiptKind::ToGroupAddress,
       [](ChatMsg& msg) {
         // Delivered by the chat server as a message of the group it names.
         msg.payload = R"({"groupId":"g1"})";
         // This type shares its handler with teamInviteInGroup, so it is given the same group and
         // must be answered at the same address.
         msg.groupId = "g1";
       }},
      {"teamTopTip", TeamTopTipHandler::sharedTeamTopTipHandler, ReceiptKind::ToSender},
      {"joinChatRoom", JoinChatRoomHandler::sharedJoinChatRoomHandler, ReceiptKind::ToSender},
      {"quitChatRoom", QuitChatRoomHandler::sharedQuitChatRoomHandler, ReceiptKind::ToSender},
      {"chatRoomOnlineStateChange", ChatRoomOnlineStateChangeHandler::sharedChatRoomOnlineStateChangeHandler, ReceiptKind::ToSender},
      {"chatroom", ChatRoomHandler::sharedChatRoomHandler, ReceiptKind::ToGroup,
       inGroup},
      {"kickFromChatRoom", KickFromChatRoomHandler::sharedKickFromChatRoomHandler, ReceiptKind::ToSender},
      {"chatRoomUsershipTypeChange", ChatRoomUsershipTypeChangeHandler::sharedChatRoomUsershipTypeChangeHandler, ReceiptKind::ToSender},
      {"teamInviteInChatRoom", ChatRoomMakeGroupSuccessHandler::sharedChatRoomMakeGroupSuccessHandler, ReceiptKind::ToSender},
      {"startMiniGame", StartMiniGameHandler::sharedStartMiniGameHandler, ReceiptKind::ToSender},
      {"playMiniGameRoll", PlayMiniGameRollHandler::sharedPlayMiniGameRollHandler, ReceiptKind::ToSender},
      {"closeMiniGame", CloseMiniGameHandler::sharedCloseMiniGameHandler, ReceiptKind::ToSender},
      {"miniGameResult", MiniGameResultHandler::sharedMiniGameResultHandler, ReceiptKind::ToSender},
      {"TeamInvite", nullptr, ReceiptKind::ToSender},
  };
  // The teammate cards decide from the cached list of users greeted.
  base::UserDefaults::standard().setObject("sayHello_tq_info_id", Json::array({"20002"}));
  // The lookups below send nothing themselves. The connection matters for deliver(), which has the
  // fake server send to the signed-in user and collects what he answers.
  signIn();

  // Collected here and sent in one go after the loop, so the wait for the queues and sockets to
  // come to rest happens once and not once per row.
  std::vector<ChatMsg> messages;
  for (size_t i = 0; i < routes.size(); ++i) {
    const Route& route = routes[i];
    SCOPED_TRACE(route.msgType);
    // Two lookups tell a shared instance from a fresh one. Both results stay alive during the
    // comparison, so a second fallback cannot be given the freed address of the first and pass for
    // the same object.
    const Handler first = MessageHandlerFactory::getMessageHandler(route.msgType);
    const Handler second = MessageHandlerFactory::getMessageHandler(route.msgType);
    // The fallback branch dereferences this pointer, so a null must end the test here.
    ASSERT_TRUE(first);
    if (route.handler) {
      // Comparing shared pointers compares addresses. The factory has to return the very instance
      // the accessor gives; another object of the same class would fail.
      EXPECT_EQ(first, route.handler());
      EXPECT_EQ(second, first);
    } else {
      // A fresh handler each time that only acknowledges.
      EXPECT_NE(second, first);
      // typeid compares the exact dynamic type, so a class derived from AckMessageBaseHandler
      // fails here, where a dynamic_cast would let it through.
      EXPECT_EQ(typeid(*first), typeid(AckMessageBaseHandler));
    }
    // The id carries the row's position and is rebuilt the same way in the second loop to find the
    // receipt. The sender is left at the default, 20002, which is the address the plain receipts
    // are checked against.
    ChatMsg msg = message(route.msgType, "m" + std::to_string(i));
    // Runs after message() so that a row can add to or replace the common fields, and before the
    // copy into the batch, which would otherwise miss the changes.
    route.fill(msg);
    messages.push_back(msg);
  }
  // A dynamic_cast is enough here because the handler is a subclass and only its base matters.
  // This row also expects no receipt at all.
  EXPECT_TRUE(dynamic_cast<NoAckMessageBaseHandler*>(
      MessageHandlerFactory::getMessageHandler("newGroupMsgNumber").get()));
  // This handler has the same base, yet its row expects a receipt to the sender. The base class
  // alone therefore does not tell whether a message of a type gets answered.
  EXPECT_TRUE(dynamic_cast<NoAckMessageBaseHandler*>(
      MessageHandlerFactory::getMessageHandler("teamMemberChange").get()));
  // Team member changes by their payload's type.
  EXPECT_EQ(TeamMemberChangMessageHandlerFactory::getMessageHandler("teamAddType"),
            teamAddTypeHandler::sharedteamAddTypeHandler());
  // The teamMemberChange row carries this type in its payload, so this one is also exercised by
  // the delivery below.
  EXPECT_EQ(TeamMemberChangMessageHandlerFactory::getMessageHandler("teamKickType"),
            teamKickTypeHandler::sharedteamKickTypeHandler());
  EXPECT_EQ(TeamMemberChangMessageHandlerFactory::getMessageHandler("teamQuitType"),
            teamQuitTypeHandler::sharedteamQuitTypeHandler());
  // An empty type, a known type in the wrong case and an unknown type: the lookup is exact, and
  // each of them must give the fallback.
  for (const char* other : {"", "teamaddtype", "teamMoveType"}) {
    // Held in a variable so that it is still alive when the next lookup is compared with it; two
    // live objects cannot share an address.
    const Handler fallback = TeamMemberChangMessageHandlerFactory::getMessageHandler(other);
    EXPECT_EQ(typeid(*fallback), typeid(AckMessageBaseHandler)) << other;
    EXPECT_NE(fallback, TeamMemberChangMessageHandlerFactory::getMessageHandler(other));
  }
  // With no type at all each lookup also makes a new handler. Two null results would compare
  // equal, so the check fails as well if nothing is returned.
  EXPECT_NE(MessageHandlerFactory::getMessageHandler(std::nullopt),
            MessageHandlerFactory::getMessageHandler(std::nullopt));

  // Returns only after everything has come to rest. Without that wait, an empty list for a row
  // expecting no receipt would prove nothing, since the receipt might still be on its way.
  deliver(messages);
  for (size_t i = 0; i < routes.size(); ++i) {
    const Route& route = routes[i];
    SCOPED_TRACE(route.msgType);
    // A receipt travels under the id of the message it answers, so each row finds its own whatever
    // order the answers arrived in.
    const auto sent = receiptsFor("m" + std::to_string(i));
    // Has to come before the size check, which would fail on the empty list expected here.
    if (route.receipt == ReceiptKind::None) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    // Guards the sent[0] accesses below and also catches a message that is acknowledged twice.
    ASSERT_EQ(sent.size(), 1u);
    // Compared as parsed JSON, so spacing and key order do not count, but types do: "received"
    // must be the text "true", not a boolean.
    EXPECT_EQ(sent[0].body, (Json{{"src_id", "m" + std::to_string(i)},
                                  {"received", "true"},
                                  {"msgStatus", "Delivered"}}));
    if (route.receipt == ReceiptKind::ToGroup) {
      EXPECT_EQ(sent[0].to, "g1@group.chat.zorvi");
      // groupId is optional, and an unset one fails this check as much as a wrong one.
      EXPECT_EQ(sent[0].groupId, "g1");
    } else if (route.receipt == ReceiptKind::ToGroupAddress) {
      EXPECT_EQ(sent[0].to, "g1@group.chat.zorvi");
      // An absent group id and an empty one are taken as equal here and in the branches below.
      EXPECT_EQ(sent[0].groupId.value_or(""), "");
    } else if (route.receipt == ReceiptKind::ToServer) {
      // The message came from 20002 like the others, so this shows that the answer does not simply
      // go back to the sender.
      EXPECT_EQ(sent[0].to, "messageack@chat.zorvi");
      EXPECT_EQ(sent[0].groupId.value_or(""), "");
    } else {
      // The default sender of message() with the chat domain. The fallback rows end here too,
      // including the one that was sent with a group id.
      EXPECT_EQ(sent[0].to, "20002@chat.zorvi");
      EXPECT_EQ(sent[0].groupId.value_or(""), "");
    }
  }
}

}  // namespace message_handler_factory_test

/*
 * Turns the text type of a received chat stanza into a handler object and runs it. One constant
 * table pairs each type with a function returning its shared handler, so a new type needs a row
 * there and its header included. dispatchMessage reads the type from the stanza, gets the handler
 * from getMessageHandler and passes it the stanza and the dictionary; for the server's receipt
 * sender, the receipt handler is given both first. The factory keeps no changing state, but the
 * handlers work on one dictionary, so what the first does to it reaches the second.
 */
#include "chat/dispatch/MessageHandlerFactory.h"

#include <functional>
#include <string_view>
#include <utility>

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
#include "chat/dispatch/GroupInfoChangeHandler.h"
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
#include "chat/dispatch/MsgStateHandler.h"
#include "chat/dispatch/MydynamicmsgHandler.h"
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
#include "chat/dispatch/TeamMemberChangeHandler.h"
#include "chat/dispatch/TeamTopTipHandler.h"
#include "chat/transport/MessageStanza.h"

namespace {

using Shared = std::shared_ptr<BaseHandler> (*)();

// Gives the accessors one common signature: a pointer to a function returning a shared
// NormalChatHandler does not convert to Shared, although the returned pointer itself converts to a
// shared BaseHandler. Because the accessor is a template argument, each one gets a plain function
// with nothing captured, which lets the table be constexpr. Handler must be a complete class
// derived from BaseHandler here, hence the handler headers included above.
template <class Handler, std::shared_ptr<Handler> (*accessor)()>
std::shared_ptr<BaseHandler> shared() {
  // The conversion to the base keeps ownership and identity, so a handler reached through the
  // table compares equal to the one its accessor returns; dispatchMessage relies on this.
  return accessor();
}

// The message types with a handler of their own, compared exactly (case included) in this order.
constexpr std::pair<std::string_view, Shared> kRoutes[] = {
    {"normalchat", shared<NormalChatHandler, &NormalChatHandler::sharedNormalChatHandler>},
    {"groupchat", shared<GroupChatHandler, &GroupChatHandler::sharedGroupChatHandler>},
    {"sayHello", shared<SayHelloHandler, &SayHelloHandler::sharedSayHelloHandler>},
    {"deletePerson", shared<DeletePersonHandler, &DeletePersonHandler::sharedDeletePersonHandler>},
    {"character",
     shared<CharacterDynamicHandler, &CharacterDynamicHandler::sharedCharacterDynamicHandler>},
    {"pveScore",
     shared<CharacterDynamicHandler, &CharacterDynamicHandler::sharedCharacterDynamicHandler>},
    {"title",
     shared<CharacterDynamicHandler, &CharacterDynamicHandler::sharedCharacterDynamicHandler>},
    {"recommendfriend",
     shared<RecommendfriendHandler, &RecommendfriendHandler::sharedRecommendfriendHandler>},
    {"frienddynamicmsg",
     shared<FrienddynamicmsgHandler, &FrienddynamicmsgHandler::sharedFrienddynamicmsgHandler>},
    {"mydynamicmsg", shared<MydynamicmsgHandler, &MydynamicmsgHandler::sharedMydynamicmsgHandler>},
    {"dailynews", shared<DailynewsHandler, &DailynewsHandler::sharedDailynewsHandler>},
    {"msgStatus", shared<MsgStateHandler, &MsgStateHandler::sharedMsgStateHandler>},
    {"newGroupMsgNumber",
     shared<GroupMsgNumberHandler, &GroupMsgNumberHandler::sharedGroupMsgNumberHandler>},
    {"channelMsg", shared<ChannelMsgHandler, &ChannelMsgHandler::sharedChannelMsgHandler>},
    {"lolTeammateItem",
     shared<LolTeammateItemHandler, &LolTeammateItemHandler::sharedLolTeammateItemHandler>},
    {"lolTeammateItemRequest", shared<LolTeammateItemRequestHandler,
                                      &LolTeammateItemRequestHandler::
                                          sharedLolTeammateItemRequestHandler>},
    {"lolTeammateItemCard",
     shared<LolTeammateItemCardHandler,
            &LolTeammateItemCardHandler::sharedLolTeammateItemCardHandler>},
    {"lolTeammateItemDeny",
     shared<LolTeammateItemDenyHandler,
            &LolTeammateItemDenyHandler::sharedLolTeammateItemDenyHandler>},
    {"ravezivodAboutMe",
     shared<RavezivodAboutMeHandler, &RavezivodAboutMeHandler::sharedRavezivodAboutMeHandler>},
    {"serverAck", shared<ServerAckHandler, &ServerAckHandler::sharedServerAckHandler>},
    // Groups.
    {"groupDynamicMsgChange",
     shared<GroupDynamicMsgChangeHandler, &GroupDynamicMsgChangeHandler::sharedGroupDynamicMsgChangeHandler>},
    {"inGroupSystemMsgJoinGroup",
     shared<InGroupSystemMsgJoinGroupHandler, &InGroupSystemMsgJoinGroupHandler::sharedInGroupSystemMsgJoinGroupHandler>},
    {"inGroupSystemMsgQuitGroup",
     shared<InGroupSystemMsgQuitGroupHandler, &InGroupSystemMsgQuitGroupHandler::sharedInGroupSystemMsgQuitGroupHandler>},
    {"joinGroupApplication",
     shared<JoinGroupApplicationHandler, &JoinGroupApplicationHandler::sharedJoinGroupApplicationHandler>},
    {"joinGroupApplicationReject",
     shared<JoinGroupApplicationRejectHandler, &JoinGroupApplicationRejectHandler::sharedJoinGroupApplicationRejectHandler>},
    {"groupApplicationUnderReview",
     shared<GroupApplicationUnderReviewHandler, &GroupApplicationUnderReviewHandler::sharedGroupApplicationUnderReviewHandler>},
    {"groupApplicationAccept",
     shared<GroupApplicationAcceptHandler, &GroupApplicationAcceptHandler::sharedGroupApplicationAcceptHandler>},
    {"groupApplicationReject",
     shared<GroupApplicationRejectHandler, &GroupApplicationRejectHandler::sharedGroupApplicationRejectHandler>},
    {"groupLevelUp",
     shared<GroupLevelUpHandler, &GroupLevelUpHandler::sharedGroupLevelUpHandler>},
    {"groupUsershipTypeChange",
     shared<GroupUsershipTypeChangeHandler, &GroupUsershipTypeChangeHandler::sharedGroupUsershipTypeChangeHandler>},
    {"groupInfoChange",
     shared<GroupInfoChangeHandler, &GroupInfoChangeHandler::sharedGroupInfoChangeHandler>},
    {"groupRecommend",
     shared<GroupRecommendHandler, &GroupRecommendHandler::sharedGroupRecommendHandler>},
    {"friendJoinGroup",
     shared<FriendJoinGroupHandler, &FriendJoinGroupHandler::sharedFriendJoinGroupHandler>},
    {"disbandGroup",
     shared<DisbandGroupHandler, &DisbandGroupHandler::sharedDisbandGroupHandler>},
    {"kickOffGroup",
     shared<KickOffGroupHandler, &KickOffGroupHandler::sharedKickOffGroupHandler>},
    {"joinGroupApplicationAccept",
     shared<JoinGroupApplicationAcceptHandler, &JoinGroupApplicationAcceptHandler::sharedJoinGroupApplicationAcceptHandler>},
    {"groupBillboard",
     shared<GroupBillboardHandler, &GroupBillboardHandler::sharedGroupBillboardHandler>},
    {"joinGroupApplicationStateChange",
     shared<JoinGroupApplicationStateChangeHandler, &JoinGroupApplicationStateChangeHandler::sharedJoinGroupApplicationStateChangeHandler>},
    // Teams.
    {"requestJoinTeam",
     shared<RequestJoinTeamHandler, &RequestJoinTeamHandler::sharedRequestJoinTeamHandler>},
    {"teamMemberChange",
     shared<TeamMemberChangeHandler, &TeamMemberChangeHandler::sharedTeamMemberChangeHandler>},
    {"disbandTeam",
     shared<DisbandTeamHandler, &DisbandTeamHandler::sharedDisbandTeamHandler>},
    {"teamInvite",
     shared<TeamInviteHandler, &TeamInviteHandler::sharedTeamInviteHandler>},
    {"teamInviteInGroup",
     shared<TeamInviteInGroupHandler, &TeamInviteInGroupHandler::sharedTeamInviteInGroupHandler>},
    {"teamHelper",
     shared<TeamHelperHandler, &TeamHelperHandler::sharedTeamHelperHandler>},
    {"newTeamInviteInGroup",
     shared<TeamInviteInGroupHandler, &TeamInviteInGroupHandler::sharedTeamInviteInGroupHandler>},
    {"teamTopTip",
     shared<TeamTopTipHandler, &TeamTopTipHandler::sharedTeamTopTipHandler>},
    // Chat rooms.
    {"joinChatRoom",
     shared<JoinChatRoomHandler, &JoinChatRoomHandler::sharedJoinChatRoomHandler>},
    {"quitChatRoom",
     shared<QuitChatRoomHandler, &QuitChatRoomHandler::sharedQuitChatRoomHandler>},
    {"chatRoomOnlineStateChange",
     shared<ChatRoomOnlineStateChangeHandler, &ChatRoomOnlineStateChangeHandler::sharedChatRoomOnlineStateChangeHandler>},
    {"chatroom",
     shared<ChatRoomHandler, &ChatRoomHandler::sharedChatRoomHandler>},
    {"kickFromChatRoom",
     shared<KickFromChatRoomHandler, &KickFromChatRoomHandler::sharedKickFromChatRoomHandler>},
    {"chatRoomUsershipTypeChange",
     shared<ChatRoomUsershipTypeChangeHandler, &ChatRoomUsershipTypeChangeHandler::sharedChatRoomUsershipTypeChangeHandler>},
    {"teamInviteInChatRoom",
     shared<ChatRoomMakeGroupSuccessHandler, &ChatRoomMakeGroupSuccessHandler::sharedChatRoomMakeGroupSuccessHandler>},
    // Mini games.
    {"startMiniGame",
     shared<StartMiniGameHandler, &StartMiniGameHandler::sharedStartMiniGameHandler>},
    {"playMiniGameRoll",
     shared<PlayMiniGameRollHandler, &PlayMiniGameRollHandler::sharedPlayMiniGameRollHandler>},
    {"closeMiniGame",
     shared<CloseMiniGameHandler, &CloseMiniGameHandler::sharedCloseMiniGameHandler>},
    {"miniGameResult",
     shared<MiniGameResultHandler, &MiniGameResultHandler::sharedMiniGameResultHandler>},
};

}  // namespace

// Several types can lead to one instance: "character", "pveScore" and "title" share a handler, and
// so do "teamInviteInGroup" and "newTeamInviteInGroup". State that a routed handler kept from one
// message would therefore still be there for the next, even one of another type. A fallback
// handler is new at each call and never compares equal to a routed one.
std::shared_ptr<BaseHandler> MessageHandlerFactory::getMessageHandler(
    const std::optional<std::string>& msgtype) {
  if (msgtype) {
    // The first equal row wins, so a second row with the same text would never be reached.
    for (const auto& [type, handler] : kRoutes) {
      // Length and every character must agree: "chatroom" finds ChatRoomHandler, while "chatRoom"
      // runs through the whole table and gets the fallback. An accessor is called only for the
      // matching row, so a search touches no other handler.
      if (type == *msgtype) return handler();
    }
  }
  // Any other type, the empty one included, is acknowledged and otherwise ignored.
  return std::make_shared<AckMessageBaseHandler>();
}

// The returned views point at the string literals of the table, which live as long as the program,
// so the caller may keep them without copying the text. The fallback has no row and so does not
// show up here.
std::vector<std::string_view> MessageHandlerFactory::routedTypes() {
  std::vector<std::string_view> types;
  // Only the text is taken; the accessors are not called, so listing the types creates no handler.
  for (const auto& [type, handler] : kRoutes) types.push_back(type);
  return types;
}

// The sender and the type are tested independently: the sender decides whether the receipt handler
// runs first, the type decides which handler runs after it. A "serverAck" message from some other
// sender thus skips the block below and still reaches ServerAckHandler once, through the table.
void MessageHandlerFactory::dispatchMessage(const MessageStanza& message, base::Json& dict) {
  std::optional<std::string> msgtype;
  // A null pointer means that the stanza has no such attribute, and msgtype then stays unset. An
  // attribute present but empty becomes an empty text, which equals no row; both cases end at the
  // fallback.
  if (const std::string* value = message.findAttribute("msgtype")) msgtype = *value;
  // Looked up before the receipt branch because that branch compares against it. The type comes
  // from the stanza and not from the dictionary, so nothing a handler writes into the dictionary
  // can change the choice.
  const auto handler = getMessageHandler(msgtype);
  // For example, a message from this sender with type "msgStatus" goes to ServerAckHandler and
  // then to MsgStateHandler; with type "serverAck" both steps would name the same handler, so only
  // the first runs.
  if (dict["sender"] == ServerAckHandler::kServerReceiptSender) {
    const auto serverReceipts = ServerAckHandler::sharedServerAckHandler();
    // The receipt handler has to come first: a handler chosen by type may move the dictionary
    // away, as NormalChatHandler does when it stores a message, and would leave nothing to read
    // here.
    serverReceipts->onMessage(message, dict);
    // A server receipt of the type the table also routes to that handler is handled once.
    if (handler == serverReceipts) return;
  }
  handler->onMessage(message, dict);
}

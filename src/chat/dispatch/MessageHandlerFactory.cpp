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

namespace {

using Shared = std::shared_ptr<BaseHandler> (*)();

template <class Handler, std::shared_ptr<Handler> (*accessor)()>
std::shared_ptr<BaseHandler> shared() {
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
};

}  // namespace

std::shared_ptr<BaseHandler> MessageHandlerFactory::getMessageHandler(
    const std::optional<std::string>& msgtype) {
  if (msgtype) {
    for (const auto& [type, handler] : kRoutes) {
      if (type == *msgtype) return handler();
    }
  }
  // The group, team, chat-room and mini-game types come with their handlers; until then they
  // are acknowledged like any type without one.
  return std::make_shared<AckMessageBaseHandler>();
}

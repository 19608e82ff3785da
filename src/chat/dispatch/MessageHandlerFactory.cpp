#include "chat/dispatch/MessageHandlerFactory.h"

#include "chat/dispatch/AckMessageBaseHandler.h"
#include "chat/dispatch/NormalChatHandler.h"
#include "chat/dispatch/ServerAckHandler.h"

std::shared_ptr<BaseHandler> MessageHandlerFactory::getMessageHandler(
    const std::optional<std::string>& msgtype) {
  if (msgtype == "normalchat") return NormalChatHandler::sharedNormalChatHandler();
  if (msgtype == "serverAck") return ServerAckHandler::sharedServerAckHandler();
  return std::make_shared<AckMessageBaseHandler>();
}

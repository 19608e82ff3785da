#include "chat/dispatch/TeamMemberChangeHandler.h"

#include "chat/dispatch/TeamMemberChangMessageHandlerFactory.h"

std::shared_ptr<TeamMemberChangeHandler> TeamMemberChangeHandler::sharedTeamMemberChangeHandler() {
  static const std::shared_ptr<TeamMemberChangeHandler> instance(new TeamMemberChangeHandler());
  return instance;
}

void TeamMemberChangeHandler::onMessage(const MessageStanza& message, base::Json& dict) {
  // The type as it stands (a missing or null one, or no payload object, reads as empty).
  const base::Json payload = getPayloadDic(dict);
  std::string type;
  if (payload.is_object()) {
    auto found = payload.find("type");
    if (found != payload.end() && found->is_string()) type = found->get<std::string>();
  }
  TeamMemberChangMessageHandlerFactory::getMessageHandler(type)->onMessage(message, dict);
}

/*
 * Maps the type to a handler by exact, case-sensitive comparison, so each call has a handler to
 * run.
 */
#include "chat/dispatch/TeamMemberChangMessageHandlerFactory.h"

#include "chat/dispatch/AckMessageBaseHandler.h"
#include "chat/dispatch/teamAddTypeHandler.h"
#include "chat/dispatch/teamKickTypeHandler.h"
#include "chat/dispatch/teamQuitTypeHandler.h"

std::shared_ptr<BaseHandler> TeamMemberChangMessageHandlerFactory::getMessageHandler(
    const std::string& type) {
  if (type == "teamAddType") return teamAddTypeHandler::sharedteamAddTypeHandler();
  if (type == "teamKickType") return teamKickTypeHandler::sharedteamKickTypeHandler();
  if (type == "teamQuitType") return teamQuitTypeHandler::sharedteamQuitTypeHandler();
  // An empty or unknown type ends here; "teamaddtype" does too, because its case differs.
  return std::make_shared<AckMessageBaseHandler>();
}

#include "chat/dispatch/TeamTopTipHandler.h"

std::shared_ptr<TeamTopTipHandler> TeamTopTipHandler::sharedTeamTopTipHandler() {
  static const std::shared_ptr<TeamTopTipHandler> instance(new TeamTopTipHandler());
  return instance;
}

void TeamTopTipHandler::onMessage(const MessageStanza&, base::Json& dict) {
  acknowledge(dict);
  // The team bar reads the payload's "roomId" from the object to tell whether it is its team.
  announceObject("teamTopTipMessage", dict);
}

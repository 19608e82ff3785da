#pragma once
// Chooses the handler of a team member change by its payload's "type": the one instance of the
// join, removal or departure handler, or a fresh handler that only acknowledges.

#include <memory>
#include <string>

class BaseHandler;

class TeamMemberChangMessageHandlerFactory {
 public:
  TeamMemberChangMessageHandlerFactory() = delete;

  // Never null.
  static std::shared_ptr<BaseHandler> getMessageHandler(const std::string& type);
};

#pragma once
// Chooses the handler of a received message by its message type: the one instance of the routed
// class, or a fresh acknowledging handler that does nothing else for a type without one; and
// hands each message the chat connection receives to it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"

class BaseHandler;
class MessageStanza;

class MessageHandlerFactory {
 public:
  // Never null. `msgtype` is the element's "msgtype" attribute as read (none when absent).
  static std::shared_ptr<BaseHandler> getMessageHandler(const std::optional<std::string>& msgtype);
  // Every message type with a handler of its own, in the order they are compared.
  static std::vector<std::string_view> routedTypes();
  // The connection's dispatch (XMPPHelper::setMessageDispatch), on the chat queue: a receipt of
  // the server goes to the server receipts' handler, and every message to the handler of its
  // type; a server receipt of a type routed to that same handler is handled once.
  static void dispatchMessage(const MessageStanza& message, base::Json& dict);
};

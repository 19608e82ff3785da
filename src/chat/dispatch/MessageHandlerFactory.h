#pragma once
// Chooses the handler of a received message by its message type: the one instance of the routed
// class, or a fresh acknowledging handler that does nothing else for a type without one.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BaseHandler;

class MessageHandlerFactory {
 public:
  // Never null. `msgtype` is the element's "msgtype" attribute as read (none when absent).
  static std::shared_ptr<BaseHandler> getMessageHandler(const std::optional<std::string>& msgtype);
  // Every message type with a handler of its own, in the order they are compared.
  static std::vector<std::string_view> routedTypes();
};

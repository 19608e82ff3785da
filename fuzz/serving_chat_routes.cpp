// Fuzzes the chat stand-in's way from a message frame to where it goes: the body is read as the
// server reads a message, and the way it takes must keep the rules of the kinds: a kind only the
// servers send is never relayed, a group's kind never reaches a single user, and what is relayed
// goes to an address of this server and is within the bound.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "serving/ChatKinds.h"
#include "serving/ChatRoute.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto message = serving::msg::decode(body);
  if (!message) return 0;
  using Way = serving::ChatRoute::Way;
  const serving::ChatRoute route =
      serving::ChatRoute::of(*message, "chat.zorvi", "messageack", "sys00000100");
  const std::string kind = message->text(serving::msg::kMsgType);
  if (!route.relays()) return 0;
  if (serving::ChatKinds::isServerOnly(kind)) std::abort();
  if (route.way == Way::ToUser && serving::ChatKinds::isGroupKind(kind)) std::abort();
  if (route.way == Way::ToUser && route.domain != "chat.zorvi") std::abort();
  if (route.way == Way::ToGroup && route.domain != "group.chat.zorvi") std::abort();
  if (route.to.find('@') != std::string::npos) std::abort();
  if (route.to == "messageack" || route.to == "sys00000100") std::abort();
  if (message->encode().size() > serving::MessageKeeper::kMaxMessageBytes) std::abort();
  return 0;
}

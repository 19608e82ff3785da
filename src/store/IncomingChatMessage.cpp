#include "store/IncomingChatMessage.h"

#include "base/NumberText.h"
#include "store/StoreSupport.h"

namespace {

// The sender exactly as the chat layer delivered it (no trimming): text as it is, a number as its
// decimal text; null when the key is missing or holds something that is no id.
base::Json senderAsDelivered(const base::Json& message) {
  if (!message.is_object()) return nullptr;
  const auto found = message.find("sender");
  if (found == message.end()) return nullptr;
  if (found->is_string()) return *found;
  if (found->is_number() || found->is_boolean()) return store::text(message, "sender");
  return nullptr;
}

}  // namespace

IncomingChatMessage IncomingChatMessage::readOneToOne(const base::Json& message) {
  IncomingChatMessage incoming;
  incoming.deliveredSender = senderAsDelivered(message);
  incoming.sender = store::trimmed(message, "sender");
  incoming.msgId = store::text(message, "msgId");
  incoming.msg = store::text(message, "msg");
  incoming.msgType = store::text(message, "msgType");
  incoming.payload = store::text(message, "payload");
  incoming.sayHiType = store::text(message, "sayHiType");
  incoming.sendTime = store::messageDate(store::text(message, "time"));
  return incoming;
}

IncomingChatMessage IncomingChatMessage::read(const base::Json& message) {
  IncomingChatMessage incoming = readOneToOne(message);
  incoming.groupId = store::text(message, "groupId");
  incoming.teamPosition = store::text(message, "teamPosition");
  incoming.serialText = store::trimmed(message, "serialnumber");
  incoming.serialNumber = base::integerValue(store::text(message, "serialnumber"));
  return incoming;
}

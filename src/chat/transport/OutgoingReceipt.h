#pragma once
// A receipt on its way out ("message" of msgtype "msgStatus", type "normal", fileType "text",
// its text in a "body" child and, for a group, the group in "groupid"), held as its texts: its
// frame is written from them, and the element is made only where something reads it (a debug
// line, a listener that filters or hears what is sent). One goes out for every message received.

#include <optional>
#include <string>

#include "chat/transport/ChatWireMessages.h"

class MessageStanza;

struct OutgoingReceipt {
  std::string to;
  std::string from;
  // The id of the message it answers, sent as the receipt's own.
  std::string id;
  std::string body;
  // Set for a group receipt.
  std::optional<std::string> groupId;

  // The element, as MessageService::createMes (createGroupMes with a group) builds it.
  MessageStanza element() const;
  // The message its frame carries: what chatMsgFromMessage() reads from element().
  ChatMsg chatMsg() const;
  // That message's frame, written from the receipt's own texts where trimming keeps them whole.
  std::string frame() const;
};

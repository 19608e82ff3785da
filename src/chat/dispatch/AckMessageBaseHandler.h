#pragma once
// A handler that acknowledges: builds the delivery receipt ("msgStatus" "Delivered") back to
// the sender. On its own it is the fallback for message types no handler takes.

#include <string>

#include "chat/dispatch/BaseHandler.h"

class MessageStanza;
struct OutgoingReceipt;

class AckMessageBaseHandler : public BaseHandler {
 public:
  // The fallback is made anew for each message no handler takes; every other handler exists once.
  AckMessageBaseHandler() = default;

  // Sends the delivery receipt for the dictionary's "sender" and "msgId"; nothing else.
  void onMessage(const MessageStanza& message, base::Json& dict) override;

  // Receipt to a peer; kind "normal" addresses the chat domain, "group" the group domain.
  void feedBackMessage(const std::string& peerId, const std::string& msgId,
                       const std::string& type);
  // Receipt to a group: addressed to the group, carrying its id in "groupid".
  void feedBackGroupMessage(const std::string& groupId, const std::string& msgId,
                            const std::string& type, const std::string& groupIdAttribute);
  static std::string getDomain(const std::string& domain, const std::string& type);
  // Hands the element to the chat connection once the messages received before on this queue
  // are stored; lost when the connection is down.
  void comeBackMessage(const MessageStanza& message);

  // The same for a receipt held as its texts: the receipts above go this way, and their element
  // is made only for the debug line.
  void comeBackReceipt(OutgoingReceipt receipt);

  // The delivery receipt to `to` for `msgId`, as its texts and as the element.
  static OutgoingReceipt receiptTo(const std::string& to, const std::string& msgId);
  static MessageStanza makeReceipt(const std::string& to, const std::string& msgId);

 protected:
  // The delivery receipt of kind "normal" to the dictionary's "sender" for its "msgId".
  void acknowledge(const base::Json& dict);
};

#pragma once
// The peer's receipts ("msgStatus") for one-to-one messages this user sent: "Delivered" marks the
// stored message delivered ("3"), "Displayed" read ("4"), a receipt that reports a failure marks
// it failed ("0"); "messageAck" tells the send tracker and the screens. The peer gets no receipt
// of it; the chat server hears that it arrived, so that it keeps it no longer. A receipt acts
// only on a message this user sent to the receipt's own sender: one from anyone else changes
// nothing and tells nobody.

#include <memory>
#include <string>

#include "chat/dispatch/AckMessageBaseHandler.h"

class MsgStateHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<MsgStateHandler> sharedMsgStateHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

  // The stored one-to-one message and the row that shows it take the status (a delivered or
  // read message is never taken back).
  // Whether the message is one this user sent to `receiver` and took the status; `failed`, when
  // given, tells whether the save failed.
  bool changDataBaseMsgStatus(const std::string& msgId, const std::string& msgStatus,
                              const std::string& receiver, bool* failed = nullptr);

 private:
  MsgStateHandler() = default;
  // Stores and announces what the receipt says. False only when its save failed: the server then
  // keeps the receipt and hands it over again.
  bool applyReceipt(base::Json& dict);
};

#pragma once
// One-to-one chat messages ("normalchat"): drops those of black-listed senders, decides whether
// the message joins an ordinary conversation or greets from a stranger ("sayHiType"), stores it
// with its conversation row and, once it is on the disk, sounds the alert and announces it to the
// screens with "my_normalchatmsg" (unless it was delivered before), then acknowledges it.

#include <memory>
#include <string>

#include "chat/dispatch/AckMessageBaseHandler.h"

class NormalChatHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<NormalChatHandler> sharedNormalChatHandler();

  // A message it stores takes `dict` with it (the dictionary goes on into the announcement);
  // the caller's is left moved from.
  void onMessage(const MessageStanza& message, base::Json& dict) override;

  // "1" for an ordinary conversation: a sender id of exactly 5 characters, or "10001" or a user
  // this user has said hello to; "2" for a greeting. Without the list of users greeted the
  // answer is "2" at once, the list is fetched, and the sender's row corrected when it arrives.
  std::string getSayHiType(const std::string& sender);
  // Writes the state into the sender's one-to-one row, then posts "uploadSayHiType" on the main
  // queue so that the conversation list reloads.
  void uploadSayHiTypeState(const std::string& sender, const std::string& sayHiType);

 private:
  NormalChatHandler() = default;
};

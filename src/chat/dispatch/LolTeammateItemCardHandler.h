#pragma once
// Teammate-card cards of League of Legends ("lolTeammateItemCard"): a black-listed
// sender's is only acknowledged; any other sets the message's "sayHiType" from the list of users
// greeted (fetching the list, and correcting the sender's row, when it was never fetched) and is
// acknowledged. Nothing is stored or posted.

#include <memory>
#include <string>

#include "chat/dispatch/AckMessageBaseHandler.h"

class LolTeammateItemCardHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<LolTeammateItemCardHandler> sharedLolTeammateItemCardHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

  // Only the list decides: "1" when it holds the sender, else "2"; without a list "2" at once,
  // and the list is fetched.
  std::string getSayHiType(const std::string& sender);
  void uploadSayHiTypeState(const std::string& sender, const std::string& sayHiType);

 private:
  LolTeammateItemCardHandler() = default;
};

#pragma once
// News about the user's game characters ("character", "pveScore", "title"): stored as a
// character notice with the payload's "title"; once stored, acknowledged, and for a notice not
// seen before the user's titles are fetched again, the alert sounds and "otherMessage" carries
// the message.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class CharacterDynamicHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<CharacterDynamicHandler> sharedCharacterDynamicHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  CharacterDynamicHandler() = default;
};

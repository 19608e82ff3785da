#pragma once
// An item of the daily news ("dailynews"): the payload text becomes the item's "title" (its
// JSON "gameid" names the game it is counted for); once stored it is acknowledged, and an item
// not seen before sounds the alert and posts "newsMessage".

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class DailynewsHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<DailynewsHandler> sharedDailynewsHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  DailynewsHandler() = default;
};

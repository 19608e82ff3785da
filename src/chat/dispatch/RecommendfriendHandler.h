#pragma once
// Friend recommendations ("recommendfriend"): the body lists the recommended users; they are
// stored with the recommendations row, the first one's "recommendMsg" and "nickname" as the
// row's text ("disStr"), then acknowledged, signalled and posted as "recommend". A body
// without users is dropped unacknowledged.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class RecommendfriendHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<RecommendfriendHandler> sharedRecommendfriendHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  RecommendfriendHandler() = default;
};

#pragma once
// A new article of a subscribed public account ("channelMsg"): the article is stored first; a new
// one then raises its account on the subscribed-accounts row, is acknowledged once that is
// stored, and "channelInfos" carries the account's entry as its object. An article delivered
// again is only acknowledged. No sound.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class ChannelMsgHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<ChannelMsgHandler> sharedChannelMsgHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

  // The account's entry: "title", "id" (the sender), "releaseTime", "msgType", "name", "img".
  static base::Json createChannelDict(const base::Json& dict);
  // The article: "title", "releaseTime", "chlId" (the sender), "msgType", "id" (the message id),
  // "chlName", "chlImg".
  static base::Json createChannelDetailDict(const base::Json& dict);

 private:
  ChannelMsgHandler() = default;
};

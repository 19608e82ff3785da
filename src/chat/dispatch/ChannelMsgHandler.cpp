/*
 * Stores a received article and then its account's entry, each step started from the callback of
 * the one before. Both records are built from the same dictionary after the channel's name and
 * picture were copied into it from the payload. The handler's single instance is captured by the
 * callbacks, which also hold their own copies of the data because they outlast onMessage.
 */
#include "chat/dispatch/ChannelMsgHandler.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "store/DataStoreManager.h"

std::shared_ptr<ChannelMsgHandler> ChannelMsgHandler::sharedChannelMsgHandler() {
  static const std::shared_ptr<ChannelMsgHandler> instance(new ChannelMsgHandler());
  return instance;
}

// The account's "id" is the sender, whereas the article's "id" is the message id and its "chlId"
// the sender. For sender c1 and message m7, the account entry gets id c1 and the article id m7
// with chlId c1.
base::Json ChannelMsgHandler::createChannelDict(const base::Json& dict) {
  return {{"title", GameCommon::fieldText(dict, "msg")},
          {"id", GameCommon::fieldText(dict, "sender")},
          {"releaseTime", GameCommon::fieldText(dict, "time")},
          {"msgType", GameCommon::fieldText(dict, "msgType")},
          {"name", GameCommon::fieldText(dict, "name")},
          {"img", GameCommon::fieldText(dict, "img")}};
}

base::Json ChannelMsgHandler::createChannelDetailDict(const base::Json& dict) {
  return {{"title", GameCommon::fieldText(dict, "msg")},
          {"releaseTime", GameCommon::fieldText(dict, "time")},
          {"chlId", GameCommon::fieldText(dict, "sender")},
          {"msgType", GameCommon::fieldText(dict, "msgType")},
          {"id", GameCommon::fieldText(dict, "msgId")},
          {"chlName", GameCommon::fieldText(dict, "name")},
          {"chlImg", GameCommon::fieldText(dict, "img")}};
}

void ChannelMsgHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const base::Json payload = getPayloadDic(dict);
  // These keys must be set before either record is built, since both builders read "name" and
  // "img" from the dictionary.
  dict["name"] = GameCommon::fieldText(payload, "chlName");
  dict["img"] = GameCommon::fieldText(payload, "chlImg");
  const base::Json channel = createChannelDict(dict);
  auto self = sharedChannelMsgHandler();
  // The article first: only a new one raises the account's unread count. Both saves complete on
  // the main queue; the receipt goes once the message is stored, so a failed save is not
  // acknowledged and the article comes again.
  DataStoreManager::saveChannelDetails(
      createChannelDetailDict(dict),
      [self, dict, channel](bool, const std::string& error, bool repeat) {
        if (!error.empty()) return;
        if (repeat) {
          self->acknowledge(dict);
          return;
        }
        DataStoreManager::saveChannelInfo(channel, [self, dict, channel](bool,
                                                                        const std::string& error) {
          if (error.empty()) self->acknowledge(dict);
          base::NotificationCenter::defaultCenter().post("channelInfos", &channel);
        });
      });
}

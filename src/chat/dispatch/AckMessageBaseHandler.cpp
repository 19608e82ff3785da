#include "chat/dispatch/AckMessageBaseHandler.h"

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "chat/transport/MessageService.h"
#include "chat/transport/MessageStanza.h"
#include "chat/transport/XMPPHelper.h"
#include "store/DataStoreManager.h"

namespace {

// The delivery receipt's body: which message arrived. Written as the object's dump writes it
// (keys in order), without making the object: one goes out for every message received.
std::string receiptBody(const std::string& msgId) {
  return R"({"msgStatus":"Delivered","received":"true","src_id":)" + base::Json(msgId).dump() +
         "}";
}

}  // namespace

void AckMessageBaseHandler::onMessage(const MessageStanza&, base::Json& dict) { acknowledge(dict); }

void AckMessageBaseHandler::acknowledge(const base::Json& dict) {
  feedBackMessage(GameCommon::fieldText(dict, "sender"), GameCommon::fieldText(dict, "msgId"),
                  "normal");
}

std::string AckMessageBaseHandler::getDomain(const std::string& domain, const std::string& type) {
  return type == "group" ? GameCommon::getGroupDomain(domain) : domain;
}

MessageStanza AckMessageBaseHandler::makeReceipt(const std::string& to, const std::string& msgId) {
  return MessageService::createMes(GameCommon::getCurrentTime(), receiptBody(msgId), msgId,
                                   GameCommon::defaultsText("MyUserId") + GameCommon::defaultsText("domain"), to, "text",
                                   "msgStatus", "normal");
}

void AckMessageBaseHandler::feedBackMessage(const std::string& peerId, const std::string& msgId,
                                            const std::string& type) {
  comeBackMessage(makeReceipt(peerId + getDomain(GameCommon::defaultsText("domain"), type), msgId));
}

void AckMessageBaseHandler::feedBackGroupMessage(const std::string& groupId,
                                                 const std::string& msgId,
                                                 const std::string& type,
                                                 const std::string& groupIdAttribute) {
  comeBackMessage(MessageService::createGroupMes(
      GameCommon::getCurrentTime(), receiptBody(msgId), msgId,
      GameCommon::defaultsText("MyUserId") + GameCommon::defaultsText("domain"),
      groupId + getDomain(GameCommon::defaultsText("domain"), type), "text", "msgStatus", "normal",
      groupIdAttribute));
}

void AckMessageBaseHandler::comeBackMessage(const MessageStanza& message) {
  // Behind the receipts of earlier messages that still wait for their commit on this queue, so
  // that receipts leave in the order the messages arrived in.
  DataStoreManager::afterStoredMessages([message] {
    if (base::log::isEnabled(base::log::Level::Debug))
      base::log::debug("BaseHandler--sendComBackMessage--->>" + message.compactString());
    AppDelegate* delegate = AppDelegate::shared();
    if (delegate && delegate->xmppHelper) delegate->xmppHelper->sendMessage(message);
  });
}

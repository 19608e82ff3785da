#include "chat/dispatch/AckMessageBaseHandler.h"

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "chat/transport/MessageService.h"
#include "chat/transport/MessageStanza.h"
#include "chat/transport/OutgoingReceipt.h"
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

namespace {

// The own address receipts come from: the user's id followed by the chat domain.
std::string ownAddress() {
  return GameCommon::defaultsText("MyUserId") + GameCommon::defaultsText("domain");
}

}  // namespace

OutgoingReceipt AckMessageBaseHandler::receiptTo(const std::string& to, const std::string& msgId) {
  return OutgoingReceipt{to, ownAddress(), msgId, receiptBody(msgId), std::nullopt};
}

MessageStanza AckMessageBaseHandler::makeReceipt(const std::string& to, const std::string& msgId) {
  return receiptTo(to, msgId).element();
}

void AckMessageBaseHandler::feedBackMessage(const std::string& peerId, const std::string& msgId,
                                            const std::string& type) {
  comeBackReceipt(receiptTo(peerId + getDomain(GameCommon::defaultsText("domain"), type), msgId));
}

void AckMessageBaseHandler::feedBackGroupMessage(const std::string& groupId,
                                                 const std::string& msgId,
                                                 const std::string& type,
                                                 const std::string& groupIdAttribute) {
  OutgoingReceipt receipt =
      receiptTo(groupId + getDomain(GameCommon::defaultsText("domain"), type), msgId);
  receipt.groupId = groupIdAttribute;
  comeBackReceipt(std::move(receipt));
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

void AckMessageBaseHandler::comeBackReceipt(OutgoingReceipt receipt) {
  // As comeBackMessage(), with the element made only for the debug line.
  DataStoreManager::afterStoredMessages([receipt = std::move(receipt)] {
    if (base::log::isEnabled(base::log::Level::Debug))
      base::log::debug("BaseHandler--sendComBackMessage--->>" + receipt.element().compactString());
    AppDelegate* delegate = AppDelegate::shared();
    if (delegate && delegate->xmppHelper) delegate->xmppHelper->sendReceipt(receipt);
  });
}

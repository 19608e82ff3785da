#include "chat/dispatch/AckMessageBaseHandler.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/Json.h"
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
  static constexpr std::string_view kHead = R"({"msgStatus":"Delivered","received":"true","src_id":)";
  if (!base::isPlainJsonText(msgId)) return std::string(kHead) + base::Json(msgId).dump() + "}";
  std::string body;
  body.reserve(kHead.size() + msgId.size() + 3);
  body.append(kHead).append(1, '"').append(msgId).append("\"}");
  return body;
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

// What receipts are addressed with, from the user defaults: the chat domain, the group domain made
// of it, and the own address receipts come from (the user's id followed by the chat domain). Each
// thread reads them again only once the defaults changed since it last did: a receipt goes out for
// every message received, and a backlog's are thousands.
struct ReceiptAddresses {
  std::string domain;
  std::string groupDomain;
  std::string own;
};

const ReceiptAddresses& receiptAddresses() {
  thread_local ReceiptAddresses kept;
  thread_local std::optional<uint64_t> keptAt;
  const uint64_t changes = base::UserDefaults::standard().changeCount();
  if (keptAt != changes) {
    kept.domain = GameCommon::defaultsText("domain");
    kept.groupDomain = GameCommon::getGroupDomain(kept.domain);
    kept.own = GameCommon::defaultsText("MyUserId") + kept.domain;
    keptAt = changes;
  }
  return kept;
}

// The receipt's address for a peer or group: "group" addresses the group domain, anything else
// the chat domain.
std::string addressOf(const std::string& peerId, const std::string& type) {
  const ReceiptAddresses& addresses = receiptAddresses();
  return peerId + (type == "group" ? addresses.groupDomain : addresses.domain);
}

}  // namespace

OutgoingReceipt AckMessageBaseHandler::receiptTo(const std::string& to, const std::string& msgId) {
  return OutgoingReceipt{to, receiptAddresses().own, msgId, receiptBody(msgId), std::nullopt};
}

MessageStanza AckMessageBaseHandler::makeReceipt(const std::string& to, const std::string& msgId) {
  return receiptTo(to, msgId).element();
}

void AckMessageBaseHandler::feedBackMessage(const std::string& peerId, const std::string& msgId,
                                            const std::string& type) {
  comeBackReceipt(receiptTo(addressOf(peerId, type), msgId));
}

void AckMessageBaseHandler::feedBackGroupMessage(const std::string& groupId,
                                                 const std::string& msgId,
                                                 const std::string& type,
                                                 const std::string& groupIdAttribute) {
  OutgoingReceipt receipt = receiptTo(addressOf(groupId, type), msgId);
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

#include "chat/dispatch/AckMessageBaseHandler.h"

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "chat/transport/MessageStanza.h"
#include "chat/transport/XMPPHelper.h"

namespace {

std::string defaultsText(const std::string& key) {
  return base::UserDefaults::standard().stringForKey(key).value_or("");
}

}  // namespace

void AckMessageBaseHandler::onMessage(const MessageStanza&, base::Json& dict) {
  feedBackMessage(GameCommon::fieldText(dict, "sender"), GameCommon::fieldText(dict, "msgId"),
                  "normal");
}

std::string AckMessageBaseHandler::getDomain(const std::string& domain, const std::string& type) {
  return type == "group" ? GameCommon::getGroupDomain(domain) : domain;
}

MessageStanza AckMessageBaseHandler::makeReceipt(const std::string& to, const std::string& msgId) {
  const base::Json body = {{"src_id", msgId}, {"received", "true"}, {"msgStatus", "Delivered"}};
  MessageStanza message;
  message.setType("normal");
  message.setTo(to);
  message.setFrom(defaultsText("MyUserId") + defaultsText("domain"));
  message.setMsgType("msgStatus");
  message.setFileType("text");
  message.setId(msgId);
  message.setBody(body.dump());
  return message;
}

void AckMessageBaseHandler::feedBackMessage(const std::string& peerId, const std::string& msgId,
                                            const std::string& type) {
  comeBackMessage(makeReceipt(peerId + getDomain(defaultsText("domain"), type), msgId));
}

void AckMessageBaseHandler::feedBackGroupMessage(const std::string& groupId,
                                                 const std::string& msgId,
                                                 const std::string& type,
                                                 const std::string& groupIdAttribute) {
  MessageStanza receipt = makeReceipt(groupId + getDomain(defaultsText("domain"), type), msgId);
  receipt.setGroupId(groupIdAttribute);
  comeBackMessage(receipt);
}

void AckMessageBaseHandler::comeBackMessage(const MessageStanza& message) {
  base::log::debug("BaseHandler--sendComBackMessage--->>" + message.compactString());
  AppDelegate* delegate = AppDelegate::shared();
  if (delegate && delegate->xmppHelper) delegate->xmppHelper->sendMessage(message);
}

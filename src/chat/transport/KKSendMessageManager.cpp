#include "chat/transport/KKSendMessageManager.h"

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "chat/transport/MessageAckService.h"
#include "chat/transport/MessageService.h"
#include "chat/transport/MessageStanza.h"
#include "chat/transport/XMPPHelper.h"
#include "net/UserManager.h"
#include "store/DataStoreManager.h"

namespace {

constexpr const char* kSendFailed = "发送失败";

}  // namespace

KKSendMessageManager& KKSendMessageManager::singleton() {
  static KKSendMessageManager* instance = new KKSendMessageManager();
  return *instance;
}

void KKSendMessageManager::sendGroupChatTextMsg(const std::string& text,
                                                const std::string& groupId) {
  const std::string uuid = GameCommon::shareGameCommon().uuid();
  const std::string nowTime = GameCommon::getCurrentTime();
  const std::string domain = GameCommon::defaultsText("domain");
  const std::string from = GameCommon::defaultsText("MyUserId") + domain;
  const std::string to = groupId + getDomain(domain, "group");

  base::JsonRef record = base::makeJsonRef(
      createMsgDictionarys(text, nowTime, uuid, "2", "you", groupId, "groupchat"));
  MessageAckService::singleton().addMessage(record);

  // The server's receipt is handled on the chat queue and may come back before a store queued
  // after the send runs: it would find no row to mark, and the row would stay "sending". So the
  // text goes out only with its row committed first, and whether it can go out is asked once: a
  // connection that signs in between a "no" and the send must not take a text whose row is not
  // stored. (When it cannot go out, nothing is stored.)
  AppDelegate* delegate = AppDelegate::shared();
  const bool connected = delegate && delegate->xmppHelper && delegate->xmppHelper->isConnected();
  if (!connected) {
    base::log::info(kSendFailed);
    return;
  }
  (*record)["groupId"] = groupId;
  DataStoreManager::storeMyGroupThumbMessageNow(*record);

  sendMessage(
      text, nowTime, uuid, from, to, "groupchat", "text", "chat", "", "group",
      [record] {
        base::NotificationCenter::defaultCenter().post("meSendGroupChatMessage", nullptr, *record);
      },
      [](const std::string& reason) { base::log::info(reason); });
}

void KKSendMessageManager::sendMessage(const std::string& text, const std::string& nowTime,
                                       const std::string& uuid, const std::string& from,
                                       const std::string& to, const std::string& msgType,
                                       const std::string& fileType, const std::string& type,
                                       const std::string& payload, const std::string& chattype,
                                       const Success& success, const Failure& failure) {
  // The text goes out as the user wrote it: a text such as "null" or " " is not emptied.
  MessageStanza message = MessageService::createMes(nowTime, getMsgBody(text, chattype), uuid,
                                                    from, to, fileType, msgType, type);
  if (!payload.empty()) message.setPayload(payload);

  AppDelegate* delegate = AppDelegate::shared();
  const bool sent = delegate && delegate->xmppHelper && delegate->xmppHelper->sendMessage(message);
  if (sent) {
    if (success) success();
  } else if (failure) {
    failure(kSendFailed);
  }
}

void KKSendMessageManager::addNewMessageToTable(base::Json& message, const std::string& chattype) {
  if (chattype == "group") {
    message["groupId"] = message.contains("receiver") ? message["receiver"] : base::Json("");
    DataStoreManager::storeMyGroupThumbMessage(message);
  } else if (chattype == "normal") {
    DataStoreManager::storeMyMessage(message);
  }
}

base::Json KKSendMessageManager::createMsgDictionarys(
    const std::string& message, const std::string& nowTime, const std::string& uuid,
    const std::string& msgStatus, const std::string& senderId, const std::string& receiveId,
    const std::string& msgType) {
  return MessageService::createMsgDictionarys(message, nowTime, uuid, msgStatus, senderId,
                                              receiveId, msgType);
}

std::string KKSendMessageManager::getDomain(const std::string& domain,
                                            const std::string& chattype) {
  return chattype == "group" ? GameCommon::getGroupDomain(domain) : domain;
}

std::string KKSendMessageManager::getMsgBody(const std::string& text,
                                             const std::string& chattype) {
  if (chattype != "group") return text;
  const base::Json user = UserManager::singleton().getUser(GameCommon::defaultsText("MyUserId"));
  const base::Json nickname =
      user.is_object() && user.contains("nickname") && !user["nickname"].is_null()
          ? user["nickname"]
          : base::Json("");
  return base::toJsonText(
      {{"userNickName", GameCommon::getNewStringWithId(nickname).value_or("")},
       {"content", text}});
}

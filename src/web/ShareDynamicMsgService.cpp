#include "web/ShareDynamicMsgService.h"

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "chat/transport/MessageAckService.h"
#include "chat/transport/MessageService.h"
#include "chat/transport/MessageStanza.h"
#include "chat/transport/XMPPHelper.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "store/DataStoreManager.h"

ShareDynamicMsgService& ShareDynamicMsgService::singleton() {
  static ShareDynamicMsgService instance;
  return instance;
}

void ShareDynamicMsgService::sendSystemMsg(const std::string& msg, const std::string& msgTitle,
                                           const std::string& dynamicImage,
                                           const std::string& fromUserId,
                                           const std::string& toUserId, const std::string& isDyn) {
  const base::Json card = {{"thumb", dynamicImage}, {"title", msgTitle}, {"shiptype", ""},
                           {"messageid", ""},       {"msg", msg},         {"type", "3"},
                           {"isDyn", isDyn}};
  const base::Json message = {{"msg", msg},
                              {"sender", fromUserId},
                              {"time", GameCommon::getCurrentTime()},
                              {"toId", toUserId},
                              {"msgType", "normalchat"},
                              {"msgId", GameCommon::shareGameCommon().uuid()},
                              {"payload", card.dump()},
                              {"sayHiType", "1"}};
  DataStoreManager::storeNewNormalChatMsgs(message, [](const base::Json& stored) {
    base::Queue::main().async([stored] {
      base::NotificationCenter::defaultCenter().post("otherMessage", nullptr, stored);
    });
  });
}

void ShareDynamicMsgService::sendToFriend2(const std::string& msg, const std::string& toUserId,
                                          std::function<void()> success, std::function<void()> failure,
                                          const std::string& payloadStr) {
  const std::string uuid = GameCommon::shareGameCommon().uuid();
  const std::string nowTime = GameCommon::getCurrentTime();
  auto& defaults = base::UserDefaults::standard();
  const std::string domain = defaults.stringForKey("domain").value_or("");
  const std::string myId = defaults.stringForKey("MyUserId").value_or("");
  base::Json record = MessageService::createMsgDictionarys(msg, nowTime, uuid, "2", "you", toUserId, "normalchat");
  record["payload"] = payloadStr;
  record["messageuuid"] = uuid;
  record["msgId"] = uuid;

  MessageStanza element =
      MessageService::createMes(nowTime, msg, uuid, myId + domain, toUserId + domain, "text", "normalchat", "chat");
  element.setPayload(payloadStr);
  AppDelegate* app = AppDelegate::shared();
  if (!app || !app->xmppHelper || !app->xmppHelper->sendMessage(element)) {
    if (failure) failure();
    return;
  }
  base::NotificationCenter::defaultCenter().post("my_normalchatmsg", nullptr, record);
  if (success) success();
  MessageAckService::singleton().addMessage(base::makeJsonRef(record));
  DataStoreManager::storeMyMessage(record);
}

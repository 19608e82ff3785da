#include "web/ShareDynamicMsgService.h"

#include "app/GameCommon.h"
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

#include "chat/dispatch/GroupNoticeBaseHandler.h"

#include "app/GameCommon.h"
#include "store/DataStoreManager.h"

std::string GroupNoticeBaseHandler::prepareNotice(base::Json& dict, const std::string& title) {
  dict["msgTitle"] = title;
  const std::string groupId = GameCommon::fieldText(getPayloadDic(dict), "groupId");
  dict["sayHiType"] = "1";
  dict["groupId"] = groupId;
  return groupId;
}

bool GroupNoticeBaseHandler::acknowledgedAgain(const base::Json& dict) {
  if (!DataStoreManager::isStoredDSGroupApplyMsg(GameCommon::fieldText(dict, "msgId")))
    return false;
  acknowledge(dict);
  return true;
}

void GroupNoticeBaseHandler::storeNotice(
    const base::Json& dict, const std::function<void(const base::Json&)>& announceNew) {
  // The store calls back on this queue before it returns, and only once the notice is on the
  // disk (or was there already).
  DataStoreManager::saveDSGroupApplyMsg(
      dict, [this, &announceNew](const base::Json& stored, bool repeat) {
        acknowledge(stored);
        // Delivered again: stored, counted and announced the first time.
        if (repeat) return;
        announceNew(stored);
      });
}

void GroupNoticeBaseHandler::noticeMessage(base::Json& dict, const std::string& title) {
  prepareNotice(dict, title);
  storeNotice(dict, [](const base::Json& stored) {
    announce("joinGroupMessage", stored, /*signal=*/true);
  });
}

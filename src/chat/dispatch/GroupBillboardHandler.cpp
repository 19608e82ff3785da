/*
 * Titles a bulletin, stores it as a notice, then counts and announces it from the completion.
 */
#include "chat/dispatch/GroupBillboardHandler.h"

#include "base/UserDefaults.h"

std::shared_ptr<GroupBillboardHandler> GroupBillboardHandler::sharedGroupBillboardHandler() {
  static const std::shared_ptr<GroupBillboardHandler> instance(new GroupBillboardHandler());
  return instance;
}

void GroupBillboardHandler::onMessage(const MessageStanza&, base::Json& dict) {
  dict["msgTitle"] = "群公告";
  storeNotice(dict, [](const base::Json& stored) {
    base::UserDefaults& defaults = base::UserDefaults::standard();
    const char* key = "billboard_msg_count";
    // With no key yet the count becomes 1; a stored 4 becomes 5. It is written before the post, so
    // observers read the new value.
    const int64_t count = defaults.hasKey(key) ? defaults.integerForKey(key) + 1 : 1;
    defaults.setInteger(key, count);
    defaults.synchronize();
    announce("billboard_msg", stored);
  });
}

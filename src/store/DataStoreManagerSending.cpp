// The user's own messages that the last run left marked sending: the program may have ended
// before their receipts came, and nothing else would ever move them on.

#include "db/FetchRequest.h"
#include "db/Predicate.h"
#include "db/Record.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

// Where own messages are kept: one-to-one, group, chat room.
constexpr const char* kSendingMessageEntities[] = {"DSCommonMsgs", "DSGroupMsgs", "DSChatRoomMessage"};

}  // namespace

base::Json DataStoreManager::qureyMessagesStillSending() {
  base::Json found = base::Json::array();
  for (const char* entity : kSendingMessageEntities) {
    db::FetchRequest request;
    request.entity = entity;
    request.predicate = db::Predicate::equals("status", "2");
    request.sort = {{"receiveTime", true}};
    for (const db::RecordPtr& record : store::findAll(request)) {
      found.push_back({{"messageuuid", record->text("messageuuid")},
                       {"msgType", record->text("msgType")},
                       {"status", "2"}});
    }
  }
  return found;
}

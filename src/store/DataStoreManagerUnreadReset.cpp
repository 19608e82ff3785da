// The unread reset of the fixed conversation rows the messages tab opens, and the look-up of a
// stored group chat line by serial number.

#include <string>

#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

struct FixedRow {
  const char* attribute;
  const char* value;
};

// The row of each type, 1 to 9; type 8 is reset by its exact sender.
constexpr FixedRow kFixedRows[] = {
    {"sender", "1"},                       // 1 character news
    {"sender", "12345"},                   // 2 friend recommendations
    {"sender", "1234"},                    // 3 follows
    {"sender", "sys00000011"},             // 4 daily news
    {"sender", "1234567tqxxxxxxxx"},       // 5 greetings
    {"msgType", "groupApplicationState"},  // 6 group applications
    {"msgType", "teamHelper"},             // 7 team assistant
    {"sender", "sys00000200"},             // 8 subscribed channels
    {"msgType", "ravezivodAboutMe"},       // 9 channel notices about the user
};

}  // namespace

void DataStoreManager::cleanUnReadCountWithType(int64_t type) {
  if (type < 1 || type > 9) return;
  const FixedRow& fixed = kFixedRows[type - 1];
  if (type == 8) {
    clearUnReadMsg(fixed.value);
    return;
  }
  store::saveNow([&](db::Context& context) {
    if (auto row = context.findFirst("DSThumbMsgs", store::same(fixed.attribute, fixed.value)))
      row->set("unRead", "0");
  });
}

bool DataStoreManager::groupchatMsgIsExist(int64_t serialnumber) {
  return store::count("DSGroupMsgs", db::Predicate::equals("serialnumber", serialnumber) &&
                                         db::Predicate::equals("msgType", "groupchat")) > 0;
}

/*
 * Answers from the cached list, or repairs a sender's row after a fetch: the server's answer goes
 * through the same membership test, and its result is written to the row and then posted.
 */
#include "chat/dispatch/SayHelloList.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "net/CacheIDataManagere.h"
#include "store/DataStoreManager.h"

namespace {

constexpr const char* kSayHelloKey = "sayHello_tq_info_id";

}  // namespace

std::optional<base::Json> SayHelloList::cached() {
  return base::UserDefaults::standard().objectForKey(kSayHelloKey);
}

bool SayHelloList::holds(const base::Json& list, const std::string& userId) {
  if (!list.is_array()) return false;
  for (const auto& entry : list) {
    // Entries are turned into text first, so a numeric 42 matches the user id "42".
    if (GameCommon::getNewStringWithId(entry) == userId) return true;
  }
  return false;
}

void SayHelloList::fetchAndCorrect(const std::string& sender) {
  CacheIDataManagere::singleton().getSayHiUserId([sender](const base::Json& answer) {
    // An answer that is not a list holds nobody and so gives "2".
    uploadSayHiTypeState(sender, holds(answer, sender) ? "1" : "2");
  });
}

void SayHelloList::uploadSayHiTypeState(const std::string& sender, const std::string& sayHiType) {
  DataStoreManager::uploadMessageSayHiType(sender, sayHiType, [](bool, std::string) {
    base::NotificationCenter::defaultCenter().post("uploadSayHiType");
  });
}

#include "store/CacheIDataManagere.h"

#include "base/UserDefaults.h"
#include "db/Context.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

constexpr const char* kSayHelloKey = "sayHello_tq_info_id";

// Failed refreshes keep what was stored.
void ignoreFailure(const io::HttpOperationRef&, const base::Json&) {}

}  // namespace

CacheIDataManagere& CacheIDataManagere::singleton() {
  static CacheIDataManagere instance;
  return instance;
}

// ---- Say-hello list ----

void CacheIDataManagere::getSayHiUserId(SayHiBlock block) {
  RequestForResultManager::singleton().requestResult(
      base::Json{{"touserid", ""}}, RequestCode::kSaidHelloUsers,
      [block = std::move(block)](const io::HttpOperationRef&, const base::Json& answer) {
        if (block) block(answer);
        if (answer.is_array()) CacheIDataManagere::singleton().cacheSayhelloList(answer);
      },
      ignoreFailure);
}

void CacheIDataManagere::getSayHiUserId() { getSayHiUserId(nullptr); }

void CacheIDataManagere::cacheSayhelloList(const base::Json& list) {
  base::UserDefaults& defaults = base::UserDefaults::standard();
  defaults.setObject(kSayHelloKey, list.is_null() ? base::Json("") : list);
  defaults.synchronize();
}

// ---- Black list ----

void CacheIDataManagere::getBlackListFromNet() {
  RequestForResultManager::singleton().requestResult(
      base::Json(nullptr), RequestCode::kStore228,
      [](const io::HttpOperationRef&, const base::Json& answer) {
        // An empty answer is no reason to unblock anybody.
        if (answer.is_array() && !answer.empty())
          CacheIDataManagere::singleton().saveBlackList(answer);
      },
      ignoreFailure);
}

void CacheIDataManagere::saveBlackList(const base::Json& list) {
  if (!list.is_array()) return;
  // Deleting first and storing entry by entry would leave moments in which a
  // blocked sender's message is taken; the whole replacement is one save
  // instead. The fields are those of a server entry stored with
  // DataStoreManager::SaveBlackListWithDic.
  store::saveLater([list](db::Context& context) {
    context.deleteAll("DSBlackList", db::Predicate::all());
    for (const auto& user : list) {
      const std::string userId = store::trimmed(user, "blackUserid");
      auto entry = store::findOrCreate(context, "DSBlackList", store::same("userid", userId));
      entry->set("userid", userId);
      entry->set("nickname", store::trimmed(user, "nickname"));
      entry->set("headimg", store::trimmed(user, "img"));
      entry->set("time", store::trimmed(user, "createDate"));
      entry->set("type", "2");
    }
  });
}

// ---- Group activity ----

void CacheIDataManagere::getGroupActive() {
  RequestForResultManager::singleton().requestResult(
      base::Json(nullptr), RequestCode::kStore347,
      [](const io::HttpOperationRef&, const base::Json& answer) {
        CacheIDataManagere::singleton().saveGroupActive(answer);
      },
      ignoreFailure);
}

void CacheIDataManagere::saveGroupActive(const base::Json& list) {
  if (!list.is_array()) return;
  for (const auto& entry : list) DataStoreManager::saveGroupActive(entry, nullptr);
}

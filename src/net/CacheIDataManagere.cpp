/*
 * Fetches three lists from the server and stores them. Each getter sends its request through
 * RequestForResultManager and returns; the success handler later passes the answer to the matching
 * save method, reached through the singleton, so no handler captures this. A failure ends in
 * ignoreFailure and leaves the stored data alone.
 */
#include "net/CacheIDataManagere.h"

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
        // The block sees the answer before it is stored. An empty array is stored too, so unlike
        // the black list this list can be emptied by an answer.
        if (block) block(answer);
        if (answer.is_array()) CacheIDataManagere::singleton().cacheSayhelloList(answer);
      },
      ignoreFailure);
}

// The null block becomes an empty function, which the handler skips.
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
  // The list is not checked here; the guard against an empty answer is in getBlackListFromNet.
  DataStoreManager::replaceBlackList(list, "2");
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
  // The getter passes on any answer, so the type is checked here; a JSON object would otherwise be
  // walked value by value as if each were a group's entry.
  if (!list.is_array()) return;
  for (const auto& entry : list) DataStoreManager::saveGroupActive(entry, nullptr);
}

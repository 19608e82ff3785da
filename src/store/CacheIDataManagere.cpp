#include "store/CacheIDataManagere.h"

#include "base/UserDefaults.h"
#include "net/RequestForResultManager.h"

CacheIDataManagere& CacheIDataManagere::singleton() {
  static CacheIDataManagere instance;
  return instance;
}

void CacheIDataManagere::cacheSayhelloList(const base::Json& list) {
  base::UserDefaults& defaults = base::UserDefaults::standard();
  defaults.setObject("sayHello_tq_info_id", list.is_null() ? base::Json("") : list);
  defaults.synchronize();
}

void CacheIDataManagere::getGroupActive() {
  // The group activity records come with the store's group entities; until then the answer is
  // only fetched.
  RequestForResultManager::singleton().requestResult(
      base::Json(nullptr), "347", [](auto&&...) {}, [](auto&&...) {});
}

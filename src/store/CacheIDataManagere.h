#pragma once
// The cache-refresh service of the signed-in user's lists. For now it keeps the say-hello list
// that the first-open answer brings; the list fetches come with the store's own work.

#include "base/Json.h"

class CacheIDataManagere {
 public:
  static CacheIDataManagere& singleton();

  CacheIDataManagere(const CacheIDataManagere&) = delete;
  CacheIDataManagere& operator=(const CacheIDataManagere&) = delete;

  // Stores the list unchanged under "sayHello_tq_info_id" (a list of user ids, or "" when the
  // answer had none).
  void cacheSayhelloList(const base::Json& list);
  // Refreshes the groups' activity (request "347", no owner screen); failures are dropped.
  void getGroupActive();

 private:
  CacheIDataManagere() = default;
};

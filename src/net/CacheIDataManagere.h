#pragma once
// Refreshes the signed-in user's lists kept from the application server: the users greeted
// (request "154", user defaults), the black list ("228", the store) and group activity ("347").

#include <functional>

#include "base/Json.h"

class CacheIDataManagere {
 public:
  // Gets the answer of the say-hello request, whatever its type.
  using SayHiBlock = std::function<void(const base::Json& answer)>;

  static CacheIDataManagere& singleton();

  CacheIDataManagere(const CacheIDataManagere&) = delete;
  CacheIDataManagere& operator=(const CacheIDataManagere&) = delete;

  // Asks for the users greeted; a list answer replaces "sayHello_tq_info_id". The block, when
  // given, gets every successful answer. Failures change nothing.
  void getSayHiUserId(SayHiBlock block);
  void getSayHiUserId();
  // Stores the list unchanged under "sayHello_tq_info_id" (a list of user ids, or "" when the
  // answer had none).
  void cacheSayhelloList(const base::Json& list);

  // Asks for the black list; a non-empty list answer replaces the stored one.
  void getBlackListFromNet();
  // Replaces the stored black list (entries of either type) with the server's entries, of type
  // "2", in one save: no moment shows a blocked user as not blocked.
  void saveBlackList(const base::Json& list);

  // Refreshes the groups' activity (request "347", no owner screen); failures are dropped.
  void getGroupActive();
  // Stores each entry's figures; groups missing from the list keep theirs.
  void saveGroupActive(const base::Json& list);

 private:
  CacheIDataManagere() = default;
};

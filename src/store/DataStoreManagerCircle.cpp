// The friend-circle count records: how many new posts by friends and new notices about a user
// wait to be seen.

#include <optional>
#include <string>

#include "base/NumberText.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

std::optional<DSCircleCount> DataStoreManager::querymessageWithUserid(const std::string& userId) {
  const auto record = store::findFirst("DSCircleCount", store::same("userid", userId));
  if (!record) return std::nullopt;
  DSCircleCount count;
  count.userid = record->text("userid");
  count.friendsCount = static_cast<int32_t>(base::integerValue(record->text("friendsCount")));
  count.mineCount = static_cast<int32_t>(base::integerValue(record->text("mineCount")));
  return count;
}

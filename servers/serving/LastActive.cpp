/*
 * Answers with a time as decimal text from the first source that has one: chat presence, then
 * stored rows, then the user record's createTime.
 */
#include "serving/LastActive.h"

#include <algorithm>

#include "base/Clock.h"
#include "serving/FieldReader.h"
#include "serving/ServingStore.h"
#include "serving/StandInChatServer.h"

namespace serving {

std::string lastActiveTime(ServingStore& store, const StandInChatServer& chat, const std::string& userId,
                           const base::Json& user) {
  if (chat.isOnline(userId)) return std::to_string(base::nowMs());
  int64_t newest = 0;
  store.read([&](ServingStore::Work& work) {
    // In SQLite max() over no rows is NULL, which is no integer and leaves newest alone; 500 from
    // sessions and 700 from positions give 700.
    const auto newer = [&](const std::optional<base::Json>& value) {
      if (value && value->is_number_integer()) newest = std::max(newest, value->get<int64_t>());
    };
    newer(work.value("SELECT max(last_used) FROM sessions WHERE user_id = ?1", {userId}));
    // The positions are kept by the discover requests, which a server may go without.
    if (!work.text("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'discover_positions'").empty())
      newer(work.value("SELECT max(updated) FROM discover_positions WHERE userid = ?1", {userId}));
  });
  // Still 0 when neither query gave a positive time.
  return newest > 0 ? std::to_string(newest) : FieldReader::field(user, "createTime");
}

}  // namespace serving

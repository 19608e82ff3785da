// Group activity figures as the server's list gives them.

#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

// Copies a group's activity figures as text into the one GroupActive record for its groupId, so a
// later entry replaces the earlier figures.
void DataStoreManager::saveGroupActive(const base::Json& entry, Completion completion) {
  // Anything but a JSON object stores nothing and returns without calling the completion.
  if (!entry.is_object()) return;
  store::saveLater(
      [entry](db::Context& context) {
        const std::string groupId = store::text(entry, "groupId");
        auto record = store::findOrCreate(context, "GroupActive", store::same("groupId", groupId));
        for (const char* field : {"groupId", "activeL", "groupActivePeopleNum", "groupActivePoints",
                                  "groupCurrentMemberNum", "groupMaxMemberNum"})
          record->set(field, store::text(entry, field));
      },
      std::move(completion));
}

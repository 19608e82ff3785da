/*
 * Keeps groups and their members in two tables of the shared store, reading and writing through
 * callbacks that the store runs. A group's name and owner have columns of their own, while its
 * other fields travel as JSON text in the record column. Saving a group and replacing its members
 * are separate operations, and either may come first, since setMembers makes a plain group when
 * none exists. Reads tolerate a record that cannot be parsed.
 */
#include "serving/GroupBook.h"

#include <algorithm>

#include "serving/FieldReader.h"
#include "serving/ServingStore.h"

namespace serving {

GroupBook::GroupBook(ServingStore& store) : store_(store) {
  // The growing entry number preserves the order in which members were added. The unique pair of
  // group and user is what lets the "INSERT OR IGNORE" in setMembers skip a repeated member.
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS chat_groups(group_id TEXT PRIMARY KEY, name TEXT NOT NULL, "
      "owner TEXT NOT NULL, record TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS group_members(entry INTEGER PRIMARY KEY AUTOINCREMENT, "
      "group_id TEXT NOT NULL, user_id TEXT NOT NULL, UNIQUE(group_id, user_id));"
      "CREATE INDEX IF NOT EXISTS group_members_by_user ON group_members(user_id);");
}

bool GroupBook::save(const std::string& groupId, const std::string& name, const std::string& owner,
                     const base::Json& record) {
  return store_.write([&](ServingStore::Work& work) {
    // A conflict updates the existing row instead of replacing it, so its rowid stays and with it
    // the group's place in allGroups. A record that is no object is stored as an empty one.
    work.run("INSERT INTO chat_groups(group_id, name, owner, record) VALUES(?1, ?2, ?3, ?4) "
             "ON CONFLICT(group_id) DO UPDATE SET name = excluded.name, owner = excluded.owner, "
             "record = excluded.record",
             {groupId, name, owner, base::toJsonText(record.is_object() ? record
                                                                         : base::Json::object())});
    return true;
  });
}

// The level is clamped before the arithmetic, so extreme values cannot overflow: level 3 gives 50,
// level 0 gives 30 and level 99 gives 120.
int64_t GroupBook::capacityOfLevel(int64_t level) { return 20 + 10 * std::clamp<int64_t>(level, 1, 10); }

std::optional<base::Json> GroupBook::find(const std::string& groupId) {
  std::optional<base::Json> out;
  store_.read([&](ServingStore::Work& work) {
    const auto rows = work.rows("SELECT name, owner, record FROM chat_groups WHERE group_id = ?1",
                                {groupId});
    if (rows.empty()) return;
    const auto& row = rows.front();
    // Text that does not parse, or parses to something other than an object, ends up as an empty
    // object, so the group is still found by its columns.
    base::Json record = row[2].is_string()
                            ? base::parseJson(row[2].get<std::string>(), false).value_or(nullptr)
                            : nullptr;
    if (!record.is_object()) record = base::Json::object();
    // Set after parsing, so the columns win over fields of the same names inside the saved record.
    record["groupId"] = groupId;
    record["groupName"] = row[0];
    record["owner"] = row[1];
    // Only a record with a level gets a computed capacity; without one, any saved "maxMemberNum"
    // stays. Level "3" gives "50".
    if (const std::string level = FieldReader::field(record, "level"); !level.empty())
      record["maxMemberNum"] = std::to_string(capacityOfLevel(FieldReader::number(level, 1)));
    out = std::move(record);
  });
  return out;
}

bool GroupBook::setMembers(const std::string& groupId, const std::vector<std::string>& members) {
  return store_.write([&](ServingStore::Work& work) {
    // A group not yet in the book gets its id as its name and the first member as its owner, or an
    // empty owner for an empty list. An existing row is left as it is.
    work.run("INSERT OR IGNORE INTO chat_groups(group_id, name, owner, record) "
             "VALUES(?1, ?1, ?2, '{}')",
             {groupId, members.empty() ? std::string() : members.front()});
    // Old rows go first, so the new entry numbers follow the order of the given list. An empty
    // list leaves the group without members.
    work.run("DELETE FROM group_members WHERE group_id = ?1", {groupId});
    for (const std::string& member : members)
      work.run("INSERT OR IGNORE INTO group_members(group_id, user_id) VALUES(?1, ?2)",
               {groupId, member});
    return true;
  });
}

std::vector<std::string> GroupBook::members(const std::string& groupId) {
  std::vector<std::string> out;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row :
         work.rows("SELECT user_id FROM group_members WHERE group_id = ?1 ORDER BY entry",
                   {groupId}))
      if (row[0].is_string()) out.push_back(row[0].get<std::string>());
  });
  return out;
}

bool GroupBook::isMember(const std::string& groupId, const std::string& userId) {
  bool member = false;
  store_.read([&](ServingStore::Work& work) {
    member = work.value("SELECT 1 FROM group_members WHERE group_id = ?1 AND user_id = ?2",
                        {groupId, userId})
                 .has_value();
  });
  return member;
}

std::vector<std::string> GroupBook::groupsOf(const std::string& userId) {
  std::vector<std::string> out;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row :
         work.rows("SELECT m.group_id, g.record FROM group_members m LEFT JOIN chat_groups g "
                   "ON g.group_id = m.group_id WHERE m.user_id = ?1 ORDER BY m.entry",
                   {userId})) {
      if (!row[0].is_string()) continue;
      // A team's chat room is no group of the user's lists.
      if (row[1].is_string()) {
        const auto record = base::parseJson(row[1].get<std::string>());
        // Only the JSON string "1" marks a team's room. A record that cannot be parsed does not,
        // so its group stays in the list.
        if (record && record->is_object() && record->contains("team") && (*record)["team"] == "1") continue;
      }
      out.push_back(row[0].get<std::string>());
    }
  });
  return out;
}

std::vector<std::string> GroupBook::allGroups() {
  std::vector<std::string> out;
  store_.read([&](ServingStore::Work& work) {
    // The rowid order is the order of making, because save and setMembers leave an existing
    // group's row in place.
    for (const auto& row : work.rows("SELECT group_id, record FROM chat_groups ORDER BY rowid")) {
      if (!row[0].is_string()) continue;
      if (row[1].is_string()) {
        const auto record = base::parseJson(row[1].get<std::string>());
        if (record && record->is_object() && record->contains("team") && (*record)["team"] == "1") continue;
      }
      out.push_back(row[0].get<std::string>());
    }
  });
  return out;
}

}  // namespace serving

#pragma once
// Looking through the groups of the stand-ins: hot groups of a game ("257"), groups of a game by
// kind ("348": same city, same server, fans, interest), same-tier groups ("387"), groups by name
// or number ("234"), another user's groups ("671") and the activity records of the asker's
// groups ("347"). The lists page by firstResult and maxSize; every row is a group as the group
// lists show it, with its member count and activity value.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class GroupBook;
class ServingStore;

class GroupBrowseRequests {
 public:
  // The most rows one page gives, whatever the asker wants.
  static constexpr int64_t kLargestPage = 50;

  GroupBrowseRequests(ServingStore& store, AccountBook& accounts, GroupBook& groups);
  void addTo(RequestTable& table);

  // A group as the lists show it, or null for a dissolved group or a team's room.
  base::Json listRow(const std::string& groupId);
  // The activity record of one group: members who have signed in, points, members, capacity.
  base::Json activity(const std::string& groupId);

 private:
  // The rows of every listed group that `keep` accepts, in the order given by `before`.
  base::Json select(const std::function<bool(const base::Json&)>& keep,
                    const std::function<bool(const base::Json&, const base::Json&)>& before);
  static base::Json page(const base::Json& rows, const base::Json& params);

  ServingStore& store_;
  AccountBook& accounts_;
  GroupBook& groups_;
};

}  // namespace serving

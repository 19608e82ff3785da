#pragma once
// Creating groups and filling them on the application stand-in: the interest tags of a game
// ("236", with their categories' order in "sortList"), the players proposed for a new group
// ("341") or an existing one ("350") — users nobody signs in as, each with a short text and a
// status —, inviting the counted players into a group ("351", owner or administrator only) and
// creating a group ("342"): its creator owns it, up to "amount" proposed players join it, the
// next "230" lists it and the chat server relays its messages from then on. The creator needs
// level 5, and 2000 fans for a fans group.

#include <string>
#include <vector>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class GroupBook;
class GroupRequests;
class ServingStore;

class GroupCreateRequests {
 public:
  // The first id a created group may take.
  static constexpr int64_t kFirstGroupId = 600;
  static constexpr int64_t kLevelNeeded = 5;
  static constexpr int64_t kFansNeeded = 2000;

  GroupCreateRequests(ServingStore& store, AccountBook& accounts, GroupBook& groups,
                      GroupRequests& roles, base::Json seed);

  void addTo(RequestTable& table);
  // Gives the demo creator of the seed what creating groups needs, once per state folder.
  void seedOnce();

 private:
  base::Json candidates(const std::string& kind, const std::string& groupId,
                        const std::string& userId);
  base::Json invite(const AppRequest& request, const std::string& userId);
  base::Json create(const AppRequest& request, const std::string& userId);
  // Up to `amount` users nobody signs in as, not yet in the group, become its members.
  void addCandidates(const std::string& groupId, int64_t amount, const std::string& userId);
  // Users nobody signs in as, by user id, without the asker.
  std::vector<std::string> quietUsers(const std::string& userId);
  // The tags of the seed with these ids, as {tagId, tagName}.
  base::Json tagsOf(const std::string& tagIds);

  ServingStore& store_;
  AccountBook& accounts_;
  GroupBook& groups_;
  GroupRequests& roles_;
  base::Json seed_;
};

}  // namespace serving

#pragma once
// The groups of the stand-ins, in the stand-ins' store (tables "chat_groups" and
// "group_members"): a group's name, owner and record, and its members in the order they joined.
// The chat server fans a member's group message out to the other members.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

namespace serving {

class ServingStore;

class GroupBook {
 public:
  explicit GroupBook(ServingStore& store);

  // Makes the group or replaces its name, owner and record; its members stay.
  bool save(const std::string& groupId, const std::string& name, const std::string& owner,
            const base::Json& record = base::Json::object());
  // The group's record with "groupId", "groupName" and "owner" filled in, or nothing. A group
  // with a level holds what its level holds ("maxMemberNum"), whatever was saved.
  std::optional<base::Json> find(const std::string& groupId);
  // Replaces the group's members (making the group when it does not exist).
  bool setMembers(const std::string& groupId, const std::vector<std::string>& members);
  std::vector<std::string> members(const std::string& groupId);
  bool isMember(const std::string& groupId, const std::string& userId);
  // The groups the user is in, oldest joined first; not the teams' chat rooms.
  std::vector<std::string> groupsOf(const std::string& userId);
  // Every group of the book in the order they were made, teams' chat rooms left out.
  std::vector<std::string> allGroups();

  // How many members a group of the level holds, as the group level page's table has it: 30 at
  // level 1 and ten more each level up to 120 at level 10 (a level out of range counts as the
  // nearest of the two).
  static int64_t capacityOfLevel(int64_t level);

 private:
  ServingStore& store_;
};

}  // namespace serving

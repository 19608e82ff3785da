#pragma once
// Creating teams on the application stand-in: the team types of a game ("277", games "1" and
// "2"), the filters ("280") and regions ("281") a team of such a game may name, the team sizes of
// a type ("298", its "maxVols": from 2 up to the type's largest team), a new team led by the asker with one of his characters ("265": it joins the team book
// and its chat room the chat server's groups, and is listed by "264" and answered by "266"), and
// posting an existing team to groups of the asker ("287").

#include <functional>
#include <string>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class GroupBook;
class TeamRequests;

class TeamCreateRequests {
 public:
  TeamCreateRequests(AccountBook& accounts, GroupBook& groups, TeamRequests& teams);

  void addTo(RequestTable& table);
  // Told of each team made through "265": its game, room, category and leader.
  using Created = std::function<void(const std::string& gameId, const std::string& roomId,
                                     const std::string& typeId, const std::string& leader)>;
  void onCreated(Created created) { created_ = std::move(created); }

  // The team types of a game, without the "全部" entry the app puts first; empty for a game
  // without teams.
  static base::Json teamTypes(const std::string& gameId);
  // The option lists of a game with teams, in the form of the team types; empty for another game.
  static base::Json teamFilters(const std::string& gameId);
  static base::Json teamLocations(const std::string& gameId);
  // The sizes a team of the type may have, as texts; empty for an unknown type.
  static base::Json teamSizes(const std::string& gameId, const std::string& typeId);

 private:
  base::Json createTeam(const AppRequest& request, const std::string& userId);
  base::Json postToGroups(const AppRequest& request, const std::string& userId);

  AccountBook& accounts_;
  GroupBook& groups_;
  TeamRequests& teams_;
  Created created_;
};

}  // namespace serving

#pragma once
// The teams of the application stand-in, in the stand-ins' store (tables "teams" and
// "team_members"): the team list of a game ("264"), one team with its members ("266"), leaving
// ("269"), dissolving ("270") and going online again ("274"). Each team's chat is a group of the
// chat server with the team's members, kept in step by every request; the members who stay hear
// of a departure or a dissolved team from the chat server. Demo teams of games "1" and "2" are
// made once per state folder.

#include <string>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class GroupBook;
class ServingStore;
class StandInChatServer;

class TeamRequests {
 public:
  TeamRequests(ServingStore& store, AccountBook& accounts, GroupBook& groups,
               StandInChatServer& chat);

  void addTo(RequestTable& table);
  // The demo teams, unless the store has them already.
  void seedOnce();

  // Makes a team led by the user's character; its chat group gets the same members. The room id.
  std::string createTeam(const std::string& gameId, const std::string& leader,
                         const std::string& characterId, const std::string& description,
                         const base::Json& type, int64_t maxVol, int64_t createDateMs);
  // Adds the user (with his character) to the team and its chat group.
  bool addMember(const std::string& gameId, const std::string& roomId, const std::string& userId,
                 const std::string& characterId);

 private:
  base::Json teamList(const AppRequest& request, const std::string& userId);
  base::Json teamInfo(const AppRequest& request, const std::string& userId);
  base::Json quitTeam(const AppRequest& request, const std::string& userId);
  base::Json dissolveTeam(const AppRequest& request, const std::string& userId);
  base::Json goOnline(const AppRequest& request, const std::string& userId);

  // The team's row as the lists show it to the asker; null when there is no such team.
  base::Json teamRow(const std::string& gameId, const std::string& roomId, const std::string& asker);
  base::Json memberOf(const std::string& gameId, const std::string& roomId, const std::string& userId);
  base::Json characterCard(const std::string& userId, const std::string& characterId);
  void syncGroup(const std::string& gameId, const std::string& roomId);
  // Tells each of the users a chat message of the server: msgType, payload and line.
  void tell(const std::vector<std::string>& users, const std::string& msgType,
            const base::Json& payload, const std::string& line);

  ServingStore& store_;
  AccountBook& accounts_;
  GroupBook& groups_;
  StandInChatServer& chat_;
};

}  // namespace serving

#pragma once
// The teams of the application stand-in, in the stand-ins' store (tables "teams",
// "team_members", "team_applications" and "team_claims"): the team list of a game ("264"), one
// team with its members, pending applications, reserved places and the asker's role ("266"),
// joining ("267"), removing a member or a reserved place ("268"), refusing or withdrawing an
// application ("273"), agreeing to one ("288"), leaving ("269"), dissolving ("270"), a new
// description or going online again ("274") and the labels of a team type ("279"). Each team's
// chat is a group of the chat server with the team's members, kept in step by every request;
// the members hear of joins, removals, departures and a dissolved team from the chat server.
// Demo teams of games "1" and "2" are made once per state folder, and a reserved place in one.
// A team made or put online again through the requests is online for a while; then its captain
// gets the server's tip that the time is over.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class GroupBook;
class ServingStore;
class StandInChatServer;
class TeamOnlineTips;

class TeamRequests {
 public:
  TeamRequests(ServingStore& store, AccountBook& accounts, GroupBook& groups,
               StandInChatServer& chat, std::chrono::steady_clock::duration onlineTime);
  ~TeamRequests();

  void addTo(RequestTable& table);
  // Ends the tips of teams' online time: none is told after this returns, and a team made or put
  // online later gets none. The servers call it before the chat server the tips go through goes.
  void stopTips();
  // The demo teams, unless the store has them already.
  void seedOnce();

  // Makes a team led by the user's character; its chat group gets the same members. The room id.
  std::string createTeam(const std::string& gameId, const std::string& leader,
                         const std::string& characterId, const std::string& description,
                         const base::Json& type, int64_t maxVol, int64_t createDateMs);
  // Adds the user (with his character) to the team and its chat group.
  bool addMember(const std::string& gameId, const std::string& roomId, const std::string& userId,
                 const std::string& characterId);
  // Records the user's pending application to the team with his character, and tells the
  // captain of it.
  bool apply(const std::string& gameId, const std::string& roomId, const std::string& userId,
             const std::string& characterId);
  // From now on a join asks the captain: "267" records an application and tells him of it, and
  // only his "288" takes the applicant in.
  bool askApproval(const std::string& gameId, const std::string& roomId);
  // Reserves a place of the team for the user's character (a member id of its own).
  bool claimPlace(const std::string& gameId, const std::string& roomId, const std::string& userId,
                  const std::string& characterId);
  // The team as the asker sees it, with his "myMemberId" when he is a member; null when there
  // is no such team.
  base::Json teamOf(const std::string& gameId, const std::string& roomId, const std::string& asker);
  // The groups of a comma-separated list of ids that the user is a member of, in the list's order.
  std::vector<std::string> groupsOfMember(const std::string& groupIds, const std::string& userId);
  // A team's card from the sender into the group's chat of each of its other members.
  void cardToOthersInGroup(const std::string& groupId, const std::string& sender, const std::string& msgType,
                           const std::string& body, const base::Json& payload);
  // The team made in a group's chat is posted into that group (a list of ids, comma-separated):
  // every other member of each group the captain is in gets its invitation card there.
  void inviteInGroups(const std::string& gameId, const std::string& roomId, const std::string& captain,
                      const std::string& groupIds);
  // A member posts his existing team into groups he is in: every other member of each group gets
  // the team's invitation card ("teamInviteInGroup") in that group's chat, as the poster's own
  // chat shows it.
  void postInGroups(const std::string& gameId, const std::string& roomId, const std::string& poster,
                    const std::string& groupIds);
  // The team the captain leads is online from now on: its time runs anew.
  void wentOnline(const std::string& captain, const std::string& gameId, const std::string& roomId);

 private:
  base::Json teamList(const AppRequest& request, const std::string& userId);
  base::Json teamInfo(const AppRequest& request, const std::string& userId);
  base::Json quitTeam(const AppRequest& request, const std::string& userId);
  base::Json dissolveTeam(const AppRequest& request, const std::string& userId);
  base::Json goOnline(const AppRequest& request, const std::string& userId);
  base::Json joinTeam(const AppRequest& request, const std::string& userId);
  base::Json removeMember(const AppRequest& request, const std::string& userId);
  base::Json refuseApplication(const AppRequest& request, const std::string& userId);
  base::Json agreeApplication(const AppRequest& request, const std::string& userId);
  base::Json teamLabels(const AppRequest& request, const std::string& userId);

  // The team's row as the lists show it to the asker; null when there is no such team.
  base::Json teamRow(const std::string& gameId, const std::string& roomId, const std::string& asker);
  base::Json memberOf(const std::string& gameId, const std::string& roomId, const std::string& userId);
  base::Json characterCard(const std::string& userId, const std::string& characterId);
  // The user's stored character with the figures its rows show; an empty object when unknown.
  base::Json characterWithFigures(const std::string& userId, const std::string& characterId);
  void syncGroup(const std::string& gameId, const std::string& roomId);
  // The pending applications of the team, oldest first, as the team page lists them.
  base::Json applications(const std::string& gameId, const std::string& roomId);
  // The reserved places of the team, oldest first.
  base::Json claims(const std::string& gameId, const std::string& roomId);
  // The demo reserved place, once per state folder.
  void seedClaimsOnce();
  // The demo application to the first demo user's team, once per state folder.
  void seedApplicationsOnce();
  // The demo teams' first talk, once per state folder: what a member said in his team's chat.
  void seedTalkOnce();
  // The demo team whose captain takes joiners in himself, once per state folder.
  void seedApprovalOnce();
  bool needsApproval(const std::string& gameId, const std::string& roomId);
  // The captain's notice of an application ("requestJoinTeam"): the applicant and his character.
  void tellCaptainOfApplication(const std::string& captain, const std::string& groupId,
                                const std::string& gameId, const std::string& roomId,
                                const std::string& userId, const std::string& characterId);
  // The card of the character a member joined with, in the team's chat of every other member
  // (a "passRequest" card, sent as from the new member).
  std::string relationship(const std::string& receiver, const std::string& sender);
  void introduceMember(const std::string& gameId, const std::string& roomId, const std::string& userId,
                       const std::string& characterId);
  // Tells the members but `except` that the member joined (or was removed, by the type).
  void tellMembers(const std::string& gameId, const std::string& roomId, const base::Json& member,
                   const std::string& type, const std::string& line, const std::string& except);
  // Tells each of the users a chat message of the server: msgType, payload and line.
  void tell(const std::vector<std::string>& users, const std::string& msgType,
            const base::Json& payload, const std::string& line);

  ServingStore& store_;
  AccountBook& accounts_;
  GroupBook& groups_;
  StandInChatServer& chat_;
  std::unique_ptr<TeamOnlineTips> tips_;
};

}  // namespace serving

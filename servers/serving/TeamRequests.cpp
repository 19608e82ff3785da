/*
 * Keeps the teams of each game, with their members, applications and reserved places, in tables of
 * the store, and answers the app's requests about them. A request that changes a team first reads
 * it through teamRow, which also gives the asker's role, and refuses him when that role does not
 * allow the change. The rows of team_members decide who is in a team; syncGroup copies them into
 * the team's chat group, so it has to run after the rows were changed. News of a change goes out
 * last, as chat messages built from what memberOf read while the member's row existed. The roles
 * are "0" for the captain and "1" for any other member, and a pending application has the state
 * "0".
 */
#include "serving/TeamRequests.h"

#include <algorithm>
#include <chrono>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/Uuid.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/CharacterRequests.h"
#include "serving/ChatWire.h"
#include "serving/FieldReader.h"
#include "serving/GroupBook.h"
#include "serving/ServingStore.h"
#include "serving/StandInChatServer.h"
#include "serving/TeamOnlineTips.h"

namespace serving {

namespace {

// Each mark is kept in the store once its piece of demo data was made. Changing one of these texts
// makes an existing state folder look unseeded, so that piece would be made a second time.
constexpr const char* kTeamsDemoMark = "demo teams";
// The four marks from here on are separate from the teams' own mark, so that a state folder which
// already has the demo teams can still receive each later addition once.
constexpr const char* kTeamClaimsDemoMark = "demo team claims";
constexpr const char* kTeamApplicationsDemoMark = "demo team applications";
constexpr const char* kTeamApprovalDemoMark = "demo team approval";
constexpr const char* kTeamTalkDemoMark = "demo team talk";
// The server's code of a team that no longer exists.
constexpr const char* kTeamGoneCode = "1000104";
// The upper bound of one page of "264", whatever maxSize the request names.
constexpr int64_t kTeamPageLimit = 100;

// The process clock, as the program reads it: a team's age is the same on both sides.
int64_t teamRequestsNowMs() { return base::nowMs(); }

// A team type in the server's form. createTeam stores its JSON text in the "type" column, teamRow
// parses it back, and the group cards take only its "value" for the bracketed word before the
// description.
base::Json teamRequestsType(const std::string& constId, const std::string& value) {
  return base::Json{{"constId", constId}, {"mask", "5"}, {"type", "1"}, {"value", value}};
}

}  // namespace

// Keeps references only, so the store, the books and the chat server must outlive this object. The
// tables are made here, before any method can query them.
TeamRequests::TeamRequests(ServingStore& store, AccountBook& accounts, GroupBook& groups,
                           StandInChatServer& chat, std::chrono::steady_clock::duration onlineTime)
    : store_(store), accounts_(accounts), groups_(groups), chat_(chat) {
  // The online time is handed over in seconds as a floating-point number: a duration of 90 minutes
  // arrives as 5400.0. The callback holds this object's pointer, so the tips must be gone before
  // the object is; stopTips ends them earlier.
  tips_ = std::make_unique<TeamOnlineTips>(
      std::chrono::duration<double>(onlineTime).count(), [this](const std::string& captain, const std::string& gameId, const std::string& roomId) {
        // This tip names no group and goes out by deliver, not by deliverInGroup as the team's
        // news does; the payload alone tells which room it is about.
        WireTexts tip;
        tip.set(msg::kMsgId, base::uuidString());
        tip.set(msg::kMsgType, "teamTopTip");
        tip.set(msg::kBody, "队伍在线时间已结束");
        tip.set(msg::kPayload, base::Json{{"roomId", roomId}, {"gameid", gameId}}.dump());
        chat_.deliver(captain, std::move(tip));
      });
  // The primary keys carry rules the methods lean on. A user has at most one member row and one
  // application per team, so INSERT OR REPLACE overwrites instead of adding. A reserved place is
  // keyed by its member id, so one user may hold several. In team_applications the state is '0'
  // while pending, '1' once agreed and '2' once refused or withdrawn. IF NOT EXISTS leaves the
  // rows of an existing state folder as they are.
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS teams ("
      " game_id TEXT NOT NULL, room_id TEXT NOT NULL, group_id TEXT NOT NULL,"
      " leader TEXT NOT NULL, leader_character TEXT NOT NULL, description TEXT NOT NULL,"
      " type TEXT NOT NULL, max_vol INTEGER NOT NULL, create_date INTEGER NOT NULL,"
      " PRIMARY KEY (game_id, room_id));"
      "CREATE TABLE IF NOT EXISTS team_members ("
      " game_id TEXT NOT NULL, room_id TEXT NOT NULL, user_id TEXT NOT NULL,"
      " character_id TEXT NOT NULL, member_id TEXT NOT NULL, role TEXT NOT NULL,"
      " joined INTEGER NOT NULL, PRIMARY KEY (game_id, room_id, user_id));"
      "CREATE TABLE IF NOT EXISTS team_applications ("
      " game_id TEXT NOT NULL, room_id TEXT NOT NULL, user_id TEXT NOT NULL,"
      " character_id TEXT NOT NULL, state TEXT NOT NULL, applied INTEGER NOT NULL,"
      " PRIMARY KEY (game_id, room_id, user_id));"
      "CREATE TABLE IF NOT EXISTS team_claims ("
      " game_id TEXT NOT NULL, room_id TEXT NOT NULL, member_id TEXT NOT NULL,"
      " user_id TEXT NOT NULL, character_id TEXT NOT NULL, claimed INTEGER NOT NULL,"
      " PRIMARY KEY (game_id, room_id, member_id));"
      // The teams whose captain answers every join himself.
      "CREATE TABLE IF NOT EXISTS team_approvals ("
      " game_id TEXT NOT NULL, room_id TEXT NOT NULL, PRIMARY KEY (game_id, room_id));");
}

// Defined here, where TeamOnlineTips is a complete type, because destroying the owned tips needs
// its full definition.
TeamRequests::~TeamRequests() = default;

// After this the pointer is null; wentOnline and dissolveTeam test it and simply leave the tips
// out, so requests may still arrive.
void TeamRequests::stopTips() { tips_.reset(); }

// Reached from goOnline when the captain brings his team back, and does nothing once the tips were
// stopped.
void TeamRequests::wentOnline(const std::string& captain, const std::string& gameId,
                              const std::string& roomId) {
  if (tips_) tips_->online(captain, gameId, roomId);
}

// Binds the request numbers to the handlers. The table keeps callables that hold this object's
// pointer, so it must not call them after the object is gone.
void TeamRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  // Turns a pointer to a handler method into the callable the table takes. The inner lambda copies
  // the pointer, since the outer parameter no longer exists when a request arrives.
  const auto handler = [this](base::Json (TeamRequests::*member)(const AppRequest&, const std::string&)) {
    return [this, member](const AppRequest& request, const std::string& userId) {
      return (this->*member)(request, userId);
    };
  };
  table.add("264", Access::Session, handler(&TeamRequests::teamList));
  table.add("266", Access::Session, handler(&TeamRequests::teamInfo));
  table.add("269", Access::Session, handler(&TeamRequests::quitTeam));
  table.add("270", Access::Session, handler(&TeamRequests::dissolveTeam));
  table.add("274", Access::Session, handler(&TeamRequests::goOnline));
  table.add("267", Access::Session, handler(&TeamRequests::joinTeam));
  table.add("268", Access::Session, handler(&TeamRequests::removeMember));
  table.add("273", Access::Session, handler(&TeamRequests::refuseApplication));
  table.add("288", Access::Session, handler(&TeamRequests::agreeApplication));
  table.add("279", Access::Session, handler(&TeamRequests::teamLabels));
}

// Writes the team and its captain's member row together, then gives the team a chat group. Returns
// the new room id, or an empty text when none was made. The type is stored as JSON text, and
// createDateMs serves both as the team's age and as the captain's joining time, which puts him
// first in the member order.
std::string TeamRequests::createTeam(const std::string& gameId, const std::string& leader,
                                     const std::string& characterId, const std::string& description,
                                     const base::Json& type, int64_t maxVol, int64_t createDateMs) {
  std::string roomId;
  std::string groupId;
  store_.write([&](ServingStore::Work& work) {
    // Room, group and member ids come from three counters of their own. The room counter is not
    // kept per game, so a room id is not given out again under another game; joinTeam uses that to
    // find a room by its id alone.
    roomId = std::to_string(work.nextCount("team room", 7001));
    groupId = std::to_string(work.nextCount("team group", 9001));
    work.run("INSERT INTO teams VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {gameId, roomId, groupId, leader, characterId, description, type.dump(), maxVol,
              createDateMs});
    // Role "0" makes this member the captain. teamRow and memberOf read the role from this row,
    // not from the team's leader column, so a team without it would have nobody able to manage it.
    work.run("INSERT INTO team_members VALUES (?, ?, ?, ?, ?, ?, ?)",
             {gameId, roomId, leader, characterId,
              std::to_string(work.nextCount("team member", 1)), "0", createDateMs});
    return true;
  });
  if (roomId.empty()) return {};
  // The group is saved under the team's description with the game and room in its extra data, and
  // the "team" entry marks it as a team's group.
  groups_.save(groupId, description, leader,
               base::Json{{"gameid", gameId}, {"roomId", roomId}, {"team", "1"}});
  // The group's members are read from team_members, so this comes after both the rows and the
  // group exist.
  syncGroup(gameId, roomId);
  return roomId;
}

// Adds the user with the ordinary role and brings the chat group up to date; false when the team
// does not exist. It checks neither the team's size nor an approval, which is the caller's part.
// For someone already in the team the row is replaced: he gets a new member id, a new joining time
// and role "1", so it must not be called for the captain.
bool TeamRequests::addMember(const std::string& gameId, const std::string& roomId,
                             const std::string& userId, const std::string& characterId) {
  const bool added = store_.write([&](ServingStore::Work& work) {
    // Checked within the same write as the insert, so no member row is made for a team that is
    // absent.
    if (work.text("SELECT room_id FROM teams WHERE game_id = ? AND room_id = ?", {gameId, roomId}).empty())
      return false;
    work.run("INSERT OR REPLACE INTO team_members VALUES (?, ?, ?, ?, ?, ?, ?)",
             {gameId, roomId, userId, characterId,
              std::to_string(work.nextCount("team member", 1)), "1", teamRequestsNowMs()});
    return true;
  });
  if (added) syncGroup(gameId, roomId);
  return added;
}

// Files a pending application and tells the captain of it. Applying again replaces the earlier
// row, so one that was refused (state '2') becomes pending ('0') again with the present time.
// False when there is no such team.
bool TeamRequests::apply(const std::string& gameId, const std::string& roomId,
                         const std::string& userId, const std::string& characterId) {
  std::string groupId;
  std::string captain;
  const bool applied = store_.write([&](ServingStore::Work& work) {
    // The key allows one row at most; the loop only spares a separate test for none, which leaves
    // the captain empty.
    for (const auto& row : work.rows("SELECT group_id, leader FROM teams WHERE game_id = ? AND room_id = ?",
                                     {gameId, roomId})) {
      groupId = FieldReader::text(row[0]);
      captain = FieldReader::text(row[1]);
    }
    if (captain.empty()) return false;
    work.run("INSERT OR REPLACE INTO team_applications VALUES (?, ?, ?, ?, ?, ?)",
             {gameId, roomId, userId, characterId, "0", teamRequestsNowMs()});
    return true;
  });
  // The captain hears of it only after the application was stored, so that the row is there when
  // he answers with "288" or "273".
  if (applied) tellCaptainOfApplication(captain, groupId, gameId, roomId, userId, characterId);
  return applied;
}

// Sends the captain one "requestJoinTeam" message that carries all his program needs to show the
// applicant: who he is and his character from characterCard, the two figures from
// characterWithFigures, and the team's group, room and game.
void TeamRequests::tellCaptainOfApplication(const std::string& captain, const std::string& groupId,
                                            const std::string& gameId, const std::string& roomId,
                                            const std::string& userId, const std::string& characterId) {
  const base::Json card = characterCard(userId, characterId);
  // The character's two figures, as the rows of its owner's characters show them.
  const base::Json figures = characterWithFigures(userId, characterId);
  // The figures object is empty when the user or the character is not found. The null default
  // keeps value() from failing then.
  const std::string value1 = FieldReader::text(figures.value("value1", base::Json()));
  const std::string value2 = FieldReader::text(figures.value("value2", base::Json()));
  const std::string nickname = card.value("nickname", "");
  const base::Json payload{{"groupId", groupId},
                           {"userid", userId},
                           {"nickname", nickname},
                           {"gender", card.value("gender", "")},
                           {"img", card.value("img", "")},
                           {"characterId", characterId},
                           {"characterName", card.value("name", "")},
                           {"realm", card.value("realm", "")},
                           {"value1", value1},
                           {"value2", value2},
                           {"roomId", roomId},
                           {"gameid", gameId}};
  WireTexts message;
  std::string id = base::uuidString();
  // The dashes are taken out of this id: one in the usual form of 36 characters, four of them
  // dashes, leaves 32. The other messages here keep theirs.
  std::erase(id, '-');
  message.set(msg::kMsgId, id);
  message.set(msg::kMsgType, "requestJoinTeam");
  message.set(msg::kBody, nickname + "申请加入队伍");
  message.set(msg::kPayload, payload.dump());
  // The captain's program files it under the team's chat, as a line among its messages.
  if (!chat_.deliverInGroup(captain, groupId, std::move(message)))
    base::log::error("app server: an application to team " + roomId + " could not be kept for its captain");
}

// Who the sender is to the receiver, as the teammate card's badge tells it: "4" when they share
// a group (teams' chat rooms left out), else nothing ("nearby").
std::string TeamRequests::relationship(const std::string& receiver, const std::string& sender) {
  // One shared group is enough. With the receiver in groups A and B and the sender in B and C, the
  // search stops at B and gives "4"; with no group in common it falls through to the empty answer.
  const std::vector<std::string> theirs = groups_.groupsOf(sender);
  for (const auto& group : groups_.groupsOf(receiver))
    if (std::find(theirs.begin(), theirs.end(), group) != theirs.end()) return "4";
  return "";
}

// Posts the newcomer's character card into the team's chat, once for each other member. It belongs
// after addMember and after the news of the join, since the card refers to someone the others
// already count as a member.
void TeamRequests::introduceMember(const std::string& gameId, const std::string& roomId,
                                   const std::string& userId, const std::string& characterId) {
  std::string groupId;
  std::vector<std::string> others;
  // Collects the receivers in joining order, without the newcomer himself.
  store_.read([&](ServingStore::Work& work) {
    groupId = work.text("SELECT group_id FROM teams WHERE game_id = ? AND room_id = ?", {gameId, roomId});
    for (const auto& row : work.rows("SELECT user_id FROM team_members WHERE game_id = ? AND room_id = ? "
                                     "ORDER BY joined, rowid",
                                     {gameId, roomId}))
      if (FieldReader::text(row[0]) != userId) others.push_back(FieldReader::text(row[0]));
  });
  // No group id means no such team, so nobody is told.
  if (groupId.empty()) return;
  const base::Json card = characterCard(userId, characterId);
  // The card shows the character's own picture (the user's head when it has none) and the
  // user's signature as its free text.
  std::string signature;
  // The user's head from the card is the starting value, and only a character picture that is not
  // empty replaces it below.
  std::string picture = card.value("img", "");
  if (const auto account = accounts_.findByUserId(userId)) {
    signature = FieldReader::text(account->user.value("signature", base::Json()));
    for (const auto& character : account->characters) {
      if (FieldReader::text(character.value("id", base::Json())) != characterId) continue;
      const std::string own = FieldReader::text(character.value("img", base::Json()));
      if (!own.empty()) picture = own;
    }
  }
  const std::string name = card.value("name", "");
  const std::string nickname = card.value("nickname", "");
  // One text of the group's, after what was said in it: every member's copy has its id and serial.
  int64_t serial = 0;
  // The call gives the serial back through its second argument, so it has to run before the
  // messages below read it, and only once: a call within the loop would give each member a
  // different text.
  const std::string textId = chat_.nextGroupTextId(groupId, serial);
  // The payload is built for each receiver because "relationship" compares his groups with the
  // newcomer's; the other entries are the same for all of them.
  for (const auto& member : others) {
    // A line of the team's room, marked as the members' own lines there are.
    const base::Json payload{{"type", "passRequest"},
                             {"team", "teamchat"},
                             {"groupId", groupId},
                             {"roomId", roomId},
                             {"gameid", gameId},
                             {"userid", userId},
                             {"characterId", characterId},
                             {"characterName", name},
                             {"img", picture},
                             {"nickName", nickname},
                             {"gender", card.value("gender", "")},
                             {"desc", card.value("realm", "") + " " + card.value("memberInfo", "")},
                             {"description", signature},
                             {"medals", card.value("medals", "")},
                             {"relationship", relationship(member, userId)}};
    WireTexts message;
    message.set(msg::kMsgId, textId);
    // The newcomer is named as the sender, so the card appears as his own line and not as one of
    // the server's.
    message.set(msg::kFrom, userId + "@" + chat_.domain());
    message.set(msg::kMsgType, "groupchat");
    message.set(msg::kGroupId, groupId);
    message.set(msg::kSerialNum, std::to_string(serial));
    // The body is itself JSON text, with the speaker's nickname beside the words, while the card's
    // data travels in the payload.
    message.set(msg::kBody, base::toJsonText(base::Json{{"userNickName", nickname}, {"content", "队友名片：" + name}}));
    message.set(msg::kPayload, payload.dump());
    chat_.deliverInGroup(member, groupId, std::move(message));
  }
}

// Splits a comma-separated list and keeps the groups the user belongs to, so that he can post only
// where he is a member. Empty entries are skipped, blanks are not trimmed, and an id listed twice
// is returned twice.
std::vector<std::string> TeamRequests::groupsOfMember(const std::string& groupIds,
                                                      const std::string& userId) {
  std::vector<std::string> found;
  size_t start = 0;
  // For "12,,34" (length 6) the starts are 0, 3, 4 and then 7: they give "12", an empty piece and
  // "34", and 7 ends the loop. An empty list makes one pass with an empty piece.
  while (start <= groupIds.size()) {
    // find gives npos when no comma follows; min turns that into the end of the text, so the last
    // piece is cut and the next start lies beyond the end.
    const size_t comma = std::min(groupIds.find(',', start), groupIds.size());
    std::string groupId = groupIds.substr(start, comma - start);
    start = comma + 1;
    if (!groupId.empty() && groups_.isMember(groupId, userId)) found.push_back(std::move(groupId));
  }
  return found;
}

// Sends the same card to each member of the group but the sender. The payload is the same for all
// of them and is turned into text once, while every copy has a message id of its own.
void TeamRequests::cardToOthersInGroup(const std::string& groupId, const std::string& sender,
                                       const std::string& msgType, const std::string& body,
                                       const base::Json& payload) {
  const std::string payloadText = payload.dump();
  for (const auto& member : groups_.members(groupId)) {
    if (member == sender) continue;
    WireTexts message;
    message.set(msg::kMsgId, base::uuidString());
    message.set(msg::kFrom, sender + "@" + chat_.domain());
    message.set(msg::kMsgType, msgType);
    message.set(msg::kGroupId, groupId);
    message.set(msg::kBody, body);
    message.set(msg::kPayload, payloadText);
    chat_.deliverInGroup(member, groupId, std::move(message));
  }
}

// Invites the members of the captain's other groups into his team. He is passed to teamRow as the
// asker, but his role is not looked at here. A team that does not exist is passed over silently.
void TeamRequests::inviteInGroups(const std::string& gameId, const std::string& roomId,
                                  const std::string& captain, const std::string& groupIds) {
  const base::Json team = teamRow(gameId, roomId, captain);
  if (team.is_null()) return;
  // teamRow fills "type", "description" and "createTeamUser" for each team it returns, so they can
  // be read directly. What lies inside them may be absent, for instance the realm of a character
  // that was not found, and is therefore read with a default.
  const std::string type = FieldReader::text(team["type"].value("value", base::Json()));
  const std::string description = FieldReader::text(team["description"]);
  const std::string realm = FieldReader::text(team["createTeamUser"].value("realm", base::Json()));
  const std::string nickname = FieldReader::text(team["createTeamUser"].value("nickname", base::Json()));
  for (const std::string& groupId : groupsOfMember(groupIds, captain)) {
    const base::Json payload{{"type", "newTeamInviteInGroup"}, {"groupId", groupId},
                             {"roomId", roomId},                {"gameid", gameId},
                             {"userid", captain},               {"realm", realm},
                             {"teamType", type},                {"msg", nickname + "邀请你加入组队：" + description}};
    // The body is what the chat shows as text: the type "排位" and the description "周末排位来人，上分为主"
    // give "[排位] 周末排位来人，上分为主".
    cardToOthersInGroup(groupId, captain, "newTeamInviteInGroup", "[" + type + "] " + description, payload);
  }
}

// The counterpart of inviteInGroups for any poster: the text names the team's creator, not the one
// who posts it. Only groups the poster belongs to receive the card.
void TeamRequests::postInGroups(const std::string& gameId, const std::string& roomId,
                                const std::string& poster, const std::string& groupIds) {
  const base::Json team = teamRow(gameId, roomId, poster);
  if (team.is_null()) return;
  const std::string type = FieldReader::text(team["type"].value("value", base::Json()));
  const std::string body = "[" + type + "] " + FieldReader::text(team["description"]);
  const std::string creator = FieldReader::text(team["createTeamUser"].value("nickname", base::Json()));
  for (const std::string& groupId : groupsOfMember(groupIds, poster)) {
    // Two groups appear in this payload: "targetGroupId" is the team's own chat group, "groupId"
    // the group the card is posted in. Mixing them up would point the reader at the wrong chat.
    const base::Json payload{{"targetGroupId", FieldReader::text(team["groupId"])},
                             {"description", creator + "创建了组队，快来加入吧!"},
                             {"img", FieldReader::text(team["img"])},
                             {"roomId", roomId},
                             {"type", "teamInviteInGroup"},
                             {"msg", body},
                             {"gameid", gameId},
                             {"groupId", groupId}};
    cardToOthersInGroup(groupId, poster, "teamInviteInGroup", body, payload);
  }
}

// Makes the team one whose captain answers each join. A second call changes nothing and also
// returns true; false means that there is no such team.
bool TeamRequests::askApproval(const std::string& gameId, const std::string& roomId) {
  return store_.write([&](ServingStore::Work& work) {
    if (work.text("SELECT room_id FROM teams WHERE game_id = ? AND room_id = ?", {gameId, roomId}).empty())
      return false;
    work.run("INSERT OR IGNORE INTO team_approvals VALUES (?, ?)", {gameId, roomId});
    return true;
  });
}

// The row's presence is the whole setting: a team without one takes its members in at once.
bool TeamRequests::needsApproval(const std::string& gameId, const std::string& roomId) {
  bool asked = false;
  store_.read([&](ServingStore::Work& work) {
    asked = !work.text("SELECT room_id FROM team_approvals WHERE game_id = ? AND room_id = ?", {gameId, roomId})
                 .empty();
  });
  return asked;
}

// Reserves a place for a user without making him a member: he is not counted in memberCount, gets
// no team chat and still has to join. False when the team does not exist.
bool TeamRequests::claimPlace(const std::string& gameId, const std::string& roomId,
                              const std::string& userId, const std::string& characterId) {
  return store_.write([&](ServingStore::Work& work) {
    if (work.text("SELECT room_id FROM teams WHERE game_id = ? AND room_id = ?", {gameId, roomId}).empty())
      return false;
    // The member id comes from the same counter as those of real members, so one id never stands
    // for both. removeMember depends on that when it looks among the members first and the
    // reserved places after.
    work.run("INSERT INTO team_claims VALUES (?, ?, ?, ?, ?, ?)",
             {gameId, roomId, std::to_string(work.nextCount("team member", 1)), userId, characterId,
              teamRequestsNowMs()});
    return true;
  });
}

// Makes the demo data, each piece once per state folder. The four steps run first for a folder
// that has the demo teams but not yet these additions; in a new folder they find no team, leave
// their marks unset and run again at the end.
void TeamRequests::seedOnce() {
  seedTalkOnce();
  seedClaimsOnce();
  seedApplicationsOnce();
  seedApprovalOnce();
  // Taking the mark succeeds once; afterwards the teams are not made again, even if their captains
  // have dissolved them.
  if (!store_.takeMark(kTeamsDemoMark)) return;
  // The ages are subtracted from one reading of the clock so that their order is fixed. In game 1
  // the list, newest first, shows the teams of 10 minutes, 30 minutes and 2 hours; in game 2 those
  // of 1 minute and 1 hour.
  const int64_t now = teamRequestsNowMs();
  const base::Json ranked = teamRequestsType("3", "排位");
  const base::Json casual = teamRequestsType("4", "娱乐");
  const std::string first =
      createTeam("1", "10001", "c1001", "周末排位来人，上分为主", ranked, 5, now - 10 * 60 * 1000);
  addMember("1", first, "10005", "c1007");
  const std::string second =
      createTeam("1", "10003", "c1005", "娱乐局，来个会玩的辅助", casual, 5, now - 2 * 3600 * 1000);
  addMember("1", second, "10006", "c1009");
  const std::string third =
      createTeam("2", "10004", "c1006", "黄金局求稳，晚上九点开", ranked, 5, now - 60 * 1000);
  addMember("2", third, "10002", "c1002");
  createTeam("2", "10005", "c1008", "凌晨开黑，五排缺两个", ranked, 5, now - 3600 * 1000);
  // A ranked team of game 1 that neither demo user is in, as each one's ranked preference asks.
  createTeam("1", "100007", "c1010", "今晚冲分，缺一个稳定的坦克", ranked, 5, now - 30 * 60 * 1000);
  // Now that the teams exist, the steps that found nothing above can do their work. Those that
  // were done already return at their marks.
  seedTalkOnce();
  seedClaimsOnce();
  seedApplicationsOnce();
  seedApprovalOnce();
  base::log::info("stand-in store: the demo teams were made");
}

// Puts one spoken line into the chat rooms of two demo teams. The rooms are looked up in one write
// and the lines kept after it.
void TeamRequests::seedTalkOnce() {
  struct Line {
    const char* gameId;
    const char* captain;
    const char* sender;
    const char* text;
  };
  // Each room's members other than the one who spoke find his words in it.
  static const Line lines[] = {
      {"1", "10003", "10006", "我玩辅助，想找个会带的射手"},
      {"2", "10004", "10004", "九点准时开，到点我拉你们进房间"},
  };
  // What the lookup found for one line. The pointer stays valid after the write because the lines
  // are static.
  struct Room {
    std::string groupId;
    std::string roomId;
    const Line* line;
  };
  std::vector<Room> rooms;
  // Either both teams are found and the mark is set, or nothing is done. With one of them missing
  // the rooms are cleared, the mark stays unset and a later call tries again.
  store_.write([&](ServingStore::Work& work) {
    if (work.hasMark(kTeamTalkDemoMark)) return false;
    // The demo teams come first; a state folder made before their talk gets it now.
    for (const Line& line : lines) {
      // The room is found by the captain because room ids are counted and not known beforehand.
      const auto found = work.rows("SELECT group_id, room_id FROM teams WHERE game_id = ? AND leader = ?",
                                   {line.gameId, line.captain});
      if (found.empty() || FieldReader::text(found[0][0]).empty()) {
        rooms.clear();
        return false;
      }
      rooms.push_back({FieldReader::text(found[0][0]), FieldReader::text(found[0][1]), &line});
    }
    // The mark is set before the lines are kept, so a line that cannot be kept is logged and not
    // tried again.
    work.setMark(kTeamTalkDemoMark);
    return true;
  });
  for (const Room& room : rooms) {
    // Marked as a member's text in his team's room is: the room's game and id, and the team's kind.
    const base::Json payload{
        {"teamPosition", ""}, {"gameid", room.line->gameId}, {"roomId", room.roomId}, {"team", "teamchat"}};
    if (!chat_.keepGroupLine(room.line->sender, room.groupId, room.line->text, base::toJsonText(payload)))
      base::log::error("stand-in store: a demo line of team room " + room.groupId + " could not be kept");
  }
}

// Puts one demo team under its captain's approval. As in the two methods after it, the mark is set
// only when the team was found, so a call made too early costs nothing.
void TeamRequests::seedApprovalOnce() {
  bool taken = false;
  std::string room;
  store_.write([&](ServingStore::Work& work) {
    if (work.hasMark(kTeamApprovalDemoMark)) return false;
    // 远方来客 looks at who asks before he takes him in. A state folder made before approvals
    // gets it now.
    room = work.text("SELECT room_id FROM teams WHERE game_id = '1' AND leader = '100007'", {});
    // Leaves the mark unset, so that the second round in seedOnce can still find the team.
    if (room.empty()) return false;
    work.setMark(kTeamApprovalDemoMark);
    taken = true;
    return true;
  });
  // askApproval opens a write of its own, so it is called after the callback above has ended, with
  // the flag carrying the outcome.
  if (taken) askApproval("1", room);
}

// Reserves a place for user 10002 in the game-1 team of 10003, by the same steps as
// seedApprovalOnce.
void TeamRequests::seedClaimsOnce() {
  bool taken = false;
  std::string room;
  store_.write([&](ServingStore::Work& work) {
    if (work.hasMark(kTeamClaimsDemoMark)) return false;
    // The demo teams come first; a state folder made before reserved places gets them now.
    room = work.text("SELECT room_id FROM teams WHERE game_id = '1' AND leader = '10003'", {});
    if (room.empty()) return false;
    work.setMark(kTeamClaimsDemoMark);
    taken = true;
    return true;
  });
  if (taken) claimPlace("1", room, "10002", "c1004");
}

// Files the application of user 10002 for the game-1 team of 10001, which through apply also
// brings the captain his message.
void TeamRequests::seedApplicationsOnce() {
  bool taken = false;
  std::string room;
  store_.write([&](ServingStore::Work& work) {
    if (work.hasMark(kTeamApplicationsDemoMark)) return false;
    // 夜雨 waits for 晨风 to take him into 晨风's game-1 team: the captain has an application to
    // answer and the applicant one to withdraw. A state folder made before applications gets it now.
    room = work.text("SELECT room_id FROM teams WHERE game_id = '1' AND leader = '10001' AND room_id NOT IN "
                     "(SELECT room_id FROM team_members WHERE game_id = '1' AND user_id = '10002')",
                     {});
    // Empty in two cases: the team is not there, or the applicant is already among its members and
    // has nothing to apply for. The mark stays unset in both.
    if (room.empty()) return false;
    work.setMark(kTeamApplicationsDemoMark);
    taken = true;
    return true;
  });
  if (taken) apply("1", room, "10002", "c1004");
}

// The user's character with its figures added, or an empty object when the user or the character
// is not found. It is an object and not null so that callers can read fields with value() without
// a test.
base::Json TeamRequests::characterWithFigures(const std::string& userId, const std::string& characterId) {
  const auto account = accounts_.findByUserId(userId);
  if (!account) return base::Json::object();
  for (const auto& stored : account->characters) {
    if (FieldReader::text(stored.value("id", base::Json())) != characterId) continue;
    // Works on a copy, because addFigures changes the object it is given and the account's stored
    // character must keep its own fields.
    base::Json character = stored;
    CharacterRequests::addFigures(store_, character);
    return character;
  }
  return base::Json::object();
}

// Gathers what a user and one of his characters show to others. The ids are there in every case,
// the user's fields only for a known account, the game, name and realm only when the character is
// his. Callers therefore read those fields with a default.
base::Json TeamRequests::characterCard(const std::string& userId, const std::string& characterId) {
  // The character id stands under three keys because its readers ask for it by different names.
  base::Json card{{"userid", userId}, {"characterId", characterId}, {"id", characterId},
                  {"teamUserId", characterId}};
  const auto account = accounts_.findByUserId(userId);
  if (!account) return card;
  // "medals": the JSON text of the medal pictures the player holds, as his user record keeps it.
  for (const char* key : {"nickname", "img", "gender", "medals"})
    card[key] = FieldReader::text(account->user.value(key, base::Json()));
  for (const auto& character : account->characters) {
    if (FieldReader::text(character.value("id", base::Json())) != characterId) continue;
    card["gameid"] = FieldReader::text(character.value("gameid", base::Json()));
    card["name"] = FieldReader::text(character.value("name", base::Json()));
    // The name and, further on, the realm are each given twice, for readers of either key.
    card["characterName"] = card["name"];
    card["realm"] = FieldReader::text(character.value("realm", base::Json()));
    card["cachedRealm"] = card["realm"];
  }
  // The summary line of a member's row: the character's own, else the figure its owner's rows
  // show beside its realm (the tier of a League of Legends character); none without records,
  // rather than a tier it does not have.
  const base::Json figures = characterWithFigures(userId, characterId);
  // The character's own "memberInfo" wins, and "value1" is used only when that is empty. With
  // neither, the summary is an empty text.
  std::string summary = FieldReader::text(figures.value("memberInfo", base::Json()));
  if (summary.empty()) summary = FieldReader::text(figures.value("value1", base::Json()));
  // A filled "gameid" is the sign that the character was found. Without it the card has no
  // "memberInfo" at all.
  if (!card.value("gameid", "").empty()) card["memberInfo"] = summary;
  return card;
}

// Reads one team in the server's form, or null when it does not exist. The asker changes only
// "teamUsershipType" and "myRank"; the rest is the same for everybody. The handlers decide by
// these roles who may do what.
base::Json TeamRequests::teamRow(const std::string& gameId, const std::string& roomId,
                                 const std::string& asker) {
  std::vector<ServingStore::Row> team;
  std::vector<ServingStore::Row> members;
  store_.read([&](ServingStore::Work& work) {
    team = work.rows(
        "SELECT group_id, leader, leader_character, description, type, max_vol, create_date "
        "FROM teams WHERE game_id = ? AND room_id = ?",
        {gameId, roomId});
    // Ordered by joining time, with the row id deciding between equal times, so the captain's row
    // from createTeam leads.
    members = work.rows(
        "SELECT user_id, character_id, member_id, role FROM team_members "
        "WHERE game_id = ? AND room_id = ? ORDER BY joined, rowid",
        {gameId, roomId});
  });
  if (team.empty()) return nullptr;
  const auto& t = team.front();
  const std::string groupId = FieldReader::text(t[0]);
  const std::string leader = FieldReader::text(t[1]);
  // Stays empty for an asker who is not among the members, which is how callers recognise an
  // outsider.
  std::string role;
  base::Json userMaps = base::Json::array();
  for (const auto& m : members) {
    const std::string userId = FieldReader::text(m[0]);
    if (userId == asker) role = FieldReader::text(m[3]);
    base::Json card = characterCard(userId, FieldReader::text(m[1]));
    userMaps.push_back(base::Json{{"userid", userId},
                                  {"img", card.value("img", "")},
                                  {"gender", card.value("gender", "")},
                                  {"nickname", card.value("nickname", "")}});
  }
  base::Json creator = characterCard(leader, FieldReader::text(t[2]));
  // The team's picture is its captain's head, as its rows show it.
  const std::string picture = creator.value("img", "");
  // "id" is the captain's character and "roomName" repeats the description. "myRank" follows from
  // the role: "0" gives "9", "1" gives "2", an outsider gets "0". The counts are texts and must
  // stay so, because joinTeam and agreeApplication read them with get<std::string>(), which throws
  // on a number.
  return base::Json{{"roomId", roomId},
                    {"img", picture},
                    {"gameid", gameId},
                    {"groupId", groupId},
                    {"id", FieldReader::text(t[2])},
                    {"teamUsershipType", role},
                    {"myRank", role == "0"   ? "9"
                               : role == "1" ? "2"
                                             : "0"},
                    {"description", FieldReader::text(t[3])},
                    {"roomName", FieldReader::text(t[3])},
                    {"memberCount", std::to_string(members.size())},
                    {"maxVol", FieldReader::text(t[5])},
                    {"createDate", FieldReader::text(t[6])},
                    {"type", base::parseJson(FieldReader::text(t[4])).value_or(base::Json::object())},
                    {"userMaps", userMaps},
                    {"createTeamUser", creator}};
}

// One member in the server's form, or null when he is not in the team. The result carries the
// group, game and room too and so serves as the payload of the news about him. For a member who
// leaves it must be read before his row is deleted.
base::Json TeamRequests::memberOf(const std::string& gameId, const std::string& roomId,
                                  const std::string& userId) {
  std::vector<ServingStore::Row> rows;
  std::string groupId;
  store_.read([&](ServingStore::Work& work) {
    rows = work.rows(
        "SELECT character_id, member_id, role FROM team_members "
        "WHERE game_id = ? AND room_id = ? AND user_id = ?",
        {gameId, roomId, userId});
    groupId = work.text("SELECT group_id FROM teams WHERE game_id = ? AND room_id = ?", {gameId, roomId});
  });
  if (rows.empty()) return nullptr;
  const base::Json card = characterCard(userId, FieldReader::text(rows[0][0]));
  return base::Json{{"userid", userId},
                    {"groupId", groupId},
                    {"gameid", gameId},
                    {"roomId", roomId},
                    {"memberId", FieldReader::text(rows[0][1])},
                    {"memberTeamUserId", FieldReader::text(rows[0][0])},
                    {"teamUsershipType", FieldReader::text(rows[0][2])},
                    {"nickname", card.value("nickname", "")},
                    {"img", card.value("img", "")},
                    {"gender", card.value("gender", "")},
                    {"medals", card.value("medals", "")},
                    {"teamUser", card}};
}

// Replaces the members of the team's chat group with those of team_members. Needed after each
// change to the rows: without it a newcomer is missing from the chat, and one who left stays in
// it.
void TeamRequests::syncGroup(const std::string& gameId, const std::string& roomId) {
  std::string groupId;
  std::vector<std::string> members;
  store_.read([&](ServingStore::Work& work) {
    groupId = work.text("SELECT group_id FROM teams WHERE game_id = ? AND room_id = ?", {gameId, roomId});
    for (const auto& row : work.rows("SELECT user_id FROM team_members WHERE game_id = ? AND room_id = ? "
                                     "ORDER BY joined, rowid",
                                     {gameId, roomId}))
      members.push_back(FieldReader::text(row[0]));
  });
  // A dissolved team has no row to take the group id from, so nothing is changed then.
  // dissolveTeam empties the group itself for that reason.
  if (!groupId.empty()) groups_.setMembers(groupId, members);
}

// Sends the same news to each listed user, as a line of the team's chat. The group is taken from
// the payload, so every payload passed here must contain "groupId"; the results of memberOf do.
void TeamRequests::tell(const std::vector<std::string>& users, const std::string& msgType,
                        const base::Json& payload, const std::string& line) {
  for (const auto& user : users) {
    WireTexts message;
    message.set(msg::kMsgId, base::uuidString());
    // From the server itself (the member the news is about is in the payload): the program's
    // receipt comes back to the server, which then keeps the news no longer.
    message.set(msg::kMsgType, msgType);
    message.set(msg::kBody, line);
    message.set(msg::kPayload, payload.dump());
    // A line of the team's chat, in its place among the team's messages.
    chat_.deliverInGroup(user, FieldReader::field(payload, "groupId"), std::move(message));
  }
}

// Answers "264" with one page of a game's teams, newest first. Teams that were put back online
// rank by that time, as goOnline renews create_date.
base::Json TeamRequests::teamList(const AppRequest& request, const std::string& userId) {
  const std::string gameId = request.param("gameid");
  // A negative firstResult counts as 0 and the size is held between 0 and 100: a maxSize of 500
  // gives 100 rows, -3 gives none. In SQLite a negative LIMIT would mean no limit at all.
  const int64_t first = std::max<int64_t>(0, FieldReader::number(request.param("firstResult"), 0));
  const int64_t size = std::clamp<int64_t>(FieldReader::number(request.param("maxSize"), 20), 0, kTeamPageLimit);
  std::vector<std::string> rooms;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT room_id FROM teams WHERE game_id = ? "
                                     "ORDER BY create_date DESC, room_id DESC LIMIT ? OFFSET ?",
                                     {gameId, size, first}))
      rooms.push_back(FieldReader::text(row[0]));
  });
  base::Json list = base::Json::array();
  for (const auto& room : rooms) {
    base::Json row = teamRow(gameId, room, userId);
    // The rooms are read first and each team separately afterwards, so one dissolved in between
    // comes back as null and is left out.
    if (!row.is_null()) list.push_back(std::move(row));
  }
  return RequestTable::ok(std::move(list));
}

// Answers "266": the row of teamRow, widened by the full members, the asker's own member id, the
// pending applications and the reserved places.
base::Json TeamRequests::teamInfo(const AppRequest& request, const std::string& userId) {
  const std::string gameId = request.param("gameid");
  const std::string roomId = request.param("roomId");
  base::Json team = teamRow(gameId, roomId, userId);
  if (team.is_null()) return RequestTable::fail(kTeamGoneCode, "队伍已解散");
  base::Json memberList = base::Json::array();
  for (const auto& member : team["userMaps"]) {
    base::Json full = memberOf(gameId, roomId, member.value("userid", ""));
    // A member who left between the two reads is skipped.
    if (full.is_null()) continue;
    if (full["userid"] == userId) team["myMemberId"] = full["memberId"];
    memberList.push_back(std::move(full));
  }
  team["memberList"] = std::move(memberList);
  // Outside the team: 4 with a pending application, else 2 (who may apply); "requested" says
  // whether he applied before.
  std::string applied;
  store_.read([&](ServingStore::Work& work) {
    applied = work.text("SELECT state FROM team_applications WHERE game_id = ? AND room_id = ? AND user_id = ?",
                        {gameId, roomId, userId});
  });
  // A member keeps his role. An outsider whose application is pending ('0') gets "4"; one who was
  // refused ('2') gets "2", the same as one who never applied, and only "requested" tells the two
  // apart.
  if (team["teamUsershipType"] == "") team["teamUsershipType"] = applied == "0" ? "4" : "2";
  team["requested"] = applied.empty() ? "0" : "1";
  team["requestList"] = applications(gameId, roomId);
  team["claimedList"] = claims(gameId, roomId);
  return RequestTable::ok(std::move(team));
}

// The pending applications alone, oldest first; agreed and refused ones stay in the table but are
// not shown.
base::Json TeamRequests::applications(const std::string& gameId, const std::string& roomId) {
  std::vector<ServingStore::Row> rows;
  store_.read([&](ServingStore::Work& work) {
    rows = work.rows("SELECT user_id, character_id FROM team_applications "
                     "WHERE game_id = ? AND room_id = ? AND state = '0' ORDER BY applied, rowid",
                     {gameId, roomId});
  });
  base::Json list = base::Json::array();
  for (const auto& row : rows) {
    const base::Json card = characterCard(FieldReader::text(row[0]), FieldReader::text(row[1]));
    list.push_back(base::Json{{"userid", card["userid"]},
                              {"gameid", gameId},
                              {"roomId", roomId},
                              {"characterId", card["characterId"]},
                              {"characterName", card.value("name", "")},
                              {"realm", card.value("realm", "")},
                              {"nickname", card.value("nickname", "")},
                              {"img", card.value("img", "")},
                              {"gender", card.value("gender", "")},
                              {"medals", card.value("medals", "")},
                              {"memberInfo", card.value("memberInfo", "")}});
  }
  return list;
}

// The reserved places, oldest first, in a shape close to that of members, with the ordinary role.
// The "memberId" is what the captain sends back in "268" to give a place up.
base::Json TeamRequests::claims(const std::string& gameId, const std::string& roomId) {
  std::vector<ServingStore::Row> rows;
  store_.read([&](ServingStore::Work& work) {
    rows = work.rows("SELECT member_id, user_id, character_id FROM team_claims "
                     "WHERE game_id = ? AND room_id = ? ORDER BY claimed, rowid",
                     {gameId, roomId});
  });
  base::Json list = base::Json::array();
  for (const auto& row : rows) {
    const base::Json card = characterCard(FieldReader::text(row[1]), FieldReader::text(row[2]));
    list.push_back(base::Json{{"userid", card["userid"]},
                              {"gameid", gameId},
                              {"roomId", roomId},
                              {"memberId", FieldReader::text(row[0])},
                              {"characterId", card["characterId"]},
                              {"teamUsershipType", "1"},
                              {"nickname", card.value("nickname", "")},
                              {"img", card.value("img", "")},
                              {"gender", card.value("gender", "")},
                              {"medals", card.value("medals", "")},
                              {"teamUser", card}});
  }
  return list;
}

// Tells the members of a change to one of them, leaving out the user named by except. The
// receivers are read at the moment of the call, so after an insert the newcomer is among them, and
// after a delete the one who left is not.
void TeamRequests::tellMembers(const std::string& gameId, const std::string& roomId,
                               const base::Json& member, const std::string& type,
                               const std::string& line, const std::string& except) {
  std::vector<std::string> members;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT user_id FROM team_members WHERE game_id = ? AND room_id = ?",
                                     {gameId, roomId}))
      members.push_back(FieldReader::text(row[0]));
  });
  std::erase(members, except);
  // The type is added to a copy, as the caller may go on using the member's data.
  base::Json payload = member;
  payload["type"] = type;
  tell(members, "teamMemberChange", payload, line);
}

// Answers "267". In turn it rules out a missing team, a joiner who is already in and a full team;
// then the joiner either becomes an applicant, where the captain approves joins, or a member at
// once. On success the answer is the team as he now sees it, with his member id.
base::Json TeamRequests::joinTeam(const AppRequest& request, const std::string& userId) {
  const std::string gameId = request.param("gameid");
  const std::string roomId = request.param("roomId");
  const std::string characterId = request.param("characterId");
  const base::Json team = teamRow(gameId, roomId, userId);
  if (team.is_null()) {
    // The join names the game of the joiner's current character: a room that lives under another
    // game is a team he cannot join with it, not a dissolved one.
    bool elsewhere = false;
    store_.read([&](ServingStore::Work& work) {
      elsewhere = !work.text("SELECT game_id FROM teams WHERE room_id = ? AND game_id <> ?", {roomId, gameId}).empty();
    });
    if (elsewhere) return RequestTable::refused("请切换到该队伍所在游戏的角色后再加入");
    return RequestTable::fail(kTeamGoneCode, "队伍已解散");
  }
  if (team["teamUsershipType"] == "0" || team["teamUsershipType"] == "1")
    return RequestTable::refused("您已经在该队伍中");
  // Both texts are turned into numbers first, since compared as texts "10" would come before "5".
  // With 5 of 5 places taken the join is refused, with 4 of 5 it goes on. Reserved places are not
  // counted.
  if (FieldReader::number(team["memberCount"].get<std::string>(), 0) >=
      FieldReader::number(team["maxVol"].get<std::string>(), 0))
    return RequestTable::fail("1000124", "队伍人数已满");
  if (needsApproval(gameId, roomId)) {
    // The captain answers it; until then the joiner is an applicant, told so by the code after
    // which his program reloads the team lists and leaves the team's page.
    bool pending = false;
    store_.read([&](ServingStore::Work& work) {
      pending = !work.text("SELECT user_id FROM team_applications WHERE game_id = ? AND room_id = ? "
                           "AND user_id = ? AND state = '0'",
                           {gameId, roomId, userId})
                     .empty();
    });
    // Stops a second tap from replacing the row and sending the captain another message. An
    // application that was refused is not pending, so that user may apply again.
    if (pending) return RequestTable::refused("您已申请加入该队伍，请等待队长同意");
    // The team was there when teamRow read it, so a false here means that it was dissolved in the
    // meantime. The same holds for addMember below.
    if (!apply(gameId, roomId, userId, characterId)) return RequestTable::fail(kTeamGoneCode, "队伍已解散");
    return RequestTable::fail("1000124", "申请已发送，请等待队长同意");
  }
  if (!addMember(gameId, roomId, userId, characterId)) return RequestTable::fail(kTeamGoneCode, "队伍已解散");
  // An application left from earlier, such as a refused one, is dropped with the join; teamInfo
  // would otherwise go on showing it as "requested".
  store_.write([&](ServingStore::Work& work) {
    work.run("DELETE FROM team_applications WHERE game_id = ? AND room_id = ? AND user_id = ?",
             {gameId, roomId, userId});
    return true;
  });
  const base::Json member = memberOf(gameId, roomId, userId);
  // Every member hears of the join, the one who joined too: his team chat begins with it.
  tellMembers(gameId, roomId, member, "teamAddType", FieldReader::text(member["nickname"]) + "加入了队伍", "");
  // Read anew, because the row from the start of the method still has him as an outsider and lacks
  // him in memberCount and userMaps.
  base::Json joined = teamRow(gameId, roomId, userId);
  // The same member id goes out under both keys.
  joined["memberId"] = member["memberId"];
  joined["myMemberId"] = member["memberId"];
  return RequestTable::ok(std::move(joined));
}

// Answers "268", for the captain only. The member id may name a member or a reserved place, and
// the two are tried in that order. A member's removal changes the rows and the chat group first
// and is then told to him and to those who remain.
base::Json TeamRequests::removeMember(const AppRequest& request, const std::string& userId) {
  const std::string gameId = request.param("gameid");
  const std::string roomId = request.param("roomId");
  const std::string memberId = request.param("memberId");
  const base::Json team = teamRow(gameId, roomId, userId);
  if (team.is_null()) return RequestTable::fail(kTeamGoneCode, "队伍已解散");
  if (team["teamUsershipType"] != "0") return RequestTable::refused("只有队长可以移除队员");
  std::string removed;
  store_.read([&](ServingStore::Work& work) {
    removed = work.text("SELECT user_id FROM team_members WHERE game_id = ? AND room_id = ? AND member_id = ?",
                        {gameId, roomId, memberId});
  });
  if (removed.empty()) {
    // A reserved place is given up without telling anyone.
    int64_t dropped = 0;
    store_.write([&](ServingStore::Work& work) {
      dropped = work.run("DELETE FROM team_claims WHERE game_id = ? AND room_id = ? AND member_id = ?",
                         {gameId, roomId, memberId});
      return true;
    });
    if (dropped > 0) return RequestTable::ok("");
  }
  // An id that fits neither a member nor a reserved place ends here, and so does the captain's
  // own: he leaves a team only by dissolving it.
  if (removed.empty() || removed == userId) return RequestTable::refused("该队员已不在队伍中");
  // Must be read before the delete below, after which memberOf would return null and there would
  // be nothing to tell.
  const base::Json member = memberOf(gameId, roomId, removed);
  store_.write([&](ServingStore::Work& work) {
    work.run("DELETE FROM team_members WHERE game_id = ? AND room_id = ? AND user_id = ?",
             {gameId, roomId, removed});
    return true;
  });
  syncGroup(gameId, roomId);
  // The removed member hears of it too.
  base::Json payload = member;
  payload["type"] = "teamKickType";
  // He is told separately because tellMembers reads the rows, and his is already gone.
  tell({removed}, "teamMemberChange", payload, "您已被移出队伍");
  // Every member left hears of it, the captain too: his program counts the team by it.
  tellMembers(gameId, roomId, member, "teamKickType", FieldReader::text(member["nickname"]) + "被移出了队伍", "");
  return RequestTable::ok("");
}

// Answers "273", which serves both for the captain's refusal and for the applicant's withdrawal.
// Either way the row stays with state '2', so "requested" remains "1" for him.
base::Json TeamRequests::refuseApplication(const AppRequest& request, const std::string& userId) {
  const std::string gameId = request.param("gameid");
  const std::string roomId = request.param("roomId");
  const std::string applicant = request.param("userid");
  const base::Json team = teamRow(gameId, roomId, userId);
  if (team.is_null()) return RequestTable::fail(kTeamGoneCode, "队伍已解散");
  // The captain refuses anyone's application; everyone else withdraws only his own.
  if (team["teamUsershipType"] != "0" && applicant != userId)
    return RequestTable::refused("只有队长可以处理申请");
  int64_t changed = 0;
  store_.write([&](ServingStore::Work& work) {
    // The condition on state '0' lets an application be settled once. A second request, or one for
    // an application already agreed to, changes no row and is answered as settled.
    changed = work.run("UPDATE team_applications SET state = '2' "
                       "WHERE game_id = ? AND room_id = ? AND user_id = ? AND state = '0'",
                       {gameId, roomId, applicant});
    return true;
  });
  if (changed == 0) return RequestTable::refused("该申请已处理");
  return RequestTable::ok("");
}

// Answers "288", for the captain only. The applicant becomes a member with the character he
// applied with, not one named in this request.
base::Json TeamRequests::agreeApplication(const AppRequest& request, const std::string& userId) {
  const std::string gameId = request.param("gameid");
  const std::string roomId = request.param("roomId");
  const std::string applicant = request.param("userid");
  const base::Json team = teamRow(gameId, roomId, userId);
  if (team.is_null()) return RequestTable::fail(kTeamGoneCode, "队伍已解散");
  if (team["teamUsershipType"] != "0") return RequestTable::refused("只有队长可以处理申请");
  std::string characterId;
  store_.read([&](ServingStore::Work& work) {
    characterId = work.text("SELECT character_id FROM team_applications "
                            "WHERE game_id = ? AND room_id = ? AND user_id = ? AND state = '0'",
                            {gameId, roomId, applicant});
  });
  // Empty both when he never applied and when the application was already answered or withdrawn.
  if (characterId.empty()) return RequestTable::refused("该申请已处理");
  // Checked again here because the team may have filled up since he applied. The application stays
  // pending, so the captain can agree later when a place is free.
  if (FieldReader::number(team["memberCount"].get<std::string>(), 0) >=
      FieldReader::number(team["maxVol"].get<std::string>(), 0))
    return RequestTable::fail("1000124", "队伍人数已满");
  addMember(gameId, roomId, applicant, characterId);
  store_.write([&](ServingStore::Work& work) {
    // The row is kept as agreed and no longer deleted as a direct join does; applications then
    // leaves it out of the list.
    work.run("UPDATE team_applications SET state = '1' WHERE game_id = ? AND room_id = ? AND user_id = ?",
             {gameId, roomId, applicant});
    return true;
  });
  // Read after addMember, as the member id was made only there.
  const base::Json member = memberOf(gameId, roomId, applicant);
  // Every member hears of the join, the captain who agreed to it too: his team chat shows it.
  tellMembers(gameId, roomId, member, "teamAddType", FieldReader::text(member["nickname"]) + "加入了队伍", "");
  // The others meet the new teammate by his character's card.
  introduceMember(gameId, roomId, applicant, characterId);
  return RequestTable::ok("");
}

// Answers "279" with the same six labels for each game and type; only their ids differ.
base::Json TeamRequests::teamLabels(const AppRequest& request, const std::string&) {
  const std::string gameId = request.param("gameid");
  const std::string typeId = request.param("typeId");
  const char* values[] = {"上分", "娱乐", "语音", "不坑", "会玩", "开黑"};
  base::Json labels = base::Json::array();
  int index = 0;
  for (const char* value : values) {
    // The id joins three texts, with the index counted up before use: game "1" and type "3" give
    // "131" for the first label and "136" for the sixth.
    labels.push_back(base::Json{{"constId", gameId + typeId + std::to_string(++index)},
                                {"mask", "5"},
                                {"type", "3"},
                                {"value", value}});
  }
  return RequestTable::ok(std::move(labels));
}

// Answers "269". The member and the team are both read before the delete, since the news needs his
// data and the list of the others.
base::Json TeamRequests::quitTeam(const AppRequest& request, const std::string& userId) {
  const std::string gameId = request.param("gameid");
  const std::string roomId = request.param("roomId");
  const base::Json me = memberOf(gameId, roomId, userId);
  const base::Json team = teamRow(gameId, roomId, userId);
  if (team.is_null()) return RequestTable::fail(kTeamGoneCode, "队伍已解散");
  // The member id must be that of his present membership, so a request left from an earlier stay
  // in the same team is refused. The null test comes first because there is no "memberId" to read
  // without a row.
  if (me.is_null() || FieldReader::text(me["memberId"]) != request.param("memberId"))
    return RequestTable::refused("您已经不在该队伍中");
  // The captain's leaving would take away the only row with role "0", so he is sent to dissolve
  // the team instead.
  if (me["teamUsershipType"] == "0") return RequestTable::refused("队长不能退出队伍，请解散队伍");
  store_.write([&](ServingStore::Work& work) {
    work.run("DELETE FROM team_members WHERE game_id = ? AND room_id = ? AND user_id = ?",
             {gameId, roomId, userId});
    return true;
  });
  syncGroup(gameId, roomId);
  std::vector<std::string> others;
  // Taken from the team as it was before he left, which is why he has to be filtered out.
  for (const auto& member : team["userMaps"])
    if (member.value("userid", "") != userId) others.push_back(member.value("userid", ""));
  base::Json payload = me;
  payload["type"] = "teamQuitType";
  // The member who left hears of it too, as a removed one does: his program ends the team there
  // (its chat, its conversation row), which his own leaving keeps until then.
  tell({userId}, "teamMemberChange", payload, "您已退出队伍");
  tell(others, "teamMemberChange", payload, FieldReader::text(me["nickname"]) + "退出了队伍");
  return RequestTable::ok("");
}

// Answers "270", for the captain only. It removes the members, the reserved places and the team,
// empties the chat group and tells the former members.
base::Json TeamRequests::dissolveTeam(const AppRequest& request, const std::string& userId) {
  const std::string gameId = request.param("gameid");
  const std::string roomId = request.param("roomId");
  const base::Json team = teamRow(gameId, roomId, userId);
  if (team.is_null()) return RequestTable::fail(kTeamGoneCode, "队伍已解散");
  if (team["teamUsershipType"] != "0") return RequestTable::refused("只有队长可以解散队伍");
  // Kept before the rows go, as the group id can no longer be looked up afterwards.
  const std::string groupId = team["groupId"];
  store_.write([&](ServingStore::Work& work) {
    work.run("DELETE FROM team_members WHERE game_id = ? AND room_id = ?", {gameId, roomId});
    work.run("DELETE FROM team_claims WHERE game_id = ? AND room_id = ?", {gameId, roomId});
    work.run("DELETE FROM teams WHERE game_id = ? AND room_id = ?", {gameId, roomId});
    return true;
  });
  // Done directly, because syncGroup would find no team and leave the old members in the group.
  groups_.setMembers(groupId, {});
  if (tips_) tips_->forget(gameId, roomId);
  // The receivers come from the row read at the start, since team_members no longer has them. The
  // captain is left out; he has the answer to his request.
  std::vector<std::string> others;
  for (const auto& member : team["userMaps"])
    if (member.value("userid", "") != userId) others.push_back(member.value("userid", ""));
  // The server's line in the team's chat, shown as the team's own notice lines are.
  tell(others, "disbandTeam",
       base::Json{{"groupId", groupId}, {"gameid", gameId}, {"roomId", roomId},
                  {"userid", userId}, {"teamUsershipType", "1"}, {"type", "inTeamSystemMsg"}},
       "队伍已解散");
  return RequestTable::ok("");
}

// Answers "274", which has two uses for the captain: with a description it changes the text,
// without one it puts the team back online. Both renew create_date, so the team moves to the top
// of its game's list.
base::Json TeamRequests::goOnline(const AppRequest& request, const std::string& userId) {
  const std::string gameId = request.param("gameid");
  const std::string roomId = request.param("roomId");
  const std::string description = request.param("description");
  const base::Json team = teamRow(gameId, roomId, userId);
  if (team.is_null()) return RequestTable::fail(kTeamGoneCode, "队伍已解散");
  if (team["teamUsershipType"] != "0") return RequestTable::refused("只有队长可以修改队伍");
  // Both updates belong to one write. An empty description leaves the stored one untouched, so a
  // team's text cannot be cleared this way.
  store_.write([&](ServingStore::Work& work) {
    work.run("UPDATE teams SET create_date = ? WHERE game_id = ? AND room_id = ?",
             {teamRequestsNowMs(), gameId, roomId});
    if (!description.empty())
      work.run("UPDATE teams SET description = ? WHERE game_id = ? AND room_id = ?",
               {description, gameId, roomId});
    return true;
  });
  // Without a new description the request puts the team back online.
  if (description.empty()) wentOnline(userId, gameId, roomId);
  return RequestTable::ok("");
}

// The team as teamRow gives it, plus the asker's own member id when he belongs to it; null when
// the team does not exist. Unlike teamInfo it leaves out the member, application and
// reserved-place lists and returns the bare team, not an answer to a request.
base::Json TeamRequests::teamOf(const std::string& gameId, const std::string& roomId,
                                const std::string& asker) {
  base::Json team = teamRow(gameId, roomId, asker);
  if (team.is_null()) return team;
  const base::Json member = memberOf(gameId, roomId, asker);
  if (!member.is_null()) team["myMemberId"] = member["memberId"];
  return team;
}

}  // namespace serving

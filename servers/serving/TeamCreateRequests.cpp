/*
 * Answers the requests that build a team: it gives the fixed option lists of a game, checks a new
 * team's fields and hands the result to TeamRequests. The lists come from static functions without
 * state, and teamTypes is their root: the others are empty for a game it has no types for, and
 * createTeam takes a typeId only from it. createTeam and postToGroups refuse a bad request before
 * anything is changed. Once a team is made, createTeam puts it online, invites the named groups
 * and last runs the onCreated callback.
 */
#include "serving/TeamCreateRequests.h"

#include <algorithm>

#include "base/Clock.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/FieldReader.h"
#include "serving/GroupBook.h"
#include "serving/TeamRequests.h"

namespace serving {

namespace {

// The longest declaration a team may carry, in UTF-16 units.
constexpr size_t kTeamCreateLongestDescription = 60;
// Bounds both the sizes teamSizes lists and the maxVol createTeam accepts.
constexpr int64_t kTeamCreateLargestTeam = 20;

// The process clock, as the program reads it: a team's age is the same on both sides.
int64_t teamCreateNowMs() { return base::nowMs(); }

// Counts without converting the UTF-8 text: continuation bytes (10xxxxxx) are skipped, and a lead
// byte counts one unit, or two from 0xF0 on, because a four-byte character needs a surrogate pair.
// "排位" has six bytes and counts 2; a single four-byte emoji also counts 2.
size_t teamCreateUtf16Length(const std::string& text) {
  size_t units = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;
    units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// The mask is the largest team, as text, in the team types; the filters and locations carry "0"
// there, and teamSizes does not read those lists.
base::Json teamCreateType(const char* constId, const char* mask, const char* value) {
  return base::Json{{"constId", constId}, {"mask", mask}, {"type", "1"}, {"value", value}};
}

}  // namespace

TeamCreateRequests::TeamCreateRequests(AccountBook& accounts, GroupBook& groups,
                                       TeamRequests& teams)
    : accounts_(accounts), groups_(groups), teams_(teams) {}

void TeamCreateRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  table.add("277", Access::Session, [](const AppRequest& request, const std::string&) {
    return RequestTable::ok(teamTypes(request.param("gameid")));
  });
  table.add("280", Access::Session, [](const AppRequest& request, const std::string&) {
    return RequestTable::ok(teamFilters(request.param("gameid")));
  });
  table.add("281", Access::Session, [](const AppRequest& request, const std::string&) {
    return RequestTable::ok(teamLocations(request.param("gameid")));
  });
  table.add("298", Access::Session, [](const AppRequest& request, const std::string&) {
    return RequestTable::ok(base::Json{{"maxVols", teamSizes(request.param("gameid"), request.param("typeId"))}});
  });
  // This handler and the next capture this, so the object must outlive the table's use of them;
  // the four above call static functions only.
  table.add("265", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return createTeam(request, userId);
  });
  table.add("287", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return postToGroups(request, userId);
  });
}

base::Json TeamCreateRequests::teamTypes(const std::string& gameId) {
  if (gameId == "1")
    return base::Json::array({teamCreateType("3", "5", "排位"), teamCreateType("4", "5", "娱乐"),
                              teamCreateType("5", "10", "副本")});
  if (gameId == "2")
    return base::Json::array({teamCreateType("3", "5", "排位"), teamCreateType("4", "5", "娱乐"),
                              teamCreateType("6", "2", "双排")});
  return base::Json::array();
}

base::Json TeamCreateRequests::teamFilters(const std::string& gameId) {
  if (teamTypes(gameId).empty()) return base::Json::array();
  return base::Json::array({teamCreateType("1", "0", "不限"), teamCreateType("2", "0", "有语音"),
                            teamCreateType("3", "0", "女生优先")});
}

base::Json TeamCreateRequests::teamLocations(const std::string& gameId) {
  if (teamTypes(gameId).empty()) return base::Json::array();
  return base::Json::array({teamCreateType("1", "0", "华东"), teamCreateType("2", "0", "华南"),
                            teamCreateType("3", "0", "华北"), teamCreateType("4", "0", "西南")});
}

// A type with mask "5" gives "2", "3", "4", "5", and one with mask "2" gives just "2". An unknown
// game or type matches nothing and leaves the list empty.
base::Json TeamCreateRequests::teamSizes(const std::string& gameId, const std::string& typeId) {
  base::Json sizes = base::Json::array();
  for (const auto& type : teamTypes(gameId)) {
    if (FieldReader::text(type["constId"]) != typeId) continue;
    // From a pair up to the type's largest team.
    const int64_t largest = std::min<int64_t>(std::stoll(FieldReader::text(type["mask"])), kTeamCreateLargestTeam);
    for (int64_t size = 2; size <= largest; ++size) sizes.push_back(std::to_string(size));
  }
  return sizes;
}

base::Json TeamCreateRequests::createTeam(const AppRequest& request, const std::string& userId) {
  const std::string gameId = request.param("gameid");
  const std::string characterId = request.param("characterId");
  const std::string description = request.param("description");
  const auto account = accounts_.findByUserId(userId);
  bool owned = false;
  // An unknown account leaves owned false and is refused like a foreign character. Id and game
  // must match on the same character, so one of game "1" cannot lead a team of game "2".
  if (account) {
    for (const auto& character : account->characters) {
      owned = owned || (FieldReader::text(character.value("id", base::Json())) == characterId &&
                        FieldReader::text(character.value("gameid", base::Json())) == gameId);
    }
  }
  if (!owned) return RequestTable::refused("角色不存在");
  base::Json type;
  // type stays null when nothing matches, which covers both an unknown typeId and a game without
  // teams.
  for (const auto& candidate : teamTypes(gameId)) {
    if (candidate["constId"] == request.param("typeId")) type = candidate;
  }
  if (type.is_null()) return RequestTable::refused("该游戏暂不支持组队");
  if (description.empty() || teamCreateUtf16Length(description) > kTeamCreateLongestDescription)
    return RequestTable::refused("组队描述无效");
  int64_t maxVol = 0;
  // stoll throws on text that does not start with a number and on one too large for it; both
  // become 0, which the range check below refuses.
  try {
    maxVol = std::stoll(request.param("maxVol"));
  } catch (...) {
    maxVol = 0;
  }
  if (maxVol < 2 || maxVol > kTeamCreateLargestTeam) return RequestTable::refused("队伍人数无效");
  const std::string roomId =
      teams_.createTeam(gameId, userId, characterId, description, type, maxVol, teamCreateNowMs());
  // An empty room id and a team that cannot be read back both count as failure. The answer is read
  // here, before the team goes online and is posted to groups.
  base::Json team = roomId.empty() ? base::Json() : teams_.teamOf(gameId, roomId, userId);
  if (team.is_null()) return RequestTable::refused("创建队伍失败");
  teams_.wentOnline(userId, gameId, roomId);
  // A team made in a group's chat is posted into that group.
  if (!request.param("groupIds").empty()) teams_.inviteInGroups(gameId, roomId, userId, request.param("groupIds"));
  if (created_) created_(gameId, roomId, FieldReader::text(type["constId"]), userId);
  return RequestTable::ok(std::move(team));
}

base::Json TeamCreateRequests::postToGroups(const AppRequest& request, const std::string& userId) {
  const std::string gameId = request.param("gameid");
  const base::Json team = teams_.teamOf(gameId, request.param("roomId"), userId);
  if (team.is_null()) return RequestTable::fail("1000104", "队伍已解散");
  if (team.value("teamUsershipType", "") != "0" && team.value("teamUsershipType", "") != "1")
    return RequestTable::refused("您不在该队伍中");
  const std::string ids = request.param("groupIds");
  size_t start = 0;
  // Walks the comma-separated ids: for "12,34" start goes 0, 3, 6 and the loop ends, as 6 is past
  // the size 5. Empty pieces are skipped. Every group is checked before the post below, so one
  // group the asker is not in refuses the whole request and nothing is posted.
  while (start <= ids.size()) {
    const size_t comma = std::min(ids.find(',', start), ids.size());
    const std::string groupId = ids.substr(start, comma - start);
    if (!groupId.empty() && !groups_.isMember(groupId, userId))
      return RequestTable::refused("您不是该群成员");
    start = comma + 1;
  }
  teams_.postInGroups(gameId, request.param("roomId"), userId, ids);
  return RequestTable::ok();
}

}  // namespace serving

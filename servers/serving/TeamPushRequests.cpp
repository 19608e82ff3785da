/*
 * Keeps users' team-push preferences in a database table and sends matching teams to them as chat
 * messages. The request handlers list and change the rows. recommendNewTeam matches one new team
 * against the open preferences of all other users, while welcomeOnce matches one user's oldest
 * preference against the existing teams; both end in recommend, which builds and delivers the
 * message. The daily window belongs to the user but is stored in each of his rows, so
 * insertPreference copies it from an existing row and switchAll rewrites it in all of them.
 */
#include "serving/TeamPushRequests.h"

#include <chrono>
#include <set>
#include <vector>

#include "base/Clock.h"
#include "base/Date.h"
#include "base/Digest.h"
#include "base/Log.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/ChatWire.h"
#include "serving/FieldReader.h"
#include "serving/ServingStore.h"
#include "serving/StandInChatServer.h"
#include "serving/TeamCreateRequests.h"
#include "serving/TeamRequests.h"

namespace serving {

namespace {

// The marks are kept in the store and looked up by this exact text, so changing one makes its
// one-time step run again on a store that already holds the old mark.
constexpr const char* kTeamPushDemoMark = "demo team push preferences";
constexpr const char* kTeamPushWelcomeMark = "team push welcome ";
// Hours are texts, as in the table's columns. The end is exclusive: 8 to 22 takes 8:00 up to
// 21:59.
constexpr const char* kTeamPushDefaultFrom = "8";
constexpr const char* kTeamPushDefaultTo = "22";

// A whole hour in [lowest, highest], or -1.
int teamPushHour(const std::string& text, int lowest, int highest) {
  // Two digits at most keep the sum below 100, so it cannot overflow. "8" and "08" both give 8;
  // "-1" fails at the sign, and "24" is valid only where highest allows it, as for the end of a
  // window.
  if (text.empty() || text.size() > 2) return -1;
  int hour = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    hour = hour * 10 + (c - '0');
  }
  return hour < lowest || hour > highest ? -1 : hour;
}

// Whether the hour of the day lies in the daily window [from, to) of whole hours; a window whose
// end is not after its start runs over midnight (23 to 1 takes 23:00 to 1:00).
bool teamPushWithinWindow(int hour, const std::string& fromText, const std::string& toText) {
  const int from = teamPushHour(fromText, 0, 23);
  const int to = teamPushHour(toText, 1, 24);
  // A stored window that cannot be read does not hold pushes back: every hour counts as inside.
  if (from < 0 || to < 0) return true;
  // From 23 to 1, hour 0 passes through the second half (0 < 1) and hour 12 fails both. Equal
  // ends, such as 8 to 8, take the whole day, since each hour is either at least 8 or below it.
  return from < to ? hour >= from && hour < to : hour >= from || hour < to;
}

bool teamPushGameHasTeams(const std::string& gameId) {
  return !TeamCreateRequests::teamTypes(gameId).empty();
}

// Gives a copy of the type's entry with "order" added, or null when the game does not have the
// type. checkFields and keywords use that null as their test for a valid category.
base::Json teamPushTypeOf(const std::string& gameId, const std::string& typeId) {
  for (const auto& type : TeamCreateRequests::teamTypes(gameId)) {
    if (FieldReader::text(type.value("constId", base::Json())) != typeId) continue;
    base::Json out = type;
    out["order"] = typeId;
    return out;
  }
  return nullptr;
}

// The keywords a category offers.
std::vector<const char*> teamPushKeywordsOf(const std::string& typeId) {
  if (typeId == "3") return {"上分", "晋级赛", "定级赛", "稳健", "会玩", "语音"};
  if (typeId == "4") return {"娱乐", "开黑", "语音", "欢乐", "不坑"};
  if (typeId == "5") return {"副本", "带新人", "开荒", "速刷"};
  if (typeId == "6") return {"双排", "上分", "语音"};
  return {};
}

}  // namespace

// Makes the table at construction, before a handler can use it; IF NOT EXISTS keeps the rows of an
// earlier run. insertPreference inserts without naming columns, so a change of the column order
// here must be made there too.
TeamPushRequests::TeamPushRequests(ServingStore& store, AccountBook& accounts,
                                   TeamRequests& teams, StandInChatServer& chat)
    : store_(store), accounts_(accounts), teams_(teams), chat_(chat) {
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS team_push_preferences ("
      " user_id TEXT NOT NULL, game_id TEXT NOT NULL, preference_id TEXT NOT NULL,"
      " character_id TEXT NOT NULL, type_id TEXT NOT NULL, description TEXT NOT NULL,"
      " for_girls TEXT NOT NULL, powerable TEXT NOT NULL, is_open TEXT NOT NULL,"
      " from_hour TEXT NOT NULL, to_hour TEXT NOT NULL, made INTEGER NOT NULL,"
      " PRIMARY KEY (user_id, game_id, preference_id));");
}

void TeamPushRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  // Wraps a member function as a table handler, so that each line below only names its code and
  // method. The handlers hold this, so the object must outlive the table's use of them.
  const auto handler = [this](base::Json (TeamPushRequests::*member)(const AppRequest&,
                                                                     const std::string&)) {
    return [this, member](const AppRequest& request, const std::string& userId) {
      return (this->*member)(request, userId);
    };
  };
  table.add("276", Access::Session, handler(&TeamPushRequests::preferenceList));
  table.add("282", Access::Session, handler(&TeamPushRequests::addPreference));
  table.add("283", Access::Session, handler(&TeamPushRequests::updatePreference));
  table.add("284", Access::Session, handler(&TeamPushRequests::switchPreference));
  table.add("289", Access::Session, handler(&TeamPushRequests::deletePreference));
  table.add("312", Access::Session, handler(&TeamPushRequests::switchAll));
  table.add("278", Access::Session, handler(&TeamPushRequests::keywords));
}

// Null covers an unknown user, an unknown character and one of another game. As it looks at the
// account each time, a character that was unbound stops matching at once, though preferences
// naming it are still stored.
base::Json TeamPushRequests::characterOf(const std::string& userId, const std::string& gameId,
                                         const std::string& characterId) {
  const auto account = accounts_.findByUserId(userId);
  if (!account) return nullptr;
  for (const auto& character : account->characters) {
    if (FieldReader::text(character.value("id", base::Json())) == characterId &&
        FieldReader::text(character.value("gameid", base::Json())) == gameId)
      return character;
  }
  return nullptr;
}

// Joins the stored row with the character as the account holds it now, so a changed name or image
// shows without touching the row. Returns null only when there is no such row. When the character
// is gone, its name, image and realm are empty and failedmsg is filled, which is how preferencesOf
// recognises the case.
base::Json TeamPushRequests::preferenceOf(const std::string& userId, const std::string& gameId,
                                          const std::string& preferenceId) {
  std::vector<ServingStore::Row> rows;
  store_.read([&](ServingStore::Work& work) {
    rows = work.rows(
        "SELECT character_id, type_id, description, for_girls, powerable, is_open, from_hour, "
        "to_hour FROM team_push_preferences WHERE user_id = ? AND game_id = ? AND "
        "preference_id = ?",
        {userId, gameId, preferenceId});
  });
  if (rows.empty()) return nullptr;
  const auto& row = rows.front();
  const std::string characterId = FieldReader::text(row[0]);
  const std::string typeId = FieldReader::text(row[1]);
  const base::Json character = characterOf(userId, gameId, characterId);
  const auto field = [&](const char* key) {
    return character.is_object() ? FieldReader::text(character.value(key, base::Json())) : std::string();
  };
  const std::string tier = field("memberInfo");
  // The description goes out twice, as desc and as keyword, from the one stored column.
  return base::Json{{"preferenceId", preferenceId},
                    {"desc", FieldReader::text(row[2])},
                    {"keyword", FieldReader::text(row[2])},
                    {"isOpen", FieldReader::text(row[5])},
                    {"from", FieldReader::text(row[6])},
                    {"to", FieldReader::text(row[7])},
                    {"forGirls", FieldReader::text(row[3])},
                    {"powerable", FieldReader::text(row[4])},
                    {"typeId", typeId},
                    {"type", teamPushTypeOf(gameId, typeId)},
                    {"matchCount", "0"},
                    {"teamUserId", characterId},
                    {"userid", userId},
                    {"createTeamUser",
                     {{"gameid", gameId},
                      {"characterId", characterId},
                      {"characterName", field("name")},
                      {"characterImg", field("img")},
                      {"realm", field("realm")},
                      {"memberInfo", tier.empty() ? "黄金" : tier},
                      {"failedmsg", character.is_object() ? "" : "角色已解绑"}}}};
}

// Reads only the keys first, newest first, then builds each entry through preferenceOf. A row
// deleted between the two reads comes back null and is left out.
base::Json TeamPushRequests::preferencesOf(const std::string& userId) {
  std::vector<ServingStore::Row> rows;
  store_.read([&](ServingStore::Work& work) {
    rows = work.rows(
        "SELECT game_id, preference_id FROM team_push_preferences WHERE user_id = ? "
        "ORDER BY made DESC, rowid DESC",
        {userId});
  });
  base::Json list = base::Json::array();
  for (const auto& row : rows) {
    base::Json preference = preferenceOf(userId, FieldReader::text(row[0]), FieldReader::text(row[1]));
    // The preferences of a character its user unbound went with it.
    if (preference.is_null() || !preference["createTeamUser"].value("failedmsg", "").empty()) continue;
    list.push_back(std::move(preference));
  }
  return list;
}

// Stores an open preference ("1") and returns its new id. It checks neither the fields nor the
// number of preferences held; addPreference does both before calling, and seedOnce passes fixed
// values that checkFields would accept.
std::string TeamPushRequests::insertPreference(const std::string& userId,
                                               const std::string& gameId,
                                               const std::string& characterId,
                                               const std::string& typeId,
                                               const std::string& description,
                                               const std::string& forGirls,
                                               const std::string& powerable) {
  std::string preferenceId;
  // Window lookup, counters and insert share one write. If the user has set 23 to 1 through
  // switchAll, his next preference starts with 23 and 1 instead of 8 and 22. LIMIT 1 is enough,
  // because all his rows carry the same window.
  store_.write([&](ServingStore::Work& work) {
    // The user's window holds for every preference of his; a first one gets the default.
    const auto window = work.rows(
        "SELECT from_hour, to_hour FROM team_push_preferences WHERE user_id = ? LIMIT 1", {userId});
    const std::string from = window.empty() ? kTeamPushDefaultFrom : FieldReader::text(window[0][0]);
    const std::string to = window.empty() ? kTeamPushDefaultTo : FieldReader::text(window[0][1]);
    preferenceId = std::to_string(work.nextCount("team push preference", 1));
    // A separate counter for the order: the list shows the highest made first, while
    // recommendations start from the lowest, the oldest preference.
    const int64_t made = work.nextCount("team push order", 1);
    work.run("INSERT INTO team_push_preferences VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {userId, gameId, preferenceId, characterId, typeId, description, forGirls, powerable,
              "1", from, to, made});
    return true;
  });
  return preferenceId;
}

// Returns null when the fields pass, otherwise the refusal to send back as it is. Adding and
// updating share it, so both take the same values; the description is not looked at.
base::Json TeamPushRequests::checkFields(const AppRequest& request, const std::string& userId) {
  const std::string gameId = request.param("gameid");
  if (characterOf(userId, gameId, request.param("characterId")).is_null())
    return RequestTable::refused("请选择角色");
  if (teamPushTypeOf(gameId, request.param("typeId")).is_null())
    return RequestTable::refused("请选择分类");
  const std::string forGirls = request.param("forGirls");
  if (forGirls != "1" && forGirls != "2") return RequestTable::refused("队长性别有误");
  const std::string powerable = request.param("powerable");
  if (powerable != "0" && powerable != "1") return RequestTable::refused("实力条件有误");
  return nullptr;
}

base::Json TeamPushRequests::preferenceList(const AppRequest&, const std::string& userId) {
  return RequestTable::ok(preferencesOf(userId));
}

base::Json TeamPushRequests::addPreference(const AppRequest& request, const std::string& userId) {
  if (base::Json refused = checkFields(request, userId); !refused.is_null()) return refused;
  int64_t held = 0;
  store_.read([&](ServingStore::Work& work) {
    // The leading "0" makes an empty text read as 0 rather than throw; a count of "3" becomes
    // "03", still 3 in base ten.
    held = std::stoll("0" + work.text("SELECT COUNT(*) FROM team_push_preferences WHERE user_id = ?",
                                      {userId}));
  });
  if (held >= kMostPreferences)
    return RequestTable::fail(kTooManyCode,
                              "最多只能添加" + std::to_string(kMostPreferences) + "个组队推送");
  const std::string gameId = request.param("gameid");
  const std::string preferenceId = insertPreference(
      userId, gameId, request.param("characterId"), request.param("typeId"),
      request.param("description"), request.param("forGirls"), request.param("powerable"));
  // Answers with the row as read back, in the same form as an entry of the list, including the id
  // and the window it was given.
  return RequestTable::ok(preferenceOf(userId, gameId, preferenceId));
}

base::Json TeamPushRequests::updatePreference(const AppRequest& request,
                                              const std::string& userId) {
  const std::string gameId = request.param("gameid");
  const std::string preferenceId = request.param("preferenceId");
  const base::Json stored = preferenceOf(userId, gameId, preferenceId);
  if (stored.is_null()) return RequestTable::refused("该推送已删除");
  // A preference stays with the character it was made for. Comparing with the stored one first
  // gives this refusal even if the new character also belongs to the user; checkFields then
  // refuses one that has since been unbound.
  if (FieldReader::text(stored["createTeamUser"]["characterId"]) != request.param("characterId"))
    return RequestTable::refused("不能更换角色");
  if (base::Json refused = checkFields(request, userId); !refused.is_null()) return refused;
  // Leaves is_open, the window and made alone, so an edited preference keeps its switch, its hours
  // and its place in the list.
  store_.write([&](ServingStore::Work& work) {
    work.run("UPDATE team_push_preferences SET type_id = ?, description = ?, for_girls = ?, "
             "powerable = ? WHERE user_id = ? AND game_id = ? AND preference_id = ?",
             {request.param("typeId"), request.param("description"), request.param("forGirls"),
              request.param("powerable"), userId, gameId, preferenceId});
    return true;
  });
  return RequestTable::ok(preferenceOf(userId, gameId, preferenceId));
}

base::Json TeamPushRequests::switchPreference(const AppRequest& request,
                                              const std::string& userId) {
  const std::string isOpen = request.param("isOpen");
  if (isOpen != "0" && isOpen != "1") return RequestTable::refused("开关状态有误");
  int64_t changed = 0;
  store_.write([&](ServingStore::Work& work) {
    changed = work.run("UPDATE team_push_preferences SET is_open = ? WHERE user_id = ? AND "
                       "game_id = ? AND preference_id = ?",
                       {isOpen, userId, request.param("gameid"), request.param("preferenceId")});
    return true;
  });
  // No row touched means that the user has no such preference. The user id in the condition keeps
  // one user from switching another's preference by its id.
  if (changed == 0) return RequestTable::refused("该推送已删除");
  return RequestTable::ok();
}

base::Json TeamPushRequests::deletePreference(const AppRequest& request,
                                              const std::string& userId) {
  int64_t removed = 0;
  // Only the row goes. The ids come from a counter in the store, not from the number of rows, so a
  // removal does not shift the ids of the others.
  store_.write([&](ServingStore::Work& work) {
    removed = work.run("DELETE FROM team_push_preferences WHERE user_id = ? AND game_id = ? AND "
                       "preference_id = ?",
                       {userId, request.param("gameid"), request.param("preferenceId")});
    return true;
  });
  if (removed == 0) return RequestTable::refused("该推送已删除");
  return RequestTable::ok();
}

base::Json TeamPushRequests::switchAll(const AppRequest& request, const std::string& userId) {
  const std::string isOpen = request.param("isOpen");
  if (isOpen != "0" && isOpen != "1") return RequestTable::refused("开关状态有误");
  const base::Json params = request.params();
  // The window is optional, but naming either end requires both to be valid: "from" alone leaves
  // to at -1 and is refused. With neither, only the switch changes and the stored hours stay.
  const bool withWindow = params.contains("from") || params.contains("to");
  const int from = teamPushHour(request.param("from"), 0, 23);
  const int to = teamPushHour(request.param("to"), 1, 24);
  if (withWindow && (from < 0 || to < 0)) return RequestTable::refused("请设置时间");
  // Covers the user's rows in all games, which keeps the window the same across them. Hours are
  // written back from the parsed numbers, so "08" is stored as "8". A user without preferences
  // changes nothing and still gets an ok.
  store_.write([&](ServingStore::Work& work) {
    if (withWindow)
      work.run("UPDATE team_push_preferences SET is_open = ?, from_hour = ?, to_hour = ? "
               "WHERE user_id = ?",
               {isOpen, std::to_string(from), std::to_string(to), userId});
    else
      work.run("UPDATE team_push_preferences SET is_open = ? WHERE user_id = ?", {isOpen, userId});
    return true;
  });
  return RequestTable::ok();
}

base::Json TeamPushRequests::keywords(const AppRequest& request, const std::string&) {
  const std::string gameId = request.param("gameid");
  const std::string typeId = request.param("typeId");
  base::Json list = base::Json::array();
  // An unknown category, or one the game lacks, such as "6" in game "1", is answered with an empty
  // list, not a refusal.
  if (teamPushTypeOf(gameId, typeId).is_null()) return RequestTable::ok(std::move(list));
  int index = 0;
  for (const char* value : teamPushKeywordsOf(typeId)) {
    // Ids are built from game, category and a position counted from 1: the first keyword of
    // category "3" in game "1" is "1_3_1". Reordering the keywords therefore changes which word an
    // id names.
    list.push_back(base::Json{{"constId", gameId + "_" + typeId + "_" + std::to_string(++index)},
                              {"mask", "5"},
                              {"type", "3"},
                              {"value", value}});
  }
  return RequestTable::ok(std::move(list));
}

void TeamPushRequests::seedOnce() {
  // The mark is taken before the work, so a later start adds nothing, even if users have deleted
  // their demo preferences meanwhile.
  if (!store_.takeMark(kTeamPushDemoMark)) return;
  int made = 0;
  for (const auto& account : accounts_.all()) {
    for (const auto& character : account.characters) {
      const std::string gameId = FieldReader::text(character.value("gameid", base::Json()));
      if (!teamPushGameHasTeams(gameId)) continue;
      // Category "3" exists in each game that has teams, so it fits whichever character is found
      // first. "2" asks for no particular leader. The break below leaves each account with one
      // preference at most.
      insertPreference(account.userId, gameId, FieldReader::text(character.value("id", base::Json())), "3",
                       "上分 语音 ", "2", "0");
      ++made;
      break;
    }
  }
  base::log::info("stand-in store: " + std::to_string(made) + " demo team-push preferences");
}

// Sends a user a single team that already exists, once. It works in three steps: one read picks
// the oldest preference and its candidate teams, the loop applies the leader condition from the
// accounts, and a write sets the mark. Teams the user leads or has joined are not candidates.
void TeamPushRequests::welcomeOnce(const std::string& userId) {
  const std::string mark = kTeamPushWelcomeMark + userId;
  std::string gameId;
  std::string preferenceId;
  std::string forGirls;
  std::vector<ServingStore::Row> candidates;
  store_.read([&](ServingStore::Work& work) {
    if (work.hasMark(mark)) return;
    const auto preference = work.rows(
        "SELECT game_id, preference_id, type_id, for_girls FROM team_push_preferences WHERE user_id = ? "
        "ORDER BY made LIMIT 1",
        {userId});
    if (preference.empty()) return;
    gameId = FieldReader::text(preference[0][0]);
    preferenceId = FieldReader::text(preference[0][1]);
    forGirls = FieldReader::text(preference[0][3]);
    // The teams the preference asks for, as a new team is pushed: of its kind, newest first.
    candidates = work.rows(
        "SELECT room_id, leader FROM teams WHERE game_id = ?1 AND leader != ?2 AND "
        "json_extract(type, '$.constId') = ?3 AND room_id NOT IN "
        "(SELECT room_id FROM team_members WHERE game_id = ?1 AND user_id = ?2) ORDER BY create_date DESC",
        {gameId, userId, FieldReader::text(preference[0][2])});
  });
  std::string roomId;
  for (const auto& row : candidates) {
    // "1": only teams whose leader is a female player.
    if (forGirls == "1") {
      const auto leader = accounts_.findByUserId(FieldReader::text(row[1]));
      if (!leader || FieldReader::text(leader->user.value("gender", base::Json())) != "1") continue;
    }
    roomId = FieldReader::text(row[0]);
    break;
  }
  // Without a fitting team the mark stays unset, so a later call can still welcome the user.
  if (roomId.empty()) return;
  const bool first = store_.write([&](ServingStore::Work& work) {
    // Checked again inside the write: two calls may both have passed the check in the read above,
    // and only the one that sets the mark goes on to send.
    if (work.hasMark(mark)) return false;
    work.setMark(mark);
    return true;
  });
  if (first) recommend(userId, gameId, preferenceId, roomId);
}

// Loads the open preferences of this game and category, oldest first and without the leader's own,
// then filters them by window, leader and character. The hour and the leader's gender are worked
// out once, as they are the same for every row.
void TeamPushRequests::recommendNewTeam(const std::string& gameId, const std::string& roomId,
                                        const std::string& typeId, const std::string& leader) {
  std::vector<ServingStore::Row> asking;
  store_.read([&](ServingStore::Work& work) {
    asking = work.rows(
        "SELECT user_id, preference_id, from_hour, to_hour, for_girls, character_id FROM "
        "team_push_preferences WHERE game_id = ? AND type_id = ? AND is_open = '1' AND user_id != ? "
        "ORDER BY made, rowid",
        {gameId, typeId, leader});
  });
  // The assistant pushes only within each user's daily window, in the hours of the players' zone.
  const int hour = base::dateComponents(base::now(), base::kChinaTimeZone).hour;
  // An unknown leader counts as not female, so preferences that ask for a female leader skip the
  // team.
  const auto account = accounts_.findByUserId(leader);
  const bool ledByAGirl = account && FieldReader::text(account->user.value("gender", base::Json())) == "1";
  // One recommendation per user: his oldest preference that asks for such a team.
  std::set<std::string> told;
  for (const auto& row : asking) {
    const std::string userId = FieldReader::text(row[0]);
    if (told.count(userId)) continue;
    if (!teamPushWithinWindow(hour, FieldReader::text(row[2]), FieldReader::text(row[3]))) continue;
    // "1": only teams whose leader is a female player.
    if (FieldReader::text(row[4]) == "1" && !ledByAGirl) continue;
    // A character its user unbound asks for nothing any more.
    if (characterOf(userId, gameId, FieldReader::text(row[5])).is_null()) continue;
    // Marked as told only after all the conditions hold. If a user's oldest preference is turned
    // down because of its leader condition, his next one can still bring him this team; once one
    // fits, the rest are skipped.
    told.insert(userId);
    recommend(userId, gameId, FieldReader::text(row[1]), roomId);
  }
}

// Takes the team as this user sees it and adds the fields of the recommendation to that object. A
// team that is gone by now sends nothing.
void TeamPushRequests::recommend(const std::string& userId, const std::string& gameId,
                                 const std::string& preferenceId, const std::string& roomId) {
  base::Json room = teams_.teamOf(gameId, roomId, userId);
  if (room.is_null()) return;
  // A copy, since its fields are lifted to the top level of room below, and room itself is moved
  // into the payload.
  const base::Json creator = room.value("createTeamUser", base::Json::object());
  room["preferenceId"] = preferenceId;
  room["gameid"] = gameId;
  room["typeId"] = FieldReader::text(room["type"].value("constId", base::Json()));
  room["teamInfo"] = FieldReader::text(room.value("description", base::Json()));
  room["crossServer"] = "0";
  room["dismissDate"] = "";
  for (const char* key : {"characterName", "characterId", "realm"})
    room[key] = FieldReader::text(creator.value(key, base::Json()));
  room["characterImg"] = FieldReader::text(creator.value("img", base::Json()));
  WireTexts message;
  // A recommendation names one team of one preference: made again (a world made anew), it keeps
  // its id, so that a home that holds it already does not count it twice.
  message.set(msg::kMsgId, base::md5Hex("teamHelper|" + userId + "|" + preferenceId + "|" + roomId));
  message.set(msg::kMsgType, "teamHelper");
  message.set(msg::kBody, "组队助手为您找到一支新队伍");
  message.set(msg::kPayload,
              base::Json{{"type", "teamRecommend"}, {"roomInfo", std::move(room)}}.dump());
  chat_.deliver(userId, std::move(message));
}

}  // namespace serving

/*
 * Answers requests about game characters that users judge: their profiles, the judgements on them,
 * the likes of those, and matches they played. addTo binds request numbers to methods, which find
 * a profile by id, by character id or by name and realm, and in several cases make it when it is
 * not there yet. Judgements are posts of the gag wall, written and read through boards_; weights
 * and counts come straight from the gag_ tables by ptm_id. seedOnce fills the store with demo
 * profiles, matches and judgements.
 */
#include "serving/JudgingRequests.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "base/Clock.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/BoardRequests.h"
#include "serving/CloudPictures.h"
#include "serving/CloudStorage.h"
#include "serving/FieldReader.h"
#include "serving/RequestTable.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

constexpr const char* kJudgingDemoMark = "demo judging";
// Stands in when a new profile comes without a game id, and is the game of every match player and
// seeded profile.
constexpr const char* kLeagueGameId = "2";
constexpr int64_t kJudgingPageLimit = 50;
// The floor of the reported maxWeight: while the heaviest profile weighs 76 the answer says 100,
// and once one reaches 130 it says 130.
constexpr int64_t kLeastMaxWeight = 100;

// A profile's weight: its start, 10 for each judgement about it and 1 for each like of those.
constexpr const char* kWeightSql =
    "p.base_weight + 10 * (SELECT COUNT(*) FROM gag_posts g WHERE g.ptm_id = p.id)"
    " + (SELECT COUNT(*) FROM gag_likes l JOIN gag_posts g ON g.id = l.post_id WHERE g.ptm_id = p.id AND l.liked = 1)";

int64_t judgingNowMs() {
  return static_cast<int64_t>(base::nowMs());
}

// Strips only spaces, tabs and line ends from both ends, so text of nothing else comes back empty
// and judge can refuse it. Other blanks, such as the full-width space of Chinese text, stay.
std::string judgingTrimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// What a judgement is about, as the gag wall keeps a post's target: the profile, its owner
// (when a user owns the character) and the character.
base::Json judgingTarget(const base::Json& profile, const std::string& fromCharacterName) {
  return base::Json{{"ptmId", FieldReader::field(profile, "id")},
                    {"userid", FieldReader::field(profile, "userid")},
                    {"nickname", FieldReader::field(profile, "charactername")},
                    {"characterId", FieldReader::field(profile, "characterId")},
                    {"realm", FieldReader::field(profile, "realm")},
                    {"fromCharacterName", fromCharacterName}};
}

}  // namespace

JudgingRequests::JudgingRequests(ServingStore& store, AccountBook& accounts, BoardRequests& boards, CloudStorage& cloud)
    : store_(store), accounts_(accounts), boards_(boards), cloud_(cloud) {
  // The UNIQUE pair of name and realm is what lets profileFor insert without looking first. The
  // gag_ tables that the weights and counts read are not made here, so they must exist before the
  // first profile is asked for.
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS pig_profiles ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, character_id TEXT NOT NULL, gameid TEXT NOT NULL,"
      " charactername TEXT NOT NULL, realm TEXT NOT NULL, userid TEXT NOT NULL, img TEXT NOT NULL,"
      " base_weight INTEGER NOT NULL, tags TEXT NOT NULL, level TEXT NOT NULL, shares INTEGER NOT NULL DEFAULT 0,"
      " UNIQUE (charactername, realm));"
      "CREATE TABLE IF NOT EXISTS pig_matches ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, gid TEXT NOT NULL, match_time INTEGER NOT NULL,"
      " winner INTEGER NOT NULL, current INTEGER NOT NULL, win_rate INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS pig_match_players ("
      " match_id INTEGER NOT NULL, side INTEGER NOT NULL, place INTEGER NOT NULL, charactername TEXT NOT NULL,"
      " realm TEXT NOT NULL, character_id TEXT NOT NULL, hero TEXT NOT NULL, standings TEXT NOT NULL,"
      " super_star TEXT NOT NULL, blame TEXT NOT NULL, is_bot INTEGER NOT NULL);"
      "CREATE INDEX IF NOT EXISTS pig_match_players_by_name ON pig_match_players (charactername, realm);");
}

void JudgingRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  // Turns a pointer to a member into the callable the table takes. The callable holds this as a
  // bare pointer, so this object must live as long as the table may call it.
  const auto handler = [this](base::Json (JudgingRequests::*member)(const AppRequest&, const std::string&)) {
    return [this, member](const AppRequest& request, const std::string& userId) {
      return (this->*member)(request, userId);
    };
  };
  table.add("401", Access::Session, handler(&JudgingRequests::profileByCharacter));
  table.add("402", Access::Session, handler(&JudgingRequests::profileByName));
  table.add("403", Access::Session, handler(&JudgingRequests::judgements));
  table.add("404", Access::Session, handler(&JudgingRequests::judge));
  table.add("405", Access::Session, handler(&JudgingRequests::recentMatch));
  table.add("409", Access::Session, handler(&JudgingRequests::likers));
  table.add("410", Access::Session, handler(&JudgingRequests::currentMatch));
  table.add("450", Access::Session, handler(&JudgingRequests::share));
  table.add("460", Access::Session, handler(&JudgingRequests::place));
}

// Searches the characters of all accounts and returns the first match with its owner's user id, or
// null. A given character id decides alone and the name is ignored; name and realm count only when
// the id is empty. With both id and name empty nothing matches, so a nameless lookup never picks a
// random character.
base::Json JudgingRequests::ownerOf(const std::string& characterId, const std::string& name, const std::string& realm) {
  for (const auto& account : accounts_.all()) {
    for (const auto& character : account.characters) {
      const bool byId = !characterId.empty() && FieldReader::field(character, "id") == characterId;
      const bool byName = characterId.empty() && !name.empty() && FieldReader::field(character, "name") == name &&
                          FieldReader::field(character, "realm") == realm;
      if (!byId && !byName) continue;
      return base::Json{{"owner", FieldReader::field(account.user, "userid")},
                        {"id", FieldReader::field(character, "id")},
                        {"name", FieldReader::field(character, "name")},
                        {"realm", FieldReader::field(character, "realm")},
                        {"gameid", FieldReader::field(character, "gameid")}};
    }
  }
  return nullptr;
}

// Only looks and never makes a profile. The result 0 can mean "none" because AUTOINCREMENT ids
// start at 1.
int64_t JudgingRequests::findProfile(const std::string& name, const std::string& realm) {
  int64_t id = 0;
  store_.read([&](ServingStore::Work& work) {
    id = FieldReader::wholeNumber(
        work.text("SELECT id FROM pig_profiles WHERE charactername = ? AND realm = ?", {name, realm}), 0);
  });
  return id;
}

// Returns the id of the profile with this name and realm, making it first if needed. An existing
// row is left as it is, so the character id, game and owner passed here matter only on the first
// call for that pair. A new profile starts with base weight 0, no tags and level 1.
int64_t JudgingRequests::profileFor(const std::string& name, const std::string& realm, const std::string& characterId,
                                    const std::string& gameId, const std::string& owner) {
  int64_t id = 0;
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT OR IGNORE INTO pig_profiles (character_id, gameid, charactername, realm, userid, img, base_weight,"
             " tags, level) VALUES (?, ?, ?, ?, ?, '', 0, '[]', '1')",
             {characterId, gameId.empty() ? std::string(kLeagueGameId) : gameId, name, realm, owner});
    // The id is read back by name because an ignored insert adds no row, and the last insert id
    // would then belong to some earlier insert.
    id = FieldReader::wholeNumber(
        work.text("SELECT id FROM pig_profiles WHERE charactername = ? AND realm = ?", {name, realm}), 0);
    return true;
  });
  return id;
}

// Computes the weight afresh from the stored posts and likes, so nothing has to be updated when a
// judgement or like arrives. A base of 35 with two judgements that have three likes between them
// gives 35 + 20 + 3 = 58. The shared SQL names the profile as p, so every query using it must give
// pig_profiles that alias.
int64_t JudgingRequests::weightOf(int64_t id) {
  int64_t weight = 0;
  store_.read([&](ServingStore::Work& work) {
    weight = FieldReader::wholeNumber(
        work.text(std::string("SELECT ") + kWeightSql + " FROM pig_profiles p WHERE p.id = ?", {id}), 0);
  });
  return weight;
}

// Builds the record the client gets, or null for an unknown id, which callers use as their test
// for existence. Numbers go out as strings. The row is read by position, so a change to the
// selected columns must be matched in the indexes below.
base::Json JudgingRequests::profile(int64_t id) {
  std::vector<ServingStore::Row> rows;
  int64_t heaviest = 0;
  std::string latest;
  store_.read([&](ServingStore::Work& work) {
    rows = work.rows(
        "SELECT id, character_id, gameid, charactername, realm, userid, img, tags, level FROM pig_profiles WHERE id = ?",
        {id});
    // The heaviest weight over all profiles, worked out on each call, gives the scale against
    // which this profile's own weight is shown.
    heaviest =
        FieldReader::wholeNumber(work.text(std::string("SELECT MAX(") + kWeightSql + ") FROM pig_profiles p"), 0);
    // The newest judgement's text serves as the profile's headline; ids grow with each post, so
    // the highest id is the latest.
    latest = work.text("SELECT msg FROM gag_posts WHERE ptm_id = ? ORDER BY id DESC LIMIT 1", {id});
  });
  if (rows.empty()) return nullptr;
  const auto& row = rows.front();
  // Tags are stored as JSON text. Parsing with exceptions switched off yields a value that is no
  // array when the text is broken, and the next line turns that into an empty list instead of
  // failing the whole request.
  base::Json tags = base::Json::parse(FieldReader::text(row[7]), nullptr, false);
  if (!tags.is_array()) tags = base::Json::array();
  return base::Json{{"id", FieldReader::text(row[0])},
                    {"characterId", FieldReader::text(row[1])},
                    {"gameid", FieldReader::text(row[2])},
                    {"charactername", FieldReader::text(row[3])},
                    {"realm", FieldReader::text(row[4])},
                    {"userid", FieldReader::text(row[5])},
                    {"img", FieldReader::text(row[6])},
                    {"weight", std::to_string(weightOf(id))},
                    {"maxWeight", std::to_string(std::max(kLeastMaxWeight, heaviest))},
                    {"tags", tags},
                    {"judgeContent", latest},
                    {"level", FieldReader::text(row[8])},
                    {"voice", ""}};
}

// A character without a profile gets one only if some account owns that character, since the
// request brings just an id and the name and realm must come from the account.
base::Json JudgingRequests::profileByCharacter(const AppRequest& request, const std::string&) {
  const std::string characterId = request.param("characterId");
  if (characterId.empty()) return RequestTable::refused("参数错误");
  int64_t id = 0;
  store_.read([&](ServingStore::Work& work) {
    id = FieldReader::wholeNumber(work.text("SELECT id FROM pig_profiles WHERE character_id = ?", {characterId}), 0);
  });
  if (id == 0) {
    const base::Json owner = ownerOf(characterId, "", "");
    if (owner.is_null()) return RequestTable::refused("角色不存在");
    // If a profile already exists under the owner's name and realm but with another character id,
    // profileFor returns that one and its stored character id stays unchanged.
    id = profileFor(FieldReader::field(owner, "name"), FieldReader::field(owner, "realm"), characterId,
                    FieldReader::field(owner, "gameid"), FieldReader::field(owner, "owner"));
  }
  return RequestTable::ok(profile(id));
}

// A given ptmId wins over the name and must exist. Asking by name instead makes the profile when
// there is none, even for a character that no account owns, so this lookup can write to the store.
base::Json JudgingRequests::profileByName(const AppRequest& request, const std::string&) {
  const std::string ptmId = request.param("ptmId");
  if (!ptmId.empty()) {
    const base::Json found = profile(FieldReader::wholeNumber(ptmId, -1));
    return found.is_null() ? RequestTable::refused("猪队友不存在") : RequestTable::ok(found);
  }
  const std::string name = request.param("charactername");
  const std::string realm = request.param("realm");
  if (name.empty()) return RequestTable::refused("参数错误");
  int64_t id = findProfile(name, realm);
  if (id == 0) {
    const base::Json owner = ownerOf("", name, realm);
    id = profileFor(name, realm, FieldReader::field(owner, "id"), FieldReader::field(owner, "gameid"),
                    FieldReader::field(owner, "owner"));
  }
  return RequestTable::ok(profile(id));
}

// Pages backwards from the newest judgement. The client passes the last id it has as judgeId and
// gets only lower ones: with judgements 9, 8 and 7 and a size of 2, the first page holds 9 and 8,
// and judgeId 8 then brings 7. Judgements added meanwhile do not shift the later pages.
base::Json JudgingRequests::judgements(const AppRequest& request, const std::string& userId) {
  const int64_t ptmId = FieldReader::wholeNumber(request.param("ptmId"), -1);
  // The lower bound matters as much as the upper: SQLite takes a negative LIMIT as no limit at
  // all, while 0 gives an empty page.
  const int64_t size =
      std::clamp<int64_t>(FieldReader::wholeNumber(request.param("maxSize"), 20), 0, kJudgingPageLimit);
  const std::string before = request.param("judgeId");
  std::vector<int64_t> ids;
  store_.read([&](ServingStore::Work& work) {
    // Without a judgeId the bound is the largest 64-bit number, so the same query also serves the
    // first page.
    const auto rows = work.rows(
        "SELECT id FROM gag_posts WHERE ptm_id = ? AND id < ? ORDER BY id DESC LIMIT ?",
        {ptmId, before.empty() ? std::numeric_limits<int64_t>::max() : FieldReader::wholeNumber(before, 0), size});
    for (const auto& row : rows) ids.push_back(FieldReader::wholeNumber(FieldReader::text(row[0]), 0));
  });
  base::Json page = base::Json::array();
  for (int64_t id : ids) {
    base::Json row = boards_.gagPost(id, userId);
    // A judgement that the wall does not return for this user is left out, so a page may be
    // shorter than the asked size without being the last.
    if (row.is_null()) continue;
    // The feed names the author as a post's author is named, with the asker's relation to him
    // (which offers following him).
    const base::Json& from = row["fromUser"];
    const std::string author = FieldReader::field(from, "userid");
    row["user"] = base::Json{{"userid", author},
                             {"nickname", FieldReader::field(from, "nickname")},
                             {"img", FieldReader::field(from, "userImg")},
                             {"gender", FieldReader::field(from, "gender")},
                             {"alias", ""}};
    // The relation is left out for the asker's own judgements and for anonymous ones, where there
    // is nobody to follow.
    if (!author.empty() && author != userId) row["user"]["shiptype"] = boards_.relationOf(userId, author);
    // An anonymous author has no user to name: the row names him as the wall does.
    if (author.empty()) row["user"]["charactername"] = FieldReader::field(from, "nickname");
    page.push_back(std::move(row));
  }
  return RequestTable::ok(std::move(page));
}

// Writes a judgement about the profile named by ptmId, or by name and realm, making the profile in
// the second case if it is missing. The answer is the new post read back from the wall as its
// poster sees it.
base::Json JudgingRequests::judge(const AppRequest& request, const std::string& userId) {
  const std::string content = judgingTrimmed(request.param("content"));
  if (content.empty()) return RequestTable::refused("吐槽内容不能为空");
  int64_t ptmId = 0;
  base::Json found;
  if (const std::string given = request.param("ptmId"); !given.empty()) {
    ptmId = FieldReader::wholeNumber(given, -1);
    found = profile(ptmId);
    if (found.is_null()) return RequestTable::refused("猪队友不存在");
  } else {
    const std::string name = request.param("charactername");
    const std::string realm = request.param("realm");
    // The realm may be empty, but a name is required, because the name and realm together identify
    // the profile that would be made.
    if (name.empty()) return RequestTable::refused("参数错误");
    const base::Json owner = ownerOf("", name, realm);
    ptmId = findProfile(name, realm);
    if (ptmId == 0)
      ptmId = profileFor(name, realm, FieldReader::field(owner, "id"), request.param("gameid"),
                         FieldReader::field(owner, "owner"));
    found = profile(ptmId);
  }
  // The judgement is the session user's, whatever "userId" the request names.
  const int64_t id = boards_.addGagPost(
      userId, request.param("anonymous") == "1", judgingTarget(found, request.param("fromCharacterName")), content,
      FieldReader::field(found, "gameid"), request.param("gid"), ptmId, request.param("img"));
  return RequestTable::ok(boards_.gagPost(id, userId));
}

// Lists who liked a judgement, latest like first. A like has no id column of its own here, so its
// rowid serves both as the id sent out and as the praiseId from which the next page continues.
base::Json JudgingRequests::likers(const AppRequest& request, const std::string&) {
  const int64_t postId = FieldReader::wholeNumber(request.param("judgeId"), -1);
  const int64_t size =
      std::clamp<int64_t>(FieldReader::wholeNumber(request.param("maxSize"), 20), 0, kJudgingPageLimit);
  const std::string before = request.param("praiseId");
  std::vector<ServingStore::Row> rows;
  std::string posted;
  store_.read([&](ServingStore::Work& work) {
    posted = work.text("SELECT created FROM gag_posts WHERE id = ?", {postId});
    // With when each like was given; one given before its time was kept (the demo world's, an
    // older folder's) counts from the judgement's first minute.
    rows = work.rows(
        "SELECT l.rowid, l.user_id, t.created FROM gag_likes l LEFT JOIN gag_like_times t"
        " ON t.post_id = l.post_id AND t.user_id = l.user_id"
        " WHERE l.post_id = ? AND l.liked = 1 AND l.rowid < ? ORDER BY l.rowid DESC LIMIT ?",
        {postId, before.empty() ? std::numeric_limits<int64_t>::max() : FieldReader::wholeNumber(before, 0), size});
  });
  // A judgement created at 1000000 ms gives 1060000 for likes without a time. If the judgement is
  // not found the text stays empty rather than showing a time near 1970.
  const std::string firstMinute = posted.empty() ? std::string() : std::to_string(FieldReader::wholeNumber(posted, 0) + 60000);
  base::Json page = base::Json::array();
  for (const auto& row : rows) {
    const base::Json user = boards_.gagUser(FieldReader::text(row[1]));
    const std::string given = FieldReader::text(row[2]);
    page.push_back(base::Json{{"id", FieldReader::text(row[0])},
                              {"userid", FieldReader::field(user, "userid")},
                              {"nickname", FieldReader::field(user, "nickname")},
                              {"img", FieldReader::field(user, "userImg")},
                              {"gender", FieldReader::field(user, "gender")},
                              {"alias", ""},
                              {"createDate", given.empty() ? firstMinute : given}});
  }
  return RequestTable::ok(std::move(page));
}

// Stores a match and its players in one write. The winner is side 0 or 1, or -1 when nobody has
// won; winRate is the chance of side 0 in percent, which currentMatch turns round for the other
// side.
int64_t JudgingRequests::addMatch(const std::string& gid, const std::vector<Player>& side0,
                                  const std::vector<Player>& side1, int winner, int64_t timeMs, bool current,
                                  int winRate) {
  int64_t id = 0;
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT INTO pig_matches (gid, match_time, winner, current, win_rate) VALUES (?, ?, ?, ?, ?)",
             {gid, timeMs, winner, current ? 1 : 0, winRate});
    id = work.lastInsertId();
    const std::vector<Player>* sides[] = {&side0, &side1};
    for (int side = 0; side < 2; ++side) {
      int place = 0;
      for (const Player& player : *sides[side]) {
        // The values go in by position without column names, so their order must follow the
        // table's columns. The place counts from 0 on each side and keeps the order of the given
        // list, by which side() sorts.
        work.run("INSERT INTO pig_match_players VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {id, side, place++, player.name, player.realm, player.characterId, player.hero, player.standings,
                  player.superStar, player.blame, player.bot ? 1 : 0});
      }
    }
    return true;
  });
  return id;
}

// Lists one side's players in their stored order, marking the asker by name and realm together,
// since the same name may exist in two realms. Showing a match also makes profiles for those human
// players who have none, so that each can be opened and judged from the list.
base::Json JudgingRequests::side(int64_t matchId, int sideNumber, const std::string& askerName,
                                 const std::string& askerRealm) {
  std::vector<ServingStore::Row> rows;
  store_.read([&](ServingStore::Work& work) {
    rows = work.rows(
        "SELECT charactername, realm, character_id, hero, standings, super_star, blame, is_bot FROM pig_match_players"
        " WHERE match_id = ? AND side = ? ORDER BY place",
        {matchId, sideNumber});
  });
  base::Json players = base::Json::array();
  for (const auto& row : rows) {
    const std::string name = FieldReader::text(row[0]);
    const std::string realm = FieldReader::text(row[1]);
    const std::string characterId = FieldReader::text(row[2]);
    const std::string hero = FieldReader::text(row[3]);
    const bool bot = FieldReader::wholeNumber(FieldReader::text(row[7]), 0) != 0;
    base::Json player{{"charactername", name},
                      {"realm", realm},
                      {"characterId", characterId},
                      {"gameid", kLeagueGameId},
                      {"heroImg", hero.empty() ? std::string() : pictureBase_ + hero},
                      {"standings", FieldReader::text(row[4])},
                      {"superStar", FieldReader::text(row[5])},
                      {"blame", FieldReader::text(row[6])},
                      // Flags read 0 as yes.
                      {"isBot", bot ? "0" : "1"},
                      {"isMe", name == askerName && realm == askerRealm ? "0" : "1"},
                      {"ptmId", ""},
                      {"weight", ""},
                      {"judgeCount", ""},
                      {"estimateImg", ""}};
    // Bots get no profile and keep empty ptmId, weight and judgeCount; otherwise all of them would
    // share one profile under their common name.
    if (!bot) {
      const base::Json owner = ownerOf(characterId, "", "");
      const int64_t ptmId = profileFor(name, realm, characterId, kLeagueGameId, FieldReader::field(owner, "owner"));
      int64_t count = 0;
      store_.read([&](ServingStore::Work& work) {
        count = FieldReader::wholeNumber(work.text("SELECT COUNT(*) FROM gag_posts WHERE ptm_id = ?", {ptmId}), 0);
      });
      player["ptmId"] = std::to_string(ptmId);
      player["weight"] = std::to_string(weightOf(ptmId));
      player["judgeCount"] = std::to_string(count);
    }
    players.push_back(std::move(player));
  }
  return players;
}

// Finds the finished match at the given place in the character's own history, 0 being the latest.
// In the demo data 青柠不酸 missed g30002, so index 0 gives g30001, index 1 gives g30003, and index 2
// gives an empty object.
base::Json JudgingRequests::recentMatch(const AppRequest& request, const std::string&) {
  const std::string name = request.param("charactername");
  const std::string realm = request.param("realm");
  const int64_t index = std::max<int64_t>(0, FieldReader::wholeNumber(request.param("index"), 0));
  std::vector<ServingStore::Row> rows;
  store_.read([&](ServingStore::Work& work) {
    // The join yields one row per match the character played in and brings his side along. The
    // match id breaks ties between equal times, so that stepping through the offsets neither
    // repeats nor skips a match.
    rows = work.rows(
        "SELECT m.id, m.gid, m.match_time, m.winner, pl.side FROM pig_matches m JOIN pig_match_players pl"
        " ON pl.match_id = m.id WHERE m.current = 0 AND pl.charactername = ? AND pl.realm = ?"
        " ORDER BY m.match_time DESC, m.id DESC LIMIT 1 OFFSET ?",
        {name, realm, index});
  });
  // No match at that place: an empty entity.
  if (name.empty() || rows.empty()) return RequestTable::ok(base::Json::object());
  const auto& row = rows.front();
  const int64_t matchId = FieldReader::wholeNumber(FieldReader::text(row[0]), 0);
  const int mySide = static_cast<int>(FieldReader::wholeNumber(FieldReader::text(row[4]), 0));
  // The match stores which side won, so winning depends on who asks: with winner 1, a player of
  // side 0 gets isWin "1", which means no, as flags read 0 as yes.
  const bool won = FieldReader::wholeNumber(FieldReader::text(row[3]), -1) == mySide;
  return RequestTable::ok(base::Json{{"gid", FieldReader::text(row[1])},
                                     {"matchTime", FieldReader::text(row[2])},
                                     {"isWin", won ? "0" : "1"},
                                     {"myTeam", side(matchId, mySide, name, realm)}});
}

// A ptmId, when given, replaces the name and realm of the request with the profile's own. Unlike
// recentMatch, the answer carries both teams and the chance of winning.
base::Json JudgingRequests::currentMatch(const AppRequest& request, const std::string&) {
  std::string name = request.param("characterName");
  std::string realm = request.param("realm");
  if (const std::string ptmId = request.param("ptmId"); !ptmId.empty()) {
    const base::Json found = profile(FieldReader::wholeNumber(ptmId, -1));
    if (found.is_null()) return RequestTable::refused("猪队友不存在");
    name = FieldReader::field(found, "charactername");
    realm = FieldReader::field(found, "realm");
  }
  std::vector<ServingStore::Row> rows;
  store_.read([&](ServingStore::Work& work) {
    rows = work.rows(
        "SELECT m.id, m.win_rate, pl.side FROM pig_matches m JOIN pig_match_players pl ON pl.match_id = m.id"
        " WHERE m.current = 1 AND pl.charactername = ? AND pl.realm = ? ORDER BY m.match_time DESC, m.id DESC LIMIT 1",
        {name, realm});
  });
  // Not playing: an empty entity.
  if (name.empty() || rows.empty()) return RequestTable::ok(base::Json::object());
  const auto& row = rows.front();
  const int64_t matchId = FieldReader::wholeNumber(FieldReader::text(row[0]), 0);
  const int mySide = static_cast<int>(FieldReader::wholeNumber(FieldReader::text(row[2]), 0));
  const int64_t rate = FieldReader::wholeNumber(FieldReader::text(row[1]), 50);
  return RequestTable::ok(base::Json{{"myTeam", side(matchId, mySide, name, realm)},
                                     {"enemyTeam", side(matchId, 1 - mySide, name, realm)},
                                     {"winRate", std::to_string(mySide == 0 ? rate : 100 - rate) + "%"}});
}

base::Json JudgingRequests::share(const AppRequest& request, const std::string&) {
  const int64_t ptmId = FieldReader::wholeNumber(request.param("ptmId"), -1);
  bool counted = false;
  store_.write([&](ServingStore::Work& work) {
    // The count is raised in a single statement, and the number of changed rows also tells whether
    // the profile exists, so no lookup is needed beforehand.
    counted = work.run("UPDATE pig_profiles SET shares = shares + 1 WHERE id = ?", {ptmId}) > 0;
    return true;
  });
  return counted ? RequestTable::ok(base::Json::object()) : RequestTable::refused("猪队友不存在");
}

// The rank is one more than the number of strictly heavier profiles, so equal weights share a
// rank: weights 76, 52, 52 and 35 rank 1, 2, 2 and 4.
base::Json JudgingRequests::place(const AppRequest& request, const std::string&) {
  const int64_t ptmId = FieldReader::wholeNumber(request.param("ptmId"), -1);
  if (profile(ptmId).is_null()) return RequestTable::refused("猪队友不存在");
  const int64_t weight = weightOf(ptmId);
  int64_t heavier = 0;
  store_.read([&](ServingStore::Work& work) {
    heavier = FieldReader::wholeNumber(
        work.text(std::string("SELECT COUNT(*) FROM pig_profiles p WHERE ") + kWeightSql + " > ?", {weight}), 0);
  });
  return RequestTable::ok(base::Json{{"rank", std::to_string(heavier + 1)}});
}

void JudgingRequests::seedOnce() {
  // Everything below depends on this mark: addMatch inserts new rows at every call, so a second
  // run would double the demo matches.
  if (!store_.takeMark(kJudgingDemoMark)) return;
  const unsigned heroColours[] = {0xc0392b, 0x2980b9, 0x27ae60, 0x8e44ad, 0xd35400,
                                  0x16a085, 0x7f8c8d, 0xf39c12, 0x2c3e50, 0xe84393};
  std::vector<std::string> heroes;
  for (size_t i = 0; i < std::size(heroColours); ++i) {
    const std::string key = "demo/hero-" + std::to_string(i + 1) + ".png";
    if (const auto bytes = cloudDrawnPicture(120, heroColours[i])) cloud_.put(key, *bytes);
    // The key is listed even if no picture was drawn, so a hero's number always leads to the same
    // key.
    heroes.push_back(key);
  }

  struct Seeded {
    const char* name;
    const char* realm;
    const char* characterId;
    const char* owner;
    int weight;
    const char* tags;
  };
  // The weight here is only the base to which judgements and likes add. Tags are written as the
  // JSON text that profile() parses, and an empty owner marks a character no user owns.
  const Seeded profiles[] = {
      {"晨风追光", "华东一区", "c1003", "10001", 35, R"([{"id":"1","name":"抢人头"},{"id":"2","name":"坑爹"}])"},
      {"夜雨星辰", "华东一区", "c1002", "10002", 52,
       R"([{"id":"3","name":"挂机"},{"id":"4","name":"送人头"},{"id":"5","name":"喷子"}])"},
      {"青柠不酸", "华东一区", "c1006", "10004", 18, R"([{"id":"6","name":"大神"}])"},
      {"老K的号", "华南二区", "c1008", "10005", 76,
       R"([{"id":"7","name":"演员"},{"id":"3","name":"挂机"},{"id":"5","name":"喷子"},{"id":"2","name":"坑爹"},{"id":"1","name":"抢人头"}])"},
      {"峡谷新星", "华东一区", "c2101", "", 24, R"([{"id":"8","name":"偷塔"}])"},
      {"南国猎手", "华南一区", "c2102", "", 8, "[]"},
  };
  store_.write([&](ServingStore::Work& work) {
    for (const Seeded& seeded : profiles) {
      // A profile that already exists under the same name and realm is kept, without the seed's
      // weight, tags and level.
      work.run("INSERT OR IGNORE INTO pig_profiles (character_id, gameid, charactername, realm, userid, img,"
               " base_weight, tags, level) VALUES (?, ?, ?, ?, ?, '', ?, ?, '3')",
               {seeded.characterId, kLeagueGameId, seeded.name, seeded.realm, seeded.owner, seeded.weight, seeded.tags});
    }
    return true;
  });

  // Takes superStar before blame, so a player who only has a blame mark must pass an empty
  // superStar first. The remainder keeps the hero number within the list of pictures.
  const auto player = [&](const char* name, const char* id, size_t hero, const char* standings,
                          const char* superStar = "", const char* blame = "") {
    return Player{name, "华东一区", id, heroes[hero % heroes.size()], standings, superStar, blame, false};
  };
  // A bot has no character id and is flagged as one, which keeps side() from making a profile for
  // it.
  const auto bot = [&](size_t hero) { return Player{"电脑玩家", "华东一区", "", heroes[hero % heroes.size()], "0/0/0", "", "", true}; };
  const std::vector<Player> enemies{player("影流之主", "c2201", 5, "6/4/3"), player("无双剑姬", "c2202", 6, "9/3/2", "2"),
                                    player("寒冰之心", "c2203", 7, "2/7/8"), player("暗夜猎手", "c2204", 8, "3/6/4"),
                                    bot(9)};
  // One reading of the clock serves all four matches, so their distances of 72, 26 and 1 hours
  // before the current one are exact and their order is fixed.
  const int64_t now = judgingNowMs();
  const int64_t hour = 3600 * 1000;
  addMatch("g30003",
           {player("夜雨星辰", "c1002", 1, "7/2/9", "1"), player("晨风追光", "c1003", 0, "4/5/12"),
            player("青柠不酸", "c1006", 2, "3/1/15"), player("峡谷新星", "c2101", 3, "1/8/2", "", "2"), bot(4)},
           enemies, 0, now - 72 * hour, false, 50);
  addMatch("g30002",
           {player("晨风追光", "c1003", 0, "2/9/3", "", "2"), player("夜雨星辰", "c1002", 1, "5/4/6"),
            player("峡谷新星", "c2101", 3, "3/5/5", "", "1"), bot(4), bot(2)},
           enemies, 1, now - 26 * hour, false, 50);
  addMatch("g30001",
           {player("晨风追光", "c1003", 0, "11/3/7", "1"), player("夜雨星辰", "c1002", 1, "2/6/10"),
            player("青柠不酸", "c1006", 2, "5/2/14"), player("峡谷新星", "c2101", 3, "0/7/1", "", "2"), bot(4)},
           enemies, 0, now - 1 * hour, false, 50);
  // Before a match has results, the standings field carries a player's overall record instead of
  // the score of one game: matches played, win rate and strength.
  const auto record = [&](const char* name, const char* id, size_t hero, const char* line) {
    return player(name, id, hero, line);
  };
  // The match in progress has winner -1, which equals neither side, and is marked current, so
  // currentMatch finds it and recentMatch passes over it.
  addMatch("g30100",
           {record("晨风追光", "c1003", 0, "场次:512 胜率:54% 战力:6230"),
            record("夜雨星辰", "c1002", 1, "场次:1234 胜率:53% 战力:7832"),
            record("青柠不酸", "c1006", 2, "场次:208 胜率:61% 战力:5120"),
            record("峡谷新星", "c2101", 3, "场次:87 胜率:44% 战力:2310"), bot(4)},
           {record("影流之主", "c2201", 5, "场次:903 胜率:51% 战力:6610"),
            record("无双剑姬", "c2202", 6, "场次:1520 胜率:58% 战力:8120"),
            record("寒冰之心", "c2203", 7, "场次:340 胜率:47% 战力:4020"),
            record("暗夜猎手", "c2204", 8, "场次:655 胜率:49% 战力:5530"), bot(9)},
           -1, now, true, 62);

  // A few judgements, also on the gag wall.
  struct Judgement {
    const char* poster;
    const char* about;
    bool anonymous;
    const char* msg;
    const char* gid;
  };
  const Judgement judgements[] = {
      {"10001", "夜雨星辰", false, "中路对线一直在补刀，队友被抓三次都不来支援", "g30002"},
      {"10004", "峡谷新星", false, "打野全程刷野，小龙大龙一条没拿，五打四都能输", "g30001"},
      {"10002", "晨风追光", false, "抢了我两个人头还说我不会玩，服气", "g30001"},
      {"10001", "峡谷新星", true, "开局就挂机，举报了三次还在", "g30003"},
  };
  for (const Judgement& judgement : judgements) {
    // Every character judged here was seeded in this realm. If one is not found, the id 0 leads to
    // a null profile and the judgement is skipped.
    const int64_t ptmId = findProfile(judgement.about, "华东一区");
    const base::Json found = profile(ptmId);
    if (found.is_null()) continue;
    // The judgements go through the same call as a user's own, so they appear on the wall and add
    // to the weights; the anonymous one still names its poster to that call.
    boards_.addGagPost(judgement.poster, judgement.anonymous, judgingTarget(found, ""), judgement.msg, kLeagueGameId,
                       judgement.gid, ptmId);
  }
}

}  // namespace serving

/*
 * Answers the requests that change an account's list of characters and those that show a
 * character's hero-list rankings. Leaving and reordering build a whole new list from the account's
 * characters and hand it back to the account book. The ranking requests share one row per
 * character, with a turn counter and the time of the last update; rankingTimeOf creates that row,
 * so it runs before any update of it. Values and places are worked out by CharacterStandings at
 * each call, while guild, level, queue figures and directions of change come from seeded dice and
 * so repeat for the same seed.
 */
#include "serving/CharacterRankingRequests.h"

#include <chrono>

#include <fmt/format.h>

#include "base/Clock.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/CharacterStandings.h"
#include "serving/FieldReader.h"
#include "serving/GamePictures.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

using Access = RequestTable::Access;

int64_t rankingNowMs() {
  return static_cast<int64_t>(base::nowMs());
}

// A steady number source: the same seed gives the same figures in every state folder.
class RankingDice {
 public:
  // Folds the seed into the state byte by byte with an xor and a multiplication. The bytes are
  // read as unsigned char because a signed one would be sign-extended for non-ASCII text, and the
  // figures would then differ between platforms.
  explicit RankingDice(const std::string& seed) {
    for (unsigned char c : seed) state_ = (state_ ^ c) * 1099511628211ULL;
  }
  // Both ends are included and from must not be above to, since the span is the divisor. roll(-1,
  // 1) has a span of 3, so the remainders 0, 1 and 2 give -1, 0 and 1.
  int roll(int from, int to) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift drops the low bits, which repeat with short periods in a generator of this kind,
    // and leaves 31 bits to take the remainder of.
    return from + static_cast<int>((state_ >> 33) % static_cast<uint64_t>(to - from + 1));
  }

 private:
  uint64_t state_ = 1469598103934665603ULL;
};

// The key names the entry in the rankings, is the category asked of CharacterStandings and selects
// the picture, so a new or changed key has to be known in all three places.
struct RankingCategory {
  const char* key;
  const char* title;
  const char* description;
};

// The row order is the order of the answered categories and of the dice rolls in rankingsOf, so
// moving a row changes the directions shown. Raising kCategoryCount without adding a row would
// leave null pointers for the loops below.
constexpr RankingCategory kRankingCategories[CharacterRankingRequests::kCategoryCount] = {
    {"pvp", "PVP战斗力", "竞技场与战场的综合实力"},
    {"pve", "PVE战斗力", "副本与团队首领的综合实力，按最近四周的通关记录和装备等级计算，每周更新"},
    {"achievement", "成就点数", "角色获得的全部成就点数"},
    {"level", "装备等级", "角色当前装备的平均物品等级"},
};

}  // namespace

// The accounts, the store and the profile are kept by reference and must outlive this object; the
// catalogue becomes its own.
CharacterRankingRequests::CharacterRankingRequests(AccountBook& accounts, ServingStore& store,
                                                   ProfileRequests& profile, base::Json catalogue)
    : accounts_(accounts), store_(store), profile_(profile), catalogue_(std::move(catalogue)) {
  // The character's id alone is the key, so the turn and the time are shared by all users who ask
  // about that character.
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS character_ranking_updates (character_id TEXT PRIMARY KEY, "
      "turn INTEGER NOT NULL, ranking_time INTEGER NOT NULL)");
}

void CharacterRankingRequests::addTo(RequestTable& table) {
  // Makes a table entry out of a member function. The inner lambda copies the method pointer and
  // this, so it may outlive the local handler, but this object must stay in place for as long as
  // the table can call it.
  auto handler = [this](base::Json (CharacterRankingRequests::*method)(const AppRequest&, const std::string&)) {
    return [this, method](const AppRequest& request, const std::string& userId) {
      return (this->*method)(request, userId);
    };
  };
  table.add("119", Access::Session, handler(&CharacterRankingRequests::leave));
  table.add("354", Access::Session, handler(&CharacterRankingRequests::order));
  table.add("224", Access::Session, handler(&CharacterRankingRequests::details));
  table.add("159", Access::Session, handler(&CharacterRankingRequests::askUpdate));
  table.add("160", Access::Session, handler(&CharacterRankingRequests::freshRankings));
}

// An empty id matches nothing, not even a character without an id, and ends in kNotHeldCode. The
// account is written only when a character was really left out.
base::Json CharacterRankingRequests::leave(const AppRequest& request, const std::string& userId) {
  const auto account = accounts_.findByUserId(userId);
  if (!account) return RequestTable::refused("用户不存在");
  const std::string characterId = request.param("characterid");
  base::Json kept = base::Json::array();
  bool removed = false;
  for (const auto& character : account->characters) {
    if (FieldReader::integerField(character, "id") == characterId && !characterId.empty()) {
      removed = true;
      continue;
    }
    kept.push_back(character);
  }
  if (!removed) return RequestTable::fail(kNotHeldCode, "该角色不在您的名下");
  accounts_.setCharacters(userId, kept);
  return RequestTable::ok();
}

base::Json CharacterRankingRequests::order(const AppRequest& request, const std::string& userId) {
  const auto account = accounts_.findByUserId(userId);
  if (!account) return RequestTable::refused("用户不存在");
  // The ids the program shows ("<user>-<character>", comma-joined) in their new order; the
  // characters it leaves out keep their places after the named ones.
  std::vector<std::string> ids;
  const std::string text = request.param("gameUsershipIds");
  size_t start = 0;
  // Empty pieces are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty id.
  // They place nobody, because the id compared below is never empty.
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    ids.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  base::Json ordered = base::Json::array();
  // Marks the characters already placed, so that an id sent twice does not list one character
  // twice and the last pass knows who is left.
  std::vector<bool> taken(account->characters.size(), false);
  for (const auto& id : ids) {
    for (size_t i = 0; i < account->characters.size(); ++i) {
      if (taken[i]) continue;
      // A character's own gameUsershipId is compared when it has one; otherwise user 10001 and
      // character c1003 make "10001-c1003".
      const std::string ship = userId + "-" + FieldReader::integerField(account->characters[i], "id");
      const std::string given = FieldReader::integerField(account->characters[i], "gameUsershipId");
      if (id == (given.empty() ? ship : given)) {
        taken[i] = true;
        ordered.push_back(account->characters[i]);
        break;
      }
    }
  }
  for (size_t i = 0; i < account->characters.size(); ++i)
    if (!taken[i]) ordered.push_back(account->characters[i]);
  // The list answers in this order: each character's sort is its new place.
  for (size_t i = 0; i < ordered.size(); ++i)
    if (ordered[i].is_object()) ordered[i]["sort"] = std::to_string(i + 1);
  accounts_.setCharacters(userId, ordered);
  return RequestTable::ok();
}

base::Json CharacterRankingRequests::heldCharacter(const std::string& characterId) {
  if (characterId.empty()) return nullptr;
  for (const auto& account : accounts_.all())
    for (const auto& character : account.characters)
      if (FieldReader::integerField(character, "id") == characterId) return character;
  return nullptr;
}

// Reading and creating happen in one write. The callback returns false when the row was there and
// nothing changed, and true after the insert.
int64_t CharacterRankingRequests::rankingTimeOf(const std::string& characterId) {
  int64_t time = 0;
  store_.write([&](ServingStore::Work& work) {
    const auto stored = work.value("SELECT ranking_time FROM character_ranking_updates WHERE character_id = ?1",
                                   {characterId});
    if (stored && stored->is_number_integer()) {
      time = stored->get<int64_t>();
      return false;
    }
    // First asked: the hero list last updated the character three hours ago.
    time = rankingNowMs() - 3 * 3600 * 1000;
    work.run("INSERT INTO character_ranking_updates (character_id, turn, ranking_time) VALUES (?1, 0, ?2)",
             {characterId, time});
    return true;
  });
  return time;
}

base::Json CharacterRankingRequests::rankingsOf(const std::string& characterId, const std::string& userId,
                                                int64_t rankingTime) {
  // Values and places are the ranking lists' own; which way each place went changes with every
  // update.
  const CharacterStandings standings(accounts_, profile_, catalogue_);
  // Seeded with whole seconds, so the same stored time gives the same directions again: 5400 and
  // 5999 both seed with 5, 6000 with 6.
  RankingDice dice(characterId + "#" + std::to_string(rankingTime / 1000));
  base::Json rankings = base::Json::object();
  for (const char* list : CharacterStandings::kLists) {
    base::Json entries = base::Json::object();
    for (const auto& category : kRankingCategories) {
      const auto line = standings.lineOf(characterId, list, category.key, userId);
      // A character without a place gets one space as its rank. Value and rank go out as text,
      // compare as a number from -1 to 1.
      entries[category.key] = {{"value", std::to_string(line.value)},
                               {"rank", line.place > 0 ? std::to_string(line.place) : std::string(" ")},
                               {"compare", dice.roll(-1, 1)}};
    }
    rankings[list] = std::move(entries);
  }
  rankings["rankingtime"] = std::to_string(rankingTime);
  return rankings;
}

base::Json CharacterRankingRequests::details(const AppRequest& request, const std::string& userId) {
  const std::string characterId = request.param("characterid");
  const base::Json character = heldCharacter(characterId);
  const std::string name = FieldReader::integerField(character, "name");
  const std::string realm = FieldReader::integerField(character, "simpleRealm").empty()
                                ? FieldReader::integerField(character, "realm")
                                : FieldReader::integerField(character, "simpleRealm");
  // Seeded by the character alone, without a time, so guild and level stay the same through every
  // update.
  RankingDice dice(characterId);
  static const char* const kGuilds[] = {"晨风之誓", "星辰公会", "", "银色北伐军"};
  base::Json head = {{"name", name},
                     {"value1", kGuilds[dice.roll(0, 3)]},
                     {"value2", fmt::format("{}级", dice.roll(60, 70))},
                     {"value3", realm},
                     {"thumbnail", FieldReader::integerField(character, "img")},
                     // Certified unless the record says otherwise, as the list of characters shows it.
                     {"auth", FieldReader::integerField(character, "auth").empty() ||
                                  FieldReader::integerField(character, "auth") == "1"}};
  base::Json body = base::Json::array();
  for (const auto& category : kRankingCategories)
    body.push_back({{"key", category.key},
                    {"img", GamePictures::quantityKey(category.key)},
                    {"value1", category.title},
                    {"value2", category.description}});
  // The realm tab is named by the realm: the rankings screen sends that name as the realm and
  // finds the ranked character's own line by it.
  base::Json tabs = base::Json::array({{{"name", "好友排名"}, {"key", 1}},
                                       {{"name", realm.empty() ? "服务器" : realm}, {"key", 2}},
                                       {{"name", "全国排名"}, {"key", 3}}});
  // Takes the stored time, not the present one: opening the details does not count as an update,
  // though a first visit creates the row.
  return RequestTable::ok({{"headMap", std::move(head)},
                           {"bodyList", std::move(body)},
                           {"ranking", rankingsOf(characterId, userId, rankingTimeOf(characterId))},
                           {"tabList", std::move(tabs)}});
}

// Each call takes one step of a cycle of three, and the answer follows the turn as it was before
// being raised: 0 is queued, 1 is updated, 2 brings the rankings, 3 is queued again.
base::Json CharacterRankingRequests::askUpdate(const AppRequest& request, const std::string& userId) {
  const std::string characterId = request.param("characterid");
  // Called only to make sure the row exists; without it the UPDATE below would match nothing and
  // the turn would stay at 0.
  rankingTimeOf(characterId);
  int64_t turn = 0;
  int64_t time = 0;
  store_.write([&](ServingStore::Work& work) {
    const auto rows = work.rows("SELECT turn FROM character_ranking_updates WHERE character_id = ?1", {characterId});
    turn = rows.empty() || !rows[0][0].is_number_integer() ? 0 : rows[0][0].get<int64_t>();
    time = rankingNowMs();
    // Only the step that answers with rankings moves the stored time, so the rankings sent and a
    // later "224" carry the same one.
    if (turn % 3 == 2) {
      work.run("UPDATE character_ranking_updates SET turn = turn + 1, ranking_time = ?2 WHERE character_id = ?1",
               {characterId, time});
    } else {
      work.run("UPDATE character_ranking_updates SET turn = turn + 1 WHERE character_id = ?1", {characterId});
    }
    return true;
  });
  switch (turn % 3) {
    case 0: {
      // The turn is part of the seed, so the wait at turn 3 is rolled apart from the one at turn
      // 0.
      RankingDice dice(characterId + "#queue" + std::to_string(turn));
      return RequestTable::ok({{"systemstate", "busy"},
                               {"index", std::to_string(dice.roll(2, 40))},
                               {"time", dice.roll(20, 300) * 1000}});
    }
    case 1:
      // Updated: the program fetches the rankings with "160", which dates them now.
      return RequestTable::ok({{"systemstate", "ok"}});
    default:
      return RequestTable::ok(rankingsOf(characterId, userId, time));
  }
}

// Dates the rankings now at whatever turn the character is, and leaves the turn alone so that the
// cycle of "159" goes on where it was.
base::Json CharacterRankingRequests::freshRankings(const AppRequest& request, const std::string& userId) {
  const std::string characterId = request.param("characterid");
  rankingTimeOf(characterId);
  const int64_t time = rankingNowMs();
  store_.write([&](ServingStore::Work& work) {
    work.run("UPDATE character_ranking_updates SET ranking_time = ?2 WHERE character_id = ?1", {characterId, time});
    return true;
  });
  return RequestTable::ok(rankingsOf(characterId, userId, time));
}

}  // namespace serving

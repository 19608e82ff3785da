/*
 * Answers the requests for one match, for the ranking lists and for an account's titles. A match
 * is put together on request: match() finds the character, takes the asked battle from its records
 * and fills both teams up to five with dice seeded by the battle and the name, so asking again
 * rolls the same figures. Ranking lines come from a CharacterStandings built for each request.
 * Titles live in the table character_titles, which seedTitlesOnce fills, titlesOf reads and
 * showTitle changes; its hide column decides what is shown, over the copy inside the stored
 * record.
 */
#include "serving/CharacterRecordRequests.h"

#include <algorithm>
#include <array>
#include <vector>

#include <fmt/format.h>

#include "base/Log.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/CharacterRequests.h"
#include "serving/CharacterStandings.h"
#include "serving/FieldReader.h"
#include "serving/GamePictures.h"
#include "serving/ProfileRequests.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

using Access = RequestTable::Access;

// The store remembers the seeding under this text. With another text the demo titles would be
// inserted again, though rows already there would be kept.
constexpr const char* kTitlesSeedMark = "character-titles-demo";

// A small, steady number source: the same seed gives the same match or ranking every time.
class RecordsDice {
 public:
  // Each byte is mixed in by xor and multiplication, read as unsigned so that the Chinese names in
  // the seeds give the same state on every platform.
  explicit RecordsDice(const std::string& seed) {
    for (unsigned char c : seed) state_ = (state_ ^ c) * 1099511628211ULL;
  }
  // Includes both ends, and to must not be below from. Every roll moves the sequence on, so
  // adding, dropping or swapping one changes all the figures rolled after it.
  int roll(int from, int to) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return from + static_cast<int>((state_ >> 33) % static_cast<uint64_t>(to - from + 1));
  }

 private:
  uint64_t state_ = 1469598103934665603ULL;
};

using KnownCharacter = CharacterStandings::Character;

// One player of a made match.
base::Json matchPlayer(RecordsDice& dice, const std::string& name, bool computer) {
  static const char* const kTiers[] = {"青铜 III", "白银 II", "黄金 IV", "铂金 I", "钻石 V"};
  base::Json player = {{"characterName", name}, {"champion", ""}};
  // All nine slots exist from the start, blank; match() later puts equipment in 0 to 5 and spells
  // in 6 to 8.
  for (int i = 0; i <= 8; ++i) player["item" + std::to_string(i)] = "";
  player["kill"] = std::to_string(dice.roll(0, 15));
  player["deaths"] = std::to_string(dice.roll(0, 12));
  player["assists"] = std::to_string(dice.roll(0, 20));
  player["superStar"] = "0";
  player["blame"] = "0";
  base::Json tags = base::Json::array();
  // Up to four tags from 1 to 12, where a number may come twice. A computer player skips these
  // rolls and the one for the tier, so turning a player into a computer also shifts the figures
  // that follow.
  if (!computer)
    for (int t = dice.roll(0, 4); t > 0; --t) tags.push_back(std::to_string(dice.roll(1, 12)));
  player["battle_tag_list"] = tags;
  player["tier"] = computer ? "" : kTiers[dice.roll(0, 4)];
  player["isComputer"] = computer ? "1" : "0";
  player["isMyself"] = "0";
  const char* figures[] = {"minions_killed", "gold_earned", "largest_killing_spree", "ward_killed",
                           "turrets_killed", "largest_multi_kill", "total_health", "total_damage_dealt",
                           "total_damage_taken", "total_damage_dealt_to_champions",
                           "magic_damage_dealt_to_champions", "physical_damage_dealt_to_champions"};
  // Runs in step with the names above: limits[i] is the highest roll for figures[i], as 18000 is
  // for gold_earned. A new figure needs its limit at the same position.
  const int limits[] = {300, 18000, 12, 3, 8, 5, 20000, 180000, 40000, 35000, 25000, 25000};
  for (size_t i = 0; i < std::size(figures); ++i) player[figures[i]] = std::to_string(dice.roll(0, limits[i]));
  player["game_score"] = std::to_string(dice.roll(300, 1500));
  return player;
}

// The sums of a team's kills, deaths, assists and gold.
std::array<int64_t, 4> teamTotals(const base::Json& team) {
  std::array<int64_t, 4> totals{};
  const char* keys[] = {"kill", "deaths", "assists", "gold_earned"};
  // The leading "0" lets an empty field count as 0 where std::stoll would throw; "7" becomes "07",
  // which is still read as decimal 7.
  for (const auto& player : team)
    for (size_t i = 0; i < 4; ++i) totals[i] += std::stoll("0" + FieldReader::integerField(player, keys[i]));
  return totals;
}

// Everything is text because the record sends it so. The id must be a whole number, as
// demoTitleRecord converts it for the picture and titlesOf sorts by it; hide is "0" for the title
// shown and "1" for a hidden one.
struct DemoTitle {
  const char* id;
  const char* userId;
  const char* characterId;
  const char* characterName;
  const char* gameId;
  const char* realm;
  const char* hide;
  const char* title;
  const char* rarenum;
  const char* rank;
  const char* remark;
  const char* remarkDetail;
  // How rare: a share of the players ("3.5%") or a number of holders.
  const char* rarememo;
};

// Each demo account shows one title and holds others hidden.
constexpr DemoTitle kDemoTitles[] = {
    {"1", "10001", "c1003", "晨风追光", "2", "华东一区", "0", "峡谷之巅", "2", "12",
     "华东一区胜率排名前1%", "在华东一区的排位赛中，胜率位列全区前1%的召唤师才能获得此头衔。", "3.5%"},
    {"2", "10001", "c1003", "晨风追光", "2", "华东一区", "1", "五杀达人", "4", "1024",
     "单局完成五杀", "在一局比赛中独自击杀对方全部五名英雄，即可获得此头衔。", "1024"},
    {"3", "10001", "c1001", "晨风剑客", "1", "艾欧尼亚", "1", "艾欧尼亚守护者", "5", "308",
     "艾欧尼亚战力排名前500", "在艾欧尼亚的战力排行中位列前500名的角色可获得此头衔。", "12%"},
    {"4", "10002", "c1002", "夜雨星辰", "2", "华东一区", "0", "夜之猎手", "3", "56",
     "华东一区击杀排名前5%", "在华东一区的击杀数排名中位列前5%的召唤师可获得此头衔。", "5%"},
    {"5", "10002", "c1002", "夜雨星辰", "2", "华东一区", "1", "第一中单", "1", "1",
     "华东一区中单排名第一", "在华东一区的中单位置排名第一的召唤师独享此头衔。", "1"},
};

static_assert(std::size(kDemoTitles) == GamePictures::kTitleCount, "a picture for each demo title");

// Builds the holding with the title's definition nested in it. Both are tied together by the
// derived id: demo "1" gives "t1" as titleid and as the id in titleObj, and "title_1" as titlekey.
base::Json demoTitleRecord(const DemoTitle& demo) {
  const base::Json titleObj = {
      {"createDate", "1735689600000"}, {"evolution", ""},          {"gameid", demo.gameId},
      {"icon", ""},                    {"id", std::string("t") + demo.id},
      {"img", GamePictures::titleKey(std::stoi(demo.id))}, {"rank", demo.rank}, {"ranktype", "1"},
      {"rankvaltype", "1"},            {"rarememo", demo.rarememo},      {"rarenum", demo.rarenum},
      {"remark", demo.remark},         {"remarkDetail", demo.remarkDetail},
      {"simpletitle", demo.title},     {"sortnum", demo.id},       {"title", demo.title},
      {"titlekey", std::string("title_") + demo.id},               {"titletype", "1"}};
  return {{"id", demo.id},
          {"characterid", demo.characterId},
          {"charactername", demo.characterName},
          {"clazz", ""},
          {"gameid", demo.gameId},
          {"hasDate", "0"},
          {"hide", demo.hide},
          // The definition's id, under the lower-case key the program reads.
          {"titleid", std::string("t") + demo.id},
          {"realm", demo.realm},
          {"userid", demo.userId},
          {"userimg", ""},
          {"sortnum", demo.id},
          {"titleObj", titleObj}};
}

}  // namespace

// Accounts, store and profile are references that must outlive this object. The key of user and id
// lets each user hold a title id once, which the seeding relies on to skip rows already there.
CharacterRecordRequests::CharacterRecordRequests(AccountBook& accounts, ServingStore& store,
                                                 ProfileRequests& profile, base::Json catalogue)
    : accounts_(accounts), store_(store), profile_(profile), catalogue_(std::move(catalogue)) {
  // The same table the characters' "129" reads.
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS character_titles (user_id TEXT NOT NULL, id TEXT NOT NULL, "
      "hide TEXT NOT NULL DEFAULT '0', record TEXT NOT NULL, PRIMARY KEY (user_id, id));");
}

// The handlers capture this, so the object must stay alive and in place while the table can call
// them.
void CharacterRecordRequests::addTo(RequestTable& table) {
  table.add("803", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return match(request, userId);
  });
  table.add("130", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return ranking(request, userId);
  });
  table.add("352", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return titles(request, userId);
  });
  table.add("353", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return showTitle(request, userId);
  });
}

// The repairs in the first write run at every call and touch only records still in the old form;
// the second write does its work once per store. The demo accounts have to exist before the first
// call.
void CharacterRecordRequests::seedTitlesOnce() {
  // Holdings kept by earlier starts named the definition's id "titleId": renamed in place.
  store_.write([&](ServingStore::Work& work) {
    // The right-hand side reads the row as it was before the update, so the value can be taken
    // from titleId although the same statement removes that key.
    work.run("UPDATE character_titles SET record = json_set(json_remove(record, '$.titleId'), '$.titleid', "
             "json_extract(record, '$.titleId')) WHERE json_extract(record, '$.titleId') IS NOT NULL");
    // Holdings kept by earlier starts had no picture of the title: each demo title gets its own.
    work.run("UPDATE character_titles SET record = json_set(record, '$.titleObj.img', 'demo/title-' || id || '.png') "
             "WHERE json_extract(record, '$.titleObj.img') = '' AND id IN ('1', '2', '3', '4', '5')");
    return true;
  });
  store_.write([&](ServingStore::Work& work) {
    if (work.hasMark(kTitlesSeedMark)) return false;
    // Set in the same write as the rows. An account missing at this moment is passed over below,
    // and later calls stop at the mark, so it gets no demo titles afterwards.
    work.setMark(kTitlesSeedMark);
    for (const DemoTitle& demo : kDemoTitles) {
      if (!accounts_.findByUserId(demo.userId)) continue;
      // A holding that is already there stays as it is, with the hide value its user may have
      // chosen.
      work.run("INSERT OR IGNORE INTO character_titles (user_id, id, hide, record) VALUES (?1, ?2, ?3, ?4)",
               {demo.userId, demo.id, demo.hide, base::toJsonText(demoTitleRecord(demo))});
    }
    return true;
  });
}

base::Json CharacterRecordRequests::titlesOf(const std::string& userId) {
  base::Json list = base::Json::array();
  store_.read([&](ServingStore::Work& work) {
    // The ids are text, so they are sorted as numbers: "10" comes after "9", not after "1".
    for (const auto& row : work.rows("SELECT hide, record FROM character_titles WHERE user_id = ?1 "
                                     "ORDER BY CAST(id AS INTEGER)",
                                     {userId})) {
      // A record that does not parse to an object is left out, and the rest of the list is still
      // answered.
      auto record = base::parseJson(row[1].get<std::string>(), false);
      if (!record || !record->is_object()) continue;
      (*record)["hide"] = row[0].get<std::string>();
      list.push_back(std::move(*record));
    }
  });
  return list;
}

// The steps build on each other: the battle supplies the asked player's figures, then the teams
// are filled, then marks and pictures are given out, and the totals are summed last.
base::Json CharacterRecordRequests::match(const AppRequest& request, const std::string& userId) {
  static const char* const kNames[] = {"风暴之子", "影舞者", "孤狼", "蓝色天空", "北境之王", "小鱼人",
                                       "无名剑客", "一刀流", "暮光", "星落"};
  const std::string realm = request.param("realm");
  const std::string name = request.param("characterName");
  const std::string gid = request.param("gid");
  const CharacterStandings standings(accounts_, profile_, catalogue_);
  const auto& known = standings.characters();
  // The request names no character id, so name and realm must both match, among the characters of
  // game "2" only.
  const auto asked = std::find_if(known.begin(), known.end(), [&](const KnownCharacter& k) {
    return k.gameId == "2" && k.name == name && k.realm == realm;
  });
  if (gid.empty() || asked == known.end()) return RequestTable::fail(kNoMatchCode, "没有找到该场比赛");
  // The match is one of the battles the character's records list: the asked player's figures,
  // the mode, the day and the outcome are the battle's.
  const base::Json records = CharacterRequests::recordsOf(store_, asked->id, asked->name, asked->realm);
  const base::Json battles = records.is_object() ? records.value("battles", base::Json::array()) : base::Json();
  const base::Json* battle = nullptr;
  // Keeps a pointer into battles, which therefore has to stay unchanged until the answer is built.
  // Should two rows carry the same gid, the later one is taken.
  for (const auto& row : battles)
    if (FieldReader::integerField(row, "gid") == gid) battle = &row;
  if (battle == nullptr) return RequestTable::fail(kNoMatchCode, "没有找到该场比赛");

  // Battle and name make the seed, so repeated requests for the same match start from the same
  // sequence.
  RecordsDice dice(gid + "|" + name);
  const bool askedWon = FieldReader::integerField(*battle, "win") == "1";
  // A character of the demo world plays at the tier of his own records.
  auto userPlayer = [&](const KnownCharacter& character) {
    // The tier is rolled here even when the character's own tier replaces it below, which keeps
    // the later rolls in their places.
    base::Json player = matchPlayer(dice, character.name, false);
    const base::Json own = CharacterRequests::recordsOf(store_, character.id, character.name, character.realm);
    if (own.is_object() && own.contains("base")) player["tier"] = FieldReader::integerField(own["base"], "tier");
    // Only a character with an owner is linked to a user. isMyself is told from the signed-in
    // user's side, so the asked player is not marked when someone else looks at the match.
    if (!character.ownerId.empty()) {
      player["userMap"] = {{"userid", character.ownerId}, {"nickname", character.nickname}, {"img", ""}};
      player["isMyself"] = character.ownerId == userId ? "1" : "0";
    }
    return player;
  };
  // Made like any other player first; the battle's own figures then replace the rolled ones.
  base::Json askedPlayer = userPlayer(*asked);
  for (const char* key : {"kill", "deaths", "assists", "superStar", "blame"})
    askedPlayer[key] = FieldReader::integerField(*battle, key);
  base::Json tags = base::Json::array();
  // The records may hold the tags as numbers, while a player's list carries text: 7 becomes "7".
  for (const auto& tag : battle->value("battle_tag_list", base::Json::array()))
    tags.push_back(tag.is_number_integer() ? std::to_string(tag.get<int64_t>()) : tag.dump());
  askedPlayer["battle_tag_list"] = std::move(tags);
  // The asked player stays at index 0 of this team; the marks and the hero further down rely on
  // that place.
  base::Json asking = base::Json::array({std::move(askedPlayer)});
  // Another user of the system plays on the same side.
  for (const auto& character : known) {
    // Takes the first character of another owner and stops, so at most one such user joins.
    if (character.gameId == "2" && !character.ownerId.empty() && character.ownerId != asked->ownerId) {
      asking.push_back(userPlayer(character));
      break;
    }
  }
  base::Json other = base::Json::array({matchPlayer(dice, "电脑玩家", true)});
  // A random start in the ten names, going round at the end: from 8 come 8, 9, 0, 1. At most four
  // places on each side are open, eight in all, so no name from the list is used twice.
  size_t next = static_cast<size_t>(dice.roll(0, 9));
  while (asking.size() < 5) asking.push_back(matchPlayer(dice, kNames[next++ % std::size(kNames)], false));
  while (other.size() < 5) other.push_back(matchPlayer(dice, kNames[next++ % std::size(kNames)], false));
  // References, not copies: the marks and pictures given to both teams below must show in the
  // winners and losers sent.
  base::Json& winners = askedWon ? asking : other;
  base::Json& losers = askedWon ? other : asking;
  // The asked player's marks are his battle's; the others' fall on the rest.
  for (base::Json* team : {&asking, &other}) {
    // Skips index 0 on the asked player's side, where the battle has already set both marks; on
    // the other side all five can be rolled.
    const int first = team == &asking ? 1 : 0;
    (*team)[static_cast<size_t>(dice.roll(first, 4))]["superStar"] = "1";
    (*team)[static_cast<size_t>(dice.roll(first, 4))]["blame"] = "1";
  }

  // Each player's hero, equipment and spells, by their pictures' keys: the asked player plays the
  // hero of his battle.
  RecordsDice pictures(gid + "|pictures|" + name);
  // These rolls come from a sequence of their own, so a change to the pictures leaves the players'
  // figures and the match's length as they were.
  for (base::Json* team : {&asking, &other}) {
    for (auto& player : *team) {
      // Compares addresses, not names, since another player may have the same name.
      const bool asker = team == &asking && &player == &asking.front();
      const std::string hero = asker ? FieldReader::integerField(*battle, "hero") : "";
      player["champion"] = hero.empty()
                               ? GamePictures::heroKey(GamePictures::heroName(pictures.roll(0, GamePictures::kHeroCount - 1)))
                               : GamePictures::heroKey(hero);
      // A roll of 0 out of 0 to 5 leaves the slot empty, about one in six. Equipment and spells
      // are numbered from 1, heroes from 0.
      for (int i = 0; i <= 5; ++i)
        player["item" + std::to_string(i)] =
            pictures.roll(0, 5) == 0 ? std::string() : GamePictures::itemKey(pictures.roll(1, GamePictures::kItemCount));
      for (int i = 6; i <= 8; ++i)
        player["item" + std::to_string(i)] = GamePictures::spellKey(pictures.roll(1, GamePictures::kSpellCount));
    }
  }

  // Summed only now, when the battle's figures are in place, so the totals agree with the players
  // listed. The indexes 0 to 3 are kills, deaths, assists and gold.
  const auto win = teamTotals(winners);
  const auto lose = teamTotals(losers);
  const base::Json common = {
      {"startTime", fmt::format("2026-{} {:02d}:{:02d}", FieldReader::integerField(*battle, "date"), dice.roll(12, 23),
                                dice.roll(0, 59))},
      {"duration", std::to_string(dice.roll(900, 2700))},
      {"battleType", FieldReader::integerField(*battle, "battleType")},
      {"winKill", std::to_string(win[0])},
      {"winDeath", std::to_string(win[1])},
      {"winAssist", std::to_string(win[2])},
      {"winMoney", std::to_string(win[3])},
      {"loseKill", std::to_string(lose[0])},
      {"loseDetah", std::to_string(lose[1])},
      {"loseAssist", std::to_string(lose[2])},
      {"loseMoney", std::to_string(lose[3])}};
  return RequestTable::ok({{"battleCommonInfo", common}, {"winList", winners}, {"loseList", losers}});
}

// The filters go to the standings just as the request gave them, and the lines are answered in the
// order they come back.
base::Json CharacterRecordRequests::ranking(const AppRequest& request, const std::string& userId) {
  const CharacterStandings standings(accounts_, profile_, catalogue_);
  base::Json list = base::Json::array();
  for (const auto& line : standings.lines(request.param("gameid"), request.param("characterid"),
                                          request.param("ranktype"), request.param("rankvaltype"),
                                          request.param("realm"), userId)) {
    // A line refers to its character by pointer, so standings is kept in scope until the whole
    // list is written.
    const KnownCharacter& character = *line.character;
    list.push_back({{"rank", std::to_string(line.place)},
                    {"charactername", character.name},
                    {"characterid", character.id},
                    {"realm", character.realm},
                    {"characterImg", character.img},
                    // A character nobody bound has the one space for a nickname.
                    {"nickname", character.ownerId.empty() ? " " : character.nickname},
                    {"gender", character.gender.empty() ? "0" : character.gender},
                    {"value", std::to_string(line.value)},
                    {"userid", character.ownerId},
                    {"gameid", character.gameId}});
  }
  return RequestTable::ok(std::move(list));
}

base::Json CharacterRecordRequests::titles(const AppRequest&, const std::string& userId) {
  // Only the signed-in account's own titles: another user's come with his page.
  return RequestTable::ok(titlesOf(userId));
}

// Shows one title and hides all the user's others in a single statement. With titles 1, 2 and 3
// and a request for 2, title 2 gets "0" and the other two get "1".
base::Json CharacterRecordRequests::showTitle(const AppRequest& request, const std::string& userId) {
  const std::string holding = request.param("titleShipId");
  bool held = false;
  store_.write([&](ServingStore::Work& work) {
    // Checked before the update, because an id the user does not hold would match no row in the
    // CASE and hide every title. The user's id in the query keeps other users' holdings out.
    held = !work.text("SELECT id FROM character_titles WHERE user_id = ?1 AND id = ?2", {userId, holding}).empty();
    if (!held) return false;
    // Only the column changes; the hide inside the record stays old, and titlesOf writes the
    // column's value over it when reading.
    work.run("UPDATE character_titles SET hide = CASE WHEN id = ?2 THEN '0' ELSE '1' END WHERE user_id = ?1",
             {userId, holding});
    return true;
  });
  if (!held) return RequestTable::fail(kNoSuchTitleCode, "该头衔不存在");
  base::log::info("app server: 353 " + userId + " shows title " + holding);
  return RequestTable::ok();
}

}  // namespace serving

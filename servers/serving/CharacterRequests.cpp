/*
 * Answers the app's requests about game characters (list, look-up, binding, titles, realms, battle
 * records) and serves the HTML pages that show or certify one. Request numbers reach the handlers
 * through the table filled by addTo, while pages come in through servesPage and then page. Both
 * sides resolve a character in the catalogue first and in the accounts' lists second, and take its
 * holder from those lists, so a binding is nothing but an entry in one account's list. Changes of
 * holder go through moveTo, reached from bind and from the certification. Battle records are made
 * from the character's id once and then kept in the store.
 */
#include "serving/CharacterRequests.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "base/Log.h"
#include "base/PercentEscape.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/FieldReader.h"
#include "serving/GamePictures.h"
#include "serving/PageQuery.h"
#include "serving/LoopbackHttpServer.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

using Access = RequestTable::Access;

// A page asked with an identity field twice: refused.
HttpAnswer charactersRepeatedIdentity() {
  // Page handlers come here when pageQueryOfPath gives no result. The log line leaves the address
  // itself out, since its query can carry a session token.
  base::log::info("app server: a page whose address repeats an identity field was refused");
  return HttpAnswer{400, "text/plain;charset=UTF-8", "an identity field given twice"};
}

// Escapes a text for HTML content and for attribute values in either kind of quote. It works byte
// by byte, which leaves UTF-8 characters whole, because no byte of a multi-byte character equals
// one of these five signs. Each call escapes anew: "&lt;" passed in again would become "&amp;lt;",
// so a text must go through it only once.
std::string charactersHtmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// A text as a JavaScript string literal inside the page (JSON text, "<" kept out of it).
std::string charactersScriptString(const std::string& text) {
  std::string literal = base::toJsonText(base::Json(text));
  std::string out;
  for (char c : literal) out += c == '<' ? std::string("\\u003c") : std::string(1, c);
  return out;
}

// A small, steady number source for a character's made-up records: the same id gives the same
// records in every state folder.
class CharactersDice {
 public:
  // Folds the seed into the state byte by byte; the unsigned multiplication wraps at 64 bits by
  // the language's rules, so the result is the same on each platform. An empty seed leaves the
  // starting state as it is, which is why the pages fall back to name and realm when they have no
  // id.
  explicit CharactersDice(const std::string& seed) {
    for (unsigned char c : seed) state_ = (state_ ^ c) * 1099511628211ULL;
  }
  // Gives a number from `from` to `to`, both included: roll(0, 4) takes the remainder by 5 and so
  // yields 0 to 4. `to` must not be below `from`, as a span of zero would divide by zero. The
  // upper bits are used because the low bits of such a generator repeat in short cycles. Each call
  // moves the state on, so a value depends on how many rolls came before it.
  int roll(int from, int to) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return from + static_cast<int>((state_ >> 33) % static_cast<uint64_t>(to - from + 1));
  }

 private:
  uint64_t state_ = 1469598103934665603ULL;
};

// A tier without its division: "黄金 IV" gives "黄金".
std::string lolTierName(const std::string& tier) { return tier.substr(0, tier.find(' ')); }

// Base data, battles and statistics of a League of Legends character.
base::Json charactersMadeRecords(const std::string& characterId, const std::string& name,
                                 const std::string& realm) {
  static const char* const kTiers[] = {"青铜 III", "白银 II", "黄金 IV", "铂金 I", "钻石 V"};
  static const char* const kModes[] = {"匹配赛", "排位赛", "大乱斗"};
  static const char* const kPositions[] = {"上单", "打野", "中单", "ADC", "辅助"};
  // Only the id seeds the dice; name and realm are merely copied into the result. A roll added,
  // removed or moved below shifts the ones after it, so newly made records would differ, while
  // those already in the store keep their old values.
  CharactersDice dice(characterId);
  const int wins = dice.roll(120, 480);
  // The total shown later is base + winrate * 3 + wins / 4, with whole-number division. A base of
  // 1000, a win rate of 50 and 203 wins give 1000 + 150 + 50 = 1200. The parts are sent beside the
  // total, so a change to one formula has to be made in both places.
  const int base = dice.roll(900, 1400);
  const int winrate = dice.roll(44, 62);
  // One tier for the character: the head of his page and the centre of his charts tell it alike.
  const std::string tier = kTiers[dice.roll(0, 4)];
  const base::Json characterBase = {
      {"characterName", name}, {"realm", realm}, {"tier", tier},
      {"img", ""}, {"level", "30"}, {"winPoint", std::to_string(dice.roll(0, 99))},
      // The combat power and its parts: the base score and the bonus points of the win rate and
      // of the wins, which add up to it.
      {"base", std::to_string(base)}, {"winrate", std::to_string(winrate * 3)},
      {"win", std::to_string(wins / 4)}, {"total", std::to_string(base + winrate * 3 + wins / 4)}};

  base::Json battles = base::Json::array();
  for (int i = 0; i < CharacterRequests::kBattleCount; ++i) {
    // The roll is 0 to 99, so a win rate of 50 wins on 0 to 49. Each battle is drawn on its own:
    // the listed battles come near the win rate told in the statistics but need not match it.
    const bool won = dice.roll(0, 99) < winrate;
    base::Json tags = base::Json::array();
    // The number of tags, 0 to 4, is rolled once when the loop starts, and each tag is then drawn
    // separately, so the same tag can turn up twice in a battle.
    for (int t = dice.roll(0, 4); t > 0; --t) tags.push_back(dice.roll(1, 12));
    // Three battles share a day and the days run backwards: battles 0 to 2 fall on the 14th,
    // battle 4 on 14 - 1 = 13. The date field below holds the day at 1 at the lowest, so that a
    // longer list never writes a day of zero or less.
    const int day = 14 - i / 3;
    battles.push_back({{"champion", ""},
                       {"hero", GamePictures::heroName(dice.roll(0, GamePictures::kHeroCount - 1))},
                       {"kill", std::to_string(dice.roll(0, 15))},
                       {"deaths", std::to_string(dice.roll(0, 12))},
                       {"assists", std::to_string(dice.roll(0, 20))},
                       {"battleType", kModes[dice.roll(0, 2)]},
                       {"date", fmt::format("12-{:02d}", day > 0 ? day : 1)},
                       {"win", won ? 1 : 0},
                       {"superStar", dice.roll(0, 5) == 0 ? 1 : 0},
                       {"blame", dice.roll(0, 5) == 0 ? 1 : 0},
                       {"battle_tag_list", tags},
                       {"gid", characterId + "-m" + std::to_string(i + 1)}});
  }

  // The statistics speak in shares from 0 to 1, tiers as texts and position scores out of 10.
  base::Json heroes = base::Json::array();
  // The heroes are those numbered 0 to 4 for each character; only their win rates and tiers are
  // rolled.
  for (int i = 0; i < 5; ++i) {
    heroes.push_back({{"name", GamePictures::heroName(i)},
                      {"img", ""},
                      {"winRate", std::to_string(dice.roll(35, 80))},
                      {"rank", kTiers[dice.roll(0, 4)]}});
  }
  // The last item of the hero list is a sentence and not a hero: it has "msg" and no "name". Code
  // that walks the list has to check for "name" first, as statistics does. The sentence names hero
  // 0, the first one in the list.
  heroes.push_back({{"msg", "你最擅长的英雄是" + std::string(GamePictures::heroName(0)) + "，多练练其他位置会更全面。"}});
  base::Json positions = base::Json::array();
  for (const char* position : kPositions) {
    positions.push_back({{"pos", position},
                         {"val", fmt::format("{:.1f}", dice.roll(20, 95) / 10.0)},
                         {"rank", lolTierName(kTiers[dice.roll(0, 4)])}});
  }
  // The three shares must add up to 1. Leaving 5 out of the upper bound of the second roll keeps
  // at least 5 percent for the third: with normal at 60, dominate is 5 to 35 and the rest 5 to 35.
  // For example 40 and 25 leave 35, written as "0.40", "0.25" and "0.35".
  const int normal = dice.roll(30, 60);
  const int dominate = dice.roll(5, 100 - normal - 5);
  auto share = [](int percent) { return fmt::format("{:.2f}", percent / 100.0); };
  const base::Json statistics = {
      {"winRate", share(winrate)},
      {"loseRate", share(100 - winrate)},
      {"Normal", share(normal)},
      {"Dominate", share(dominate)},
      {"UnNormal", share(100 - normal - dominate)},
      {"rank", tier},
      {"skilledHero", heroes},
      {"skilledPostion", positions}};
  // These four keys are what baseData, battles and statistics read, and the whole object is stored
  // as one JSON text. Renaming a key here would not reach the records already stored under the old
  // name.
  return {{"base", characterBase},
          {"battles", battles},
          {"medals", base::Json::array({{{"img", ""}}})},
          {"statistics", statistics}};
}

}  // namespace

CharacterRequests::CharacterRequests(AccountBook& accounts, ServingStore& store,
                                     base::Json catalogue)
    : accounts_(accounts), store_(store), catalogue_(std::move(catalogue)) {
  // The statements can run at each start, as they create only what is not there. A title's hide
  // flag lives twice, in its column and inside the JSON record, so a change has to write both, as
  // moveTo does. character_records keeps one row for each character, and game_suggestions has no
  // key over its texts, so the same name may be suggested repeatedly.
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS character_titles (user_id TEXT NOT NULL, id TEXT NOT NULL, "
      "hide TEXT NOT NULL DEFAULT '0', record TEXT NOT NULL, PRIMARY KEY (user_id, id));"
      "CREATE TABLE IF NOT EXISTS game_suggestions (user_id TEXT NOT NULL, game_name TEXT NOT "
      "NULL, made INTEGER NOT NULL DEFAULT (strftime('%s','now')));"
      "CREATE TABLE IF NOT EXISTS character_records (character_id TEXT PRIMARY KEY, "
      "record TEXT NOT NULL);");
}

void CharacterRequests::addTo(RequestTable& table) {
  // Turns a member function into the callable the table expects. It captures this object by
  // pointer, as the lambdas below do, so the object must stay alive and in place for as long as
  // the table can call it.
  auto handler = [this](base::Json (CharacterRequests::*method)(const AppRequest&, const std::string&)) {
    return [this, method](const AppRequest& request, const std::string& userId) {
      return (this->*method)(request, userId);
    };
  };
  table.add("202", Access::Session, handler(&CharacterRequests::characters));
  table.add("129", Access::Session, handler(&CharacterRequests::titles));
  table.add("115", Access::Session, handler(&CharacterRequests::findCharacter));
  // Two request numbers lead to the same bind; they differ only in how the parameter is spelled,
  // "characterId" here and "characterid" in the next one.
  table.add("262", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return bind(request.param("gameid"), request.param("characterId"), userId);
  });
  table.add("118", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return bind(request.param("gameid"), request.param("characterid"), userId);
  });
  table.add("216", Access::Session, handler(&CharacterRequests::realms));
  table.add("430", Access::Session, handler(&CharacterRequests::suggestGame));
  table.add("502", Access::Session, handler(&CharacterRequests::baseData));
  table.add("503", Access::Session, handler(&CharacterRequests::battles));
  table.add("802", Access::Session, handler(&CharacterRequests::statistics));
  // Signing out ends nothing here: the program forgets its session itself.
  table.add("102", Access::Session,
            [](const AppRequest&, const std::string&) { return RequestTable::ok(); });
}

// Builds the list from the account's stored characters, adding what an entry lacks to a copy, so
// the account itself is not changed. An unknown user gives an empty array and no error. Entries
// that are not objects are skipped and take no number, so `sort` counts 1, 2, 3 without gaps.
base::Json CharacterRequests::charactersOf(const std::string& userId) {
  base::Json list = base::Json::array();
  const auto account = accounts_.findByUserId(userId);
  if (!account) return list;
  int sort = 0;
  for (const auto& stored : account->characters) {
    if (!stored.is_object()) continue;
    ++sort;
    base::Json character = stored;
    const std::string realm = FieldReader::integerField(stored, "realm");
    const base::Json known = catalogueCharacter(FieldReader::integerField(stored, "id"));
    // Fills a key that is absent or null; an empty string counts as given and stays. The contains
    // check has to come first, as operator[] would otherwise insert the key.
    auto fill = [&](const char* key, const std::string& fallback) {
      if (!character.contains(key) || character[key].is_null()) character[key] = fallback;
    };
    fill("simpleRealm", realm);
    fill("img", FieldReader::integerField(known, "img"));
    // The catalogue's figure has to be in place before addFigures runs, because addFigures leaves
    // a character alone once one of its three values is set. In the other order the made-up combat
    // power would take the place of the catalogue's figure.
    fill("value1", FieldReader::integerField(known, "value1"));
    addFigures(store_, character);
    fillUnnamedFields(character, userId, sort);
    list.push_back(std::move(character));
  }
  return list;
}

// Gives default values to the fields that neither the stored character nor the earlier steps
// supplied; values already present win, including a stored "sort". The usership id is joined from
// both ids: user "12" with character "7" gives "12-7", which differs between characters of one
// account.
void CharacterRequests::fillUnnamedFields(base::Json& character, const std::string& userId, int sort) {
  if (!character.is_object()) return;
  const std::string id = FieldReader::integerField(character, "id");
  auto fill = [&](const char* key, const std::string& fallback) {
    if (!character.contains(key) || character[key].is_null()) character[key] = fallback;
  };
  fill("auth", "1");
  fill("failedmsg", "");
  fill("value2", "");
  fill("value3", "");
  fill("gameUsershipId", userId + "-" + id);
  fill("sort", std::to_string(sort));
}

base::Json CharacterRequests::characters(const AppRequest& request, const std::string& userId) {
  const std::string asked = request.param("userid");
  // The "userid" parameter asks for another user's list; without it the asker gets his own.
  return RequestTable::ok(charactersOf(asked.empty() ? userId : asked));
}

base::Json CharacterRequests::titles(const AppRequest& request, const std::string& userId) {
  const std::string asked = request.param("userid").empty() ? userId : request.param("userid");
  // The answer has both groups even when they are empty: "1" holds the titles with the hide flag
  // "1", and "0" the remaining ones.
  base::Json entity = {{"0", base::Json::array()}, {"1", base::Json::array()}};
  store_.read([&](ServingStore::Work& work) {
    // Ids are stored as text, so they are cast for sorting: as texts "10" would come before "9". A
    // record that does not parse is left out, and the other titles are still answered.
    for (const auto& row : work.rows("SELECT hide, record FROM character_titles WHERE user_id = ?1 "
                                     "ORDER BY CAST(id AS INTEGER)",
                                     {asked})) {
      const auto record = base::parseJson(row[1].get<std::string>(), false);
      if (record) entity[row[0].get<std::string>() == "1" ? "1" : "0"].push_back(*record);
    }
  });
  return RequestTable::ok(std::move(entity));
}

base::Json CharacterRequests::findCharacter(const AppRequest& request, const std::string& userId) {
  const std::string gameId = request.param("gameid");
  const std::string realm = request.param("gamerealm");
  const std::string name = request.param("gamename");
  // Game, realm and name must all be equal here, and an empty realm matches only a character
  // without one. characterIdOf is looser and takes an empty realm as any realm.
  auto matches = [&](const base::Json& character) {
    return FieldReader::integerField(character, "gameid") == gameId &&
           FieldReader::integerField(character, "realm") == realm &&
           FieldReader::integerField(character, "name") == name;
  };
  // A character another account holds is refused already here, so that the asker can certify it.
  auto found = [&](const base::Json& character) {
    const std::string id = FieldReader::integerField(character, "id");
    // The holder is looked up for catalogue characters too, since one of them may have been bound
    // to an account since. A character the asker already holds is answered like a free one.
    const std::string holder = holderOf(id);
    if (!holder.empty() && holder != userId)
      return RequestTable::fail(kBoundElsewhereCode, "该角色已被其他玩家绑定，若该角色为您所有，可以认证将其认证到您名下");
    return RequestTable::ok(catalogueCharacter(id));
  };
  // The catalogue is searched before the accounts, and the first match ends the search, even when
  // that match leads to a refusal.
  for (const auto& character : catalogue_.value("characters", base::Json::array()))
    if (matches(character)) return found(character);
  for (const auto& account : accounts_.all())
    for (const auto& character : account.characters)
      if (matches(character)) return found(character);
  return RequestTable::refused("没有找到该角色，请检查服务器和角色名");
}

// Finds a character by id and answers it in one fixed shape, whichever source it came from, or
// null when the id is empty or unknown. The accounts are searched only when the catalogue has
// nothing, which finds characters that exist in an account's list alone. Callers test the result
// with is_null().
base::Json CharacterRequests::catalogueCharacter(const std::string& characterId) {
  if (characterId.empty()) return nullptr;
  base::Json found;
  for (const auto& character : catalogue_.value("characters", base::Json::array()))
    if (FieldReader::integerField(character, "id") == characterId) found = character;
  if (found.is_null()) {
    for (const auto& account : accounts_.all())
      for (const auto& character : account.characters)
        if (found.is_null() && FieldReader::integerField(character, "id") == characterId) found = character;
  }
  if (found.is_null()) return nullptr;
  // Only these fields are passed on. What an account keeps beside them, such as its own "sort",
  // stays out, and "simpleRealm" is simply the realm again.
  base::Json character = {{"id", characterId},
                          {"gameid", FieldReader::integerField(found, "gameid")},
                          {"name", FieldReader::integerField(found, "name")},
                          {"realm", FieldReader::integerField(found, "realm")},
                          {"simpleRealm", FieldReader::integerField(found, "realm")},
                          {"img", FieldReader::integerField(found, "img")},
                          {"value1", FieldReader::integerField(found, "value1")}};
  return character;
}

// No index is kept: the holder is found by walking the lists of all accounts, so it cannot
// disagree with them. An empty result means that nobody holds the character, which callers have to
// check before they compare or look up the holder.
std::string CharacterRequests::holderOf(const std::string& characterId) {
  for (const auto& account : accounts_.all())
    for (const auto& character : account.characters)
      if (FieldReader::integerField(character, "id") == characterId) return account.userId;
  return {};
}

base::Json CharacterRequests::bind(const std::string& gameId, const std::string& characterId,
                                   const std::string& userId) {
  // The game is compared only when the request names one, so a request without "gameid" binds by
  // the character's id alone.
  const base::Json character = catalogueCharacter(characterId);
  if (character.is_null() || (!gameId.empty() && FieldReader::integerField(character, "gameid") != gameId))
    return RequestTable::refused("没有找到该角色，请检查服务器和角色名");
  // These checks have to stand before moveTo, which takes a character from whoever holds it.
  // Binding a character one already holds succeeds without changing anything, so a repeated
  // request does no harm; a character held by someone else is refused with the code that points to
  // certification.
  const std::string holder = holderOf(characterId);
  if (holder == userId) return RequestTable::ok();
  if (!holder.empty())
    return RequestTable::fail(kBoundElsewhereCode, "该角色已被其他玩家绑定，若该角色为您所有，可以认证将其认证到您名下");
  if (!moveTo(characterId, userId)) return RequestTable::refused("绑定失败，请稍后再试");
  return RequestTable::ok();
}

// Moves a character to the user, from its present holder if there is one. It does not ask whether
// the user may have it: bind calls it only for a free character, and certifyAnswer only after the
// code was proven. False comes back for an unknown character or user and when an account could not
// be written.
bool CharacterRequests::moveTo(const std::string& characterId, const std::string& userId) {
  // Read before the holder's list is changed: a character that is only in that list, and not in
  // the catalogue, could no longer be found once it was removed there.
  const base::Json character = catalogueCharacter(characterId);
  const auto account = accounts_.findByUserId(userId);
  if (character.is_null() || !account) return false;
  const std::string holder = holderOf(characterId);
  if (holder == userId) return true;
  if (!holder.empty()) {
    const auto from = accounts_.findByUserId(holder);
    // The former holder's list is rebuilt without this id and the other entries keep their order
    // and their "sort" values. If it cannot be written, nothing has changed yet and the move
    // stops.
    base::Json kept = base::Json::array();
    for (const auto& held : from->characters)
      if (FieldReader::integerField(held, "id") != characterId) kept.push_back(held);
    if (!accounts_.setCharacters(holder, kept)) return false;
    // The character's titles go with it: its former holder shows them no more, and the new one
    // has them to show when he chooses.
    store_.write([&](ServingStore::Work& work) {
      // The key is user and title id, so the new user may already have a row with the same id; OR
      // REPLACE then drops that row in favour of the moved one, where a plain UPDATE would fail.
      // User and hide flag are written into the columns and into the JSON record together, because
      // titles chooses the group by the column but sends the record.
      work.run("UPDATE OR REPLACE character_titles SET user_id = ?2, hide = '1', "
               "record = json_set(record, '$.userid', ?2, '$.hide', '1') "
               "WHERE user_id = ?1 AND json_extract(record, '$.characterid') = ?3",
               {holder, userId, characterId});
      return true;
    });
  }
  // A list that is missing or not an array starts as an empty one. The new character goes to the
  // end with a "sort" of one more than the count: after two characters it gets "3".
  base::Json characters = account->characters.is_array() ? account->characters : base::Json::array();
  // Kept with its portrait and figure, as every list of the account's characters shows them.
  base::Json added = {{"id", characterId},
                      {"gameid", FieldReader::integerField(character, "gameid")},
                      {"name", FieldReader::integerField(character, "name")},
                      {"realm", FieldReader::integerField(character, "realm")},
                      {"img", FieldReader::integerField(character, "img")},
                      {"value1", FieldReader::integerField(character, "value1")},
                      {"sort", std::to_string(characters.size() + 1)}};
  characters.push_back(std::move(added));
  return accounts_.setCharacters(userId, characters);
}

base::Json CharacterRequests::realms(const AppRequest& request, const std::string&) {
  // The realms are kept in a local object because the iterators found below point into it;
  // searching the temporary directly would leave them dangling. An unknown game or an unknown
  // "param" is answered as a success with an empty object.
  const base::Json games = catalogue_.value("realms", base::Json::object());
  const auto game = games.find(request.param("gameid"));
  if (game == games.end() || !game->is_object()) return RequestTable::ok(base::Json::object());
  const auto list = game->find(request.param("param"));
  if (list == game->end()) return RequestTable::ok(base::Json::object());
  return RequestTable::ok(*list);
}

base::Json CharacterRequests::suggestGame(const AppRequest& request, const std::string& userId) {
  const std::string name = request.param("gameName");
  if (name.empty()) return RequestTable::refused("请填写游戏名称");
  const bool saved = store_.write([&](ServingStore::Work& work) {
    // Counts as saved when exactly one row was inserted. The time is not passed, as the column's
    // default fills in the current seconds.
    return work.run("INSERT INTO game_suggestions (user_id, game_name) VALUES (?1, ?2)",
                    {userId, name}) == 1;
  });
  return saved ? RequestTable::ok() : RequestTable::refused("上传失败");
}

// Finds an id by game and name, with the realm as an optional third condition. If no realm is
// given and the name exists on several realms, the first match is taken, catalogue before
// accounts. An empty result means no match.
std::string CharacterRequests::characterIdOf(const std::string& gameId, const std::string& name,
                                             const std::string& realm) {
  auto matches = [&](const base::Json& character) {
    return FieldReader::integerField(character, "gameid") == gameId &&
           FieldReader::integerField(character, "name") == name &&
           (realm.empty() || FieldReader::integerField(character, "realm") == realm);
  };
  for (const auto& character : catalogue_.value("characters", base::Json::array()))
    if (matches(character)) return FieldReader::integerField(character, "id");
  for (const auto& account : accounts_.all())
    for (const auto& character : account.characters)
      if (matches(character)) return FieldReader::integerField(character, "id");
  return {};
}

base::Json CharacterRequests::recordsFor(const AppRequest& request) {
  // The game is fixed to "2", the one addFigures shows with a tier, because the record requests
  // are asked by name and realm only. Null goes back when nobody has that name, and the three
  // callers turn it into kNoRecordsCode.
  const std::string characterId = characterIdOf("2", request.param("characterName"), request.param("realm"));
  if (characterId.empty()) return nullptr;
  const base::Json character = catalogueCharacter(characterId);
  return recordsOf(store_, characterId, FieldReader::integerField(character, "name"),
                   FieldReader::integerField(character, "realm"));
}

// Returns the stored records, or makes and stores them at the first ask. Name and realm are used
// only in that making, so records already stored keep the name they were made with. It takes the
// store as a parameter, so it works without the accounts or the catalogue.
base::Json CharacterRequests::recordsOf(ServingStore& store, const std::string& characterId, const std::string& name,
                                        const std::string& realm) {
  base::Json records;
  store.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT record FROM character_records WHERE character_id = ?1",
                                     {characterId})) {
      if (auto parsed = base::parseJson(row[0].get<std::string>(), false)) records = *parsed;
    }
  });
  if (records.is_object()) return records;
  records = charactersMadeRecords(characterId, name, realm);
  // OR IGNORE covers two first asks at about the same time: the row that came first stays and the
  // second insert does nothing. Both callers still have the same records, as these follow from the
  // id.
  store.write([&](ServingStore::Work& work) {
    work.run("INSERT OR IGNORE INTO character_records (character_id, record) VALUES (?1, ?2)",
             {characterId, base::toJsonText(records)});
    return true;
  });
  return records;
}

// Gives a character figures to show when value1, value2 and value3 are all empty; a single one
// that is set leaves the character untouched. Asking for them can also store new records, through
// recordsOf. With a total of 1200 and the tier "黄金 IV", game "2" shows the tier as value1 and
// another game "战力 1200"; value3 is "1200" in both cases.
void CharacterRequests::addFigures(ServingStore& store, base::Json& character) {
  if (!character.is_object()) return;
  for (const char* key : {"value1", "value2", "value3"})
    if (!FieldReader::integerField(character, key).empty()) return;
  const std::string id = FieldReader::integerField(character, "id");
  if (id.empty()) return;
  const base::Json records = recordsOf(store, id, FieldReader::integerField(character, "name"),
                                       FieldReader::integerField(character, "realm"));
  const base::Json base = records.is_object() ? records.value("base", base::Json::object()) : base::Json();
  const std::string power = FieldReader::integerField(base, "total");
  if (power.empty()) return;
  const std::string tier = FieldReader::integerField(base, "tier");
  character["value1"] =
      FieldReader::integerField(character, "gameid") == "2" && !tier.empty() ? tier : "战力 " + power;
  character["value2"] = "战斗力";
  character["value3"] = power;
}

base::Json CharacterRequests::baseData(const AppRequest& request, const std::string&) {
  const base::Json records = recordsFor(request);
  if (!records.is_object()) return RequestTable::fail(kNoRecordsCode, "没有找到该角色的战绩");
  // A copy is changed, not the stored records. The portrait's address is joined for each answer,
  // so the store holds no address that would go stale if pictureBase_ changed.
  base::Json characterBase = records["base"];
  // The head of the page: the character's portrait, as its records name none of their own.
  if (FieldReader::integerField(characterBase, "img").empty()) {
    const std::string id = characterIdOf("2", request.param("characterName"), request.param("realm"));
    const std::string portrait = FieldReader::integerField(catalogueCharacter(id), "img");
    if (!portrait.empty() && !pictureBase_.empty()) characterBase["img"] = pictureBase_ + portrait;
  }
  return RequestTable::ok({{"characterBase", characterBase}});
}

base::Json CharacterRequests::battles(const AppRequest& request, const std::string&) {
  const base::Json records = recordsFor(request);
  if (!records.is_object()) return RequestTable::fail(kNoRecordsCode, "没有找到该角色的战绩");
  const base::Json params = request.params();
  // A negative start counts as 0, and the size is held between 0 and 50, with 10 when none is
  // given. From start 8 with size 5 in a list of ten, the loop sends battles 8 and 9; a start past
  // the end gives an empty page, which is still a success.
  const int64_t first = std::max<int64_t>(0, FieldReader::numberField(params, "firstResult", 0));
  const int64_t size = std::clamp<int64_t>(FieldReader::numberField(params, "maxSize", 10), 0, 50);
  const base::Json& all = records["battles"];
  base::Json page = base::Json::array();
  for (int64_t i = first; i < first + size && i < static_cast<int64_t>(all.size()); ++i) {
    base::Json battle = all[static_cast<size_t>(i)];
    // The hero played, by the address of its portrait.
    if (FieldReader::integerField(battle, "champion").empty()) battle["champion"] = heroPicture(battle, "hero");
    page.push_back(std::move(battle));
  }
  // The medals go out whole with each page of battles; the paging applies to the battles alone.
  return RequestTable::ok({{"battles", page}, {"medals", records["medals"]}});
}

base::Json CharacterRequests::statistics(const AppRequest& request, const std::string&) {
  const base::Json records = recordsFor(request);
  if (!records.is_object()) return RequestTable::fail(kNoRecordsCode, "没有找到该角色的战绩");
  base::Json statistics = records["statistics"];
  // Goes through the list by reference, so the pictures land in the copy that is answered. The
  // check for "name" passes over the closing sentence that charactersMadeRecords puts at the end
  // of the list.
  if (statistics.is_object() && statistics.contains("skilledHero") && statistics["skilledHero"].is_array())
    for (auto& hero : statistics["skilledHero"])
      if (hero.is_object() && hero.contains("name") && FieldReader::integerField(hero, "img").empty())
        hero["img"] = heroPicture(hero, "name");
  return RequestTable::ok(statistics);
}

// Gives the full address of a hero's portrait, or an empty text when the hero has no picture key
// or no picture base is set. Without the check a lone base or a lone key would go out as if it
// were an address.
std::string CharacterRequests::heroPicture(const base::Json& record, const char* nameKey) const {
  const std::string key = GamePictures::heroKey(FieldReader::integerField(record, nameKey));
  return key.empty() || pictureBase_.empty() ? std::string() : pictureBase_ + key;
}

// Tells whether page can answer this path; the query is cut off first and plays no part. The two
// prefix pages must also end in ".html", because characterPage and recordPage cut those five
// characters off blindly to get the game id.
bool CharacterRequests::servesPage(const std::string& path) {
  const std::string bare = path.substr(0, path.find('?'));
  return bare == kCertificatePath || bare == kCertifyPath || bare == kRolePath ||
         ((bare.starts_with(kCharacterPagePrefix) || bare.starts_with(kRecordPagePrefix)) && bare.ends_with(".html"));
}

// Expects a path that servesPage accepted. The four tests send the other pages on, and what is
// left is treated as the certificate page, built below, so a new kind of page needs its own test
// before that point.
HttpAnswer CharacterRequests::page(const HttpRequestRecord& record) {
  const std::string bare = record.path.substr(0, record.path.find('?'));
  if (bare == kCertifyPath) return certifyAnswer(record);
  if (bare == kRolePath) return rolePage(record);
  if (bare.starts_with(kCharacterPagePrefix)) return characterPage(record);
  if (bare.starts_with(kRecordPagePrefix)) return recordPage(record);
  const auto query = pageQueryOfPath(record.path);
  if (!query) return charactersRepeatedIdentity();
  auto field = [&query](const char* key) {
    const auto found = query->find(key);
    return found == query->end() ? std::string() : found->second;
  };
  // The binding screens open the page after a look-up that another account's hold refused, so
  // they know no id: the character is then the one the form named by game, realm and name.
  std::string characterId = field("characterid");
  if (characterId.empty()) characterId = characterIdOf(field("gameid"), field("charactername"), field("realm"));
  // For a character that cannot be found, the page shows the name and realm from the address, so
  // the user still sees what he asked for.
  const base::Json character = catalogueCharacter(characterId);
  const std::string name = character.is_null() ? field("charactername") : FieldReader::integerField(character, "name");
  const std::string realm = character.is_null() ? field("realm") : FieldReader::integerField(character, "realm");
  std::string body =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
      "content=\"width=device-width,initial-scale=1\"><title>认证游戏角色</title><style>"
      "body{font-family:sans-serif;margin:0;background:#f3f3f3;color:#333}"
      ".card{background:#fff;margin:16px;padding:16px;border-radius:6px}"
      ".name{font-size:18px;font-weight:bold}.realm{color:#888;margin-top:6px}"
      "p{font-size:13px;line-height:20px;color:#666}"
      "input{display:block;box-sizing:border-box;width:100%;height:40px;font-size:16px;"
      "border:1px solid #ccc;border-radius:5px;padding:0 10px}"
      "button{display:block;width:100%;height:44px;border:0;border-radius:5px;font-size:16px;"
      "color:#fff;background:#00bcfb;margin-top:12px}.cancel{background:#ccc}"
      "</style></head><body><div class=\"card\"><div class=\"name\">" +
      charactersHtmlEscaped(name) + "</div><div class=\"realm\">" + charactersHtmlEscaped(realm) +
      "</div><p>认证后该角色将从原帐号解除绑定，并绑定到您的帐号名下。</p>"
      "<p>请输入该角色在游戏内「角色信息」中显示的认证码，以证明该角色为您所有。</p>"
      "<input id=\"proof\" maxlength=\"16\" placeholder=\"认证码\" autocomplete=\"off\">"
      "<button id=\"certify\">认证</button><button class=\"cancel\" id=\"cancel\">取消</button>"
      "</div><script>"
      "var token=" + charactersScriptString(field("token")) + ";"
      "var characterId=" + charactersScriptString(characterId) + ";"
      "document.getElementById('cancel').onclick=function(){location.href='objc://onPageFinish';};"
      "document.getElementById('certify').onclick=function(){"
      "var x=new XMLHttpRequest();x.open('POST','" + std::string(kCertifyPath) + "');"
      "x.setRequestHeader('Content-Type','application/x-www-form-urlencoded');"
      "x.onload=function(){location.href='objc://closeWindows/'+(x.status==200&&x.responseText=='0'?'0':'1');};"
      "x.onerror=function(){location.href='objc://closeWindows/1';};"
      "x.send('token='+encodeURIComponent(token)+'&characterid='+encodeURIComponent(characterId)+"
      "'&proof='+encodeURIComponent(document.getElementById('proof').value.trim()));};"
      "</script></body></html>";
  return HttpAnswer{200, "text/html;charset=UTF-8", std::move(body)};
}

HttpAnswer CharacterRequests::characterPage(const HttpRequestRecord& record) {
  const std::string bare = record.path.substr(0, record.path.find('?'));
  // The game id is what stands between the prefix and ".html": for a path ending in "2.html" after
  // the prefix, 6 - 5 = 1 character is kept, "2". This relies on the suffix servesPage has
  // checked.
  const std::string gameId = bare.substr(std::string_view(kCharacterPagePrefix).size(),
                                         bare.size() - std::string_view(kCharacterPagePrefix).size() - 5);
  const auto query = pageQueryOfPath(record.path);
  if (!query) return charactersRepeatedIdentity();
  auto field = [&query](const char* key) {
    const auto found = query->find(key);
    return found == query->end() ? std::string() : found->second;
  };
  std::string characterId = field("characterid");
  const std::string name = field("characterName");
  const std::string realm = field("realm");
  if (characterId.empty()) characterId = characterIdOf(gameId, name, realm);
  const std::string holder = holderOf(characterId);
  // "我的角色" when the session's user holds the character, whatever page of the program asked.
  const auto viewer = accounts_.userOfToken(field("token"));
  // The holder must be known before the two are compared, and a token without a user gives no
  // viewer, so an unbound character or a visitor without a session never shows the badge.
  const bool mine = !holder.empty() && viewer && *viewer == holder;
  // Only the character pages that ask for it as "isMine=0" (the character tab's and the character
  // information screen's) answer the page's share link; the others (a character's details and a
  // record screen's way back to it as "isMine=1", a post's page of a shared address without it)
  // share from their own title bar or not at all.
  const bool shareLink = field("isMine") == "0";

  // The character's entries: steady for one character, newest first.
  static const char* const kDeeds[] = {"通关了英雄难度副本", "获得了稀有坐骑", "竞技场胜利",
                                       "完成了成就", "击败了世界首领", "装备等级提升"};
  // These entries are made anew for each request and not stored; they stay the same because the
  // seed does. Without an id, name and realm joined together serve as the seed.
  CharactersDice dice(characterId.empty() ? name + realm : characterId);
  base::Json entries = base::Json::array();
  // Two entries share a day, from the 15th backwards: entry 5 falls on 15 - 2 = 13 and the last,
  // entry 22, on 15 - 11 = 4.
  for (int i = 0; i < 23; ++i) {
    entries.push_back({{"title", kDeeds[dice.roll(0, 5)]},
                       {"detail", fmt::format("第{}次 · 战力 +{}", dice.roll(1, 30), dice.roll(5, 80))},
                       {"date", fmt::format("12-{:02d}", std::max(1, 15 - i / 2))}});
  }
  // The values are percent-escaped because they become part of a query. The same path is then the
  // first of five comma-separated parts of recordItem in the script: path, id, name, realm and
  // game.
  const std::string recordPath = std::string(kRecordPagePrefix) + gameId + ".html?realm=" +
                                 base::percentEscapeValue(realm) + "&characterName=" +
                                 base::percentEscapeValue(name) + "&characterid=" +
                                 base::percentEscapeValue(characterId) + "&gameid=" + gameId +
                                 "&from=ios";
  // The entries travel as JSON text inside a script string and are parsed in the page, so
  // charactersScriptString covers them as well. With pages of ten, doadd grows the list from 10 to
  // 20 to 23 and then reports 3, for nothing more; askrefresh goes back to the first page and
  // reports 0. Titles and details are set with textContent, so they are never read as markup.
  std::string body =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
      "content=\"width=device-width,initial-scale=1\"><title>角色详情</title><style>"
      "body{font-family:sans-serif;margin:0;background:#f3f3f3;color:#333}"
      ".head{background:#2f4860;color:#fff;padding:18px 16px}.name{font-size:20px;font-weight:bold}"
      ".realm{color:#c8d6e5;margin-top:6px;font-size:13px}.tools{margin-top:12px}"
      ".mine{display:inline-block;margin-top:8px;font-size:12px;background:#00bcfb;border-radius:3px;padding:2px 6px}"
      ".tools a{display:inline-block;color:#fff;border:1px solid #c8d6e5;border-radius:4px;"
      "padding:4px 10px;margin-right:8px;font-size:13px;text-decoration:none}"
      ".row{background:#fff;border-bottom:1px solid #e8e8e8;padding:12px 16px;display:block;"
      "color:#333;text-decoration:none}.row .t{font-size:15px}.row .d{font-size:12px;color:#999;"
      "margin-top:4px}.more{text-align:center;color:#999;font-size:12px;padding:12px}"
      "</style></head><body><div class=\"head\"><div class=\"name\">" +
      charactersHtmlEscaped(name) + "</div><div class=\"realm\">" + charactersHtmlEscaped(realm) +
      "</div>" + (mine ? std::string("<div class=\"mine\" id=\"mine\">我的角色</div>") : std::string()) +
      "<div class=\"tools\">" +
      (shareLink ? std::string("<a id=\"share\" href=\"objc://onShareClick\">分享</a>") : std::string()) +
      "<a id=\"copy\" href=\"#\">复制角色名</a><a id=\"record\" href=\"#\">战绩</a>" +
      (holder.empty() ? std::string() : "<a id=\"holder\" href=\"objc://onClickUserListener/" +
                                            charactersHtmlEscaped(holder) + "\">主人</a>") +
      "</div></div><div id=\"list\"></div><div class=\"more\" id=\"more\"></div><script>"
      "var entries=" + charactersScriptString(base::toJsonText(entries)) + ";entries=JSON.parse(entries);"
      "var name=" + charactersScriptString(name) + ";"
      "var recordItem=" + charactersScriptString(recordPath + "," + characterId + "," +
                                                 base::percentEscapeValue(name) + "," +
                                                 base::percentEscapeValue(realm) + "," + gameId) + ";"
      // The program asks for a refresh as askrefresh(b), with the page's own b. Only the pages
      // that ask for the share link sit in a view that pages them; the others show every entry.
      "var shown=0;var pageSize=" + std::string(shareLink ? "10" : "entries.length") + ";var b=0;"
      "function say(code){location.href='objc://onPullSuccess/'+code;}"
      "function show(){var list=document.getElementById('list');list.innerHTML='';"
      "for(var i=0;i<shown;i++){var e=entries[i];var a=document.createElement('a');a.className='row';"
      "a.href='objc://onRecordItemClick/'+recordItem;var t=document.createElement('div');"
      "t.className='t';t.textContent=e.title;var d=document.createElement('div');d.className='d';"
      "d.textContent=e.date+'  '+e.detail;a.appendChild(t);a.appendChild(d);list.appendChild(a);}"
      "document.getElementById('more').textContent=pageSize>=entries.length?'':"
      "shown<entries.length?'上拉加载更多':'没有更多了';}"
      "function askrefresh(b){shown=Math.min(pageSize,entries.length);show();say(0);}"
      "function doadd(){if(shown>=entries.length){say(3);return;}"
      "shown=Math.min(shown+pageSize,entries.length);show();say(0);}"
      "document.getElementById('copy').onclick=function(){location.href='objc://onCopyClick/'+"
      "encodeURIComponent(JSON.stringify({content:name}));return false;};"
      "document.getElementById('record').onclick=function(){location.href='objc://onRecordItemClick/'+"
      "recordItem;return false;};"
      "shown=Math.min(pageSize,entries.length);show();"
      "</script></body></html>";
  return HttpAnswer{200, "text/html;charset=UTF-8", std::move(body)};
}

HttpAnswer CharacterRequests::recordPage(const HttpRequestRecord& record) {
  const std::string bare = record.path.substr(0, record.path.find('?'));
  // Cuts the game id out as characterPage does, but by the length of the record prefix.
  const std::string gameId = bare.substr(std::string_view(kRecordPagePrefix).size(),
                                         bare.size() - std::string_view(kRecordPagePrefix).size() - 5);
  const auto query = pageQueryOfPath(record.path);
  if (!query) return charactersRepeatedIdentity();
  auto field = [&query](const char* key) {
    const auto found = query->find(key);
    return found == query->end() ? std::string() : found->second;
  };
  const std::string characterId = field("characterid");
  const std::string name = field("characterName");
  const std::string realm = field("realm");
  // The character's recent battles: steady for one character, newest first.
  static const char* const kModes[] = {"竞技场 2v2", "竞技场 3v3", "战场", "团队副本", "地下城"};
  // The "record#" in front gives this page its own sequence; with the bare id it would draw the
  // same rolls as the character page.
  CharactersDice dice("record#" + (characterId.empty() ? name + realm : characterId));
  // Each battle opens its own record page in place ("objc://onRecordItemClick/" with the path and
  // the character's fields, each escaped once).
  const std::string fields = "," + base::percentEscapeValue(characterId) + "," + base::percentEscapeValue(name) +
                             "," + base::percentEscapeValue(realm) + "," + base::percentEscapeValue(gameId);
  std::string rows;
  for (int i = 0; i < 12; ++i) {
    // Rolls 0 to 54 are wins, so 55 in 100 on average, whatever win rate the character's stored
    // records have.
    const bool won = dice.roll(0, 99) < 55;
    const std::string path = std::string(kRecordPagePrefix) + gameId + ".html?characterid=" +
                             base::percentEscapeValue(characterId) + "&characterName=" +
                             base::percentEscapeValue(name) + "&realm=" + base::percentEscapeValue(realm) +
                             "&battle=" + std::to_string(i + 1);
    // Two escapes lie on top of each other. The values were percent-escaped for the address, and
    // the whole is now HTML-escaped for the attribute: the "&" between the query fields is written
    // as "&amp;", which the browser turns back before it follows the link.
    rows += "<a class=\"row\" href=\"objc://onRecordItemClick/" + charactersHtmlEscaped(path + fields) +
            "\"><span class=\"" + std::string(won ? "win" : "lose") + "\">" + (won ? "胜利" : "失败") +
            "</span> " + kModes[dice.roll(0, 4)] + "<div class=\"d\">" +
            fmt::format("12-{:02d} · 评分 {}", std::max(1, 15 - i), dice.roll(1200, 2600)) + "</div></a>";
  }
  // The link to the owner appears only when an account holds the character, as it needs a user id
  // to lead to.
  const std::string holder = holderOf(characterId);
  const std::string owner =
      holder.empty() ? std::string()
                     : "<a id=\"owner\" href=\"objc://onClickUserListener/" + charactersHtmlEscaped(holder) + "\">角色主人</a> ";
  // The link back to the character carries four parts split by commas, id, name, realm and game,
  // each percent-escaped before they are joined. Escaping them after joining could also change the
  // commas that separate them.
  std::string body =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
      "content=\"width=device-width,initial-scale=1\"><title>战绩详情</title><style>"
      "body{font-family:sans-serif;margin:0;background:#f3f3f3;color:#333}"
      ".head{background:#3a3f58;color:#fff;padding:18px 16px}.name{font-size:20px;font-weight:bold}"
      ".realm{color:#c8d6e5;margin-top:6px;font-size:13px}.head a{display:inline-block;margin-top:12px;"
      "color:#fff;border:1px solid #c8d6e5;border-radius:4px;padding:4px 10px;font-size:13px;text-decoration:none}"
      ".row{display:block;color:#333;text-decoration:none;background:#fff;border-bottom:1px solid #e8e8e8;"
      "padding:12px 16px;font-size:15px}"
      ".row .d{font-size:12px;color:#999;margin-top:4px}.win{color:#21a0ff}.lose{color:#e0524f}"
      "</style></head><body><div class=\"head\"><div class=\"name\">" +
      charactersHtmlEscaped(name) + " · 战绩</div><div class=\"realm\">" + charactersHtmlEscaped(realm) +
      "</div>" + owner + "<a id=\"role\" href=\"objc://onRoleItemClick/" +
      charactersHtmlEscaped(base::percentEscapeValue(characterId) + "," + base::percentEscapeValue(name) + "," +
                            base::percentEscapeValue(realm) + "," + base::percentEscapeValue(gameId)) +
      "\">返回角色</a></div>" + rows + "</body></html>";
  return HttpAnswer{200, "text/html;charset=UTF-8", std::move(body)};
}

// Shows a character to a visitor without asking for a session. Unlike the other pages it takes
// name and realm from the character found by id and not from the address, so an unknown id has
// nothing to show and gets 404.
HttpAnswer CharacterRequests::rolePage(const HttpRequestRecord& record) {
  const auto query = pageQueryOfPath(record.path);
  if (!query) return charactersRepeatedIdentity();
  const auto found = query->find("characterid");
  const std::string characterId = found == query->end() ? std::string() : found->second;
  const base::Json character = catalogueCharacter(characterId);
  if (character.is_null()) return HttpAnswer{404, "text/plain;charset=UTF-8", "not found"};
  // Only whether the character is held goes into the page, to choose between two texts; the holder
  // himself is not named.
  const bool held = !holderOf(characterId).empty();
  std::string body =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
      "content=\"width=device-width,initial-scale=1\"><title>Zorvi 角色</title><style>"
      "body{font-family:sans-serif;margin:0;background:#f3f3f3;color:#333}"
      ".card{background:#fff;margin:16px;padding:16px;border-radius:6px}"
      ".name{font-size:20px;font-weight:bold}.realm{color:#888;margin-top:6px}"
      "p{font-size:14px;line-height:22px;color:#666}</style></head><body><div class=\"card\">"
      "<div class=\"name\" id=\"name\">" +
      charactersHtmlEscaped(FieldReader::integerField(character, "name")) + "</div><div class=\"realm\">" +
      charactersHtmlEscaped(FieldReader::integerField(character, "realm")) + "</div><p id=\"state\">" +
      (held ? "该角色在Zorvi已被人绑定。若该角色为您所有，请在Zorvi的“添加角色”中找到它并认证到您的名下。"
            : "该角色在Zorvi中尚未被绑定。下载并登录Zorvi，在“添加角色”中绑定它，和好友比较战绩。") +
      "</p></div></body></html>";
  return HttpAnswer{200, "text/html;charset=UTF-8", std::move(body)};
}

HttpAnswer CharacterRequests::certifyAnswer(const HttpRequestRecord& record) {
  // The body is "0" for success and "1" for failure in each answer here, as the certificate page's
  // script compares it. Anything but POST is turned away before the body is read.
  if (record.method != "POST") return HttpAnswer{405, "text/plain;charset=UTF-8", "1"};
  // The form body has the same "key=value&key=value" shape as a query. No result from the parser
  // ends the request with 400 before a field is used.
  const auto fields = pageQuery(record.body);
  if (!fields) return HttpAnswer{400, "text/plain;charset=UTF-8", "1"};
  const auto user = accounts_.userOfToken(pageField(*fields, "token"));
  // A token without a user is answered with status 200 and "1"; the script closes its window with
  // the same failure as for a wrong code.
  if (!user) return HttpAnswer{200, "text/plain;charset=UTF-8", "1"};
  // Only the code the character's owner sees in the game takes it, from whoever holds it.
  const std::string characterId = pageField(*fields, "characterid");
  // The codes stand in the catalogue under the character's id. A character without one gives an
  // empty text here, and the test for an empty `expected` below then refuses it; otherwise an
  // empty proof would match it.
  const std::string expected =
      FieldReader::integerField(catalogue_.value("proofs", base::Json::object()), characterId.c_str());
  const std::string proof = pageField(*fields, "proof");
  // The sizes must be equal before the comparison, as CRYPTO_memcmp reads expected.size() bytes
  // from both texts and would run past a shorter proof. Its running time does not depend on where
  // the first difference lies, which an ordinary text comparison does not promise.
  const bool proven = !expected.empty() && proof.size() == expected.size() &&
                      CRYPTO_memcmp(expected.data(), proof.data(), expected.size()) == 0;
  if (!proven) {
    base::log::info("app server: a certification without the character's code was refused");
    return HttpAnswer{200, "text/plain;charset=UTF-8", "1"};
  }
  // The character changes accounts here even if someone else holds it. moveTo also returns true
  // when the user already has it, so certifying a second time answers "0" again.
  const bool moved = moveTo(characterId, *user);
  return HttpAnswer{200, "text/plain;charset=UTF-8", moved ? "0" : "1"};
}

}  // namespace serving

/*
 * Answers the program's requests about players nearby, daily check-ins, same-realm cards, hot
 * cities and the games a group plays. addTo binds request numbers to handlers; a handler checks
 * its parameters, reads or writes the store, and wraps its answer with RequestTable::ok or
 * RequestTable::refused. Positions, check-ins and cards live in three tables the constructor
 * makes, while cities, tags, games and the demo seed come from the JSON given at construction.
 * nearbyRow shapes the rows of both player lists, and cardEntry those of the card list and of a
 * card just written. seedOnce fills the tables on a new store and needs the accounts to be there
 * already.
 */
#include "base/Clock.h"
#include "serving/DiscoverRequests.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/ChannelRequests.h"
#include "serving/CloudStorage.h"
#include "serving/FieldReader.h"
#include "serving/GroupBook.h"
#include "serving/ServingStore.h"
#include "serving/WebPages.h"

namespace serving {

namespace {

// Its presence in the store is what tells seedOnce that the seed was made; under another text an
// existing store would be seeded again, replacing the positions and check-ins of the seeded users.
constexpr const char* kDiscoverDemoMark = "discover-demo";
// In metres, so distanceMetres answers in metres too.
constexpr double kDiscoverEarthRadius = 6371000.0;
// Bounds only the "users" list of groupGames; its "games" list still counts the members beyond the
// tenth.
constexpr int64_t kDiscoverMostPlaying = 10;

// The process's clock, the one the program reads times against.
int64_t discoverNowMs() { return static_cast<int64_t>(base::nowMs()); }

// A game's link as the program gets it: a page this server serves written as its whole address,
// at the host the program asked; any other link as it stands.
std::string discoverGameLink(const base::Json& info, const AppRequest& request) {
  const std::string link = FieldReader::field(info, "urlLink");
  return WebPages::servesPage(link) ? "http://" + request.header("Host") + link : link;
}

// A number given as text or number; nothing for anything else.
std::optional<double> discoverNumber(const base::Json& params, const char* key) {
  // An absent key and an unusable value both give nothing, so callers choose between refusing and
  // a default with value_or.
  if (!params.is_object() || !params.contains(key)) return std::nullopt;
  const base::Json& value = params[key];
  if (value.is_number()) return value.get<double>();
  if (!value.is_string()) return std::nullopt;
  const std::string text = value.get<std::string>();
  // strtod reads an empty text as 0 and stops right at its end, so without this check "" would
  // pass as the number 0.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  // The whole text has to be the number: "12abc" stops at "a" and is dropped. strtod also accepts
  // "nan" and "inf", and gives infinity for "1e999"; isfinite keeps those out of the distance and
  // paging sums.
  if (*end != '\0' || !std::isfinite(number)) return std::nullopt;
  return number;
}

// Whole numbers only: 3, "3" and "3.0" give 3, while "3.5" gives nothing. The bound of 1e12 keeps
// the cast within int64_t and leaves room for the multiplication by the page size in nearby and
// checkIns.
std::optional<int64_t> discoverInteger(const base::Json& params, const char* key) {
  const auto number = discoverNumber(params, key);
  if (!number || *number != std::floor(*number) || std::fabs(*number) > 1e12) return std::nullopt;
  return static_cast<int64_t>(*number);
}

// Counts UTF-16 units of a UTF-8 text without converting it. Continuation bytes (10xxxxxx) add
// nothing, a lead byte of 0xF0 or more starts a character outside the basic plane and adds 2, and
// other bytes add 1. "位置" is six bytes and counts 2; "a" followed by an emoji of four bytes counts
// 3.
size_t discoverUtf16Length(const std::string& text) {
  size_t units = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;
    units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// Empty items are dropped, so "3,,7," gives "3" and "7", and "" gives no items. Duplicates stay;
// writeCard looks for them itself.
std::vector<std::string> discoverSplit(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  // "<=" lets a text ending in a comma take one more turn with start equal to its size; substr
  // allows that position and gives an empty item, which is skipped.
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!item.empty()) items.push_back(item);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

// The distinct games of the account's characters, in their order, comma-separated.
std::string discoverGameIds(const base::Json& characters) {
  std::vector<std::string> ids;
  if (characters.is_array()) {
    for (const auto& character : characters) {
      const std::string id = FieldReader::field(character, "gameid");
      if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
  }
  std::string joined;
  for (const auto& id : ids) joined += (joined.empty() ? "" : ",") + id;
  return joined;
}

// Gives a copy of the character, or JSON null when the id is not among them; writeCard and
// seedOnce test for that null before they use it.
base::Json discoverCharacter(const base::Json& characters, const std::string& characterId) {
  if (characters.is_array()) {
    for (const auto& character : characters) {
      if (FieldReader::field(character, "id") == characterId) return character;
    }
  }
  return nullptr;
}

}  // namespace

// The tables are made here so that the handlers can rely on them. IF NOT EXISTS keeps the rows of
// earlier starts, but it also means that a column added to this text does not reach a table that
// already exists. UNIQUE allows one card per user, game and character, which the INSERT OR IGNORE
// in seedOnce depends on.
DiscoverRequests::DiscoverRequests(ServingStore& store, AccountBook& accounts, GroupBook& groups, base::Json data)
    : store_(store), accounts_(accounts), groups_(groups), data_(std::move(data)) {
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS discover_positions (userid TEXT PRIMARY KEY, latitude REAL NOT NULL, "
      "longitude REAL NOT NULL, updated INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS discover_checkins (userid TEXT PRIMARY KEY, check_type INTEGER NOT NULL, "
      "check_time INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS discover_cards (same_realm_id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "userid TEXT NOT NULL, gameid TEXT NOT NULL, character_id TEXT NOT NULL, realm TEXT NOT NULL, "
      "msg TEXT NOT NULL, tag_ids TEXT NOT NULL, extra_info TEXT NOT NULL, extra_color TEXT NOT NULL, "
      "active_time INTEGER NOT NULL, UNIQUE(userid, gameid, character_id));");
}

// The handlers capture this object, so it has to outlive the table's use of them. Requests are
// added with Access::Session, and handlers that act for a user take his id from the second
// argument, not from the request's parameters.
void DiscoverRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  table.add("108", Access::Session,
            [this](const AppRequest& request, const std::string& userId) { return reportPosition(request, userId); });
  table.add("794", Access::Session,
            [this](const AppRequest& request, const std::string& userId) { return nearby(request, userId); });
  table.add("793", Access::Session,
            [this](const AppRequest& request, const std::string& userId) { return checkIns(request, userId); });
  table.add("792", Access::Session,
            [this](const AppRequest& request, const std::string& userId) { return checkIn(request, userId); });
  table.add("801", Access::Session,
            [this](const AppRequest&, const std::string& userId) { return nearbyReminder(userId); });
  table.add("211", Access::Session, [this](const AppRequest&, const std::string&) { return hotCities(); });
  table.add("383", Access::Session,
            [this](const AppRequest& request, const std::string& userId) { return cards(request, userId); });
  // 384 and 386 share writeCard: false makes a new card, true changes the one already there.
  table.add("384", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return writeCard(request, userId, false);
  });
  table.add("386", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return writeCard(request, userId, true);
  });
  table.add("385", Access::Session,
            [this](const AppRequest& request, const std::string&) { return RequestTable::ok(tags(request.param("gameid"))); });
  table.add("710", Access::Session,
            [this](const AppRequest& request, const std::string& userId) { return groupGames(request, userId); });
}

// The haversine formula on a sphere, with arguments in degrees. One degree of latitude gives about
// 111195 m. Squaring the sine of half the difference makes the 180th meridian harmless: from
// longitude 179 to -179 the difference is -358 degrees, yet the result is that of 2 degrees.
double DiscoverRequests::distanceMetres(double lat1, double lon1, double lat2, double lon2) {
  constexpr double kRadians = M_PI / 180.0;
  const double dLat = (lat2 - lat1) * kRadians;
  const double dLon = (lon2 - lon1) * kRadians;
  const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(lat1 * kRadians) * std::cos(lat2 * kRadians) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * kDiscoverEarthRadius * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

base::Json DiscoverRequests::reportPosition(const AppRequest& request, const std::string& userId) {
  const base::Json params = request.params();
  const auto latitude = discoverNumber(params, "latitude");
  const auto longitude = discoverNumber(params, "longitude");
  // The limits themselves are allowed: latitude 90 and longitude -180 are stored. A missing or
  // unreadable coordinate is refused like one out of range, so the table holds only complete pairs
  // from here.
  if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180) {
    return RequestTable::refused("位置无效");
  }
  // userid is the primary key, so REPLACE keeps just the latest position of a user and no trail of
  // earlier ones.
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT OR REPLACE INTO discover_positions (userid, latitude, longitude, updated) VALUES (?, ?, ?, ?)",
             {userId, *latitude, *longitude, discoverNowMs()});
    return true;
  });
  return RequestTable::ok("");
}

// Opens a read of its own, so callers here use it outside their own read blocks. Nothing is
// returned for a user who has no row, which nearbyRow turns into the distance "-1".
std::optional<DiscoverRequests::Position> DiscoverRequests::positionOf(const std::string& userId) {
  std::optional<Position> position;
  store_.read([&](ServingStore::Work& work) {
    const auto rows = work.rows("SELECT latitude, longitude FROM discover_positions WHERE userid = ?", {userId});
    if (!rows.empty()) position = Position{rows[0][0].get<double>(), rows[0][1].get<double>()};
  });
  return position;
}

// Builds one player's row for nearby and checkIns; `from` is where the asker is. A user without an
// account still gets a row, with an empty userMap, so the number of rows matches the ids the
// caller collected.
base::Json DiscoverRequests::nearbyRow(const std::string& userId, const std::optional<Position>& from) {
  const auto account = accounts_.findByUserId(userId);
  base::Json userMap = base::Json::object();
  if (account) {
    // Only these fields of the account are passed on, as text; one the account lacks is left out
    // instead of being sent empty.
    for (const char* key : {"userid", "nickname", "img", "gender", "alias", "age"}) {
      if (account->user.contains(key)) userMap[key] = FieldReader::field(account->user, key);
    }
    // Set after the copy, so that the id is present even when the account's own data lacks it.
    userMap["userid"] = userId;
    userMap["gameids"] = discoverGameIds(account->characters);
  }
  // The check-in and post fields start as "" so that the row has them even when the lookups below
  // find nothing.
  base::Json row{{"userMap", userMap}, {"checkTime", ""}, {"checkType", ""}, {"lastDynamicMsg", ""}};
  const std::optional<Position> at = positionOf(userId);
  // Whole metres as text, rounded to the nearest: 111194.9 becomes "111195". "-1" means unknown,
  // when either side has no position; 0 could not serve for that, being the distance of two
  // players at the same spot.
  row["distance"] = from && at ? std::to_string(static_cast<int64_t>(std::llround(
                                     distanceMetres(from->latitude, from->longitude, at->latitude, at->longitude))))
                               : std::string("-1");
  store_.read([&](ServingStore::Work& work) {
    const auto check = work.rows("SELECT check_type, check_time FROM discover_checkins WHERE userid = ?", {userId});
    if (!check.empty()) {
      row["checkType"] = FieldReader::text(check[0][0]);
      row["checkTime"] = FieldReader::text(check[0][1]);
    }
    // The text of the user's last post, where the feed keeps posts.
    if (!work.text("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'feed_posts'").empty()) {
      // The feed's table is not made by this class, and a statement naming a missing table is an
      // SQL error, hence the look into sqlite_master first. Of posts created at the same moment,
      // the one with the highest id counts as the last.
      const std::string body =
          work.text("SELECT body FROM feed_posts WHERE userid = ? ORDER BY created DESC, id DESC LIMIT 1", {userId});
      // A body that does not parse leaves lastDynamicMsg at "" and the rest of the row intact.
      const std::optional<base::Json> post = body.empty() ? std::nullopt : base::parseJson(body, false);
      if (post) row["lastDynamicMsg"] = FieldReader::field(*post, "msg");
    }
  });
  return row;
}

// The first city with the code wins; "" for an unknown code, which playersNear takes to mean that
// nobody matches.
std::string DiscoverRequests::cityOfCode(const std::string& code) const {
  for (const auto& city : data_.value("cities", base::Json::array())) {
    if (FieldReader::field(city, "cityCode") == code) return FieldReader::field(city, "cityName");
  }
  return {};
}

// Finds the other players for one asker, nearest first. With a city code it goes by the city named
// in the account, and a player needs no position; without one, only players with a stored position
// are taken. The whole list is built on each call, and nearby cuts its page from it.
std::vector<DiscoverRequests::Found> DiscoverRequests::playersNear(const std::string& userId,
                                                                    const std::optional<Position>& from,
                                                                    const std::string& gender,
                                                                    const std::string& cityCode) {
  const std::string city = cityCode.empty() ? std::string() : cityOfCode(cityCode);
  std::vector<Found> found;
  // Those the asker put on his black list are nobody he meets nearby.
  std::set<std::string> blocked;
  // Works one way: it leaves out those the asker blocked, not those who blocked him. The
  // profile_blocks table is not made by this class and has to exist before this runs.
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT target FROM profile_blocks WHERE asker = ?", {userId}))
      blocked.insert(FieldReader::text(row[0]));
  });
  for (const auto& account : accounts_.all()) {
    if (account.userId == userId || blocked.contains(account.userId)) continue;
    const std::string theirGender = FieldReader::field(account.user, "gender");
    // Filters only for "0" and "1"; any other value, "" included, lets both through.
    if ((gender == "0" || gender == "1") && theirGender != gender) continue;
    const std::optional<Position> at = positionOf(account.userId);
    if (!cityCode.empty()) {
      // The test for an empty city matters: with an unknown code, accounts that name no city would
      // otherwise compare equal to "" and be listed.
      if (city.empty() || FieldReader::field(account.user, "city") != city) continue;
    } else if (!at) {
      continue;
    }
    // The largest double stands for an unknown distance and sorts those players behind the located
    // ones. It stays inside this list; nearbyRow works out the distance it shows anew.
    const double distance = from && at ? distanceMetres(from->latitude, from->longitude, at->latitude, at->longitude)
                                       : std::numeric_limits<double>::max();
    found.push_back({account.userId, distance});
  }
  // Stable, so players at equal distance keep the order of accounts_.all(). When the asker has no
  // position all distances are equal and that order is the whole result.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.distance < b.distance; });
  return found;
}

base::Json DiscoverRequests::nearby(const AppRequest& request, const std::string& userId) {
  const base::Json params = request.params();
  // Pages count from 0; a missing, unreadable or negative index gives the first page.
  const int64_t page = std::max<int64_t>(0, discoverInteger(params, "pageIndex").value_or(0));
  const auto lat = discoverNumber(params, "myLat");
  const auto lng = discoverNumber(params, "myLng");
  // A position of 0, 0 is no position: the device was never located.
  std::optional<Position> from;
  // Only both being 0 means "not located": latitude 0 with longitude 10 is a real point on the
  // equator. Without a usable pair in the request, the position last reported through
  // reportPosition is used.
  if (lat && lng && (*lat != 0 || *lng != 0)) from = Position{*lat, *lng};
  else from = positionOf(userId);
  const std::vector<Found> found =
      playersNear(userId, from, request.param("filterGender"), request.param("cityCode"));
  base::Json rows = base::Json::array();
  // Rows are built just for the page, since each nearbyRow makes several lookups. Page 2 starts at
  // twice kNearbyPageSize; a page past the end gives an empty list, not a refusal.
  for (size_t i = static_cast<size_t>(page * kNearbyPageSize);
       i < found.size() && rows.size() < static_cast<size_t>(kNearbyPageSize); ++i) {
    rows.push_back(nearbyRow(found[i].userId, from));
  }
  return RequestTable::ok(rows);
}

base::Json DiscoverRequests::nearbyReminder(const std::string&) {
  // The row opens the check-ins: it names as many players as their list holds, page after page,
  // and as their title counts.
  int64_t players = 0;
  // The asker's own check-in is counted, as checkIns lists it too. A filter added to one of the
  // two has to be added to the other, or the number and the list part ways.
  store_.read([&](ServingStore::Work& work) {
    players = FieldReader::wholeNumber(work.text("SELECT COUNT(*) FROM discover_checkins"), 0);
  });
  return RequestTable::ok(base::Json{{"intro", "附近有" + std::to_string(players) + "位玩家"}});
}

// Treats everybody who has checked in as a player of the one channel named in the data; any other
// channel id gives an empty list. It takes the caller's Work, so it reads within a transaction
// already open instead of starting its own.
std::vector<std::string> DiscoverRequests::playersOf(ServingStore::Work& work, const std::string& channelId) const {
  std::vector<std::string> players;
  const base::Json channel = data_.value("channel", base::Json::object());
  if (channelId.empty() || channelId != FieldReader::field(channel, "id")) return players;
  for (const auto& row : work.rows("SELECT userid FROM discover_checkins ORDER BY userid"))
    players.push_back(FieldReader::text(row[0]));
  return players;
}

// Lists the latest check-ins first. The ids are gathered in one read and the rows built after it,
// because nearbyRow opens reads of its own.
base::Json DiscoverRequests::checkIns(const AppRequest& request, const std::string& userId) {
  const int64_t page = std::max<int64_t>(0, discoverInteger(request.params(), "pageIndex").value_or(0));
  std::vector<std::string> users;
  store_.read([&](ServingStore::Work& work) {
    // userid settles the order of check-ins with the same time; without it SQLite could order them
    // differently from page to page, and a player could show up twice or be missed.
    for (const auto& row : work.rows("SELECT userid FROM discover_checkins ORDER BY check_time DESC, userid "
                                     "LIMIT ? OFFSET ?",
                                     {kNearbyPageSize, page * kNearbyPageSize})) {
      users.push_back(FieldReader::text(row[0]));
    }
  });
  const std::optional<Position> from = positionOf(userId);
  base::Json rows = base::Json::array();
  for (const auto& user : users) rows.push_back(nearbyRow(user, from));
  return RequestTable::ok(rows);
}

base::Json DiscoverRequests::checkIn(const AppRequest& request, const std::string& userId) {
  const auto type = discoverInteger(request.params(), "checkType");
  // The mood is one of 0 to 3; a missing or fractional one is refused with the same text.
  if (!type || *type < 0 || *type > 3) return RequestTable::refused("请选择心情");
  // Taken once, so the time stored and the time answered are the same.
  const int64_t now = discoverNowMs();
  // A user has one row, so checking in again replaces his mood and moves him to the front of
  // checkIns without raising the count in nearbyReminder.
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT OR REPLACE INTO discover_checkins (userid, check_type, check_time) VALUES (?, ?, ?)",
             {userId, *type, now});
    return true;
  });
  return RequestTable::ok(base::Json{{"checkType", std::to_string(*type)}, {"checkTime", std::to_string(now)}});
}

// Follows the order of "hotCities" and looks up the code by name in "cities". A name that "cities"
// lacks is left out, and one that stands there under two codes is listed twice.
base::Json DiscoverRequests::hotCities() const {
  base::Json list = base::Json::array();
  for (const auto& name : data_.value("hotCities", base::Json::array())) {
    for (const auto& city : data_.value("cities", base::Json::array())) {
      if (FieldReader::field(city, "cityName") == FieldReader::text(name)) {
        list.push_back(
            base::Json{{"cityName", FieldReader::text(name)}, {"cityCode", FieldReader::field(city, "cityCode")}});
      }
    }
  }
  return RequestTable::ok(list);
}

// An unknown game has no tags and gives an empty list, so no tag id can be valid for it in
// writeCard.
base::Json DiscoverRequests::tags(const std::string& gameId) const {
  const base::Json all = data_.value("tags", base::Json::object());
  return all.is_object() && all.contains(gameId) ? all[gameId] : base::Json::array();
}

// Gives the tags in the order of the ids, and skips ids the game does not have. An id given twice
// gives two records; writeCard builds its check on both of these.
base::Json DiscoverRequests::tagRecords(const std::string& gameId, const std::string& tagIds) const {
  const base::Json known = tags(gameId);
  base::Json records = base::Json::array();
  for (const auto& id : discoverSplit(tagIds)) {
    for (const auto& tag : known) {
      if (FieldReader::field(tag, "tagId") == id) records.push_back(tag);
    }
  }
  return records;
}

std::string DiscoverRequests::gameName(const std::string& gameId) const {
  const base::Json games = data_.value("games", base::Json::object());
  return games.is_object() && games.contains(gameId) ? FieldReader::field(games[gameId], "name") : std::string();
}

// Reads the row by column position, so the SELECTs in cards and in writeCard must keep their ten
// columns in the same order. The user's and character's names are looked up at the time of the
// answer, while the realm and message are those stored with the card. Without an account the
// user's fields stay "".
base::Json DiscoverRequests::cardEntry(const std::vector<base::Json>& row) {
  // same_realm_id, userid, gameid, character_id, realm, msg, tag_ids, extra_info, extra_color, active_time
  const std::string userId = FieldReader::text(row[1]);
  const std::string gameId = FieldReader::text(row[2]);
  const std::string characterId = FieldReader::text(row[3]);
  const auto account = accounts_.findByUserId(userId);
  base::Json user{{"userid", userId}, {"img", ""}, {"gender", ""}, {"nickname", ""}};
  base::Json character = nullptr;
  if (account) {
    for (const char* key : {"img", "gender", "nickname"}) user[key] = FieldReader::field(account->user, key);
    character = discoverCharacter(account->characters, characterId);
  }
  const std::string realm = FieldReader::text(row[4]);
  return base::Json{{"sameRealmId", FieldReader::text(row[0])},
                    {"gameid", gameId},
                    {"characterId", characterId},
                    {"user", user},
                    {"tagList", tagRecords(gameId, FieldReader::text(row[6]))},
                    {"msg", FieldReader::text(row[5])},
                    {"characterName", FieldReader::field(character, "name")},
                    {"characterDetail", gameName(gameId) + " " + realm},
                    {"activeTime", FieldReader::text(row[9])},
                    {"extraInfo", FieldReader::text(row[7])},
                    {"extraInfoColor", FieldReader::text(row[8])}};
}

base::Json DiscoverRequests::cards(const AppRequest& request, const std::string& asker) {
  const base::Json params = request.params();
  const std::string gameId = request.param("gameid");
  const std::string realm = request.param("realm");
  const std::string tagId = request.param("tagId");
  const int64_t first = std::max<int64_t>(0, discoverInteger(params, "firstResult").value_or(0));
  // Twenty cards when no size is given. The clamp turns a negative size into 0, which gives an
  // empty list, and holds a large one to kLargestCardPage.
  const int64_t size = std::clamp<int64_t>(discoverInteger(params, "maxSize").value_or(20), 0, kLargestCardPage);
  if (gameId.empty() || realm.empty()) return RequestTable::refused("请选择角色");
  std::vector<std::vector<base::Json>> rows;
  store_.read([&](ServingStore::Work& work) {
    // The query has no LIMIT because the tag filter runs afterwards, on the comma-separated
    // tag_ids: a limit here would count cards that the filter then drops. Newest first, with the
    // higher id first among cards of the same time.
    rows = work.rows(
        "SELECT same_realm_id, userid, gameid, character_id, realm, msg, tag_ids, extra_info, extra_color, "
        "active_time FROM discover_cards WHERE gameid = ? AND realm = ? AND userid NOT IN "
        "(SELECT target FROM profile_blocks WHERE asker = ?) ORDER BY active_time DESC, same_realm_id DESC",
        {gameId, realm, asker});
  });
  base::Json list = base::Json::array();
  int64_t index = 0;
  for (const auto& row : rows) {
    if (!tagId.empty()) {
      const auto ids = discoverSplit(FieldReader::text(row[6]));
      // Compares whole ids, so a filter for "1" does not find a card tagged "12".
      if (std::find(ids.begin(), ids.end(), tagId) == ids.end()) continue;
    }
    // Counted after the tag filter, so firstResult skips matching cards only. With firstResult 2,
    // maxSize 2 and five matches, those at index 0 and 1 are skipped, 2 and 3 are listed, and the
    // loop ends at 4.
    if (index++ < first) continue;
    if (static_cast<int64_t>(list.size()) >= size) break;
    list.push_back(cardEntry(row));
  }
  return RequestTable::ok(list);
}

// Makes a card or changes one, and answers with the card as cards would list it. The checks that
// need only the request, the account and the data come first; whether a card exists is decided
// inside the write, together with the insert or update.
base::Json DiscoverRequests::writeCard(const AppRequest& request, const std::string& userId, bool change) {
  const std::string gameId = request.param("gameid");
  const std::string characterId = request.param("characterId");
  const std::string realm = request.param("realm");
  const std::string msg = request.param("msg");
  const std::string tagIds = request.param("tagIds");
  const auto account = accounts_.findByUserId(userId);
  const base::Json character = account ? discoverCharacter(account->characters, characterId) : base::Json();
  // The character has to be one of the user's own and belong to the game named; an unknown
  // account, an unknown character and a wrong game get the same refusal.
  if (character.is_null() || FieldReader::field(character, "gameid") != gameId)
    return RequestTable::refused("角色不存在");
  // The 15 is written out in the text, so changing kLongestCardMessage means changing the text as
  // well; the same goes for the 3 and kMostCardTags below.
  if (discoverUtf16Length(msg) > kLongestCardMessage) return RequestTable::refused("请将字数控制在15个以内");
  const auto ids = discoverSplit(tagIds);
  if (ids.size() > kMostCardTags) return RequestTable::refused("最多只能选择3个标签");
  // An unknown id makes fewer records than ids: "1,9" with no tag 9 gives one record for two ids.
  // A repeated id does not: "1,1" gives two for two, so the set, holding one, catches that case.
  if (tagRecords(gameId, tagIds).size() != ids.size() || std::set<std::string>(ids.begin(), ids.end()).size() != ids.size())
    return RequestTable::refused("标签无效");
  // A card needs a message or at least one tag; either alone is enough.
  if (msg.empty() && ids.empty()) return RequestTable::refused("请把信息填写完整");
  const std::string sameRealmId = request.param("sameRealmId");
  // The reason for a refusal leaves the write block through this variable, since the block itself
  // can only return true or false.
  std::string failure;
  int64_t cardId = 0;
  store_.write([&](ServingStore::Work& work) {
    const std::string existing = work.text(
        "SELECT same_realm_id FROM discover_cards WHERE userid = ? AND gameid = ? AND character_id = ?",
        {userId, gameId, characterId});
    const int64_t now = discoverNowMs();
    if (!change) {
      if (!existing.empty()) {
        failure = "已经发布过同服信息";
        return false;
      }
      work.run("INSERT INTO discover_cards (userid, gameid, character_id, realm, msg, tag_ids, extra_info, "
               "extra_color, active_time) VALUES (?, ?, ?, ?, ?, ?, '', '', ?)",
               {userId, gameId, characterId, realm, msg, tagIds, now});
      cardId = work.lastInsertId();
      return true;
    }
    // The card is found by user, game and character, and sameRealmId must then name that very
    // card. An id belonging to another user's card is therefore refused, as is a change before any
    // card was made.
    if (existing.empty() || existing != sameRealmId) {
      failure = "同服信息不存在";
      return false;
    }
    // A change renews active_time, which puts the card first in its realm's list again. extra_info
    // and extra_color keep their values.
    work.run("UPDATE discover_cards SET realm = ?, msg = ?, tag_ids = ?, active_time = ? WHERE same_realm_id = ?",
             {realm, msg, tagIds, now, std::stoll(existing)});
    cardId = std::stoll(existing);
    return true;
  });
  if (!failure.empty()) return RequestTable::refused(failure);
  base::Json entry;
  store_.read([&](ServingStore::Work& work) {
    const auto rows = work.rows(
        "SELECT same_realm_id, userid, gameid, character_id, realm, msg, tag_ids, extra_info, extra_color, "
        "active_time FROM discover_cards WHERE same_realm_id = ?",
        {cardId});
    if (!rows.empty()) entry = rows[0];
  });
  // The row was carried out of the read as a JSON array, so anything else means that no row was
  // found; the answer is then an empty object.
  return RequestTable::ok(entry.is_array() ? cardEntry(entry.get<std::vector<base::Json>>()) : base::Json::object());
}

// Sums up the games of a group's members. "games" has one entry per game with its distinct
// players, in the order the games first turn up; "users" names one game per member. If A has
// characters in games 1, 1 and 2, and B in game 2, game 1 has one player and game 2 has two, while
// A is shown with 1 and B with 2.
base::Json DiscoverRequests::groupGames(const AppRequest& request, const std::string&) {
  const std::string groupId = request.param("groupId");
  if (groupId.empty() || !groups_.find(groupId)) return RequestTable::refused("群组不存在");
  const base::Json gameInfo = data_.value("games", base::Json::object());
  struct Played {
    std::string gameId;
    base::Json players = base::Json::array();
  };
  std::vector<Played> played;
  base::Json users = base::Json::array();
  for (const auto& member : groups_.members(groupId)) {
    const auto account = accounts_.findByUserId(member);
    if (!account || !account->characters.is_array()) continue;
    bool first = true;
    for (const auto& character : account->characters) {
      const std::string gameId = FieldReader::field(character, "gameid");
      if (gameId.empty()) continue;
      auto game = std::find_if(played.begin(), played.end(), [&](const Played& p) { return p.gameId == gameId; });
      // Adding to the vector may move its elements, so the iterator is taken anew from insert; the
      // old one must not be used after it.
      if (game == played.end()) game = played.insert(played.end(), Played{gameId});
      bool listed = false;
      // Two characters of one member in the same game count as one player, which keeps userTotal a
      // number of people.
      for (const auto& player : game->players) listed = listed || FieldReader::field(player, "userid") == member;
      if (!listed) {
        game->players.push_back(
            base::Json{{"nickname", FieldReader::field(account->user, "nickname")}, {"userid", member}});
      }
      // A member plays the game of the first character now.
      if (first && static_cast<int64_t>(users.size()) < kDiscoverMostPlaying) {
        // A game the data does not describe is still listed, with an empty object to read its
        // fields from.
        const base::Json info = gameInfo.is_object() && gameInfo.contains(gameId) ? gameInfo[gameId] : base::Json::object();
        users.push_back(base::Json{{"userImg", FieldReader::field(account->user, "img")},
                                   {"nickname", FieldReader::field(account->user, "nickname")},
                                   {"gameName", FieldReader::field(info, "name")},
                                   {"gameImg", FieldReader::field(info, "img")},
                                   {"cooperation", FieldReader::field(info, "cooperation")},
                                   {"gameid", gameId},
                                   {"urlLink", discoverGameLink(info, request)}});
      }
      // Reached only for a character that has a gameid, so a member whose first character lacks
      // one is shown with the next that has it.
      first = false;
    }
  }
  base::Json games = base::Json::array();
  for (const auto& game : played) {
    const base::Json info = gameInfo.is_object() && gameInfo.contains(game.gameId) ? gameInfo[game.gameId] : base::Json::object();
    games.push_back(base::Json{{"img", FieldReader::field(info, "img")},
                               {"name", FieldReader::field(info, "name")},
                               {"introduction", FieldReader::field(info, "introduction")},
                               {"userTotal", std::to_string(game.players.size())},
                               {"gameUser", game.players},
                               {"cooperation", FieldReader::field(info, "cooperation")},
                               {"gameid", game.gameId},
                               {"urlLink", discoverGameLink(info, request)}});
  }
  return RequestTable::ok(base::Json{{"games", games}, {"users", users}});
}

// Runs at each start. On a store without the mark it writes positions, check-ins, cards and the
// channel; on one that has it, it only completes an older channel. The accounts and their
// characters must be made before: a card whose character is not found is skipped, and with the
// mark taken no later start adds it.
void DiscoverRequests::seedOnce(ChannelRequests& channels, CloudStorage& cloud) {
  bool taken = false;
  store_.write([&](ServingStore::Work& work) {
    // Looked at and set within the same write as the positions and check-ins. `taken` tells the
    // code after the block which of the two paths to follow.
    if (work.hasMark(kDiscoverDemoMark)) return false;
    work.setMark(kDiscoverDemoMark);
    taken = true;
    const int64_t now = discoverNowMs();
    for (const auto& position : data_.value("positions", base::Json::array())) {
      // The data gives ages in place of times, so that the seed looks recent whenever the store is
      // made: minutesAgo 5 becomes now minus 300000 ms.
      work.run("INSERT OR REPLACE INTO discover_positions (userid, latitude, longitude, updated) VALUES (?, ?, ?, ?)",
               {FieldReader::field(position, "userid"), position.value("latitude", 0.0),
                position.value("longitude", 0.0), now - position.value("minutesAgo", int64_t{0}) * 60000});
    }
    for (const auto& check : data_.value("checkIns", base::Json::array())) {
      work.run("INSERT OR REPLACE INTO discover_checkins (userid, check_type, check_time) VALUES (?, ?, ?)",
               {FieldReader::field(check, "userid"), check.value("checkType", 0),
                now - check.value("minutesAgo", int64_t{0}) * 60000});
    }
    return true;
  });
  const base::Json channel = data_.value("channel", base::Json::object());
  std::vector<std::string> channelTags;
  for (const auto& tag : channel.value("tags", base::Json::array())) channelTags.push_back(FieldReader::text(tag));
  if (!taken) {
    // A world made while the check-ins' channel had no keeper and no tags gets them.
    const std::string id = FieldReader::field(channel, "id");
    store_.write([&](ServingStore::Work& work) {
      // Only a channel whose owner is still empty is touched, so an owner set in the meantime is
      // kept. Without an id in the data, or without such a channel, nothing is written.
      if (id.empty() || work.text("SELECT id FROM channels WHERE id = ? AND owner = ''", {id}).empty()) return false;
      work.run("UPDATE channels SET owner = ? WHERE id = ?", {FieldReader::field(channel, "owner"), id});
      // Tags are added only where the channel has none, so existing ones are neither doubled nor
      // mixed with these; the index stored beside each keeps the order of the data.
      if (work.text("SELECT tag FROM channel_tags WHERE channel_id = ? LIMIT 1", {id}).empty()) {
        for (size_t i = 0; i < channelTags.size(); ++i)
          work.run("INSERT INTO channel_tags VALUES (?, ?, ?)", {id, static_cast<int64_t>(i), channelTags[i]});
      }
      return true;
    });
    return;
  }
  for (const auto& card : data_.value("cards", base::Json::array())) {
    const std::string userId = FieldReader::field(card, "userid");
    const auto account = accounts_.findByUserId(userId);
    const base::Json character =
        account ? discoverCharacter(account->characters, FieldReader::field(card, "characterId")) : base::Json();
    if (character.is_null()) continue;
    store_.write([&](ServingStore::Work& work) {
      // The realm comes from the account's character, not from the card's data, so the card shows
      // up under the realm the character has. IGNORE leaves a card alone that already exists for
      // the same user, game and character.
      work.run(
          "INSERT OR IGNORE INTO discover_cards (userid, gameid, character_id, realm, msg, tag_ids, extra_info, "
          "extra_color, active_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
          {userId, FieldReader::field(card, "gameid"), FieldReader::field(card, "characterId"),
           FieldReader::field(character, "realm"), FieldReader::field(card, "msg"), FieldReader::field(card, "tagIds"),
           FieldReader::field(card, "extraInfo"), FieldReader::field(card, "extraInfoColor"),
           discoverNowMs() - card.value("minutesAgo", int64_t{0}) * 60000});
      return true;
    });
  }
  // The games' icons are those of the game list, which the servers keep from their start.
  ChannelRequests::NewChannel nearbyChannel;
  // The same id that playersOf compares with, which is how this channel gets the players who
  // checked in.
  nearbyChannel.id = FieldReader::field(channel, "id");
  nearbyChannel.gameId = "";
  nearbyChannel.owner = FieldReader::field(channel, "owner");
  nearbyChannel.tags = channelTags;
  nearbyChannel.type = channel.value("type", int64_t{4});
  nearbyChannel.name = FieldReader::field(channel, "name");
  nearbyChannel.intro = FieldReader::field(channel, "intro");
  nearbyChannel.memberNickName = FieldReader::field(channel, "memberNickName");
  nearbyChannel.comparison = FieldReader::field(channel, "comparison");
  // Data without a channel id adds no channel; playersOf then finds no players for any id.
  if (!nearbyChannel.id.empty()) channels.addChannel(nearbyChannel);
}

}  // namespace serving

/*
 * Answers the app's requests about who follows, visits and black-lists whom: contacts, pages of
 * followed users and fans, counters, visitors and the black list. The follows, blocks and remarks
 * are read from the profile_ tables, while visits, seen marks and blocking times live in tables
 * the constructor makes, so it must run before any request or seeding. What is new is worked out
 * from a high-water mark per user in relation_seen: opening the first page of fans or of visitors
 * raises it, and countsOf counts the rows above it. The "201" and "226" handlers pass the request
 * to the profile's own code first and add a row here when that succeeded.
 */
#include "base/Clock.h"
#include "serving/RelationRequests.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "base/Log.h"
#include "base/Text.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/CloudPictures.h"
#include "serving/CloudStorage.h"
#include "serving/FieldReader.h"
#include "serving/ProfileRequests.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

constexpr const char* kRelationSeedMark = "demo relations";
constexpr int kRelationPictureSide = 200;

// Gives a reference either into the seed or to one shared empty array, so a missing or mistyped
// list simply loops zero times. The seed must outlive the use of the result.
const base::Json& relationList(const base::Json& seed, const char* key) {
  static const base::Json empty = base::Json::array();
  return seed.is_object() && seed.contains(key) && seed[key].is_array() ? seed[key] : empty;
}

// The user's game ids, once each, in the order of his characters.
std::string relationGameIds(const base::Json& characters) {
  std::string ids;
  for (const auto& character : characters) {
    const std::string gameId = FieldReader::field(character, "gameid");
    // Both sides are wrapped in commas so that whole ids are compared: with "12,3" gathered, a
    // search for ",1," in ",12,3," finds nothing and "1" is still added, while a second "3" is
    // skipped.
    if (gameId.empty() || ("," + ids + ",").find("," + gameId + ",") != std::string::npos) continue;
    ids += (ids.empty() ? "" : ",") + gameId;
  }
  return ids;
}

// The process's clock, the one the program reads times against.
int64_t relationNowMs() { return static_cast<int64_t>(base::nowMs()); }

// What a visit's trace (the class name of the screen the visitor came from) shows.
std::string relationFromPage(const std::string& trace) {
  static const std::map<std::string, std::string> pages = {
      {"FansView", "来自于粉丝列表"},         {"AttentionView", "来自于关注列表"},
      {"FriendView", "来自于联系人"},         {"VisitorsRecordController", "来自于访客记录"},
      {"BlackListViewController", "来自于黑名单"}, {"NearPersonViewController", "来自于附近的人"},
  };
  const auto found = pages.find(trace);
  // A trace that is not in the table is shown as coming from a personal home page, so a new screen
  // needs an entry above to get its own text.
  return found != pages.end() ? found->second : "来自于个人主页";
}

}  // namespace

RelationRequests::RelationRequests(ServingStore& store, AccountBook& accounts,
                                   ProfileRequests& profile)
    : store_(store), accounts_(accounts), profile_(profile) {
  // The entry column is AUTOINCREMENT so that a number is never used again: the visits mark in
  // relation_seen is compared with it and would hide new visits if numbers were reused. The
  // profile_follows, profile_blocks and profile_remarks tables that the queries below use are not
  // made here and must exist by the time those run.
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS relation_visits(entry INTEGER PRIMARY KEY AUTOINCREMENT, "
      "owner TEXT NOT NULL, visitor TEXT NOT NULL, from_page TEXT NOT NULL, created INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS relation_seen(user_id TEXT PRIMARY KEY, fans INTEGER NOT NULL "
      "DEFAULT 0, visits INTEGER NOT NULL DEFAULT 0);"
      "CREATE TABLE IF NOT EXISTS relation_blocked_at(asker TEXT NOT NULL, target TEXT NOT NULL, "
      "created INTEGER NOT NULL, PRIMARY KEY(asker, target));");
}

// The handlers capture this object, so it has to live as long as the table may call them.
void RelationRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  table.add("335", Access::Session,
            [this](const AppRequest&, const std::string& asker) { return contacts(asker); });
  table.add("336", Access::Session, [this](const AppRequest& request, const std::string& asker) {
    return relationPage(request, asker);
  });
  table.add("517", Access::Session,
            [this](const AppRequest&, const std::string& asker) { return counters(asker); });
  // Asking for the counts leaves the seen mark alone; the new fans stay new until the first page
  // of the fan list is opened through "336".
  table.add("337", Access::Session, [this](const AppRequest&, const std::string& asker) {
    const Counts counts = countsOf(asker);
    return RequestTable::ok(base::Json{{"fansnum", std::to_string(counts.newFans)},
                                       {"totalFansNum", std::to_string(profile_.fansOf(asker))}});
  });
  // The answer's content is the bare number as text, not a dictionary as for "337" and "517".
  table.add("720", Access::Session, [this](const AppRequest&, const std::string& asker) {
    return RequestTable::ok(std::to_string(countsOf(asker).newVisitors));
  });
  table.add("721", Access::Session, [this](const AppRequest& request, const std::string& asker) {
    return visits(request, asker);
  });
  table.add("228", Access::Session,
            [this](const AppRequest&, const std::string& asker) { return blackList(asker); });
  table.add("227", Access::Session, [this](const AppRequest& request, const std::string& asker) {
    return unblock(request, asker);
  });
  // The user page as before; a visit to another user's page is kept for his visitor list.
  table.add("201", Access::Session, [this](const AppRequest& request, const std::string& asker) {
    base::Json answer = profile_.userPage(request, asker);
    const std::string owner = request.param("userid");
    const std::string trace = request.param("trace");
    // A visit needs a trace, another user's page and a page that was really given: a refused
    // request, such as one with an errorcode other than "0", leaves no row, and looking at one's
    // own page does not count as a visit.
    if (!trace.empty() && owner != asker && FieldReader::field(answer, "errorcode") == "0")
      recordVisit(owner, asker, trace);
    return answer;
  });
  // Black-listing as before, stamped with its time for the black list.
  table.add("226", Access::Session, [this](const AppRequest& request, const std::string& asker) {
    base::Json answer = profile_.block(request, asker);
    if (FieldReader::field(answer, "errorcode") == "0") {
      store_.write([&](ServingStore::Work& work) {
        // REPLACE renews the time when the pair already has one, so the black list shows the
        // latest blocking.
        work.run("INSERT OR REPLACE INTO relation_blocked_at(asker, target, created) VALUES(?1, ?2, ?3)",
                 {asker, request.param("userid"), relationNowMs()});
        return true;
      });
    }
    return answer;
  });
}

// Called at start with the demo data. The birthday step comes before the mark is asked for,
// because it has to reach stores that were seeded earlier; everything after the mark is skipped
// there. The result is false when a picture or the relations could not be stored, though the
// remaining steps are still tried.
bool RelationRequests::seedOnce(const base::Json& seed, CloudStorage& cloud) {
  // The people kept by earlier starts get the birthdays they came without.
  accounts_.addMissingUserField(relationList(seed, "users"), "birthdate");
  if (!store_.takeMark(kRelationSeedMark)) return true;

  bool whole = true;
  for (const auto& picture : relationList(seed, "pictures")) {
    // The colour is read as hexadecimal digits, so "ff8800" gives 16746496; a text that does not
    // begin with a hexadecimal number gives 0.
    const unsigned color =
        static_cast<unsigned>(std::strtoul(FieldReader::field(picture, "color").c_str(), nullptr, 16));
    const auto bytes = FieldReader::field(picture, "figure") == "character"
                           ? cloudDrawnCharacter(kRelationPictureSide, color)
                           : cloudDrawnPicture(kRelationPictureSide, color);
    // The picture is put in the cloud only if it could be drawn. A failure is remembered in the
    // flag without leaving the loop, so one bad picture does not cost the others.
    whole &= bytes && cloud.put(FieldReader::field(picture, "key"), *bytes);
  }
  accounts_.addAccounts(relationList(seed, "users"));
  // The order inside this write matters: the follows go in first, because the blocks further down
  // remove those between the two users again.
  whole &= store_.write([&](ServingStore::Work& work) {
    for (const auto& entry : relationList(seed, "follows"))
      ProfileRequests::addFollow(work, FieldReader::field(entry, "follower"), FieldReader::field(entry, "followee"));
    // One clock reading serves all the rows, so the ages in the seed keep their distances from
    // each other. An entry with "minutesAgo" of 90 is stamped 90 * 60000 = 5400000 ms before it,
    // and one without the field is stamped with the present.
    const int64_t now = relationNowMs();
    for (const auto& entry : relationList(seed, "visits")) {
      work.run("INSERT INTO relation_visits(owner, visitor, from_page, created) VALUES(?1, ?2, ?3, ?4)",
               {FieldReader::field(entry, "owner"), FieldReader::field(entry, "visitor"),
                relationFromPage(FieldReader::field(entry, "trace")),
                now - FieldReader::wholeNumber(FieldReader::field(entry, "minutesAgo"), 0) * 60000});
    }
    for (const auto& entry : relationList(seed, "blocks")) {
      // Black-listing ends both relations, as the user page's "226" does.
      work.run(
          "DELETE FROM profile_follows WHERE (follower = ?1 AND followee = ?2) OR "
          "(follower = ?2 AND followee = ?1)",
          {FieldReader::field(entry, "asker"), FieldReader::field(entry, "target")});
      // A pair that is already black-listed keeps its row, and with it its place in the black
      // list, which is ordered by rowid; its time is replaced by the next statement.
      work.run("INSERT OR IGNORE INTO profile_blocks(asker, target) VALUES(?1, ?2)",
               {FieldReader::field(entry, "asker"), FieldReader::field(entry, "target")});
      work.run("INSERT OR REPLACE INTO relation_blocked_at(asker, target, created) VALUES(?1, ?2, ?3)",
               {FieldReader::field(entry, "asker"), FieldReader::field(entry, "target"),
                now - FieldReader::wholeNumber(FieldReader::field(entry, "minutesAgo"), 0) * 60000});
    }
    for (const auto& entry : relationList(seed, "remarks")) {
      // Remarks are stored per asker and target, so a seeded alias is seen by the asker alone and
      // takes the place of one he had for the same target.
      work.run("INSERT OR REPLACE INTO profile_remarks(asker, target, alias) VALUES(?1, ?2, ?3)",
               {FieldReader::field(entry, "asker"), FieldReader::field(entry, "target"),
                FieldReader::field(entry, "alias")});
    }
    return true;
  });
  if (!whole) base::log::error("stand-in store: the demo relations were made only in part");
  return whole;
}

// Finds the heading a name stands under in the contacts: the first letter of its Latin form, in
// upper case. A form beginning with "l" gives 'l' - 'a' + 'A', which is "L". Names whose Latin
// form is empty or begins with a digit or a sign go under "未知".
std::string RelationRequests::nameIndexOf(const std::string& nickname) {
  // Trimming follows the transliteration, so a blank at the front of the Latin form cannot push a
  // name under "未知".
  const std::string latin = base::trimWhitespace(base::transliterateToLatin(nickname));
  if (latin.empty()) return "未知";
  const char first = latin.front();
  if (first >= 'a' && first <= 'z') return std::string(1, static_cast<char>(first - 'a' + 'A'));
  if (first >= 'A' && first <= 'Z') return std::string(1, first);
  return "未知";
}

// Builds the common part of a row for contacts, relationPage and visits: the other user's account
// data, the asker's remark name for him and the relation between the two. A user without an
// account still gets a record with all the keys, built from an empty dictionary, so callers may
// rely on the keys being there.
base::Json RelationRequests::listRecord(const std::string& asker, const std::string& userId) {
  const auto account = accounts_.findByUserId(userId);
  const base::Json user = account ? account->user : base::Json::object();
  std::string alias;
  store_.read([&](ServingStore::Work& work) {
    alias = work.text("SELECT alias FROM profile_remarks WHERE asker = ?1 AND target = ?2",
                      {asker, userId});
  });
  base::Json record{{"userid", userId},
                    {"nickname", FieldReader::field(user, "nickname")},
                    {"alias", alias},
                    {"gender", FieldReader::field(user, "gender")},
                    {"img", FieldReader::field(user, "img")},
                    {"gameids", account ? relationGameIds(account->characters) : std::string()},
                    {"shiptype", profile_.relation(asker, userId)}};
  profile_.putShownTitle(record, userId, user);
  return record;
}

// Groups the friends by heading letter. A group is made when its first friend turns up, so letters
// without friends are absent, and a user without friends gets an empty dictionary.
base::Json RelationRequests::contacts(const std::string& asker) {
  base::Json groups = base::Json::object();
  for (const std::string& friendId : profile_.friendsOf(asker)) {
    base::Json record = listRecord(asker, friendId);
    // A friend stands under the letter of the name the asker knows him by: his remark name
    // when he gave one.
    const std::string alias = FieldReader::field(record, "alias");
    const std::string key = nameIndexOf(alias.empty() ? FieldReader::field(record, "nickname") : alias);
    if (!groups.contains(key)) groups[key] = base::Json::array();
    groups[key].push_back(std::move(record));
  }
  return RequestTable::ok(base::Json{{"contacts", std::move(groups)}});
}

// Serves two lists through one request: "2" gives the users the asker follows, "3" his fans; other
// values are refused. Page numbers start at 0, and the size is held between 1 and 100, with 20
// when none is given.
base::Json RelationRequests::relationPage(const AppRequest& request, const std::string& asker) {
  const std::string shiptype = request.param("shiptype");
  if (shiptype != "2" && shiptype != "3") return RequestTable::refused("关系类型无效");
  const int64_t size = std::clamp<int64_t>(FieldReader::wholeNumber(request.param("maxSize"), 20), 1, 100);
  const int64_t pageIndex = std::max<int64_t>(0, FieldReader::wholeNumber(request.param("pageIndex"), 0));
  const bool fans = shiptype == "3";
  // Newest relation first.
  const std::string sql =
      fans ? "SELECT follower, rowid FROM profile_follows WHERE followee = ?1 ORDER BY rowid DESC"
           : "SELECT followee, rowid FROM profile_follows WHERE follower = ?1 ORDER BY rowid DESC";
  std::vector<std::string> ids;
  // The highest rowid over the whole list, not just the page asked for; it becomes the asker's
  // seen mark below.
  int64_t newest = 0;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows(sql, {asker})) {
      if (row.size() < 2 || !row[0].is_string()) continue;
      ids.push_back(row[0].get<std::string>());
      if (row[1].is_number_integer()) newest = std::max<int64_t>(newest, row[1].get<int64_t>());
    }
  });
  // Opening the first page of the fans marks all of them as seen, those on later pages too. Later
  // pages and the list of followed users leave the mark as it is.
  if (fans && pageIndex == 0) {
    store_.write([&](ServingStore::Work& work) {
      // MAX keeps the mark from going back: with 12 stored and 9 read, it stays 12. The visits
      // column is not named, so it starts at 0 in a new row and is untouched in an existing one.
      work.run("INSERT INTO relation_seen(user_id, fans) VALUES(?1, ?2) ON CONFLICT(user_id) DO "
               "UPDATE SET fans = MAX(fans, excluded.fans)",
               {asker, newest});
      return true;
    });
  }
  base::Json users = base::Json::array();
  // Records are built for the page alone: page 2 of size 20 begins at index 40 and ends after
  // index 59 or with the list. A page past the end gives no users, but totalResults still tells
  // the full length.
  for (size_t i = static_cast<size_t>(pageIndex * size); i < ids.size() && users.size() < static_cast<size_t>(size); ++i) {
    base::Json record = listRecord(asker, ids[i]);
    const auto account = accounts_.findByUserId(ids[i]);
    const base::Json user = account ? account->user : base::Json::object();
    record["msg"] = FieldReader::field(user, "signature");
    record["title"] = "";
    record["distance"] = FieldReader::field(user, "distance");
    record["updateUserLocationDate"] = FieldReader::field(user, "updateUserLocationDate");
    profile_.putUserExtras(record, asker, ids[i]);
    users.push_back(std::move(record));
  }
  return RequestTable::ok(base::Json{{"totalResults", std::to_string(ids.size())}, {"users", std::move(users)}});
}

// Gathers the numbers of the user's own page in one answer. Reading them does not mark fans or
// visitors as seen.
base::Json RelationRequests::counters(const std::string& asker) {
  const Counts counts = countsOf(asker);
  return RequestTable::ok(base::Json{{"friendNum", std::to_string(profile_.friendsOf(asker).size())},
                                     {"attentionNum", std::to_string(counts.following)},
                                     {"totalFansNum", std::to_string(profile_.fansOf(asker))},
                                     {"newFansNum", std::to_string(counts.newFans)},
                                     {"totalVisitorNum", std::to_string(counts.visitors)},
                                     {"newVisitorNum", std::to_string(counts.newVisitors)}});
}

// Counts everything in one read. New rows are those strictly above the user's mark, since the mark
// is itself the last row seen: with fans at rowids 3, 7 and 9 and a mark of 7, one is new.
// COALESCE turns a missing mark into 0, so for a user who has never opened a list all rows are
// new.
RelationRequests::Counts RelationRequests::countsOf(const std::string& asker) {
  int64_t following = 0;
  int64_t followers = 0;
  int64_t newFans = 0;
  int64_t visitors = 0;
  int64_t newVisitors = 0;
  store_.read([&](ServingStore::Work& work) {
    following =
        FieldReader::wholeNumber(work.text("SELECT COUNT(*) FROM profile_follows WHERE follower = ?1", {asker}), 0);
    followers =
        FieldReader::wholeNumber(work.text("SELECT COUNT(*) FROM profile_follows WHERE followee = ?1", {asker}), 0);
    newFans = FieldReader::wholeNumber(work.text("SELECT COUNT(*) FROM profile_follows WHERE followee = ?1 AND rowid > "
                                                 "COALESCE((SELECT fans FROM relation_seen WHERE user_id = ?1), 0)",
                                                 {asker}),
                                       0);
    visitors = FieldReader::wholeNumber(work.text("SELECT COUNT(*) FROM relation_visits WHERE owner = ?1", {asker}), 0);
    newVisitors =
        FieldReader::wholeNumber(work.text("SELECT COUNT(*) FROM relation_visits WHERE owner = ?1 AND entry > "
                                           "COALESCE((SELECT visits FROM relation_seen WHERE user_id = ?1), 0)",
                                           {asker}),
                                 0);
  });
  return Counts{following, followers, newFans, visitors, newVisitors};
}

void RelationRequests::recordVisit(const std::string& owner, const std::string& visitor,
                                   const std::string& trace) {
  store_.write([&](ServingStore::Work& work) {
    // Every visit adds a row, so a person who comes twice is listed and counted twice. The shown
    // text is stored instead of the trace, so a change to the table in relationFromPage leaves
    // older visits as they were.
    work.run("INSERT INTO relation_visits(owner, visitor, from_page, created) VALUES(?1, ?2, ?3, ?4)",
             {owner, visitor, relationFromPage(trace), relationNowMs()});
    return true;
  });
}

base::Json RelationRequests::visits(const AppRequest& request, const std::string& asker) {
  // This is an offset in rows, not a page number as in relationPage: 20 with a size of 20 skips
  // the twenty latest visits and gives the next twenty.
  const int64_t first = std::max<int64_t>(0, FieldReader::wholeNumber(request.param("firstResult"), 0));
  const int64_t size = std::clamp<int64_t>(FieldReader::wholeNumber(request.param("maxSize"), 20), 1, 100);
  std::vector<std::vector<base::Json>> rows;
  int64_t newest = 0;
  store_.read([&](ServingStore::Work& work) {
    // Sorted by time and not by entry alone, because the seeded visits are inserted in the order
    // of the seed whatever their ages; entry settles equal times.
    rows = work.rows("SELECT visitor, from_page, created FROM relation_visits WHERE owner = ?1 "
                     "ORDER BY created DESC, entry DESC LIMIT ?2 OFFSET ?3",
                     {asker, size, first});
    // The highest entry is taken together with the rows, before the mark is written. A visit that
    // arrives in between has a higher entry and so still counts as new.
    newest = FieldReader::wholeNumber(
        work.text("SELECT COALESCE(MAX(entry), 0) FROM relation_visits WHERE owner = ?1", {asker}), 0);
  });
  if (first == 0) {
    // As with the fans, opening the list at its start marks all visits as seen, including those
    // beyond this page, and the mark never goes down.
    store_.write([&](ServingStore::Work& work) {
      work.run("INSERT INTO relation_seen(user_id, visits) VALUES(?1, ?2) ON CONFLICT(user_id) DO "
               "UPDATE SET visits = MAX(visits, excluded.visits)",
               {asker, newest});
      return true;
    });
  }
  base::Json list = base::Json::array();
  for (const auto& row : rows) {
    if (row.size() < 3 || !row[0].is_string()) continue;
    const std::string visitor = row[0].get<std::string>();
    // The record is const, and reading a missing key of a const Json is undefined, so listRecord
    // must go on supplying "nickname", "alias", "img" and "gender".
    const base::Json record = listRecord(asker, visitor);
    const auto account = accounts_.findByUserId(visitor);
    list.push_back(base::Json{{"userId", visitor},
                              {"nickname", record["nickname"]},
                              {"alias", record["alias"]},
                              {"img", record["img"]},
                              {"gender", record["gender"]},
                              {"age", account ? FieldReader::field(account->user, "age") : ""},
                              {"fromPage", row[1].is_string() ? row[1] : base::Json("")},
                              {"createDate", row[2].is_number() ? std::to_string(row[2].get<int64_t>()) : ""},
                              {"medals", account ? FieldReader::field(account->user, "medals") : ""}});
  }
  return RequestTable::ok(list);
}

base::Json RelationRequests::blackList(const std::string& asker) {
  std::vector<std::vector<base::Json>> rows;
  store_.read([&](ServingStore::Work& work) {
    // The LEFT JOIN keeps blocked users who have no stored time, which an inner join would drop
    // from the list. The order is that in which the blocks were stored, oldest first.
    rows = work.rows("SELECT b.target, t.created FROM profile_blocks b LEFT JOIN relation_blocked_at t "
                     "ON t.asker = b.asker AND t.target = b.target WHERE b.asker = ?1 ORDER BY b.rowid",
                     {asker});
  });
  base::Json list = base::Json::array();
  for (const auto& row : rows) {
    if (row.empty() || !row[0].is_string()) continue;
    const std::string target = row[0].get<std::string>();
    const auto account = accounts_.findByUserId(target);
    const base::Json user = account ? account->user : base::Json::object();
    list.push_back(
        base::Json{{"blackUserid", target},
                   {"nickname", FieldReader::field(user, "nickname")},
                   {"img", FieldReader::field(user, "img")},
                   {"createDate", row.size() > 1 && row[1].is_number() ? std::to_string(row[1].get<int64_t>())
                                                                       : std::to_string(relationNowMs())}});
  }
  return RequestTable::ok(list);
}

// Takes a user off the black list. Someone who exists but was not on it gives the same good
// answer, since the deletes then find nothing. The follows that the blocking ended are not brought
// back.
base::Json RelationRequests::unblock(const AppRequest& request, const std::string& asker) {
  const std::string target = request.param("userid");
  if (!accounts_.findByUserId(target)) return RequestTable::refused("用户不存在");
  store_.write([&](ServingStore::Work& work) {
    // The block and its time go in the same write, so that neither is left without the other.
    work.run("DELETE FROM profile_blocks WHERE asker = ?1 AND target = ?2", {asker, target});
    work.run("DELETE FROM relation_blocked_at WHERE asker = ?1 AND target = ?2", {asker, target});
    return true;
  });
  base::log::info("app server: 227 " + asker + " took " + target + " off the black list");
  return RequestTable::ok();
}

}  // namespace serving

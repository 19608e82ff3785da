/*
 * Answers the numbered app requests that search and list groups. The searches pass a filter and an
 * ordering to select(), then cut the result with page(); the two lists of one user's groups walk
 * that user's memberships instead and are not paged. Both ways go through listRow(), which shapes
 * a group for the client and drops dissolved ones. The registered handlers hold a pointer to this
 * object, so it must outlive their use.
 */
#include "serving/GroupBrowseRequests.h"

#include <algorithm>

#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/FieldReader.h"
#include "serving/GroupBook.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

// Groups by their numeric id, oldest first.
bool browseById(const base::Json& a, const base::Json& b) {
  // Compares the ids as numbers, so "9" comes before "10", which a text comparison would reverse.
  return FieldReader::numberField(a, "groupId", 0) < FieldReader::numberField(b, "groupId", 0);
}

// The busiest groups first; equal ones by id.
bool browseByActivity(const base::Json& a, const base::Json& b) {
  // A group without activity points counts as 0 and so comes after those with a positive number.
  const int64_t left = FieldReader::numberField(a, "activePoint", 0);
  const int64_t right = FieldReader::numberField(b, "activePoint", 0);
  return left != right ? left > right : browseById(a, b);
}

bool browseHasTag(const base::Json& group, const std::string& tagId) {
  // Checked first so that a group with no tags, or with something other than a list there, simply
  // does not match.
  if (!group.contains("tags") || !group["tags"].is_array()) return false;
  for (const auto& tag : group["tags"])
    if (FieldReader::field(tag, "tagId") == tagId) return true;
  return false;
}

}  // namespace

GroupBrowseRequests::GroupBrowseRequests(ServingStore& store, AccountBook& accounts, GroupBook& groups)
    : store_(store), accounts_(accounts), groups_(groups) {}

void GroupBrowseRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  table.add("257", Access::Session, [this](const AppRequest& request, const std::string&) {
    const std::string gameid = request.param("gameid");
    // listRow fills a missing "gameid" with an empty string, so an empty parameter selects the
    // groups that belong to no game.
    return RequestTable::ok(
        page(select([&](const base::Json& g) { return FieldReader::field(g, "gameid") == gameid; }, browseByActivity),
             request.params()));
  });
  table.add("348", Access::Session, [this](const AppRequest& request, const std::string&) {
    const std::string gameid = request.param("gameid");
    const std::string type = request.param("groupType");
    const std::string tagId = request.param("tagId");
    return RequestTable::ok(page(select(
                                     [&](const base::Json& g) {
                                       if (FieldReader::field(g, "gameid") != gameid) return false;
                                       if (FieldReader::field(g, "groupType") != type) return false;
                                       // With no tag given, every group of the game and type is
                                       // kept.
                                       if (tagId.empty()) return true;
                                       // The type decides which field the tag is compared with:
                                       // for type "3" a tagId of "5" keeps groups whose
                                       // "gameRealm" is "5", while type "4" looks through the
                                       // group's own tag list. A type other than these four
                                       // ignores the tag.
                                       if (type == "3") return FieldReader::field(g, "gameRealm") == tagId;
                                       if (type == "2") return FieldReader::field(g, "powerStage") == tagId;
                                       if (type == "1") return FieldReader::field(g, "groupOwner") == tagId;
                                       if (type == "4") return browseHasTag(g, tagId);
                                       return true;
                                     },
                                     browseByActivity),
                                 request.params()));
  });
  table.add("387", Access::Session, [this](const AppRequest& request, const std::string&) {
    const std::string gameid = request.param("gameid");
    return RequestTable::ok(page(select(
                                     [&](const base::Json& g) {
                                       return FieldReader::field(g, "gameid") == gameid &&
                                              FieldReader::field(g, "groupType") == "2";
                                     },
                                     browseByActivity),
                                 request.params()));
  });
  table.add("234", Access::Session, [this](const AppRequest& request, const std::string&) {
    const std::string wanted = request.param("param");
    return RequestTable::ok(page(select(
                                     [&](const base::Json& g) {
                                       // Every string contains the empty one, so without this test
                                       // a blank search would list all groups.
                                       if (wanted.empty()) return false;
                                       // The id must match whole, but any part of the name will
                                       // do; the name's comparison is exact, with upper and lower
                                       // case kept apart.
                                       return FieldReader::field(g, "groupId") == wanted ||
                                              FieldReader::field(g, "groupName").find(wanted) != std::string::npos;
                                     },
                                     browseById),
                                 request.params()));
  });
  table.add("671", Access::Session, [this](const AppRequest& request, const std::string&) {
    base::Json rows = base::Json::array();
    // The user is the one named in the request, whereas "347" below takes the id handed to its
    // handler.
    for (const std::string& groupId : groups_.groupsOf(request.param("userid"))) {
      base::Json row = listRow(groupId);
      if (!row.is_null()) rows.push_back(std::move(row));
    }
    return RequestTable::ok(std::move(rows));
  });
  table.add("347", Access::Session, [this](const AppRequest&, const std::string& userId) {
    base::Json records = base::Json::array();
    // The row is tested here because activity() does not check for a missing or dissolved group
    // itself.
    for (const std::string& groupId : groups_.groupsOf(userId))
      if (!listRow(groupId).is_null()) records.push_back(activity(groupId));
    return RequestTable::ok(std::move(records));
  });
}

// Turns a stored group into the row the lists show, or null when the group is absent or dissolved;
// callers must test for null before using it. The fields set here are also what the search filters
// and orderings see.
base::Json GroupBrowseRequests::listRow(const std::string& groupId) {
  const auto found = groups_.find(groupId);
  if (!found || FieldReader::field(*found, "dissolved") == "1") return nullptr;
  base::Json row = *found;
  const auto owner = accounts_.findByUserId(FieldReader::field(row, "owner"));
  // An owner name saved in the record takes precedence. Otherwise the account's nickname is used,
  // or an empty string when no account is found.
  if (!row.contains("groupOwner")) row["groupOwner"] = owner ? FieldReader::field(owner->user, "nickname") : "";
  // The row leaves without the owner's user id; it has to go after the account lookup above, which
  // reads it.
  row.erase("owner");
  // Counted from the membership table, replacing any number the record carried.
  row["currentMemberNum"] = std::to_string(groups_.members(groupId).size());
  // Fields the record lacks are sent as empty strings, so these keys are present in every row. A
  // group with a level already has its "maxMemberNum" from GroupBook::find.
  for (const char* key : {"backgroundImg", "activePoint", "info", "gameid", "groupType", "maxMemberNum"})
    if (!row.contains(key)) row[key] = "";
  return row;
}

base::Json GroupBrowseRequests::activity(const std::string& groupId) {
  const base::Json row = listRow(groupId);
  const std::vector<std::string> members = groups_.members(groupId);
  int64_t signedIn = 0;
  store_.read([&](ServingStore::Work& work) {
    // Each member is asked about once, so somebody with several sessions still adds one: of five
    // members, two of them with sessions, the count is 2.
    for (const std::string& member : members)
      if (work.value("SELECT 1 FROM sessions WHERE user_id = ?1", {member}).has_value()) ++signedIn;
  });
  const int64_t points = FieldReader::numberField(row, "activePoint", 0);
  // Numbers travel as text. A group without a level is reported at level 1, although its
  // "groupMaxMemberNum" may then be empty.
  return {{"groupId", groupId},
          {"groupActivePeopleNum", std::to_string(signedIn)},
          {"groupActivePoints", std::to_string(points)},
          {"groupCurrentMemberNum", std::to_string(members.size())},
          {"groupMaxMemberNum", FieldReader::field(row, "maxMemberNum")},
          {"activeL", std::to_string(FieldReader::numberField(row, "level", 1))}};
}

// Builds a row for every group in the book, keeps those the filter accepts, then sorts them. The
// filter runs on finished rows, so it can rely on what listRow fills in. The ordering must be
// strict, answering false for equal rows, as the sort requires.
base::Json GroupBrowseRequests::select(const std::function<bool(const base::Json&)>& keep,
                                       const std::function<bool(const base::Json&, const base::Json&)>& before) {
  std::vector<base::Json> rows;
  for (const std::string& groupId : groups_.allGroups()) {
    base::Json row = listRow(groupId);
    if (!row.is_null() && keep(row)) rows.push_back(std::move(row));
  }
  // A stable sort leaves rows that compare equal in the order their groups were made.
  std::stable_sort(rows.begin(), rows.end(), before);
  base::Json out = base::Json::array();
  for (auto& row : rows) out.push_back(std::move(row));
  return out;
}

base::Json GroupBrowseRequests::page(const base::Json& rows, const base::Json& params) {
  // A negative start counts as 0, so the index below never falls before the first row.
  const int64_t first = std::max<int64_t>(0, FieldReader::numberField(params, "firstResult", 0));
  // A page holds 20 rows unless the request says otherwise, and at most kLargestPage. A negative
  // size becomes 0 and gives an empty page.
  const int64_t size = std::clamp<int64_t>(FieldReader::numberField(params, "maxSize", 20), 0, kLargestPage);
  base::Json out = base::Json::array();
  // Stops at whichever comes first, the page's end or the last row: with 45 rows, a start of 40
  // and a size of 20 give rows 40 to 44. A start past the end gives an empty array.
  for (int64_t i = first; i < first + size && i < static_cast<int64_t>(rows.size()); ++i)
    out.push_back(rows[static_cast<size_t>(i)]);
  return out;
}

}  // namespace serving

/*
 * Proposes players for a group, adds them to it and makes new groups, using the tags and the demo
 * creator of the seed handed over at construction. The lambdas that addTo registers hold `this`,
 * so the object must outlive the request table. What is proposed and what is added both come from
 * quietUsers, so a client sees candidates in the same order in which they would join. create
 * checks the creator and the parameters first, then draws an id, saves the record, sets the
 * members, and finally has roles_ send the creator his notices.
 */
#include "serving/GroupCreateRequests.h"

#include <algorithm>
#include <chrono>

#include "base/Clock.h"
#include "base/Log.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/FieldReader.h"
#include "serving/GroupBook.h"
#include "serving/GroupRequests.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

// The store keeps the mark under this very text; with another text a store that was already seeded
// would be seeded again.
constexpr const char* kCreatorMark = "group creator";
// The most players one "351" or "342" adds.
constexpr int64_t kMostInvited = 300;

// Creation dates are kept in milliseconds, as text, whereas GroupRequests stamps applications in
// seconds.
std::string createNowMs() {
  return std::to_string(static_cast<int64_t>(base::nowMs()));
}

// A group type's word for the candidates' texts.
std::string createKindWord(const std::string& kind) {
  if (kind == "0") return "同城";
  if (kind == "1") return "粉丝";
  if (kind == "2") return "同阶";
  if (kind == "3") return "同服";
  return "玩家";
}

}  // namespace

GroupCreateRequests::GroupCreateRequests(ServingStore& store, AccountBook& accounts, GroupBook& groups,
                                         GroupRequests& roles, base::Json seed)
    : store_(store), accounts_(accounts), groups_(groups), roles_(roles), seed_(std::move(seed)) {}

void GroupCreateRequests::seedOnce() {
  const base::Json creator = seed_.value("creator", base::Json::object());
  const std::string userId = FieldReader::field(creator, "userid");
  // Leaving here before the mark is set keeps the seeding open: once the creator's account exists,
  // a later call can still do it.
  if (userId.empty() || !accounts_.findByUserId(userId)) return;
  bool first = false;
  store_.write([&](ServingStore::Work& work) {
    // A mark that is already there leaves `first` false, which skips the merge below, so later
    // changes to the demo user are not overwritten at the next start.
    if (work.hasMark(kCreatorMark)) return false;
    work.setMark(kCreatorMark);
    first = true;
    return true;
  });
  if (first && accounts_.mergeUser(userId, creator.value("user", base::Json::object())))
    base::log::info("stand-in store: demo user " + userId + " may create groups");
}

void GroupCreateRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  table.add("236", Access::Session, [this](const AppRequest&, const std::string&) {
    // The answer is an object even when the seed holds something else under "tags", so clients can
    // read it without testing its kind.
    const base::Json tags = seed_.value("tags", base::Json::object());
    return RequestTable::ok(tags.is_object() ? tags : base::Json::object());
  });
  table.add("341", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    // The empty group id tells candidates that there is no group yet, so nobody is left out for
    // being a member.
    return RequestTable::ok(candidates(request.param("groupType"), "", userId));
  });
  table.add("350", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    const std::string groupId = request.param("groupId");
    const auto group = groups_.find(groupId);
    if (!group) return RequestTable::fail(GroupRequests::kGroupHidden, "该群不存在");
    // The kind comes from the stored group and not from the request, since "350" sends only a
    // group id.
    return RequestTable::ok(candidates(FieldReader::field(*group, "groupType"), groupId, userId));
  });
  table.add("351", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return invite(request, userId);
  });
  table.add("342", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return create(request, userId);
  });
}

std::vector<std::string> GroupCreateRequests::quietUsers(const std::string& userId) {
  std::vector<std::string> ids;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT user_id FROM accounts WHERE password = '' AND user_id <> ?1",
                                     {userId}))
      if (!row.empty() && row[0].is_string()) ids.push_back(row[0].get<std::string>());
  });
  // User ids are text, so they are compared as numbers: "9" comes before "10", which plain text
  // order would reverse.
  std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
    return FieldReader::number(a, 0) < FieldReader::number(b, 0);
  });
  return ids;
}

base::Json GroupCreateRequests::candidates(const std::string& kind, const std::string& groupId,
                                           const std::string& userId) {
  base::Json list = base::Json::array();
  for (const std::string& id : quietUsers(userId)) {
    // The membership test runs only for an existing group; for a new one `groupId` is empty.
    if (!groupId.empty() && groups_.isMember(groupId, id)) continue;
    const auto account = accounts_.findByUserId(id);
    if (!account) continue;
    const std::string city = FieldReader::field(account->user, "city");
    // Kind "0" shows where the player is, falling back to his nickname when the account has no
    // city; the other kinds show the nickname.
    const std::string value = kind == "0" && !city.empty() ? city : FieldReader::field(account->user, "nickname");
    list.push_back({{"userid", id},
                    {"gender", FieldReader::field(account->user, "gender")},
                    {"img", FieldReader::field(account->user, "img")},
                    {"value", value},
                    {"show", ""}});
  }
  // The summary stands in the first entry alone and the others keep an empty "show". Three players
  // of kind "2" give "找到3位同阶玩家". The test for an empty list is needed because list[0] would
  // otherwise add an entry to it.
  if (!list.empty()) list[0]["show"] = "找到" + std::to_string(list.size()) + "位" + createKindWord(kind) + "玩家";
  return list;
}

// Takes users from the front of quietUsers until the wanted number has joined; those who are
// members already are passed over and do not count. The asker is left out by quietUsers.
void GroupCreateRequests::addCandidates(const std::string& groupId, int64_t amount,
                                        const std::string& userId) {
  std::vector<std::string> members = groups_.members(groupId);
  int64_t added = 0;
  for (const std::string& id : quietUsers(userId)) {
    // An amount of 500 stops at 300, and an amount of zero or less stops before the first user.
    if (added >= std::min(amount, kMostInvited)) break;
    if (std::find(members.begin(), members.end(), id) != members.end()) continue;
    members.push_back(id);
    ++added;
  }
  // The whole member list is written in one go, and not at all when nobody was added.
  if (added > 0) groups_.setMembers(groupId, members);
}

base::Json GroupCreateRequests::invite(const AppRequest& request, const std::string& userId) {
  const std::string groupId = request.param("groupId");
  const auto group = groups_.find(groupId);
  if (!group || FieldReader::field(*group, "dissolved") == "1")
    return RequestTable::fail(GroupRequests::kGroupHidden, "该群不存在");
  // roleOf gives "0" for the owner and "1" for an administrator; a user outside the group gets "3"
  // and is refused here as well.
  const std::string role = roles_.roleOf(groupId, userId);
  if (role != "0" && role != "1") return RequestTable::refused("只有群主和管理员可以邀请");
  addCandidates(groupId, FieldReader::number(request.param("amount"), 0), userId);
  return RequestTable::ok("");
}

base::Json GroupCreateRequests::tagsOf(const std::string& tagIds) {
  base::Json out = base::Json::array();
  const base::Json tags = seed_.value("tags", base::Json::object());
  // The result follows the order of the seed, not the order in which the ids were sent, and ids
  // the seed does not know are dropped.
  for (const auto& [category, list] : tags.items()) {
    if (!list.is_array()) continue;
    for (const auto& tag : list) {
      const std::string id = FieldReader::field(tag, "tagId");
      // The commas on both sides make whole ids match: "12,3" becomes ",12,3,", which contains
      // ",3," but not ",1,".
      const std::string wanted = "," + tagIds + ",";
      if (!id.empty() && wanted.find("," + id + ",") != std::string::npos)
        out.push_back({{"tagId", id}, {"tagName", FieldReader::field(tag, "tagName")}});
    }
  }
  return out;
}

base::Json GroupCreateRequests::create(const AppRequest& request, const std::string& userId) {
  const auto account = accounts_.findByUserId(userId);
  if (!account) return RequestTable::refused("用户不存在");
  const std::string type = request.param("groupType");
  const std::string name = request.param("groupName");
  const std::string gameId = request.param("gameid");
  if (FieldReader::numberField(account->user, "level", 0) < kLevelNeeded)
    return RequestTable::refused("您的等级不满5级，不能创建群组");
  if (type == "1" && FieldReader::numberField(account->user, "fansnum", 0) < kFansNeeded)
    return RequestTable::refused("粉丝数大于2000人才能创建粉丝群");
  // The length is tested before type[0] is read, so an empty type ends here; accepted are the
  // single characters "0" to "4".
  if (name.empty() || type.size() != 1 || type[0] < '0' || type[0] > '4')
    return RequestTable::refused("群名称或群类型不能为空");
  if (type == "4" && request.param("tagIds").empty()) return RequestTable::refused("尚未选择标签");
  std::string groupId;
  store_.write([&](ServingStore::Work& work) {
    // The counter does not know about groups that came by another way, such as those of the seed,
    // so it is advanced until it gives a number no group has.
    int64_t next = work.nextCount("created group", kFirstGroupId);
    while (groups_.find(std::to_string(next))) next = work.nextCount("created group", kFirstGroupId);
    groupId = std::to_string(next);
    return true;
  });
  // Still empty means that no id was drawn in the write above, so there is nothing to save under.
  if (groupId.empty()) return RequestTable::fail("500", "创建失败");
  base::Json record = {{"groupType", type},
                       {"gameid", gameId},
                       {"characterId", request.param("characterId")},
                       {"info", request.param("info")},
                       {"infoImg", request.param("infoImg")},
                       {"backgroundImg", request.param("backgroundImg")},
                       {"level", "1"},
                       {"experience", "0"},
                       {"activePoint", "0"},
                       {"maxMemberNum", std::to_string(GroupBook::capacityOfLevel(1))},
                       {"createDate", createNowMs()}};
  if (type == "0") {
    record["latitude"] = request.param("latitude");
    record["longitude"] = request.param("longitude");
    record["location"] = FieldReader::field(account->user, "city");
  }
  if (type == "4") record["tags"] = tagsOf(request.param("tagIds"));
  // Realm and power stage come from the creator's own character with the id sent. If none matches,
  // the record stays without both fields.
  if (type == "3" || type == "2") {
    for (const auto& character : account->characters)
      if (FieldReader::field(character, "id") == request.param("characterId")) {
        record["gameRealm"] = FieldReader::field(character, "realm");
        record["powerStage"] = FieldReader::field(character, "powerStage");
      }
  }
  // The creator has to be a member before anything else happens, because roleOf gives "3" even to
  // an owner who is not in the member list.
  if (!groups_.save(groupId, name, userId, record) || !groups_.setMembers(groupId, {userId}))
    return RequestTable::fail("500", "创建失败");
  if (type != "4") addCandidates(groupId, FieldReader::number(request.param("amount"), 0), userId);
  base::log::info("stand-in: user " + userId + " created group " + groupId);
  // This comes after the save because the notices read the group's name from the stored record.
  roles_.creationAccepted(groupId, userId);
  return RequestTable::ok({{"groupId", groupId}, {"groupName", name}, {"groupType", type}});
}

}  // namespace serving

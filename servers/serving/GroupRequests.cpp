#include "serving/GroupRequests.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "base/Log.h"
#include "base/Uuid.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/ChatWire.h"
#include "serving/CloudPictures.h"
#include "serving/CloudStorage.h"
#include "serving/GroupBook.h"
#include "serving/ServingStore.h"
#include "serving/StandInChatServer.h"

namespace serving {

namespace {

constexpr const char* kGroupSeedMark = "demo groups";
constexpr int kGroupPictureSide = 200;
// An application's states: waiting, accepted, rejected.
constexpr const char* kApplicationWaiting = "0";
constexpr const char* kApplicationAccepted = "1";
constexpr const char* kApplicationRejected = "2";
// The experience at which each level ends (level 1 ends at 9).
constexpr int64_t kGroupLevelEnds[] = {9, 21, 36, 54, 75, 99, 126, 156, 189, 225};

std::string groupText(const base::Json& value, const char* key) {
  if (!value.is_object() || !value.contains(key)) return {};
  const base::Json& field = value[key];
  if (field.is_string()) return field.get<std::string>();
  if (field.is_number()) return field.dump();
  return {};
}

int64_t groupNumber(const std::string& text) {
  try {
    return text.empty() ? 0 : std::stoll(text);
  } catch (const std::exception&) {
    return 0;
  }
}

std::string groupNowSeconds() {
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count());
}

}  // namespace

GroupRequests::GroupRequests(ServingStore& store, AccountBook& accounts, GroupBook& groups,
                             StandInChatServer& chat)
    : store_(store), accounts_(accounts), groups_(groups), chat_(chat) {
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS group_roles(group_id TEXT NOT NULL, user_id TEXT NOT NULL, "
      "role TEXT NOT NULL DEFAULT '2', nickname TEXT NOT NULL DEFAULT '', "
      "PRIMARY KEY(group_id, user_id));"
      "CREATE TABLE IF NOT EXISTS group_applications(application_id INTEGER PRIMARY KEY "
      "AUTOINCREMENT, group_id TEXT NOT NULL, user_id TEXT NOT NULL, character_id TEXT NOT NULL, "
      "gameid TEXT NOT NULL, msg TEXT NOT NULL, state TEXT NOT NULL, created TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS group_msg_settings(user_id TEXT NOT NULL, group_id TEXT NOT "
      "NULL, state TEXT NOT NULL, PRIMARY KEY(user_id, group_id));"
      "CREATE TABLE IF NOT EXISTS group_recommended(user_id TEXT PRIMARY KEY);");
}

void GroupRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  table.add("230", Access::Session, [this](const AppRequest&, const std::string& userId) {
    base::Json list = groupList(userId);
    recommendOnce(userId);
    return RequestTable::ok(std::move(list));
  });
  table.add("231", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    const std::string groupId = request.param("groupId");
    if (!groups_.find(groupId) || isDissolved(groupId))
      return RequestTable::fail(kGroupHidden, "该群不存在");
    return RequestTable::ok(groupRecord(groupId, userId));
  });
  table.add("346", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    const std::string groupId = request.param("groupId");
    if (!groups_.find(groupId) || isDissolved(groupId))
      return RequestTable::fail(kGroupHidden, "该群不存在");
    return RequestTable::ok(groupPage(groupId, userId));
  });
  table.add("240", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    const std::string groupId = request.param("groupId");
    const std::string state = request.param("state");
    if (state != "0" && state != "1" && state != "2") return RequestTable::refused("设置无效");
    if (!groups_.isMember(groupId, userId)) return RequestTable::refused("您不是该群成员");
    store_.write([&](ServingStore::Work& work) {
      work.run("INSERT INTO group_msg_settings(user_id, group_id, state) VALUES(?1, ?2, ?3) "
               "ON CONFLICT(user_id, group_id) DO UPDATE SET state = excluded.state",
               {userId, groupId, state});
      return true;
    });
    return RequestTable::ok();
  });
  table.add("254", Access::Session, [this](const AppRequest&, const std::string& userId) {
    base::Json list = base::Json::array();
    for (const std::string& groupId : groups_.groupsOf(userId)) {
      std::string state = "0";
      store_.read([&](ServingStore::Work& work) {
        const std::string stored = work.text(
            "SELECT state FROM group_msg_settings WHERE user_id = ?1 AND group_id = ?2",
            {userId, groupId});
        if (!stored.empty()) state = stored;
      });
      list.push_back({{"groupId", groupId}, {"messageState", state}});
    }
    return RequestTable::ok(std::move(list));
  });
  table.add("715", Access::Session, [this](const AppRequest& request, const std::string&) {
    const std::string groupId = request.param("groupId");
    const std::string memberId = request.param("memberUserId");
    if (!groups_.isMember(groupId, memberId)) return RequestTable::refused("该用户不是群成员");
    return RequestTable::ok(member(groupId, memberId));
  });
  table.add("332", Access::Session, [this](const AppRequest& request, const std::string&) {
    const std::string groupId = request.param("groupId");
    if (!groups_.find(groupId) || isDissolved(groupId))
      return RequestTable::fail(kGroupHidden, "该群不存在");
    return RequestTable::ok(memberSections(groupId));
  });
  table.add("250", Access::Session, [this](const AppRequest& request, const std::string&) {
    const std::string groupId = request.param("groupId");
    if (!groups_.find(groupId)) return RequestTable::fail(kGroupHidden, "该群不存在");
    return RequestTable::ok(levelFigures(groupId));
  });
  table.add("247", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return leave(request.param("groupId"), userId);
  });
  table.add("246", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return dissolve(request.param("groupId"), userId);
  });
  table.add("232", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return apply(request.params(), userId);
  });
  table.add("233", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return answerApplication(request.param("applicationId"), request.param("state"), userId);
  });
  table.add("251", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return withdraw(request.param("groupId"), userId);
  });
}

bool GroupRequests::seedOnce(const base::Json& seed, CloudStorage& cloud) {
  bool taken = false;
  store_.write([&](ServingStore::Work& work) {
    if (work.hasMark(kGroupSeedMark)) return false;
    work.setMark(kGroupSeedMark);
    taken = true;
    return true;
  });
  if (!taken) return true;
  bool whole = true;
  for (const base::Json& picture : seed.value("pictures", base::Json::array())) {
    const unsigned color = static_cast<unsigned>(
        std::strtoul(groupText(picture, "color").c_str(), nullptr, 16));
    const auto bytes = cloudDrawnPicture(kGroupPictureSide, color);
    whole &= bytes && cloud.put(groupText(picture, "key"), *bytes);
  }
  const base::Json list = seed.is_object() ? seed.value("groups", base::Json::array())
                                           : base::Json::array();
  for (const base::Json& group : list) {
    const std::string groupId = groupText(group, "groupId");
    if (groupId.empty()) continue;
    base::Json record = group.value("record", base::Json::object());
    std::string name = groupText(group, "name");
    std::string owner = groupText(group, "owner");
    if (auto known = groups_.find(groupId)) {
      // The demo world's group keeps its members and gains the seed's fields.
      base::Json merged = *known;
      for (const std::string key : {"groupId", "groupName", "owner"}) merged.erase(key);
      merged.update(record);
      record = merged;
      if (name.empty()) name = groupText(*known, "groupName");
      if (owner.empty()) owner = groupText(*known, "owner");
    }
    whole &= groups_.save(groupId, name, owner, record);
    if (group.contains("members") && group["members"].is_array()) {
      std::vector<std::string> members;
      for (const auto& entry : group["members"])
        if (entry.is_string()) members.push_back(entry.get<std::string>());
      whole &= groups_.setMembers(groupId, members);
    }
    for (const base::Json& admin : group.value("administrators", base::Json::array())) {
      if (!admin.is_string()) continue;
      whole &= store_.write([&](ServingStore::Work& work) {
        work.run("INSERT INTO group_roles(group_id, user_id, role) VALUES(?1, ?2, '1') "
                 "ON CONFLICT(group_id, user_id) DO UPDATE SET role = '1'",
                 {groupId, admin});
        return true;
      });
    }
  }
  if (whole) base::log::info("stand-in store: the demo groups were made");
  return whole;
}

std::string GroupRequests::roleOf(const std::string& groupId, const std::string& userId) {
  const auto group = groups_.find(groupId);
  if (!group || !groups_.isMember(groupId, userId)) return "3";
  if (groupText(*group, "owner") == userId) return "0";
  std::string role;
  store_.read([&](ServingStore::Work& work) {
    role = work.text("SELECT role FROM group_roles WHERE group_id = ?1 AND user_id = ?2",
                     {groupId, userId});
  });
  return role == "1" ? "1" : "2";
}

std::vector<std::string> GroupRequests::managers(const std::string& groupId) {
  std::vector<std::string> out;
  for (const std::string& memberId : groups_.members(groupId)) {
    const std::string role = roleOf(groupId, memberId);
    if (role == "0" || role == "1") out.push_back(memberId);
  }
  return out;
}

bool GroupRequests::isDissolved(const std::string& groupId) {
  const auto group = groups_.find(groupId);
  return group && groupText(*group, "dissolved") == "1";
}

base::Json GroupRequests::groupRecord(const std::string& groupId, const std::string& userId) {
  base::Json group = groups_.find(groupId).value_or(base::Json::object());
  const std::string owner = groupText(group, "owner");
  group.erase("owner");
  group.erase("dissolved");
  const auto ownerAccount = accounts_.findByUserId(owner);
  group["groupOwner"] = ownerAccount ? groupText(ownerAccount->user, "nickname") : "";
  group["groupUsershipType"] = roleOf(groupId, userId);
  group["currentMemberNum"] = std::to_string(groups_.members(groupId).size());
  for (const char* key : {"backgroundImg", "maxMemberNum", "gameid", "gameRealm", "level",
                          "experience", "activePoint", "createDate", "distance", "info",
                          "infoImg", "location", "groupType", "type", "bindCharacterInfo"})
    if (!group.contains(key)) group[key] = "";
  group["type"] = group["groupType"];
  return group;
}

base::Json GroupRequests::groupList(const std::string& userId) {
  base::Json list = base::Json::array();
  for (const std::string& groupId : groups_.groupsOf(userId))
    if (!isDissolved(groupId)) list.push_back(groupRecord(groupId, userId));
  return list;
}

base::Json GroupRequests::groupPage(const std::string& groupId, const std::string& userId) {
  base::Json group = groupRecord(groupId, userId);
  const std::vector<std::string> members = groups_.members(groupId);
  base::Json heads = base::Json::array();
  base::Json playing = base::Json::array();
  for (const std::string& memberId : members) {
    const auto account = accounts_.findByUserId(memberId);
    if (!account) continue;
    heads.push_back({{"userid", memberId}, {"img", groupText(account->user, "img")}});
    // What the member plays: his first character's name under his picture.
    if (account->characters.is_array() && !account->characters.empty())
      playing.push_back({{"img", groupText(account->user, "img")},
                         {"name", groupText(account->characters[0], "name")}});
  }
  group["memberList"] = std::move(heads);
  group["playingGame"] = std::move(playing);
  std::string nickname;
  bool waiting = false;
  store_.read([&](ServingStore::Work& work) {
    nickname = work.text("SELECT nickname FROM group_roles WHERE group_id = ?1 AND user_id = ?2",
                         {groupId, userId});
    waiting = work.value("SELECT 1 FROM group_applications WHERE group_id = ?1 AND user_id = ?2 "
                         "AND state = ?3",
                         {groupId, userId, kApplicationWaiting})
                  .has_value();
  });
  group["myNickName"] = nickname;
  group["state"] = waiting ? "0" : "1";
  return group;
}

base::Json GroupRequests::member(const std::string& groupId, const std::string& userId) {
  const auto account = accounts_.findByUserId(userId);
  const base::Json user = account ? account->user : base::Json::object();
  const base::Json character = account && account->characters.is_array() &&
                                       !account->characters.empty()
                                   ? account->characters[0]
                                   : base::Json::object();
  std::string nickname;
  store_.read([&](ServingStore::Work& work) {
    nickname = work.text("SELECT nickname FROM group_roles WHERE group_id = ?1 AND user_id = ?2",
                         {groupId, userId});
  });
  return {{"userid", userId},
          {"type", roleOf(groupId, userId)},
          {"nameSort", ""},
          {"alias", ""},
          {"nickname", groupText(user, "nickname")},
          {"gender", groupText(user, "gender")},
          {"img", groupText(user, "img")},
          {"state", "0"},
          {"superstar", "0"},
          {"characterId", groupText(character, "id")},
          {"characterName", groupText(character, "name")},
          {"gameid", groupText(character, "gameid")},
          {"groupNickName", nickname},
          {"msg", groupText(user, "signature")},
          {"simpleRealm", groupText(character, "realm")},
          {"updateUserLocationDate", groupText(user, "createTime")}};
}

base::Json GroupRequests::memberSections(const std::string& groupId) {
  base::Json owners = base::Json::array();
  base::Json admins = base::Json::array();
  base::Json others = base::Json::array();
  for (const std::string& memberId : groups_.members(groupId)) {
    base::Json entry = member(groupId, memberId);
    const std::string role = groupText(entry, "type");
    (role == "0" ? owners : role == "1" ? admins : others).push_back(std::move(entry));
  }
  base::Json sections = base::Json::array();
  sections.push_back({{"name", "群主"}, {"list", std::move(owners)}});
  if (!admins.empty()) sections.push_back({{"name", "管理员"}, {"list", std::move(admins)}});
  sections.push_back({{"name", "群成员"}, {"list", std::move(others)}});
  return sections;
}

base::Json GroupRequests::levelFigures(const std::string& groupId) {
  const base::Json group = groups_.find(groupId).value_or(base::Json::object());
  const int64_t level = std::clamp<int64_t>(groupNumber(groupText(group, "level")), 1,
                                            static_cast<int64_t>(std::size(kGroupLevelEnds)));
  return {{"groupId", groupId},
          {"backgroundImg", groupText(group, "backgroundImg")},
          {"level", std::to_string(level)},
          {"experience", groupText(group, "experience").empty() ? "0"
                                                                : groupText(group, "experience")},
          {"levelUpExperience", std::to_string(kGroupLevelEnds[level - 1])}};
}

base::Json GroupRequests::leave(const std::string& groupId, const std::string& userId) {
  if (!groups_.isMember(groupId, userId)) return RequestTable::refused("您不是该群成员");
  if (roleOf(groupId, userId) == "0") return RequestTable::refused("群主不能退出，请解散该群");
  std::vector<std::string> members = groups_.members(groupId);
  members.erase(std::remove(members.begin(), members.end(), userId), members.end());
  groups_.setMembers(groupId, members);
  store_.write([&](ServingStore::Work& work) {
    work.run("DELETE FROM group_roles WHERE group_id = ?1 AND user_id = ?2", {groupId, userId});
    return true;
  });
  return RequestTable::ok();
}

base::Json GroupRequests::dissolve(const std::string& groupId, const std::string& userId) {
  auto group = groups_.find(groupId);
  if (!group || isDissolved(groupId)) return RequestTable::fail(kGroupHidden, "该群不存在");
  if (roleOf(groupId, userId) != "0") return RequestTable::refused("只有群主可以解散该群");
  const std::vector<std::string> members = groups_.members(groupId);
  const std::string name = groupText(*group, "groupName");
  const std::string picture = groupText(*group, "backgroundImg");
  base::Json record = *group;
  for (const std::string key : {"groupId", "groupName", "owner"}) record.erase(key);
  record["dissolved"] = "1";
  groups_.save(groupId, name, groupText(*group, "owner"), record);
  groups_.setMembers(groupId, {});
  for (const std::string& memberId : members) {
    if (memberId == userId) continue;
    notify(memberId, "disbandGroup", "群组[" + name + "]已被群主解散",
           {{"groupId", groupId}, {"groupName", name}, {"backgroundImg", picture}});
  }
  return RequestTable::ok();
}

base::Json GroupRequests::apply(const base::Json& params, const std::string& userId) {
  const std::string groupId = groupText(params, "groupId");
  auto group = groups_.find(groupId);
  if (!group || isDissolved(groupId)) return RequestTable::fail(kGroupHidden, "该群不存在");
  if (groups_.isMember(groupId, userId)) return RequestTable::refused("您已经是该群成员");
  int64_t applicationId = 0;
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT INTO group_applications(group_id, user_id, character_id, gameid, msg, state, "
             "created) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
             {groupId, userId, groupText(params, "characterId"), groupText(params, "gameid"),
              groupText(params, "msg"), kApplicationWaiting, groupNowSeconds()});
    applicationId = work.lastInsertId();
    return true;
  });
  const auto applicant = accounts_.findByUserId(userId);
  const std::string nickname = applicant ? groupText(applicant->user, "nickname") : "";
  const base::Json payload = {{"applicationId", std::to_string(applicationId)},
                              {"groupId", groupId},
                              {"groupName", groupText(*group, "groupName")},
                              {"backgroundImg", groupText(*group, "backgroundImg")},
                              {"userid", userId},
                              {"nickname", nickname},
                              {"userImg", applicant ? groupText(applicant->user, "img") : ""},
                              {"msg", groupText(params, "msg")}};
  for (const std::string& manager : managers(groupId))
    notify(manager, "joinGroupApplication", nickname + "申请加入群组", payload);
  return RequestTable::ok();
}

base::Json GroupRequests::answerApplication(const std::string& applicationId,
                                            const std::string& state,
                                            const std::string& userId) {
  if (state != kApplicationAccepted && state != kApplicationRejected)
    return RequestTable::refused("操作无效");
  std::string groupId, applicant, current;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT group_id, user_id, state FROM group_applications "
                                     "WHERE application_id = ?1",
                                     {groupNumber(applicationId)})) {
      groupId = row[0].get<std::string>();
      applicant = row[1].get<std::string>();
      current = row[2].get<std::string>();
    }
  });
  if (groupId.empty()) return RequestTable::refused("申请不存在");
  const std::string role = roleOf(groupId, userId);
  if (role != "0" && role != "1") return RequestTable::refused("您没有权限处理该申请");
  if (current == kApplicationAccepted)
    return RequestTable::fail(kAlreadyAccepted, "该申请已被同意");
  if (current == kApplicationRejected)
    return RequestTable::fail(kAlreadyRejected, "该申请已被拒绝");
  if (current != kApplicationWaiting) return RequestTable::refused("该申请已撤销");
  store_.write([&](ServingStore::Work& work) {
    work.run("UPDATE group_applications SET state = ?1 WHERE application_id = ?2",
             {state, groupNumber(applicationId)});
    return true;
  });
  const auto group = groups_.find(groupId).value_or(base::Json::object());
  const std::string name = groupText(group, "groupName");
  const base::Json payload = {{"applicationId", applicationId},
                              {"groupId", groupId},
                              {"groupName", name},
                              {"backgroundImg", groupText(group, "backgroundImg")}};
  if (state == kApplicationAccepted) {
    std::vector<std::string> members = groups_.members(groupId);
    if (std::find(members.begin(), members.end(), applicant) == members.end()) {
      members.push_back(applicant);
      groups_.setMembers(groupId, members);
    }
    notify(applicant, "joinGroupApplicationAccept", "您加入群组[" + name + "]的申请已通过",
           payload);
  } else {
    notify(applicant, "joinGroupApplicationReject", "您加入群组[" + name + "]的申请被拒绝",
           payload);
  }
  // The other managers' notices of the application are settled as handled by another.
  base::Json change = payload;
  change["state"] = "4";
  for (const std::string& manager : managers(groupId))
    if (manager != userId && manager != applicant)
      notify(manager, "joinGroupApplicationStateChange", "入群申请已被其他管理员处理", change);
  return RequestTable::ok();
}

base::Json GroupRequests::withdraw(const std::string& groupId, const std::string& userId) {
  int64_t removed = 0;
  store_.write([&](ServingStore::Work& work) {
    removed = work.run("DELETE FROM group_applications WHERE group_id = ?1 AND user_id = ?2 AND "
                       "state = ?3",
                       {groupId, userId, kApplicationWaiting});
    return true;
  });
  if (removed == 0) return RequestTable::refused("没有待审核的申请");
  return RequestTable::ok();
}

void GroupRequests::recommendOnce(const std::string& userId) {
  bool first = false;
  store_.write([&](ServingStore::Work& work) {
    if (work.value("SELECT 1 FROM group_recommended WHERE user_id = ?1", {userId})) return false;
    work.run("INSERT INTO group_recommended(user_id) VALUES(?1)", {userId});
    first = true;
    return true;
  });
  if (!first) return;
  std::vector<std::string> candidates;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT group_id FROM chat_groups ORDER BY group_id"))
      if (row[0].is_string()) candidates.push_back(row[0].get<std::string>());
  });
  for (const std::string& groupId : candidates) {
    if (groups_.isMember(groupId, userId) || isDissolved(groupId)) continue;
    const auto group = groups_.find(groupId);
    if (!group || groups_.members(groupId).empty()) continue;
    const std::string name = groupText(*group, "groupName");
    notify(userId, "groupRecommend", "为您推荐群组[" + name + "]，快去看看吧",
           {{"groupId", groupId},
            {"groupName", name},
            {"backgroundImg", groupText(*group, "backgroundImg")}});
    return;
  }
}

void GroupRequests::notify(const std::string& userId, const std::string& msgType,
                           const std::string& text, const base::Json& payload) {
  // Message ids are 32 hexadecimal digits.
  std::string id = base::uuidString();
  id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
  WireTexts message;
  message.set(msg::kMsgId, id);
  message.set(msg::kMsgType, msgType);
  message.set(msg::kBody, text);
  message.set(msg::kPayload, base::toJsonText(payload));
  if (!chat_.deliver(userId, std::move(message)))
    base::log::error("app server: a \"" + msgType + "\" notice for user " + userId +
                     " could not be kept");
}

}  // namespace serving

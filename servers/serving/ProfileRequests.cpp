#include "serving/ProfileRequests.h"

#include <cstdint>

#include "base/Log.h"
#include "serving/AccountBook.h"
#include "serving/AccountRequests.h"
#include "serving/AppRequest.h"
#include "serving/GroupBook.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

// The channels of the demo users: the first has more than the page lists.
struct ProfileSeedChannel {
  const char* userId;
  const char* id;
  const char* name;
  const char* daShen;
  int64_t state;
  int64_t type;
};
constexpr ProfileSeedChannel kProfileSeedChannels[] = {
    {"10001", "ch1001", "晨风的攻略小屋", "大神", 3, 1},
    {"10001", "ch1002", "艾欧尼亚开黑", "大神", 1, 2},
    {"10001", "ch1003", "新手答疑", "", -1, 3},
    {"10001", "ch1004", "赛事闲聊", "", -1, 5},
    {"10001", "ch1005", "截图分享", "", -1, 8},
    {"10002", "ch2001", "夜雨的法师课", "大神", 2, 1},
    {"10002", "ch2002", "华东一区组队", "", -1, 2},
};

std::string profileTextOf(const base::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  if (value.is_number()) return value.dump();
  return {};
}

int64_t profileCountOf(const base::Json& user, const char* key) {
  if (!user.is_object() || !user.contains(key)) return 0;
  const std::string text = profileTextOf(user[key]);
  try {
    return text.empty() ? 0 : std::stoll(text);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

ProfileRequests::ProfileRequests(ServingStore& store, AccountBook& accounts, GroupBook& groups)
    : store_(store), accounts_(accounts), groups_(groups) {
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS profile_follows(follower TEXT NOT NULL, followee TEXT NOT NULL, "
      "PRIMARY KEY(follower, followee));"
      "CREATE TABLE IF NOT EXISTS profile_remarks(asker TEXT NOT NULL, target TEXT NOT NULL, "
      "alias TEXT NOT NULL, PRIMARY KEY(asker, target));"
      "CREATE TABLE IF NOT EXISTS profile_blocks(asker TEXT NOT NULL, target TEXT NOT NULL, "
      "PRIMARY KEY(asker, target));"
      "CREATE TABLE IF NOT EXISTS profile_greetings(asker TEXT NOT NULL, target TEXT NOT NULL, "
      "PRIMARY KEY(asker, target));"
      "CREATE TABLE IF NOT EXISTS profile_channels(user_id TEXT NOT NULL, position INTEGER NOT "
      "NULL, channel TEXT NOT NULL, PRIMARY KEY(user_id, position));"
      "CREATE TABLE IF NOT EXISTS profile_bans(entry INTEGER PRIMARY KEY AUTOINCREMENT, "
      "moderator TEXT NOT NULL, target TEXT NOT NULL, request TEXT NOT NULL);");
  seedChannelsOnce();
}

void ProfileRequests::seedChannelsOnce() {
  store_.write([](ServingStore::Work& work) {
    if (work.hasMark("profile-channels")) return true;
    int64_t position = 0;
    std::string lastUser;
    for (const ProfileSeedChannel& seed : kProfileSeedChannels) {
      if (lastUser != seed.userId) position = 0;
      lastUser = seed.userId;
      const base::Json channel = {{"id", seed.id},         {"name", seed.name},
                                  {"daShen", seed.daShen}, {"state", std::to_string(seed.state)},
                                  {"type", std::to_string(seed.type)},
                                  {"memberNickName", ""}};
      work.run("INSERT OR REPLACE INTO profile_channels(user_id, position, channel) "
               "VALUES(?1, ?2, ?3)",
               {seed.userId, position++, base::toJsonText(channel)});
    }
    work.setMark("profile-channels");
    return true;
  });
}

void ProfileRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  auto bind = [this](base::Json (ProfileRequests::*member)(const AppRequest&, const std::string&)) {
    return [this, member](const AppRequest& request, const std::string& userId) {
      return (this->*member)(request, userId);
    };
  };
  table.add("201", Access::Session, bind(&ProfileRequests::userPage));
  table.add("109", Access::Session, bind(&ProfileRequests::follow));
  table.add("110", Access::Session, bind(&ProfileRequests::unfollow));
  table.add("153", Access::Session, bind(&ProfileRequests::greet));
  table.add("226", Access::Session, bind(&ProfileRequests::block));
  table.add("117", Access::Session, bind(&ProfileRequests::remark));
  table.add("778", Access::Session,
            [this](const AppRequest& request, const std::string&) { return channels(request); });
  table.add("516", Access::Session, [](const AppRequest&, const std::string& userId) {
    return RequestTable::ok(base::Json{{"isAdmin", userId == kModeratorId ? "1" : "0"}});
  });
  table.add("600", Access::Session, bind(&ProfileRequests::ban));
}

std::string ProfileRequests::relation(const std::string& asker, const std::string& userId) {
  bool follows = false;
  bool followed = false;
  store_.read([&](ServingStore::Work& work) {
    const char* sql = "SELECT COUNT(*) FROM profile_follows WHERE follower = ?1 AND followee = ?2";
    follows = work.text(sql, {asker, userId}) != "0";
    followed = work.text(sql, {userId, asker}) != "0";
  });
  if (follows && followed) return "1";
  if (follows) return "2";
  if (followed) return "3";
  return "";
}

std::vector<std::string> ProfileRequests::friendsOf(const std::string& userId) {
  std::vector<std::string> ids;
  store_.read([&](ServingStore::Work& work) {
    const auto rows = work.rows(
        "SELECT f.followee FROM profile_follows f JOIN profile_follows b ON b.follower = "
        "f.followee AND b.followee = f.follower WHERE f.follower = ?1 ORDER BY f.followee",
        {userId});
    for (const auto& row : rows)
      if (!row.empty() && row[0].is_string()) ids.push_back(row[0].get<std::string>());
  });
  return ids;
}

void ProfileRequests::addFollow(ServingStore::Work& work, const std::string& follower,
                                const std::string& followee) {
  work.run("INSERT OR IGNORE INTO profile_follows(follower, followee) VALUES(?1, ?2)",
           {follower, followee});
}

base::Json ProfileRequests::userPage(const AppRequest& request, const std::string& asker) {
  const std::string userId = request.param("userid");
  const auto account = accounts_.findByUserId(userId);
  if (!account) return RequestTable::refused("用户不存在");

  std::string alias;
  int64_t followers = 0;
  store_.read([&](ServingStore::Work& work) {
    alias = work.text("SELECT alias FROM profile_remarks WHERE asker = ?1 AND target = ?2",
                      {asker, userId});
    followers = std::stoll(
        work.text("SELECT COUNT(*) FROM profile_follows WHERE followee = ?1", {userId}));
  });

  std::string gameIds;
  for (const auto& character : account->characters) {
    const std::string gameId =
        character.is_object() && character.contains("gameid") ? profileTextOf(character["gameid"])
                                                              : std::string();
    if (gameId.empty() || ("," + gameIds + ",").find("," + gameId + ",") != std::string::npos)
      continue;
    gameIds += (gameIds.empty() ? "" : ",") + gameId;
  }

  base::Json user = account->user;
  if (userId != asker) AccountRequests::hideContactDetails(user, account->phone);
  user["userid"] = userId;
  user["alias"] = alias;
  if (!user.contains("gameids")) user["gameids"] = gameIds;
  for (const auto& [key, fallback] :
       {std::pair{"signature", ""}, std::pair{"superstar", "0"}, std::pair{"state", "0"},
        std::pair{"createTime", "1735689600000"}, std::pair{"level", "1"},
        std::pair{"experience", "0"}, std::pair{"baseExperience", "0"},
        std::pair{"needExperience", "100"}}) {
    if (!user.contains(key) || user[key].is_null()) user[key] = fallback;
  }

  base::Json groupList = base::Json::array();
  for (const std::string& groupId : groups_.groupsOf(userId)) {
    const auto group = groups_.find(groupId);
    if (!group) continue;
    const std::string owner = profileTextOf(group->value("owner", base::Json("")));
    groupList.push_back({{"groupId", groupId},
                         {"groupName", group->value("groupName", base::Json(""))},
                         {"backgroundImg", group->value("backgroundImg", base::Json(""))},
                         {"groupUsershipType", owner == userId ? "0" : "2"}});
  }

  const int64_t fans = profileCountOf(account->user, "fansnum") + followers;
  return RequestTable::ok(base::Json{
      {"user", user},
      {"characters", account->characters},
      {"title", base::Json::array()},
      {"titleObj", base::Json::object()},
      {"latestDynamicMsg", base::Json::object()},
      {"gameids", gameIds},
      {"groupNum", std::to_string(groupList.size())},
      {"groupList", groupList},
      {"zannum", std::to_string(profileCountOf(account->user, "zannum"))},
      {"fansnum", std::to_string(fans)},
      {"shiptype", relation(asker, userId)},
      {"level", user["level"]},
      {"experience", user["experience"]},
      {"baseExperience", user["baseExperience"]},
      {"needExperience", user["needExperience"]}});
}

base::Json ProfileRequests::follow(const AppRequest& request, const std::string& asker) {
  const std::string target = request.param("frienduserid");
  if (!accounts_.findByUserId(target)) return RequestTable::refused("用户不存在");
  if (target == asker) return RequestTable::refused("不能关注自己");
  store_.write([&](ServingStore::Work& work) {
    addFollow(work, asker, target);
    work.run("DELETE FROM profile_blocks WHERE asker = ?1 AND target = ?2", {asker, target});
    return true;
  });
  base::log::info("app server: 109 " + asker + " follows " + target);
  return RequestTable::ok(base::Json{{"shiptype", relation(asker, target)}});
}

base::Json ProfileRequests::unfollow(const AppRequest& request, const std::string& asker) {
  const std::string target = request.param("frienduserid");
  if (!accounts_.findByUserId(target)) return RequestTable::refused("用户不存在");
  store_.write([&](ServingStore::Work& work) {
    work.run("DELETE FROM profile_follows WHERE follower = ?1 AND followee = ?2", {asker, target});
    return true;
  });
  base::log::info("app server: 110 " + asker + " no longer follows " + target);
  return RequestTable::ok(base::Json{{"shiptype", relation(asker, target)}});
}

base::Json ProfileRequests::greet(const AppRequest& request, const std::string& asker) {
  const std::string target = request.param("touserid");
  if (!accounts_.findByUserId(target)) return RequestTable::refused("用户不存在");
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT OR IGNORE INTO profile_greetings(asker, target) VALUES(?1, ?2)",
             {asker, target});
    return true;
  });
  return RequestTable::ok();
}

base::Json ProfileRequests::block(const AppRequest& request, const std::string& asker) {
  const std::string target = request.param("userid");
  if (!accounts_.findByUserId(target)) return RequestTable::refused("用户不存在");
  if (target == asker) return RequestTable::refused("不能拉黑自己");
  store_.write([&](ServingStore::Work& work) {
    work.run("DELETE FROM profile_follows WHERE (follower = ?1 AND followee = ?2) OR "
             "(follower = ?2 AND followee = ?1)",
             {asker, target});
    work.run("INSERT OR IGNORE INTO profile_blocks(asker, target) VALUES(?1, ?2)", {asker, target});
    return true;
  });
  base::log::info("app server: 226 " + asker + " black-listed " + target);
  return RequestTable::ok();
}

base::Json ProfileRequests::remark(const AppRequest& request, const std::string& asker) {
  const std::string target = request.param("frienduserid");
  const std::string alias = request.param("friendalias");
  if (!accounts_.findByUserId(target)) return RequestTable::refused("用户不存在");
  store_.write([&](ServingStore::Work& work) {
    if (alias.empty()) {
      work.run("DELETE FROM profile_remarks WHERE asker = ?1 AND target = ?2", {asker, target});
    } else {
      work.run("INSERT INTO profile_remarks(asker, target, alias) VALUES(?1, ?2, ?3) "
               "ON CONFLICT(asker, target) DO UPDATE SET alias = excluded.alias",
               {asker, target, alias});
    }
    return true;
  });
  return RequestTable::ok();
}

base::Json ProfileRequests::channels(const AppRequest& request) {
  const std::string userId = request.param("userId");
  base::Json list = base::Json::array();
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows(
             "SELECT channel FROM profile_channels WHERE user_id = ?1 ORDER BY position", {userId})) {
      if (!row[0].is_string()) continue;
      base::Json channel = base::parseJson(row[0].get<std::string>(), false).value_or(nullptr);
      if (channel.is_object()) list.push_back(std::move(channel));
    }
  });
  const size_t count = list.size();
  return RequestTable::ok(base::Json{{"channelList", std::move(list)}, {"channelCount", count}});
}

base::Json ProfileRequests::ban(const AppRequest& request, const std::string& asker) {
  if (asker != kModeratorId) return RequestTable::refused("您没有封号的权限");
  const std::string target = request.param("userid");
  if (!accounts_.findByUserId(target)) return RequestTable::refused("用户不存在");
  if (!accounts_.mergeUser(target, base::Json{{"state", "1"}}))
    return RequestTable::refused("封号失败");
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT INTO profile_bans(moderator, target, request) VALUES(?1, ?2, ?3)",
             {asker, target, base::toJsonText(request.params())});
    return true;
  });
  base::log::info("app server: 600 " + asker + " banned " + target);
  return RequestTable::ok();
}

}  // namespace serving

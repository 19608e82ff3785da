#include "serving/ProfileRequests.h"

#include <algorithm>
#include <cstdint>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/Uuid.h"
#include "serving/AccountBook.h"
#include "serving/AccountRequests.h"
#include "serving/AppRequest.h"
#include "serving/ChatWire.h"
#include "serving/FieldReader.h"
#include "serving/GroupBook.h"
#include "serving/ServingStore.h"
#include "serving/StandInChatServer.h"

namespace serving {

namespace {

// The demo tasks every user starts with: finished ones can be collected at once.
struct ProfileSeedTask {
  const char* id;
  const char* name;
  const char* detail;
  const char* type;
  int64_t experience;
  const char* state;
};
constexpr ProfileSeedTask kProfileSeedTasks[] = {
    {"task01", "每日登录", "每天登录一次即可完成", "0", 5, "1"},
    {"task02", "发布一条动态", "在朋友圈或话题里发布一条动态即可完成", "0", 10, "0"},
    {"task03", "和好友聊天", "和任意一位好友聊上一句即可完成", "0", 5, "0"},
    {"task04", "完善个人资料", "设置昵称、生日和签名即可完成", "1", 100, "1"},
    {"task05", "绑定游戏角色", "在游戏角色里绑定一个角色即可完成", "1", 30, "0"},
};
// The task a post of the day finishes, and the one a chat with a friend that day finishes.
constexpr const char* kProfilePostTask = "task02";
constexpr const char* kProfileChatTask = "task03";
// The experience one level needs more than the level before.
constexpr int64_t kProfileLevelStep = 100;

}  // namespace

ProfileRequests::ProfileRequests(ServingStore& store, AccountBook& accounts, GroupBook& groups)
    : store_(store), accounts_(accounts), groups_(groups) {
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS profile_follows(follower TEXT NOT NULL, followee TEXT NOT NULL, "
      "PRIMARY KEY(follower, followee));"
      // When each user last wrote a friend in the chat.
      "CREATE TABLE IF NOT EXISTS profile_chats(user_id TEXT PRIMARY KEY, last_chat INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS profile_remarks(asker TEXT NOT NULL, target TEXT NOT NULL, "
      "alias TEXT NOT NULL, PRIMARY KEY(asker, target));"
      "CREATE TABLE IF NOT EXISTS profile_blocks(asker TEXT NOT NULL, target TEXT NOT NULL, "
      "PRIMARY KEY(asker, target));"
      "CREATE TABLE IF NOT EXISTS profile_greetings(asker TEXT NOT NULL, target TEXT NOT NULL, "
      "PRIMARY KEY(asker, target));"
      "CREATE TABLE IF NOT EXISTS profile_bans(entry INTEGER PRIMARY KEY AUTOINCREMENT, "
      "moderator TEXT NOT NULL, target TEXT NOT NULL, request TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS profile_tasks(user_id TEXT NOT NULL, position INTEGER NOT "
      "NULL, task_id TEXT NOT NULL, task TEXT NOT NULL, PRIMARY KEY(user_id, task_id));");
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
  table.add("154", Access::Session, [this](const AppRequest&, const std::string& asker) { return greeted(asker); });
  table.add("226", Access::Session, bind(&ProfileRequests::block));
  table.add("117", Access::Session, bind(&ProfileRequests::remark));
  table.add("778", Access::Session,
            [this](const AppRequest& request, const std::string& asker) { return channels(request, asker); });
  table.add("516", Access::Session, [](const AppRequest&, const std::string& userId) {
    return RequestTable::ok(base::Json{{"isAdmin", userId == kModeratorId ? "1" : "0"}});
  });
  table.add("600", Access::Session, bind(&ProfileRequests::ban));
  table.add("104", Access::Session, bind(&ProfileRequests::updateOwnProfile));
  table.add("517", Access::Session,
            [this](const AppRequest&, const std::string& asker) { return relationCounters(asker); });
  table.add("333", Access::Session,
            [this](const AppRequest&, const std::string& asker) { return levelAndTasks(asker); });
  table.add("334", Access::Session, bind(&ProfileRequests::collectTaskReward));
  // Signing out ends the session the request came with.
  table.add("102", Access::Session, [this](const AppRequest& request, const std::string& asker) {
    accounts_.endSession(request.token());
    base::log::info("app server: 102 " + asker + " signed out");
    return RequestTable::ok();
  });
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

int64_t ProfileRequests::likesOfPostsBy(const std::string& userId) {
  int64_t likes = 0;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT likes FROM feed_posts WHERE userid = ?", {userId})) {
      const base::Json likers = row[0].is_string() ? base::Json::parse(row[0].get<std::string>(), nullptr, false) : base::Json();
      if (likers.is_array()) likes += static_cast<int64_t>(likers.size());
    }
  });
  return likes;
}

std::string ProfileRequests::answeredRelation(const std::string& asker, const std::string& userId) {
  const std::string shown = relation(asker, userId);
  // Two users with no relation are strangers, "unkown" as the server spells it for them.
  return shown.empty() ? "unkown" : shown;
}

bool ProfileRequests::hasBlocked(const std::string& blocker, const std::string& target) {
  bool blocked = false;
  store_.read([&](ServingStore::Work& work) {
    blocked = work.value("SELECT 1 FROM profile_blocks WHERE asker = ?1 AND target = ?2",
                         {blocker, target})
                  .has_value();
  });
  return blocked;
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

int64_t ProfileRequests::followersOf(const std::string& userId) {
  int64_t followers = 0;
  store_.read([&](ServingStore::Work& work) {
    followers = std::stoll(
        "0" + work.text("SELECT COUNT(*) FROM profile_follows WHERE followee = ?1", {userId}));
  });
  return followers;
}

int64_t ProfileRequests::fansOf(const std::string& userId) {
  const auto account = accounts_.findByUserId(userId);
  return (account ? FieldReader::numberField(account->user, "fansnum", 0) : 0) + followersOf(userId);
}

void ProfileRequests::addFollow(ServingStore::Work& work, const std::string& follower,
                                const std::string& followee) {
  work.run("INSERT OR IGNORE INTO profile_follows(follower, followee) VALUES(?1, ?2)",
           {follower, followee});
}

void ProfileRequests::putUserExtras(base::Json& user, const std::string& asker, const std::string& userId) const {
  for (const auto& extra : userExtras_) extra(user, asker, userId);
}

base::Json ProfileRequests::shownTitlesOf(const std::string& userId) {
  base::Json shown = base::Json::array();
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT record FROM character_titles WHERE user_id = ?1 AND hide = '0' "
                                     "ORDER BY CAST(id AS INTEGER)",
                                     {userId}))
      if (auto title = base::parseJson(row[0].get<std::string>(), false); title && title->is_object()) {
        (*title)["hide"] = "0";
        shown.push_back(std::move(*title));
      }
  });
  return shown;
}

void ProfileRequests::putShownTitle(base::Json& record, const std::string& userId, const base::Json& user) {
  const base::Json shown = shownTitlesOf(userId);
  const base::Json titleObj =
      shown.empty() ? base::Json::object() : shown[0].value("titleObj", base::Json::object());
  std::string name = FieldReader::field(titleObj, "title");
  std::string rarenum = FieldReader::field(titleObj, "rarenum");
  if (name.empty()) {
    name = FieldReader::field(user, "titleName");
    rarenum = FieldReader::field(user, "rarenum");
  }
  record["titleName"] = name;
  record["rarenum"] = rarenum;
}

base::Json ProfileRequests::userPage(const AppRequest& request, const std::string& asker) {
  const std::string userId = request.param("userid");
  auto account = accounts_.findByUserId(userId);
  if (!account && userId == AccountBook::kSystemUserId) account = AccountBook::systemAccount();
  if (!account) return RequestTable::refused("用户不存在");

  std::string alias;
  store_.read([&](ServingStore::Work& work) {
    alias = work.text("SELECT alias FROM profile_remarks WHERE asker = ?1 AND target = ?2",
                      {asker, userId});
  });
  const base::Json shownTitles = shownTitlesOf(userId);

  std::string gameIds;
  for (const auto& character : account->characters) {
    const std::string gameId =
        character.is_object() && character.contains("gameid") ? FieldReader::text(character["gameid"]) : std::string();
    if (gameId.empty() || ("," + gameIds + ",").find("," + gameId + ",") != std::string::npos)
      continue;
    gameIds += (gameIds.empty() ? "" : ",") + gameId;
  }

  base::Json user = account->user;
  if (userId != asker) {
    AccountRequests::hideContactDetails(user, account->phone);
    putUserExtras(user, asker, userId);
  }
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
    const std::string owner = FieldReader::text(group->value("owner", base::Json("")));
    groupList.push_back({{"groupId", groupId},
                         {"groupName", group->value("groupName", base::Json(""))},
                         {"backgroundImg", group->value("backgroundImg", base::Json(""))},
                         {"groupUsershipType", owner == userId ? "0" : "2"}});
  }

  // The user's latest post of the friend circle, which opens his circle from the page.
  base::Json latest = base::Json::object();
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT id, created, body FROM feed_posts WHERE userid = ? ORDER BY id DESC LIMIT 1",
                                     {userId})) {
      const base::Json body = row[2].is_string() ? base::Json::parse(row[2].get<std::string>(), nullptr, false) : base::Json();
      if (!body.is_object()) continue;
      latest = base::Json{{"id", row[0].is_number() ? std::to_string(row[0].get<int64_t>()) : ""},
                          {"msg", body.value("msg", base::Json("")).is_string() ? body["msg"] : base::Json("")},
                          {"img", body.value("img", base::Json("")).is_string() ? body["img"] : base::Json("")},
                          {"createDate", row[1].is_number() ? std::to_string(row[1].get<int64_t>()) : ""}};
    }
  });

  const int64_t fans = fansOf(userId);
  return RequestTable::ok(base::Json{
      {"user", user},
      {"characters", AccountRequests::answeredCharacters(store_, account->characters, userId)},
      {"title", shownTitles},
      {"titleObj", shownTitles.empty() ? base::Json::object() : shownTitles[0].value("titleObj", base::Json::object())},
      {"latestDynamicMsg", latest},
      {"gameids", gameIds},
      {"groupNum", std::to_string(groupList.size())},
      {"groupList", groupList},
      {"zannum", std::to_string(FieldReader::numberField(account->user, "zannum", 0) + likesOfPostsBy(userId))},
      {"fansnum", std::to_string(fans)},
      {"shiptype", asker == userId ? std::string() : answeredRelation(asker, userId)},
      {"level", user["level"]},
      {"experience", user["experience"]},
      {"baseExperience", user["baseExperience"]},
      {"needExperience", user["needExperience"]}});
}

base::Json ProfileRequests::follow(const AppRequest& request, const std::string& asker) {
  const std::string target = request.param("frienduserid");
  if (!accounts_.findByUserId(target)) return RequestTable::refused("用户不存在");
  if (target == asker) return RequestTable::refused("不能关注自己");
  const std::string before = relation(asker, target);
  store_.write([&](ServingStore::Work& work) {
    addFollow(work, asker, target);
    work.run("DELETE FROM profile_blocks WHERE asker = ?1 AND target = ?2", {asker, target});
    return true;
  });
  base::log::info("app server: 109 " + asker + " follows " + target);
  if (before != relation(asker, target)) tellRelationChanged(asker, target, "sayHello", "关注了你");
  return RequestTable::ok(base::Json{{"shiptype", answeredRelation(asker, target)}});
}

base::Json ProfileRequests::unfollow(const AppRequest& request, const std::string& asker) {
  const std::string target = request.param("frienduserid");
  if (!accounts_.findByUserId(target)) return RequestTable::refused("用户不存在");
  const std::string before = relation(asker, target);
  store_.write([&](ServingStore::Work& work) {
    work.run("DELETE FROM profile_follows WHERE follower = ?1 AND followee = ?2", {asker, target});
    return true;
  });
  base::log::info("app server: 110 " + asker + " no longer follows " + target);
  if (before != relation(asker, target)) tellRelationChanged(asker, target, "deletePerson", "取消了对你的关注");
  return RequestTable::ok(base::Json{{"shiptype", answeredRelation(asker, target)}});
}

void ProfileRequests::tellRelationChanged(const std::string& asker, const std::string& target,
                                          const std::string& msgType, const std::string& text) {
  // A user who black-listed the asker hears nothing from him.
  if (chat_ == nullptr || hasBlocked(target, asker)) return;
  const auto account = accounts_.findByUserId(asker);
  const std::string nickname = account ? FieldReader::field(account->user, "nickname") : std::string();
  std::string id = base::uuidString();
  std::erase(id, '-');
  WireTexts message;
  message.set(msg::kMsgId, id);
  message.set(msg::kFrom, asker + "@" + chat_->domain());
  message.set(msg::kMsgType, msgType);
  message.set(msg::kBody, nickname + text);
  message.set(msg::kPayload, base::toJsonText(base::Json{{"shiptype", relation(target, asker)}}));
  if (!chat_->deliver(target, std::move(message)))
    base::log::error("app server: a \"" + msgType + "\" notice for user " + target + " could not be kept");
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

base::Json ProfileRequests::greeted(const std::string& asker) {
  base::Json ids = base::Json::array();
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row :
         work.rows("SELECT target FROM profile_greetings WHERE asker = ?1 ORDER BY rowid", {asker}))
      if (row[0].is_string()) ids.push_back(row[0]);
  });
  return RequestTable::ok(ids);
}

base::Json ProfileRequests::block(const AppRequest& request, const std::string& asker) {
  const std::string target = request.param("userid");
  if (!accounts_.findByUserId(target)) return RequestTable::refused("用户不存在");
  if (target == asker) return RequestTable::refused("不能拉黑自己");
  const std::string before = relation(asker, target);
  store_.write([&](ServingStore::Work& work) {
    work.run("DELETE FROM profile_follows WHERE (follower = ?1 AND followee = ?2) OR "
             "(follower = ?2 AND followee = ?1)",
             {asker, target});
    work.run("INSERT OR IGNORE INTO profile_blocks(asker, target) VALUES(?1, ?2)", {asker, target});
    return true;
  });
  base::log::info("app server: 226 " + asker + " black-listed " + target);
  // Black-listing ends the follows both ways: one whom the asker followed hears of it as of an
  // unfollow, and of nothing more.
  if (before == "1" || before == "2") tellRelationChanged(asker, target, "deletePerson", "取消了对你的关注");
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

void ProfileRequests::readChannelsFrom(ChannelSource channelOf) { channelOf_ = std::move(channelOf); }

base::Json ProfileRequests::channels(const AppRequest& request, const std::string& asker) {
  // The channels the user keeps, in the order he made them, as the channel requests describe them.
  std::vector<std::string> ids;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT id FROM channels WHERE owner = ?1 ORDER BY position",
                                     {request.param("userId")}))
      ids.push_back(FieldReader::text(row[0]));
  });
  base::Json list = base::Json::array();
  for (const auto& id : ids) {
    base::Json channel = channelOf_ ? channelOf_(id, asker) : base::Json();
    if (!channel.is_object()) continue;
    // The row names what the channel calls its keeper; he has no rank there.
    channel["daShen"] = FieldReader::field(channel, "masterNickName");
    channel["state"] = "-1";
    list.push_back(std::move(channel));
  }
  const size_t count = list.size();
  return RequestTable::ok(base::Json{{"channelList", std::move(list)}, {"channelCount", count}});
}

namespace {

// What a moderator ticked when he banned the user goes with the ban: her posts (circle posts and
// board photos, with what hangs on them), her comments on posts, her channel contents (with their
// comments, votes and praises), her channel comments. What he left unticked stays.
void deleteWhatABanChose(ServingStore::Work& work, const std::string& target, const AppRequest& request) {
  const auto ticked = [&request](const char* key) { return request.param(key) == "1"; };
  if (ticked("deleteDynamicMsg")) {
    for (const auto& row : work.rows("SELECT id FROM feed_posts WHERE userid = ?1", {target})) {
      work.run("DELETE FROM feed_notices WHERE postId = ?1", {row[0]});
      work.run("DELETE FROM feed_like_times WHERE postId = ?1", {row[0]});
    }
    work.run("DELETE FROM feed_posts WHERE userid = ?1", {target});
    for (const auto& row : work.rows("SELECT id FROM board_photos WHERE user_id = ?1", {target})) {
      const std::string photo = FieldReader::integerText(row[0]);
      work.run("DELETE FROM board_photo_likes WHERE photo_id = ?1", {photo});
      work.run("DELETE FROM board_photo_like_times WHERE photo_id = ?1", {photo});
      work.run("DELETE FROM board_photo_comments WHERE photo_id = ?1", {row[0]});
    }
    work.run("DELETE FROM board_photos WHERE user_id = ?1", {target});
  }
  if (ticked("deleteDynamicComment")) {
    for (const auto& row : work.rows("SELECT id, comments FROM feed_posts", {})) {
      base::Json comments = base::Json::parse(FieldReader::text(row[1]), nullptr, false);
      if (!comments.is_array()) continue;
      const size_t before = comments.size();
      comments.erase(std::remove_if(comments.begin(), comments.end(),
                                    [&target](const base::Json& comment) {
                                      return FieldReader::anyField(comment, "from") == target;
                                    }),
                     comments.end());
      if (comments.size() != before) work.run("UPDATE feed_posts SET comments = ?1 WHERE id = ?2", {comments.dump(), row[0]});
    }
    work.run("DELETE FROM feed_notices WHERE fromUser = ?1 AND comment != ''", {target});
    work.run("DELETE FROM board_photo_comments WHERE user_id = ?1", {target});
  }
  if (ticked("deleteChannelContent")) {
    for (const auto& row : work.rows("SELECT id FROM channel_contents WHERE owner = ?1", {target})) {
      for (const char* table : {"channel_comments", "channel_votes", "channel_vote_options", "channel_praises"})
        work.run(std::string("DELETE FROM ") + table + " WHERE content_id = ?1", {row[0]});
    }
    work.run("DELETE FROM channel_contents WHERE owner = ?1", {target});
  }
  if (ticked("deleteChannelComment")) work.run("DELETE FROM channel_comments WHERE user_id = ?1", {target});
}

}  // namespace

base::Json ProfileRequests::ban(const AppRequest& request, const std::string& asker) {
  if (asker != kModeratorId) return RequestTable::refused("您没有封号的权限");
  const std::string target = request.param("userid");
  if (!accounts_.findByUserId(target)) return RequestTable::refused("用户不存在");
  if (!accounts_.mergeUser(target, base::Json{{"state", "1"}}))
    return RequestTable::refused("封号失败");
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT INTO profile_bans(moderator, target, request) VALUES(?1, ?2, ?3)",
             {asker, target, base::toJsonText(request.params())});
    deleteWhatABanChose(work, target, request);
    return true;
  });
  base::log::info("app server: 600 " + asker + " banned " + target);
  return RequestTable::ok();
}

base::Json ProfileRequests::updateOwnProfile(const AppRequest& request, const std::string& asker) {
  const base::Json params = request.params();
  base::Json fields = base::Json::object();
  for (const char* key : {"nickname", "signature", "birthdate", "img"}) {
    if (params.contains(key)) fields[key] = request.param(key);
  }
  if (fields.contains("nickname") && fields["nickname"].get<std::string>().empty())
    return RequestTable::refused("昵称不能为空");
  if (!fields.empty() && !accounts_.mergeUser(asker, fields)) return RequestTable::refused("用户不存在");
  const auto account = accounts_.findByUserId(asker);
  if (!account) return RequestTable::refused("用户不存在");
  base::log::info("app server: 104 " + asker + " changed " + std::to_string(fields.size()) +
                  " profile fields");
  // The record as the server keeps it, named by "id".
  base::Json user = account->user;
  user.erase("userid");
  user["id"] = asker;
  // Held by name: a loop over a temporary's items would read it after it is gone.
  const base::Json level = levelOf(asker);
  for (const auto& [key, value] : level.items()) user[key] = value;
  if (!user.contains("createTime")) user["createTime"] = "1735689600000";
  return RequestTable::ok(user);
}

base::Json ProfileRequests::relationCounters(const std::string& asker) {
  int64_t following = 0;
  store_.read([&](ServingStore::Work& work) {
    following = std::stoll(
        work.text("SELECT COUNT(*) FROM profile_follows WHERE follower = ?1", {asker}));
  });
  return RequestTable::ok(base::Json{{"friendNum", std::to_string(friendsOf(asker).size())},
                                     {"attentionNum", std::to_string(following)},
                                     {"totalFansNum", std::to_string(fansOf(asker))},
                                     {"newFansNum", "0"},
                                     {"totalVisitorNum", "0"},
                                     {"newVisitorNum", "0"}});
}

base::Json ProfileRequests::levelOf(const std::string& userId) {
  const auto account = accounts_.findByUserId(userId);
  const base::Json user = account ? account->user : base::Json::object();
  base::Json level = base::Json::object();
  for (const auto& [key, fallback] :
       {std::pair{"level", "1"}, std::pair{"experience", "0"}, std::pair{"baseExperience", "0"},
        std::pair{"needExperience", "100"}}) {
    const std::string text = user.contains(key) ? FieldReader::text(user[key]) : std::string();
    level[key] = text.empty() ? fallback : text;
  }
  return level;
}

void ProfileRequests::seedTasksOnce(const std::string& userId) {
  store_.write([&](ServingStore::Work& work) {
    if (work.text("SELECT COUNT(*) FROM profile_tasks WHERE user_id = ?1", {userId}) != "0")
      return true;
    int64_t position = 0;
    for (const ProfileSeedTask& seed : kProfileSeedTasks) {
      const base::Json task = {{"taskId", seed.id},
                               {"taskName", seed.name},
                               {"taskDetail", seed.detail},
                               {"type", seed.type},
                               {"experience", std::to_string(seed.experience)},
                               {"taskState", seed.state}};
      work.run("INSERT INTO profile_tasks(user_id, position, task_id, task) VALUES(?1, ?2, ?3, ?4)",
               {userId, position++, seed.id, base::toJsonText(task)});
    }
    return true;
  });
}

void ProfileRequests::noteChat(const std::string& sender, const std::string& recipient) {
  if (relation(sender, recipient) != "1") return;
  const int64_t now = static_cast<int64_t>(base::nowMs());
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT INTO profile_chats(user_id, last_chat) VALUES(?1, ?2) "
             "ON CONFLICT(user_id) DO UPDATE SET last_chat = excluded.last_chat",
             {sender, now});
    return true;
  });
}

void ProfileRequests::markTheDaysTasks(const std::string& userId) {
  constexpr int64_t kDayMs = 24 * 60 * 60 * 1000;
  const int64_t now = static_cast<int64_t>(base::nowMs());
  const int64_t dayStart = now - now % kDayMs;
  store_.write([&](ServingStore::Work& work) {
    const auto done = [&](const char* taskId, const char* countSql) {
      const std::string stored =
          work.text("SELECT task FROM profile_tasks WHERE user_id = ?1 AND task_id = ?2", {userId, taskId});
      base::Json task = base::parseJson(stored, false).value_or(nullptr);
      if (!task.is_object() || FieldReader::text(task.value("taskState", base::Json(""))) != "0") return;
      if (work.text(countSql, {userId, dayStart}) == "0") return;
      task["taskState"] = "1";
      work.run("UPDATE profile_tasks SET task = ?3 WHERE user_id = ?1 AND task_id = ?2",
               {userId, taskId, base::toJsonText(task)});
    };
    done(kProfilePostTask, "SELECT COUNT(*) FROM feed_posts WHERE userid = ?1 AND created >= ?2");
    done(kProfileChatTask, "SELECT COUNT(*) FROM profile_chats WHERE user_id = ?1 AND last_chat >= ?2");
    return true;
  });
}

base::Json ProfileRequests::levelAndTasks(const std::string& asker) {
  seedTasksOnce(asker);
  markTheDaysTasks(asker);
  base::Json tasks = base::Json::array();
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows(
             "SELECT task FROM profile_tasks WHERE user_id = ?1 ORDER BY position", {asker})) {
      if (!row[0].is_string()) continue;
      base::Json task = base::parseJson(row[0].get<std::string>(), false).value_or(nullptr);
      if (task.is_object()) tasks.push_back(std::move(task));
    }
  });
  base::Json answer = levelOf(asker);
  answer["extraMsg"] = "完成任务可以获得经验值，等级越高，好友和群组上限越高";
  answer["taskLis"] = std::move(tasks);
  return RequestTable::ok(answer);
}

base::Json ProfileRequests::collectTaskReward(const AppRequest& request,
                                              const std::string& asker) {
  const std::string taskId = request.param("taskId");
  seedTasksOnce(asker);
  markTheDaysTasks(asker);
  base::Json task;
  store_.read([&](ServingStore::Work& work) {
    const std::string stored = work.text(
        "SELECT task FROM profile_tasks WHERE user_id = ?1 AND task_id = ?2", {asker, taskId});
    task = base::parseJson(stored, false).value_or(nullptr);
  });
  if (!task.is_object()) return RequestTable::refused("任务不存在");
  const std::string state = FieldReader::text(task.value("taskState", base::Json("")));
  if (state == "2") return RequestTable::refused("奖励已经领取过了");
  if (state != "1") return RequestTable::refused("任务还没有完成");

  const int64_t earned = FieldReader::numberField(task, "experience", 0);
  base::Json level = levelOf(asker);
  int64_t current = FieldReader::numberField(level, "level", 0);
  int64_t experience = FieldReader::numberField(level, "experience", 0) + earned;
  int64_t base = FieldReader::numberField(level, "baseExperience", 0);
  int64_t need = FieldReader::numberField(level, "needExperience", 0);
  // Every threshold passed is one level more; the next level needs a step more than this one.
  while (need > 0 && experience >= base + need) {
    base += need;
    ++current;
    need = kProfileLevelStep * current;
  }
  level = {{"level", std::to_string(current)},
           {"experience", std::to_string(experience)},
           {"baseExperience", std::to_string(base)},
           {"needExperience", std::to_string(need)}};
  task["taskState"] = "2";
  store_.write([&](ServingStore::Work& work) {
    work.run("UPDATE profile_tasks SET task = ?3 WHERE user_id = ?1 AND task_id = ?2",
             {asker, taskId, base::toJsonText(task)});
    return true;
  });
  accounts_.mergeUser(asker, level);
  base::log::info("app server: 334 " + asker + " collected " + taskId);
  base::Json answer = level;
  answer["addExperience"] = std::to_string(earned);
  answer["extraMsg"] = "完成任务可以获得经验值，等级越高，好友和群组上限越高";
  return RequestTable::ok(answer);
}

}  // namespace serving

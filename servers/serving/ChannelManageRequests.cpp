/*
 * Lets a user create and edit channels, publish items in them, and read notices of what others did
 * to his items. Requests arrive through handlers put in the RequestTable; channel and item data go
 * through the ChannelRequests and ChannelContentRequests objects, while the tables made here hold
 * makers, edit times and notices. Interactions take another path: the contents object calls a
 * hook, the notice is stored for the item's owner, and a chat message is then delivered to him.
 * Removing a comment takes its notice away again. The constructor makes the tables, so it comes
 * before any handler or seeding.
 */
#include "serving/ChannelManageRequests.h"

#include <chrono>
#include <vector>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/Uuid.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/ChannelContentRequests.h"
#include "serving/ChannelRequests.h"
#include "serving/ChatWire.h"
#include "serving/FieldReader.h"
#include "serving/ServingStore.h"
#include "serving/StandInChatServer.h"

namespace serving {

namespace {

// The words "776" finds in an introduction, in this order.
constexpr const char* kNoticesDemoMark = "demo channel notices";
// The order here is the order of the tags: an introduction reading "新手组队副本" gives 副本, 组队, 新手. The
// search compares exact text, so "pvp" in small letters does not match "PVP".
constexpr const char* kTagWords[] = {"攻略", "副本", "竞技", "装备", "组队", "新手", "美图", "公会", "剧情", "PVP"};

// Milliseconds, the unit in which edit times are stored and compared with kEditPeriodMs, so
// changing it would break the waits already in the store.
int64_t channelManageNow() {
  return static_cast<int64_t>(base::nowMs());
}

// The listed words an introduction names, in the list's order.
std::vector<std::string> introTags(const std::string& intro) {
  std::vector<std::string> found;
  for (const char* word : kTagWords)
    if (intro.find(word) != std::string::npos) found.emplace_back(word);
  return found;
}

// The type the program finds in the message's payload. Any kind other than praise or vote counts
// as a comment here and in noticeLine, so a new kind needs a branch in both.
std::string noticeType(const std::string& kind) {
  if (kind == "praise") return "ravezivodAboutMeForZan";
  if (kind == "vote") return "ravezivodAboutMeForVote";
  return "ravezivodAboutMeForComment";
}

std::string noticeLine(const std::string& kind, const std::string& nickname) {
  if (kind == "praise") return nickname + "赞了你的频道内容";
  if (kind == "vote") return nickname + "参与了你的投票";
  return nickname + "评论了你的频道内容";
}

// The channels the user made that are still there: one he deleted no longer counts.
int64_t channelsMadeBy(ServingStore::Work& work, const std::string& userId) {
  // The join drops makers' rows whose channel is gone, so deleting a channel frees a place without
  // touching channel_makers. With three makers' rows and one of those channels deleted, the count
  // is 2.
  return FieldReader::number(base::Json(work.text(
      "SELECT COUNT(*) FROM channel_makers m JOIN channels c ON c.id = m.channel_id WHERE m.maker = ?", {userId})));
}

}  // namespace

ChannelManageRequests::ChannelManageRequests(ServingStore& store, AccountBook& accounts, ChannelRequests& channels,
                                             ChannelContentRequests& contents, StandInChatServer& chat)
    : store_(store), accounts_(accounts), channels_(channels), contents_(contents), chat_(chat) {
  // Notices are inserted without a position: SQLite then gives an INTEGER PRIMARY KEY one more
  // than the largest present, and paging and "latest" both rest on that order. The other two
  // tables hold one row per channel, so INSERT OR REPLACE overwrites it.
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS channel_notices ("
      " position INTEGER PRIMARY KEY, owner TEXT NOT NULL, kind TEXT NOT NULL, actor TEXT NOT NULL,"
      " content_id TEXT NOT NULL, body TEXT NOT NULL, add_count INTEGER NOT NULL, create_date INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS channel_makers ("
      " channel_id TEXT PRIMARY KEY, maker TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS channel_edits ("
      " channel_id TEXT PRIMARY KEY, edited INTEGER NOT NULL);");
}

void ChannelManageRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  // Turns a member function into the callable the table keeps. It captures this, as the hooks
  // below do, so this object must outlive both the table's use of it and the contents object's
  // calls.
  const auto handler = [this](base::Json (ChannelManageRequests::*member)(const AppRequest&, const std::string&)) {
    return [this, member](const AppRequest& request, const std::string& userId) {
      return (this->*member)(request, userId);
    };
  };
  table.add("774", Access::Session, handler(&ChannelManageRequests::conditions));
  table.add("776", Access::Session, handler(&ChannelManageRequests::tags));
  table.add("759", Access::Session, handler(&ChannelManageRequests::create));
  table.add("761", Access::Session, handler(&ChannelManageRequests::publish));
  table.add("788", Access::Session, handler(&ChannelManageRequests::edit));
  for (const auto& [code, kind] : {std::pair{"777", "comment"}, std::pair{"769", "praise"}, std::pair{"784", "vote"}}) {
    // A copy for each turn of the loop, so that each of the three codes keeps its own kind while
    // sharing one method.
    const std::string noticeKind = kind;
    table.add(code, Access::Session, [this, noticeKind](const AppRequest& request, const std::string& userId) {
      return notices(noticeKind, request, userId);
    });
  }
  // The contents object holds one hook of each sort, so setting another elsewhere would replace
  // these and stop the notices or their removal.
  contents_.setOnInteraction([this](const std::string& kind, const std::string& contentId, const std::string& actor,
                                    const std::string& body) { notify(kind, contentId, actor, body); });
  contents_.setOnCommentRemoved([this](const std::string& contentId, const std::string& author,
                                       const std::string& body) { dropCommentNotice(contentId, author, body); });
}

// Lists all three conditions with "1" or "0" each, met or not. An unknown account fails the first
// two instead of refusing the request. The last one uses the same count and limit as create.
base::Json ChannelManageRequests::conditions(const AppRequest&, const std::string& userId) {
  const auto account = accounts_.findByUserId(userId);
  int64_t owned = 0;
  store_.read([&](ServingStore::Work& work) {
    owned = channelsMadeBy(work, userId);
  });
  base::Json list = base::Json::array();
  list.push_back({{"conditions", "已绑定手机号码"}, {"isAllow", account && !account->phone.empty() ? "1" : "0"}});
  list.push_back({{"conditions", "拥有至少一个游戏角色"},
                  {"isAllow", account && account->characters.is_array() && !account->characters.empty() ? "1" : "0"}});
  list.push_back({{"conditions", "每人最多创建" + std::to_string(kMostOwned) + "个频道"},
                  {"isAllow", owned < kMostOwned ? "1" : "0"}});
  return RequestTable::ok(list);
}

base::Json ChannelManageRequests::tags(const AppRequest& request, const std::string&) {
  std::string found;
  for (const auto& word : introTags(request.param("intro"))) {
    // The separator goes in front of each word but the first, so two tags give "攻略、副本" and none
    // gives an empty label.
    if (!found.empty()) found += "、";
    found += word;
  }
  return RequestTable::ok(base::Json{{"channelLabel", found}});
}

base::Json ChannelManageRequests::create(const AppRequest& request, const std::string& userId) {
  const base::Json params = request.params();
  const int64_t type = FieldReader::number(params.value("type", base::Json()));
  const std::string name = request.param("name");
  if (name.empty()) return RequestTable::refused("频道名不能为空");
  if (type < 1 || type > 3) return RequestTable::refused("频道类型不正确");
  int64_t owned = 0;
  store_.read([&](ServingStore::Work& work) {
    owned = channelsMadeBy(work, userId);
  });
  // Checked again here because this request can arrive without "774" having been asked. With
  // kMostOwned channels still there, one more is refused.
  if (owned >= kMostOwned) return RequestTable::refused("您创建的频道已达上限");
  std::string id;
  store_.write([&](ServingStore::Work& work) {
    // Drawn after the refusals, so a refused request uses up no number. The number 5001 would give
    // the id "cg5001".
    id = "cg" + std::to_string(work.nextCount("created channel", 5001));
    return true;
  });
  ChannelRequests::NewChannel channel;
  channel.id = id;
  channel.gameId = request.param("gameid");
  channel.owner = userId;
  channel.type = type;
  channel.name = name;
  channel.intro = request.param("intro");
  channel.color = "#3c8dde";
  channel.icon = request.param("channelIcon");
  channel.memberNickName = request.param("memberNickName");
  channel.comparison = request.param("comparison");
  // The tags "776" named to its maker are the channel's.
  channel.tags = introTags(channel.intro);
  channels_.addChannel(channel);
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT OR REPLACE INTO channel_master_names VALUES (?, ?)", {id, request.param("masterNickName")});
    // This row is what channelsMadeBy counts; without it the channel would not weigh against its
    // maker's limit.
    work.run("INSERT OR REPLACE INTO channel_makers VALUES (?, ?)", {id, userId});
    return true;
  });
  // Followed before the answer is built, so channelOf reads the channel with its maker already
  // among the followers.
  channels_.follow(userId, id);
  return RequestTable::ok(base::Json{{"channel", channels_.channelOf(id, userId)}});
}

base::Json ChannelManageRequests::publish(const AppRequest& request, const std::string& userId) {
  const base::Json params = request.params();
  const std::string channelId = request.param("channelId");
  const base::Json channel = channels_.channelOf(channelId, userId);
  if (!channel.is_object()) return RequestTable::refused("频道不存在");
  // The channel's own type decides what the item needs, not anything in the request: type 2 a
  // picture, type 3 options.
  const int64_t type = FieldReader::number(channel["type"]);
  ChannelContentRequests::NewItem item;
  item.channelId = channelId;
  item.owner = userId;
  item.body = request.param("body");
  item.img = request.param("imgUrl");
  item.width = FieldReader::number(params.value("width", base::Json()));
  item.height = FieldReader::number(params.value("height", base::Json()));
  // Empty options are left out before they are counted: "甲", "", "乙" passes as two, while "甲", ""
  // leaves one and is refused in a vote channel.
  if (const auto options = params.find("options"); options != params.end() && options->is_array())
    for (const auto& option : *options)
      if (!FieldReader::text(option).empty()) item.options.push_back(FieldReader::text(option));
  if (type == 2 && item.img.empty()) return RequestTable::refused("您必须添加一张图片");
  if (type == 3 && (item.options.size() < 2 || item.options.size() > 4)) return RequestTable::refused("投票需要二到四个选项");
  // Options sent to a channel of another type are dropped rather than refused, so the item is not
  // stored as a vote.
  if (type != 3) item.options.clear();
  // A picture alone is enough, and so is text alone. A vote with options but neither of them is
  // still refused.
  if (item.body.empty() && item.img.empty()) return RequestTable::refused("请输入内容");
  store_.write([&](ServingStore::Work& work) {
    item.id = "ct" + std::to_string(work.nextCount("published channel item", 9001));
    return true;
  });
  contents_.addItem(item);
  // Read back after adding, so the publisher gets the item in the same form as the lists carry it.
  return RequestTable::ok(contents_.itemOf(item.id, userId));
}

base::Json ChannelManageRequests::edit(const AppRequest& request, const std::string& userId) {
  const std::string channelId = request.param("channelId");
  std::string owner;
  int64_t edited = 0;
  store_.read([&](ServingStore::Work& work) {
    owner = work.text("SELECT owner FROM channels WHERE id = ?", {channelId});
    edited = FieldReader::number(
        base::Json(work.text("SELECT edited FROM channel_edits WHERE channel_id = ?", {channelId})));
  });
  if (owner.empty()) return RequestTable::refused("频道不存在");
  if (owner != userId) return RequestTable::refused("只有频道主才能修改频道信息");
  const int64_t now = channelManageNow();
  // A channel with no stored edit time is not held back, and create stores none, so the first edit
  // can follow at once. The comparison is strict: an edit exactly kEditPeriodMs after the last one
  // is allowed.
  if (edited > 0 && now - edited < kEditPeriodMs) return RequestTable::refused(kEditRefusal);
  const std::string name = request.param("name");
  if (name.empty()) return RequestTable::refused("频道名不能为空");
  store_.write([&](ServingStore::Work& work) {
    // The values fill the question marks in order, with the channel's id last. The one
    // introduction sent goes into both persist_intro and intro.
    work.run(
        "UPDATE channels SET icon = ?, name = ?, persist_intro = ?, intro = ?, member_nick_name = ?, comparison = ?"
        " WHERE id = ?",
        {request.param("channelIcon"), name, request.param("persistIntro"), request.param("persistIntro"),
         request.param("memberNickName"), request.param("comparsion"), channelId});
    work.run("INSERT OR REPLACE INTO channel_master_names VALUES (?, ?)", {channelId, request.param("masterNickName")});
    // Written with the change itself, so a refused edit does not start the wait anew.
    work.run("INSERT OR REPLACE INTO channel_edits VALUES (?, ?)", {channelId, now});
    return true;
  });
  // The tags follow from the introduction, as in create, so they are worked out again whenever it
  // changes.
  channels_.setTags(channelId, introTags(request.param("persistIntro")));
  // The information screen the edit returns to draws itself again from the answer: the whole
  // information, owner and latest members with it, not the bare channel of the lists.
  return RequestTable::ok(channels_.infoOf(channelId, userId));
}

// Stores one notice and returns the item's owner, or "" when nothing was stored: the item is gone,
// it has no owner, or the owner acted on his own item. Callers take "" as nobody to tell.
std::string ChannelManageRequests::storeNotice(const std::string& kind, const std::string& contentId,
                                               const std::string& actor, const std::string& body) {
  const base::Json item = contents_.itemOf(contentId, actor);
  if (!item.is_object()) return "";
  const std::string owner = FieldReader::text(item.value("ownerId", base::Json()));
  if (owner.empty() || owner == actor) return "";
  store_.write([&](ServingStore::Work& work) {
    // A vote for "甲" is kept as "投给了「甲」"; other kinds keep the body as given. Praise alone carries
    // popularity in add_count, the rest 0.
    work.run("INSERT INTO channel_notices (owner, kind, actor, content_id, body, add_count, create_date)"
             " VALUES (?, ?, ?, ?, ?, ?, ?)",
             {owner, kind, actor, contentId, kind == "vote" ? "投给了「" + body + "」" : body,
              kind == "praise" ? kPraisePopularity : 0, channelManageNow()});
    return true;
  });
  return owner;
}

void ChannelManageRequests::seedNoticesOnce() {
  // The items named below must be in the store before this runs: storeNotice skips an item it
  // cannot find, and once the mark is taken a later start does not try again.
  if (!store_.takeMark(kNoticesDemoMark)) return;
  // 夜雨 answers 晨风's post in the tea house and praises his mount; each hears of what the other
  // did to his posts (晨风's comments of the demo channel items too).
  contents_.addComment("ct1002", "10002", "", "新天赋确实强，期待实战");
  store_.write([](ServingStore::Work& work) {
    // Ignores the row if this praise is already there, so it is not counted twice.
    work.run("INSERT OR IGNORE INTO channel_praises VALUES (?, ?)", {"ct2002", "10002"});
    return true;
  });
  // Told as live ones are: the owner's program hears of each (at his next sign-in), so that its
  // 频道通知 row counts them before he ever opens the notices.
  notify("comment", "ct1001", "10001", "算我一个！");
  notify("comment", "ct3001", "10001", "法师永远的神");
  notify("comment", "ct1002", "10002", "新天赋确实强，期待实战");
  notify("praise", "ct2002", "10002", "");
  base::log::info("stand-in store: the demo channel notices were made");
}

void ChannelManageRequests::dropCommentNotice(const std::string& contentId, const std::string& author,
                                              const std::string& body) {
  // The notice keeps no comment id: the latest one of that author's words on the item is his.
  store_.write([&](ServingStore::Work& work) {
    // If the author wrote the same words twice, one notice goes and the other stays. With no match
    // MAX gives NULL, which equals no position, so nothing is deleted.
    work.run("DELETE FROM channel_notices WHERE position = (SELECT MAX(position) FROM channel_notices"
             " WHERE kind = 'comment' AND actor = ? AND content_id = ? AND body = ?)",
             {author, contentId, body});
    return true;
  });
}

void ChannelManageRequests::notify(const std::string& kind, const std::string& contentId, const std::string& actor,
                                   const std::string& body) {
  // Stored before the message goes out, so a program that asks for its notices on hearing it finds
  // this one.
  const std::string owner = storeNotice(kind, contentId, actor, body);
  if (owner.empty()) return;
  // The user id stands in for the name when the account is not found.
  std::string nickname = actor;
  if (const auto account = accounts_.findByUserId(actor))
    nickname = FieldReader::text(account->user.value("nickname", base::Json()));
  WireTexts message;
  message.set(msg::kMsgId, base::uuidString());
  // From the server itself, which then hears the program's receipt.
  message.set(msg::kMsgType, "ravezivodAboutMe");
  message.set(msg::kBody, noticeLine(kind, nickname));
  // The payload is JSON written out as text inside the message, naming the notice's type and the
  // item.
  message.set(msg::kPayload, base::Json{{"type", noticeType(kind)}, {"contentId", contentId}}.dump());
  chat_.deliver(owner, std::move(message));
  base::log::info("chat server: channel notice " + kind + " for " + owner);
}

base::Json ChannelManageRequests::notices(const std::string& kind, const AppRequest& request, const std::string& userId) {
  // The "aboutMeid" of the last notice the program has, empty for the first page. After 41 the
  // next page starts below position 41, so notices that arrive in between neither shift nor repeat
  // rows.
  const std::string after = request.param("lastResultId");
  std::vector<ServingStore::Row> rows;
  store_.read([&](ServingStore::Work& work) {
    if (after.empty())
      rows = work.rows("SELECT position, actor, content_id, body, add_count, create_date FROM channel_notices"
                       " WHERE owner = ? AND kind = ? ORDER BY position DESC LIMIT ?",
                       {userId, kind, kPageSize});
    else
      rows = work.rows(
          "SELECT position, actor, content_id, body, add_count, create_date FROM channel_notices"
          " WHERE owner = ? AND kind = ? AND position < ? ORDER BY position DESC LIMIT ?",
          {userId, kind, FieldReader::number(base::Json(after)), kPageSize});
  });
  base::Json list = base::Json::array();
  for (const auto& row : rows) {
    const std::string actor = FieldReader::text(row[1]);
    const std::string contentId = FieldReader::text(row[2]);
    // Filled with blanks first, so a notice whose actor has no account any more still carries the
    // same fields.
    base::Json destUser{{"userid", actor}, {"nickname", ""}, {"img", ""}};
    if (const auto account = accounts_.findByUserId(actor)) {
      destUser["nickname"] = FieldReader::text(account->user.value("nickname", base::Json()));
      destUser["img"] = FieldReader::text(account->user.value("img", base::Json()));
    }
    const base::Json item = contents_.itemOf(contentId, userId);
    // A deleted item leaves its notices in the list, with empty body and picture; the channel then
    // falls back to an empty object when none is found, so the field stays an object.
    const std::string channelId = item.is_object() ? FieldReader::text(item.value("channelId", base::Json())) : "";
    base::Json channel = channels_.channelOf(channelId, userId);
    if (!channel.is_object()) channel = base::Json::object();
    // The row's columns follow the order of the SELECT, so both queries must change together with
    // these indexes. The inner "body" is the item's text, the outer one the comment's or vote's.
    list.push_back({{"aboutMeid", FieldReader::text(row[0])},
                    {"destUser", destUser},
                    {"channel", channel},
                    {"contentBase",
                     {{"contentId", contentId},
                      {"body", item.is_object() ? FieldReader::text(item.value("body", base::Json())) : ""},
                      {"img", item.is_object() ? FieldReader::text(item.value("img", base::Json())) : ""}}},
                    {"createDate", FieldReader::text(row[5])},
                    {"body", FieldReader::text(row[3])},
                    {"addCount", FieldReader::text(row[4])}});
  }
  return RequestTable::ok(base::Json{{"msgList", list}});
}

}  // namespace serving

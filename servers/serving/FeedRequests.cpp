/*
 * Keeps the circle's posts as rows whose body, likes and comments are JSON texts, and turns them
 * into what one given viewer sees. The request handlers pick rows by cursor and size, mostly
 * through page and ownPosts, and hand each row to postOf, which looks up the users, the relation
 * and the likes and ends with the viewer's remark names. The mark in feed_friends_seen is shared:
 * the count of friends' new posts and the chat notice both push it forward, so a post told by chat
 * is not counted again. The static seeders make the tables first, then take a mark in the store
 * and fill in demo data only when that mark was still free.
 */
#include "serving/FeedRequests.h"

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <cstdlib>
#include <map>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/Uuid.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/CloudPictures.h"
#include "serving/CloudStorage.h"
#include "serving/FieldReader.h"
#include "serving/ProfileRequests.h"
#include "serving/ServingStore.h"
#include "serving/ChatWire.h"
#include "serving/StandInChatServer.h"

namespace serving {

namespace {

using Json = base::Json;

constexpr int kFeedPictureSide = 480;
// The first page a client asks for when it names no size.
constexpr int64_t kFeedDefaultPage = 20;
// Upper bound whatever the client sends, since every post on a page costs account lookups for its
// users and another store read for the remark names.
constexpr int64_t kFeedLargestPage = 100;

// Returns a copy, and an empty array for a missing key, a value that is no array or a container
// that is no object. The seed loops can therefore run over it directly and simply do nothing when
// a part of the seed is absent.
Json feedList(const Json& container, const char* key) {
  if (!container.is_object()) return Json::array();
  auto it = container.find(key);
  return it != container.end() && it->is_array() ? *it : Json::array();
}

// Parses without exceptions: broken text comes back as a discarded value and is swapped for the
// fallback, as is a NULL column. Text that parses to another kind of JSON is returned as it is.
Json feedParse(const Json& column, Json fallback) {
  if (!column.is_string()) return fallback;
  auto parsed = Json::parse(column.get<std::string>(), nullptr, false);
  return parsed.is_discarded() ? fallback : parsed;
}

int64_t feedNowMs() {
  return static_cast<int64_t>(base::nowMs());
}

// Text without a leading number reads as 0, so "" and "-5" both give 20, "50" stays 50 and "500"
// is cut to 100.
int64_t feedPageSize(const std::string& text) {
  const int64_t size = std::atoll(text.c_str());
  if (size <= 0) return kFeedDefaultPage;
  return std::min(size, kFeedLargestPage);
}

}  // namespace

// The tables are made here so that the handlers find them even when no seeder ran before.
FeedRequests::FeedRequests(AccountBook& accounts, ServingStore& store, ProfileRequests& relations)
    : accounts_(accounts), store_(store), relations_(relations) {
  makeTables(store_);
}

// May be called repeatedly, as the constructor and the seeders do. AUTOINCREMENT matters: ids of
// deleted posts are not given out again, so a larger id is a newer post, which the paging cursors
// and the last_post marks rely on. In feed_settings cover and switch may be NULL, because each is
// written by a request of its own.
void FeedRequests::makeTables(ServingStore& store) {
  store.makeTables(
      "CREATE TABLE IF NOT EXISTS feed_posts (id INTEGER PRIMARY KEY AUTOINCREMENT, userid TEXT NOT NULL, "
      "created INTEGER NOT NULL, body TEXT NOT NULL, likes TEXT NOT NULL, comments TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS feed_settings (userid TEXT PRIMARY KEY, cover TEXT, switch TEXT);"
      "CREATE TABLE IF NOT EXISTS feed_about_me (userid TEXT PRIMARY KEY, count INTEGER NOT NULL, img TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS feed_about_me_told (userid TEXT PRIMARY KEY, last_notice INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS feed_friends_seen (userid TEXT PRIMARY KEY, last_post INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS feed_topics (id TEXT PRIMARY KEY, img TEXT NOT NULL, description TEXT NOT NULL);");
}

// The handlers capture this object, so it must outlive the table they are added to.
void FeedRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  table.add("324", Access::Session, [this](const AppRequest& request, const std::string& me) {
    const std::string wanted = request.param("aboutFriendSwitch");
    Json settings = Json::object();
    store_.read([&](ServingStore::Work& work) {
      for (const auto& row : work.rows("SELECT cover, switch FROM feed_settings WHERE userid = ?", {me}))
        settings = Json{{"coverImg", row[0].is_string() ? row[0] : Json("")},
                        {"aboutFriendSwitch", row[1].is_string() ? row[1] : Json("")}};
    });
    // A stored switch wins over the one sent. The request's value counts only when none is stored,
    // and then anything but "2" becomes "1": with "1" stored and "2" sent the answer is "1".
    // Nothing is saved here; "199" does that.
    std::string held = FieldReader::anyField(settings, "aboutFriendSwitch");
    if (held.empty()) held = wanted == "2" ? "2" : "1";
    Json entity{{"dynamicMsgList", page(me, request.param("aboutFriendId"), feedPageSize(request.param("maxSize")))},
                {"aboutFriendSwitch", held}};
    // A user who never had a cover gets none: the key is left out.
    if (const std::string cover = FieldReader::anyField(settings, "coverImg"); !cover.empty())
      entity["coverImg"] = cover;
    return RequestTable::ok(entity);
  });

  table.add("199", Access::Session, [this](const AppRequest& request, const std::string& me) {
    const std::string value = request.param("aboutFriendSwitch") == "2" ? "2" : "1";
    const bool saved = store_.write([&](ServingStore::Work& work) {
      // Names the switch column alone, so a cover already in the row survives. A new row gets a
      // NULL cover, which seedCoversOnce still treats as having none.
      work.run("INSERT INTO feed_settings (userid, switch) VALUES (?, ?) "
               "ON CONFLICT(userid) DO UPDATE SET switch = excluded.switch",
               {me, value});
      return true;
    });
    return saved ? RequestTable::ok(Json{{"aboutFriendSwitch", value}}) : RequestTable::refused("保存失败");
  });

  table.add("198", Access::Session, [this](const AppRequest& request, const std::string& me) {
    const std::string cover = request.param("coverImg");
    // The cover is a storage key taken from the request, so it is checked before the row is
    // touched. As an empty key is refused too, this request cannot clear a cover.
    if (cover.empty() || !CloudStorage::isSafeKey(cover)) return RequestTable::refused("图片无效");
    const bool saved = store_.write([&](ServingStore::Work& work) {
      work.run("INSERT INTO feed_settings (userid, cover) VALUES (?, ?) "
               "ON CONFLICT(userid) DO UPDATE SET cover = excluded.cover",
               {me, cover});
      return true;
    });
    return saved ? RequestTable::ok("") : RequestTable::refused("保存失败");
  });

  // The notices about the user's posts are handed over once: the count starts again from 0.
  table.add("345", Access::Session, [this](const AppRequest&, const std::string& me) {
    Json entity{{"count", 0}, {"img", ""}};
    // Reading the counter, deleting it and noting the last notice belong in one write: split
    // apart, a notice arriving between the read and the delete would lose its count. The table
    // feed_notices is not made by this class and must exist before this runs. With no notice for
    // the user, COALESCE stores 0.
    store_.write([&](ServingStore::Work& work) {
      for (const auto& row : work.rows("SELECT count, img FROM feed_about_me WHERE userid = ?", {me}))
        entity = Json{{"count", row[0]}, {"img", row[1]}};
      work.run("DELETE FROM feed_about_me WHERE userid = ?", {me});
      // What is taken back later counts against the unread only when it came after this.
      work.run("INSERT INTO feed_about_me_told (userid, last_notice) "
               "SELECT ?, COALESCE(MAX(id), 0) FROM feed_notices WHERE owner = ? "
               "ON CONFLICT(userid) DO UPDATE SET last_notice = excluded.last_notice",
               {me, me});
      return true;
    });
    return RequestTable::ok(entity);
  });

  // The friends' posts since the last ask are counted once, with the newest one's author's head.
  table.add("316", Access::Session, [this](const AppRequest&, const std::string& me) { return friendsNewPosts(me); });

  table.add("325", Access::Session, [this](const AppRequest& request, const std::string& me) {
    std::string whose = request.param("userid");
    if (whose.empty()) whose = me;
    const std::string cursor = request.param("aboutOthersId");
    // No viewer is passed, so the posts come as their author sees them: isZan tells of his own
    // like, and the user carries no shiptype.
    Json entity{{"dynamicMsgList", ownPosts(whose, cursor, feedPageSize(request.param("maxSize")))}};
    store_.read([&](ServingStore::Work& work) {
      entity["coverImg"] = work.text("SELECT cover FROM feed_settings WHERE userid = ?", {whose});
    });
    return RequestTable::ok(entity);
  });

  // One post as the asker sees it, with his relation to the author.
  table.add("187", Access::Session, [this](const AppRequest& request, const std::string& me) {
    const std::string id = request.param("messageId");
    std::vector<ServingStore::Row> rows;
    store_.read([&](ServingStore::Work& work) {
      rows = work.rows("SELECT id, userid, created, body, likes, comments FROM feed_posts WHERE id = ?",
                       {std::atoll(id.c_str())});
    });
    // An id that is no number reads as 0, and the ids start at 1, so it finds no row and gets the
    // same refusal as a deleted post.
    if (id.empty() || rows.empty()) return RequestTable::refused("该动态已被删除");
    Json post = postOf(me, Json(rows.front()));
    // The relation sits inside "user", where postOf puts it for another user's post; this answer
    // repeats it at the top level.
    post["shiptype"] = FieldReader::anyField(post["user"], "shiptype");
    // The post screen shows the author's title under his name: the one he shows everywhere.
    if (auto account = accounts_.findByUserId(FieldReader::anyField(post, "userid"))) {
      // A scratch object takes the fields putShownTitle writes, because this answer nests them
      // under "titleObj" and calls the name "title". Without a title name the key is left out.
      Json title = Json::object();
      relations_.putShownTitle(title, account->userId, account->user);
      if (!FieldReader::anyField(title, "titleName").empty())
        post["user"]["titleObj"] = Json{{"title", title["titleName"]}, {"rarenum", title["rarenum"]}};
    }
    // A link to one of this server's own pages is kept as its path: it gets the address asked.
    const std::string link = FieldReader::anyField(post, "urlLink");
    // "/a" gets the Host of this request in front. "//a", which names a host itself, a lone "/"
    // and full links stay as stored.
    if (link.size() > 1 && link[0] == '/' && link[1] != '/') post["urlLink"] = "http://" + request.header("Host") + link;
    return RequestTable::ok(post);
  });

  // Another user's circle: his posts twenty a page by "aboutOthersId", with his cover.
  table.add("331", Access::Session, [this](const AppRequest& request, const std::string& me) {
    const std::string whose = request.param("userid");
    if (whose.empty()) return RequestTable::refused("用户不存在");
    // Here the asker goes along as the viewer, unlike in "325", so the like flag, the relation and
    // the remark names are his and not the author's.
    Json entity{{"userid", whose},
                {"dynamicMsgList", ownPosts(whose, request.param("aboutOthersId"), feedPageSize(request.param("maxSize")), me)}};
    store_.read([&](ServingStore::Work& work) {
      entity["coverImg"] = work.text("SELECT cover FROM feed_settings WHERE userid = ?", {whose});
    });
    return RequestTable::ok(entity);
  });
}

Json FeedRequests::page(const std::string& userId, const std::string& cursor, int64_t size) {
  // The user's own posts and his friends', newest first; the cursor is the last post shown.
  std::vector<ServingStore::Row> rows;
  // An empty cursor becomes the largest id, which gives the first page. The comparison is strict,
  // so the last post shown does not come again: with posts 9, 8, 7, 5 and size 2 the first page is
  // 9, 8, and cursor "8" gives 7, 5.
  const int64_t before = cursor.empty() ? INT64_MAX : std::atoll(cursor.c_str());
  // The values must stand in the order of the question marks in the SQL: the cursor, the user, his
  // friends, then the size. Two friends make authors "?, ?, ?" and five values. Only marks are
  // joined into the statement; the ids themselves are bound.
  std::vector<Json> values{before, userId};
  std::string authors = "?";
  for (const auto& friendId : relations_.friendsOf(userId)) {
    authors += ", ?";
    values.emplace_back(friendId);
  }
  values.emplace_back(size);
  store_.read([&](ServingStore::Work& work) {
    rows = work.rows("SELECT id, userid, created, body, likes, comments FROM feed_posts WHERE id < ? AND userid IN (" +
                         authors + ") ORDER BY id DESC LIMIT ?",
                     values);
  });
  // The posts are built after the read has ended, since postOf reads the store again for the
  // remark names.
  Json list = Json::array();
  for (const auto& row : rows) list.push_back(postOf(userId, Json(row)));
  return list;
}

// A user's posts, newest first; the cursor is the last post shown ("aboutOthersId").
Json FeedRequests::ownPosts(const std::string& userId, const std::string& cursor, int64_t size,
                            const std::string& viewer) {
  std::vector<ServingStore::Row> rows;
  const int64_t before = cursor.empty() ? INT64_MAX : std::atoll(cursor.c_str());
  store_.read([&](ServingStore::Work& work) {
    rows = work.rows(
        "SELECT id, userid, created, body, likes, comments FROM feed_posts WHERE userid = ? AND id < ? "
        "ORDER BY id DESC LIMIT ?",
        {userId, before, size});
  });
  Json list = Json::array();
  // An empty viewer stands for the author himself, so postOf sets no relation.
  for (const auto& row : rows) list.push_back(postOf(viewer.empty() ? userId : viewer, Json(row)));
  return list;
}

// A user who is not found still gets an object with empty texts, so a post, like or comment of his
// stays in the list. "alias" starts empty and is filled by putAliases; "gender" is present only
// for a found account.
Json FeedRequests::userOf(const std::string& userId) {
  Json user{{"userid", userId}, {"nickname", ""}, {"img", ""}, {"alias", ""}, {"superstar", "0"}};
  if (auto account = accounts_.findByUserId(userId)) {
    user["nickname"] = FieldReader::anyField(account->user, "nickname");
    user["img"] = FieldReader::anyField(account->user, "img");
    user["gender"] = FieldReader::anyField(account->user, "gender");
  }
  return user;
}

// A stored post as the clients read it: the author, the likers and the comments with their users.
Json FeedRequests::postOf(const std::string& viewer, const Json& row) {
  // Columns are read by position, so each SELECT that feeds this method must list id, userid,
  // created, body, likes, comments in that order.
  const std::string id = row[0].is_number() ? std::to_string(row[0].get<int64_t>()) : "";
  const std::string author = row[1].is_string() ? row[1].get<std::string>() : "";
  Json body = feedParse(row[3], Json::object());
  const Json likes = feedParse(row[4], Json::array());
  const Json comments = feedParse(row[5], Json::array());

  // The id goes out under three names because the clients send it back as a cursor: aboutFriendId
  // for "324", aboutOthersId for "325" and "331".
  Json post{{"id", id},
            {"aboutFriendId", id},
            {"aboutOthersId", id},
            {"userid", author},
            {"user", userOf(author)},
            {"msg", FieldReader::anyField(body, "msg")},
            {"title", FieldReader::anyField(body, "title")},
            {"urlLink", FieldReader::anyField(body, "urlLink")},
            {"img", FieldReader::anyField(body, "img")},
            {"type", FieldReader::anyField(body, "type")},
            {"createDate", row[2].is_number() ? std::to_string(row[2].get<int64_t>()) : "0"}};
  if (author != viewer) {
    const std::string shiptype = relations_.relation(viewer, author);
    post["user"]["shiptype"] = shiptype.empty() ? "unkown" : shiptype;
  }
  if (body.contains("topic") && body["topic"].is_object()) post["dynamicMsgTopic"] = body["topic"];

  // Entries that are no text or are empty are skipped, and zanNum counts the list built here
  // rather than the stored array: ["7", "", 3, "9"] gives "2". The viewer's own like is found in
  // the same pass.
  Json likers = Json::array();
  bool liked = false;
  for (const auto& liker : likes) {
    const std::string likerId = liker.is_string() ? liker.get<std::string>() : "";
    if (likerId.empty()) continue;
    liked |= likerId == viewer;
    likers.push_back(userOf(likerId));
  }
  post["zanNum"] = std::to_string(likers.size());
  post["zanList"] = likers;
  post["isZan"] = liked ? "1" : "0";

  // Newest first, as the comments page lists them and as a comment just sent shows on top.
  Json shown = Json::array();
  // The stored array is oldest first, so it is walked backwards.
  for (auto it = comments.rbegin(); it != comments.rend(); ++it) {
    const Json& comment = *it;
    Json entry{{"id", FieldReader::anyField(comment, "id")},
               {"comment", FieldReader::anyField(comment, "text")},
               {"commentUser", userOf(FieldReader::anyField(comment, "from"))},
               {"createDate", FieldReader::anyField(comment, "created")}};
    // Only a reply has a "to". For a plain comment the key is left out, not sent empty, and
    // putAliases counts on that.
    if (const std::string to = FieldReader::anyField(comment, "to"); !to.empty()) entry["destUser"] = userOf(to);
    shown.push_back(entry);
  }
  post["commentNum"] = std::to_string(shown.size());
  post["commentList"] = shown;
  // Must come last: it changes users inside the finished post, and lists added afterwards would
  // miss their remark names.
  putAliases(post, viewer);
  return post;
}

// The remark names the viewer gave the users a post names (its author, likers, commenters and
// the users they answer), each in its user's "alias".
void FeedRequests::putAliases(Json& post, const std::string& viewer) {
  // The viewer's remarks are loaded in one read and looked up in memory, instead of one query for
  // each user in the post.
  std::map<std::string, std::string> aliases;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT target, alias FROM profile_remarks WHERE asker = ?1", {viewer}))
      if (row[0].is_string() && row[1].is_string()) aliases[row[0].get<std::string>()] = row[1].get<std::string>();
  });
  if (aliases.empty()) return;
  auto put = [&](Json& user) {
    if (!user.is_object()) return;
    const auto found = aliases.find(FieldReader::anyField(user, "userid"));
    if (found != aliases.end()) user["alias"] = found->second;
  };
  put(post["user"]);
  for (auto& liker : post["zanList"]) put(liker);
  for (auto& comment : post["commentList"]) {
    put(comment["commentUser"]);
    // Asks first, because indexing a missing key would add a null "destUser" to a comment that
    // answers nobody.
    if (comment.contains("destUser")) put(comment["destUser"]);
  }
}

Json FeedRequests::friendsNewPosts(const std::string& me) {
  const std::vector<std::string> friends = relations_.friendsOf(me);
  int64_t count = 0;
  std::string newestAuthor;
  store_.write([&](ServingStore::Work& work) {
    const std::string seen = work.text("SELECT last_post FROM feed_friends_seen WHERE userid = ?", {me});
    const int64_t after = seen.empty() ? 0 : std::stoll(seen);
    // Starts at the old mark so that it stays put when no friend has posted. Example: with mark 10
    // and posts 11 (friend), 12 (stranger) and 13 (another friend) the count is 2, the mark
    // becomes 13 and the picture is that of 13's author. Ascending order makes the last match the
    // newest. A user without a mark starts from 0 and has all his friends' posts counted.
    int64_t newest = after;
    for (const auto& row : work.rows("SELECT id, userid FROM feed_posts WHERE id > ? ORDER BY id", {after})) {
      const std::string author = row[1].is_string() ? row[1].get<std::string>() : "";
      if (std::find(friends.begin(), friends.end(), author) == friends.end()) continue;
      ++count;
      newest = row[0].get<int64_t>();
      newestAuthor = author;
    }
    // MAX keeps the mark from moving back when the stored one is already further on.
    work.run("INSERT INTO feed_friends_seen (userid, last_post) VALUES (?, ?) "
             "ON CONFLICT(userid) DO UPDATE SET last_post = MAX(last_post, excluded.last_post)",
             {me, newest});
    return true;
  });
  std::string img;
  if (const auto author = accounts_.findByUserId(newestAuthor)) img = FieldReader::anyField(author->user, "img");
  return RequestTable::ok(Json{{"count", count}, {"img", img}});
}

void FeedRequests::tellFriendsOfPost(const std::string& author, int64_t postId, StandInChatServer& chat) {
  std::string img;
  if (const auto account = accounts_.findByUserId(author)) img = FieldReader::anyField(account->user, "img");
  for (const std::string& friendId : relations_.friendsOf(author)) {
    // A friend away now counts the post with his next ask instead.
    if (!chat.isOnline(friendId)) continue;
    std::string msgId = base::uuidString();
    msgId.erase(std::remove(msgId.begin(), msgId.end(), '-'), msgId.end());
    WireTexts message;
    message.set(msg::kMsgId, msgId);
    message.set(msg::kMsgType, "frienddynamicmsg");
    message.set(msg::kBody, "");
    message.set(msg::kPayload, Json{{"img", img}, {"userid", author}}.dump());
    // When delivery fails the mark below is skipped, so the friend's next "316" still counts this
    // post.
    if (!chat.deliver(friendId, std::move(message))) {
      base::log::error("app server: a friend-circle notice for user " + friendId + " could not be kept");
      continue;
    }
    // Done only after delivery. With MAX, notices for posts 21 and 20 handled in that order leave
    // the mark at 21.
    store_.write([&](ServingStore::Work& work) {
      work.run("INSERT INTO feed_friends_seen (userid, last_post) VALUES (?, ?) "
               "ON CONFLICT(userid) DO UPDATE SET last_post = MAX(last_post, excluded.last_post)",
               {friendId, postId});
      return true;
    });
  }
}

Json FeedRequests::topicOf(ServingStore& store, const std::string& topicId) {
  // Starts as null and is returned so for an empty id or when no post carries the topic.
  Json topic;
  if (topicId.empty()) return topic;
  store.read([&](ServingStore::Work& work) {
    // Topics live inside the posts' bodies, so the posts are searched oldest first and the first
    // match gives the topic.
    for (const auto& row : work.rows("SELECT body FROM feed_posts ORDER BY id")) {
      const Json body = feedParse(row[0], Json::object());
      if (body.contains("topic") && body["topic"].is_object() &&
          FieldReader::anyField(body["topic"], "id") == topicId) {
        topic = body["topic"];
        break;
      }
    }
    // Needed before the lines below: assigning a key to a null value would turn it into an object,
    // and the caller would get a topic that no post has.
    if (!topic.is_object()) return;
    for (const auto& row : work.rows("SELECT img, description FROM feed_topics WHERE id = ?", {topicId})) {
      // What the post itself carries wins; feed_topics only fills in an empty picture or
      // description.
      if (FieldReader::anyField(topic, "img").empty()) topic["img"] = row[0];
      if (FieldReader::anyField(topic, "description").empty()) topic["description"] = row[1];
    }
  });
  return topic;
}

bool FeedRequests::seedCoversOnce(ServingStore& store, CloudStorage& cloud, const Json& seed) {
  makeTables(store);
  // The mark is taken before the work, so later calls return true at once; a false result comes
  // only from the call that did the seeding.
  if (!store.takeMark("demo covers")) return true;
  bool whole = true;
  for (const auto& cover : feedList(seed, "covers")) {
    const std::string img = FieldReader::anyField(cover, "img");
    // The color is hexadecimal text: "ff0000" gives 16711680, and an empty one gives 0.
    const unsigned color =
        static_cast<unsigned>(std::strtoul(FieldReader::anyField(cover, "color").c_str(), nullptr, 16));
    // The circle's header shows it twice the screen wide and 640 high.
    const auto bytes = cloudDrawnTitle(640, 640, color);
    // The bytes are tested before they are used, in case drawing gave none. As &= does not stop at
    // an earlier failure, one bad picture makes the result false but the remaining covers are
    // still handled.
    whole &= bytes && cloud.put(img, *bytes);
    whole &= store.write([&](ServingStore::Work& work) {
      // The WHERE clause protects a cover the user chose. A row that "199" made without a cover is
      // still filled.
      work.run("INSERT INTO feed_settings (userid, cover) VALUES (?, ?) "
               "ON CONFLICT(userid) DO UPDATE SET cover = excluded.cover WHERE cover IS NULL OR cover = ''",
               {FieldReader::anyField(cover, "userid"), img});
      return true;
    });
  }
  return whole;
}

bool FeedRequests::seedTopicsOnce(ServingStore& store, CloudStorage& cloud, const Json& seed) {
  makeTables(store);
  if (!store.takeMark("topic details")) return true;
  bool whole = true;
  for (const auto& topic : feedList(seed, "topics")) {
    const std::string img = FieldReader::anyField(topic, "img");
    const unsigned color =
        static_cast<unsigned>(std::strtoul(FieldReader::anyField(topic, "color").c_str(), nullptr, 16));
    // The topic page shows it as a band twice the screen wide and 356 high.
    const auto bytes = cloudDrawnTitle(640, 356, color);
    whole &= bytes && cloud.put(img, *bytes);
    whole &= store.write([&](ServingStore::Work& work) {
      // Replaces the whole row, unlike the covers, so when an id stands twice in the seed the
      // later entry stays.
      work.run("INSERT OR REPLACE INTO feed_topics (id, img, description) VALUES (?, ?, ?)",
               {FieldReader::anyField(topic, "id"), img, FieldReader::anyField(topic, "description")});
      return true;
    });
  }
  return whole;
}

bool FeedRequests::seedOnce(ServingStore& store, CloudStorage& cloud, const Json& seed, const char* mark) {
  makeTables(store);
  if (!store.takeMark(mark)) return true;

  bool whole = true;
  for (const auto& picture : feedList(seed, "pictures")) {
    const unsigned color =
        static_cast<unsigned>(std::strtoul(FieldReader::anyField(picture, "color").c_str(), nullptr, 16));
    const auto bytes = cloudDrawnPicture(kFeedPictureSide, color);
    whole &= bytes && cloud.put(FieldReader::anyField(picture, "key"), *bytes);
  }
  // Taken once for the whole seed, so the posts keep their distances in time from one another.
  const int64_t now = feedNowMs();
  whole &= store.write([&](ServingStore::Work& work) {
    for (const auto& entry : feedList(seed, "follows"))
      ProfileRequests::addFollow(work, FieldReader::anyField(entry, "follower"),
                                 FieldReader::anyField(entry, "followee"));
    // Oldest first, so that the newest post has the largest id.
    for (const auto& post : feedList(seed, "posts")) {
      // "90" puts the post 5400000 ms before now, and a missing age puts it at now. Nothing is
      // sorted here: the seed itself has to list the posts oldest first, because the lists go by
      // id and not by this time.
      const int64_t created = now - std::atoll(FieldReader::anyField(post, "minutesAgo").c_str()) * 60000;
      Json body{{"msg", FieldReader::anyField(post, "msg")},
                {"img", FieldReader::anyField(post, "img")},
                {"urlLink", FieldReader::anyField(post, "urlLink")},
                {"title", FieldReader::anyField(post, "title")},
                {"type", FieldReader::anyField(post, "type")}};
      if (post.contains("topic") && post["topic"].is_object()) body["topic"] = post["topic"];
      Json comments = Json::array();
      // One number is drawn before the loop and another after each comment, so a post with two
      // comments draws three and leaves the last unused. Gaps in the comment ids are therefore
      // normal.
      int64_t commentId = work.nextCount("feed comment", 1);
      for (const auto& comment : feedList(post, "comments")) {
        // These keys are the ones postOf reads back. The comments keep the seed's order, which has
        // to be oldest first as postOf reverses it, and each is dated one minute after its post.
        comments.push_back(Json{{"id", std::to_string(commentId)},
                                {"from", FieldReader::anyField(comment, "from")},
                                {"to", FieldReader::anyField(comment, "to")},
                                {"text", FieldReader::anyField(comment, "text")},
                                {"created", std::to_string(created + 60000)}});
        commentId = work.nextCount("feed comment", 1);
      }
      // Likes are stored as the seed's array of user ids, or as "[]" when it has none, so postOf
      // has an array to parse.
      work.run("INSERT INTO feed_posts (userid, created, body, likes, comments) VALUES (?, ?, ?, ?, ?)",
               {FieldReader::anyField(post, "userid"), created, body.dump(), feedList(post, "likes").dump(),
                comments.dump()});
    }
    return true;
  });
  return whole;
}

}  // namespace serving

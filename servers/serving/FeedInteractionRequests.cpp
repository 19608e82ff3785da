/*
 * Answers the feed requests that comment on, like and delete posts, list commenters and likers,
 * and show users the notices meant for them. A post's likes and comments are JSON lists inside its
 * own row, so a change loads the post, edits the list and writes it whole within one store write.
 * The same write adds or withdraws the notices and adjusts the owner's unread count, which keeps
 * the three in step. The handlers carry their outcome out of the write in captured variables and
 * build the reply from it. Lists are paged from newest to oldest, the cursor being the id of the
 * last entry shown.
 */
#include "serving/FeedInteractionRequests.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>

#include "base/Clock.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/FieldReader.h"
#include "serving/ProfileRequests.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

using Json = base::Json;

// Page sizes: the first is used when the request gives none that is usable, the second caps what a
// client may ask for.
constexpr int64_t kInteractionDefaultPage = 20;
constexpr int64_t kInteractionLargestPage = 100;

// Reads a list column. Parsing runs with exceptions off, so a column that is not text, not JSON or
// not a list comes out as an empty list and callers can loop over it unchecked.
Json interactionParse(const Json& column) {
  if (!column.is_string()) return Json::array();
  auto parsed = Json::parse(column.get<std::string>(), nullptr, false);
  return parsed.is_array() ? parsed : Json::array();
}

int64_t interactionNowMs() {
  return static_cast<int64_t>(base::nowMs());
}

// atoll gives 0 for empty or non-numeric text, so "", "abc" and "-5" all lead to 20, "7" stays 7
// and "500" is cut to 100.
int64_t interactionPageSize(const std::string& text) {
  const int64_t size = std::atoll(text.c_str());
  if (size <= 0) return kInteractionDefaultPage;
  return std::min(size, kInteractionLargestPage);
}

// A post id as the clients send it: a decimal number, else nothing.
std::optional<int64_t> interactionPostId(const std::string& text) {
  // Any number of 18 digits fits in int64_t, whose largest value has 19, so the conversion below
  // cannot overflow. Signs, spaces and letters are refused as well.
  if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::atoll(text.c_str());
}

// One feed_posts row, unpacked. The order of the lists matters: likes hold user ids newest first,
// since toggleLike inserts at the front, and comments are oldest first, since addComment appends.
struct InteractionPost {
  int64_t id = 0;
  std::string author;
  Json body = Json::object();
  Json likes = Json::array();
  Json comments = Json::array();
};

// Loads a post through the caller's own store access, so that a handler can read and rewrite it in
// the same write. The id is the primary key, hence one row at most; no row gives nullopt.
std::optional<InteractionPost> interactionLoad(ServingStore::Work& work, int64_t id) {
  for (const auto& row : work.rows("SELECT userid, body, likes, comments FROM feed_posts WHERE id = ?", {id})) {
    InteractionPost post;
    post.id = id;
    post.author = row[0].is_string() ? row[0].get<std::string>() : "";
    auto body = row[1].is_string() ? Json::parse(row[1].get<std::string>(), nullptr, false) : Json();
    // A body that does not parse to an object leaves the empty object in place, so later field
    // look-ups still have an object to look in.
    if (body.is_object()) post.body = body;
    post.likes = interactionParse(row[2]);
    post.comments = interactionParse(row[3]);
    return post;
  }
  return std::nullopt;
}

// Leaves the post's author a notice of what happened at `created` (now when 0) and raises his
// about-me counter; one's own post gives none.
void interactionNotify(ServingStore::Work& work, const std::string& owner, const std::string& from, int64_t postId,
                       const std::string& type, const std::string& comment, const std::string& fromImg,
                       int64_t created = 0) {
  // An empty owner is skipped too, so a post without a readable author produces no notice and no
  // counter row.
  if (owner.empty() || owner == from) return;
  work.run("INSERT INTO feed_notices (owner, fromUser, postId, type, comment, created) VALUES (?, ?, ?, ?, ?, ?)",
           {owner, from, postId, type, comment, created > 0 ? created : interactionNowMs()});
  // The first notice creates the counter row with 1; each further one adds 1 and replaces the
  // picture, so the row shows the head of whoever acted last.
  work.run("INSERT INTO feed_about_me (userid, count, img) VALUES (?, 1, ?) "
           "ON CONFLICT(userid) DO UPDATE SET count = count + 1, img = excluded.img",
           {owner, fromImg});
}

// A user's head picture key as his account holds it, read inside the write that needs it.
std::string interactionHeadOf(ServingStore::Work& work, const std::string& userId) {
  const std::string user = work.text("SELECT user FROM accounts WHERE user_id = ?", {userId});
  // A user without an account yields empty text, which fails to parse, and the result is then the
  // empty string.
  const auto parsed = Json::parse(user, nullptr, false);
  return parsed.is_object() ? FieldReader::anyField(parsed, "img") : "";
}

// Takes back the notices of what was undone (a like withdrawn, a comment deleted): they leave
// their owners' lists, and one the owner has not been told of yet leaves his unread count too.
// The head the unread count is handed with is then that of the newest untold notice that still
// stands, not the head of whoever took his back.
void interactionWithdraw(ServingStore::Work& work, const std::string& where, const std::vector<Json>& values) {
  // The condition is pasted into the SQL text, so it must be a fixed string from the code;
  // whatever comes from a request belongs in the values, which fill its question marks in order.
  for (const auto& row : work.rows("SELECT id, owner FROM feed_notices WHERE " + where, values)) {
    if (!row[0].is_number() || !row[1].is_string()) continue;
    const int64_t id = row[0].get<int64_t>();
    const std::string owner = row[1].get<std::string>();
    const std::string told = work.text("SELECT last_notice FROM feed_about_me_told WHERE userid = ?", {owner});
    // The id of the newest notice already handed over with the unread count. Without a row it is
    // 0, and every notice of this owner counts as untold.
    const int64_t toldUpTo = told.empty() ? 0 : std::atoll(told.c_str());
    // The notice has to go before the newest untold one is looked up below, or it could be found
    // there itself.
    work.run("DELETE FROM feed_notices WHERE id = ?", {id});
    // A notice already told is no longer part of the unread count. With 40 as the last told,
    // withdrawing 38 only deletes it, while withdrawing 43 also lowers the count, say from 3 to 2.
    if (id <= toldUpTo) continue;
    // The condition keeps the count from falling below zero. A row that reaches zero is then
    // removed, so the next notice starts again at 1 with its own picture.
    work.run("UPDATE feed_about_me SET count = count - 1 WHERE userid = ? AND count > 0", {owner});
    work.run("DELETE FROM feed_about_me WHERE userid = ? AND count <= 0", {owner});
    const std::string newest = work.text(
        "SELECT fromUser FROM feed_notices WHERE owner = ? AND id > ? ORDER BY id DESC LIMIT 1", {owner, toldUpTo});
    // Where the counter row was just removed, this update matches nothing.
    if (!newest.empty())
      work.run("UPDATE feed_about_me SET img = ? WHERE userid = ?", {interactionHeadOf(work, newest), owner});
  }
}

}  // namespace

FeedInteractionRequests::FeedInteractionRequests(AccountBook& accounts, ServingStore& store)
    : accounts_(accounts), store_(store) {
  // The tables are made here so that they exist before a request can reach the handlers.
  makeTables(store_);
}

// Can run on a store that already has the tables, as each is created only if absent. AUTOINCREMENT
// matters for feed_notices: SQLite then does not hand out a deleted row's id again, so comparing a
// notice's id with last_notice keeps telling old from new.
void FeedInteractionRequests::makeTables(ServingStore& store) {
  store.makeTables(
      "CREATE TABLE IF NOT EXISTS feed_posts (id INTEGER PRIMARY KEY AUTOINCREMENT, userid TEXT NOT NULL, "
      "created INTEGER NOT NULL, body TEXT NOT NULL, likes TEXT NOT NULL, comments TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS feed_about_me (userid TEXT PRIMARY KEY, count INTEGER NOT NULL, img TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS feed_notices (id INTEGER PRIMARY KEY AUTOINCREMENT, owner TEXT NOT NULL, "
      "fromUser TEXT NOT NULL, postId INTEGER NOT NULL, type TEXT NOT NULL, comment TEXT NOT NULL, "
      "created INTEGER NOT NULL);"
      // The newest notice each user's unread count was handed over with.
      "CREATE TABLE IF NOT EXISTS feed_about_me_told (userid TEXT PRIMARY KEY, last_notice INTEGER NOT NULL);"
      // When each like was given; the post's likers stay in the post's own list, in their order.
      "CREATE TABLE IF NOT EXISTS feed_like_times (postId INTEGER NOT NULL, userid TEXT NOT NULL, "
      "created INTEGER NOT NULL, PRIMARY KEY (postId, userid));");
}

// The handlers capture this object, so it must outlive the table's use of them. The two list
// requests for comments and likers ignore who asks and give everyone the same page.
void FeedInteractionRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  table.add("186", Access::Session,
            [this](const AppRequest& request, const std::string& me) { return addComment(request, me); });
  table.add("195", Access::Session,
            [this](const AppRequest& request, const std::string& me) { return deleteComment(request, me); });
  table.add("185", Access::Session,
            [this](const AppRequest& request, const std::string& me) { return toggleLike(request, me); });
  table.add("193", Access::Session,
            [this](const AppRequest& request, const std::string& me) { return deletePost(request, me); });
  table.add("328", Access::Session,
            [this](const AppRequest& request, const std::string&) { return commentsPage(request); });
  table.add("329", Access::Session,
            [this](const AppRequest& request, const std::string&) { return likersPage(request); });
  table.add("343", Access::Session,
            [this](const AppRequest& request, const std::string& me) { return aboutMePage(request, me); });
  table.add("344", Access::Session,
            [this](const AppRequest& request, const std::string& me) { return deleteAboutMe(request, me); });
}

// Describes a user for the replies. The fields are all present even when no account is found, with
// blanks for name, picture and gender, so a comment or like of an unknown user can still be
// listed.
Json FeedInteractionRequests::userOf(const std::string& userId) {
  Json user{{"userid", userId}, {"nickname", ""}, {"img", ""}, {"alias", ""}, {"gender", ""}, {"superstar", "0"}};
  if (auto account = accounts_.findByUserId(userId)) {
    user["nickname"] = FieldReader::anyField(account->user, "nickname");
    user["img"] = FieldReader::anyField(account->user, "img");
    user["gender"] = FieldReader::anyField(account->user, "gender");
  }
  return user;
}

// Gives the posts of the seed the notices that their likes and comments would have caused. The
// mark is taken first, and a call that finds it taken does nothing, so the notices are not added
// twice.
void FeedInteractionRequests::seedNoticesOnce(const Json& seed, const char* mark) {
  if (!store_.takeMark(mark)) return;
  const Json posts = seed.is_object() && seed.contains("posts") && seed["posts"].is_array() ? seed["posts"] : Json::array();
  std::map<std::string, std::string> images;
  // Keeps each user's picture after the first look-up, because the same people turn up in many
  // likes and comments.
  const auto imageOf = [&](const std::string& userId) {
    auto found = images.find(userId);
    if (found == images.end()) found = images.emplace(userId, FieldReader::anyField(userOf(userId), "img")).first;
    return found->second;
  };
  // Looks up the pictures of everyone the seeded post names before its write begins. Inside the
  // write imageOf then answers from the map for them.
  for (const auto& seeded : posts) {
    const std::string author = FieldReader::anyField(seeded, "userid");
    const std::string msg = FieldReader::anyField(seeded, "msg");
    (void)imageOf(author);
    if (seeded.contains("likes") && seeded["likes"].is_array())
      for (const auto& liker : seeded["likes"]) (void)imageOf(liker.is_string() ? liker.get<std::string>() : "");
    if (seeded.contains("comments") && seeded["comments"].is_array())
      for (const auto& comment : seeded["comments"]) (void)imageOf(FieldReader::anyField(comment, "from"));
    store_.write([&](ServingStore::Work& work) {
      // The seed carries no row ids, so the stored post is found by its author and its text; the
      // loop stops at the first match in id order.
      for (const auto& row : work.rows("SELECT id FROM feed_posts WHERE userid = ? ORDER BY id", {author})) {
        if (!row[0].is_number()) continue;
        auto post = interactionLoad(work, row[0].get<int64_t>());
        if (!post || FieldReader::anyField(post->body, "msg") != msg) continue;
        // As "185" and "186" leave them: the author hears of each like and comment of another,
        // and an answered user of the answer. A notice is as old as what it tells of: a comment
        // keeps its own time; a like, which keeps none, the time of the post's first minute.
        const std::string posted = work.text("SELECT created FROM feed_posts WHERE id = ?", {post->id});
        // One minute after the post, in milliseconds: 1000000 becomes 1060000. Without a stored
        // time this is 0, which makes interactionNotify use the present time.
        const int64_t likedAt = posted.empty() ? 0 : std::atoll(posted.c_str()) + 60000;
        for (const auto& liker : post->likes) {
          const std::string from = liker.is_string() ? liker.get<std::string>() : "";
          interactionNotify(work, post->author, from, post->id, kLikeNotice, "", imageOf(from), likedAt);
        }
        for (const auto& comment : post->comments) {
          const std::string to = FieldReader::anyField(comment, "to");
          const std::string from = FieldReader::anyField(comment, "from");
          const std::string text = FieldReader::anyField(comment, "text");
          // A comment without a time gives 0 here, and its notice is dated now.
          const int64_t at = std::atoll(FieldReader::anyField(comment, "created").c_str());
          interactionNotify(work, post->author, from, post->id, kCommentNotice, text, imageOf(from), at);
          if (!to.empty() && to != post->author)
            interactionNotify(work, to, from, post->id, kCommentNotice, text, imageOf(from), at);
        }
        return true;
      }
      return true;
    });
  }
}

// Adds a comment at the end of the post's list and leaves the notices for it. Malformed ids and
// empty text are turned away before the store is touched.
Json FeedInteractionRequests::addComment(const AppRequest& request, const std::string& me) {
  const auto postId = interactionPostId(request.param("messageId"));
  const std::string text = request.param("comment");
  if (!postId) return RequestTable::refused("动态不存在");
  if (text.empty()) return RequestTable::refused("评论不能为空");
  const std::string to = request.param("destUserid");
  // The writer's picture goes into the counter row of each person notified.
  const std::string myImg = FieldReader::anyField(userOf(me), "img");
  Json answer;
  bool found = false;
  bool refused = false;
  store_.write([&](ServingStore::Work& work) {
    auto post = interactionLoad(work, *postId);
    if (!post) return false;
    // Set before the black-list check, so a blocked writer has both flags set; the reply must
    // therefore test refused first.
    found = true;
    // Whom the post's author black-listed comments on none of his posts (the black list's own
    // promise to him).
    if (work.value("SELECT 1 FROM profile_blocks WHERE asker = ?1 AND target = ?2", {post->author, me})) {
      refused = true;
      return false;
    }
    const int64_t created = interactionNowMs();
    // One counter serves the comments of all posts: deleteComment finds a comment by its id alone,
    // and commentsPage compares ids as numbers to find its place.
    const std::string id = std::to_string(work.nextCount("feed comment", 1));
    post->comments.push_back(Json{{"id", id},
                                  {"from", me},
                                  {"to", to},
                                  {"text", text},
                                  {"created", std::to_string(created)}});
    // The whole list is written back. Loading and storing it must stay in the same write, or a
    // comment added in between would be lost.
    work.run("UPDATE feed_posts SET comments = ? WHERE id = ?", {post->comments.dump(), *postId});
    // The notices are as old as the comment, which finds them again when it is deleted.
    interactionNotify(work, post->author, me, *postId, kCommentNotice, text, myImg, created);
    // The user answered hears of it too, unless the post's author already did.
    if (!to.empty() && to != post->author) interactionNotify(work, to, me, *postId, kCommentNotice, text, myImg, created);
    // The page that sent it names the writer and the answered user from "userid" and "destUserid".
    answer = Json{{"id", id},         {"comment", text},      {"createDate", std::to_string(created)},
                  {"userid", me},     {"destUserid", to},     {"commentUser", userOf(me)}};
    return true;
  });
  if (refused) return RequestTable::refused("对方已将你拉黑，无法评论");
  return found ? RequestTable::ok(answer) : RequestTable::refused("动态不存在");
}

// The request names only the comment, not its post, so the posts are searched one by one until the
// id turns up.
Json FeedInteractionRequests::deleteComment(const AppRequest& request, const std::string& me) {
  const std::string commentId = request.param("commentId");
  if (commentId.empty()) return RequestTable::refused("评论不存在");
  // Starts as Missing, so a search that runs through all posts without a match needs no further
  // handling.
  enum class Outcome { Missing, NotYours, Deleted } outcome = Outcome::Missing;
  store_.write([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT id, userid, comments FROM feed_posts")) {
      Json comments = interactionParse(row[2]);
      const std::string author = row[1].is_string() ? row[1].get<std::string>() : "";
      for (auto it = comments.begin(); it != comments.end(); ++it) {
        if (FieldReader::anyField(*it, "id") != commentId) continue;
        // A comment goes by its writer or by the post's author.
        if (FieldReader::anyField(*it, "from") != me && author != me) {
          outcome = Outcome::NotYours;
          return false;
        }
        // A copy is needed because the entry is erased before the notices are looked up by its
        // writer, text and time. The erase also invalidates the iterator, which is why the loop is
        // left right after.
        const Json gone = *it;
        comments.erase(it);
        work.run("UPDATE feed_posts SET comments = ? WHERE id = ?", {comments.dump(), row[0]});
        // The condition names no owner, so it catches both the notice to the post's author and the
        // one to the answered user.
        interactionWithdraw(work, "postId = ? AND fromUser = ? AND type = ? AND comment = ? AND created = ?",
                            {row[0], FieldReader::anyField(gone, "from"), kCommentNotice,
                             FieldReader::anyField(gone, "text"),
                             std::atoll(FieldReader::anyField(gone, "created").c_str())});
        outcome = Outcome::Deleted;
        return true;
      }
    }
    return false;
  });
  if (outcome == Outcome::Deleted) return RequestTable::ok("");
  return RequestTable::refused(outcome == Outcome::NotYours ? "不能删除别人的评论" : "评论不存在");
}

// One request both likes and unlikes; which one it is depends on whether the user is in the stored
// list, not on anything the client says.
Json FeedInteractionRequests::toggleLike(const AppRequest& request, const std::string& me) {
  const auto postId = interactionPostId(request.param("messageId"));
  if (!postId) return RequestTable::refused("动态不存在");
  const std::string myImg = FieldReader::anyField(userOf(me), "img");
  // Stays empty when the post does not exist, which tells that case apart from a like taken back.
  std::optional<bool> liked;
  store_.write([&](ServingStore::Work& work) {
    auto post = interactionLoad(work, *postId);
    if (!post) return false;
    Json likes = Json::array();
    bool had = false;
    // Copies the list without the user. With likes b, me, a the result is b, a and the like is
    // withdrawn; with b, a the user is put in front, giving me, b, a.
    for (const auto& liker : post->likes) {
      if (liker.is_string() && liker.get<std::string>() == me) had = true;
      else likes.push_back(liker);
    }
    // New likes go to the front because likersPage derives both its order and its like ids from
    // the position.
    if (!had) likes.insert(likes.begin(), me);
    work.run("UPDATE feed_posts SET likes = ? WHERE id = ?", {likes.dump(), *postId});
    if (had) {
      work.run("DELETE FROM feed_like_times WHERE postId = ? AND userid = ?", {*postId, me});
      // Matches on post, user and type but not on time, since the like's notice takes its own
      // reading of the clock.
      interactionWithdraw(work, "postId = ? AND fromUser = ? AND type = ?", {*postId, me, kLikeNotice});
    } else {
      // The key is the pair of post and user, so a row still there for this pair is overwritten
      // rather than making the insert fail.
      work.run("INSERT OR REPLACE INTO feed_like_times (postId, userid, created) VALUES (?, ?, ?)",
               {*postId, me, interactionNowMs()});
      interactionNotify(work, post->author, me, *postId, kLikeNotice, "", myImg);
    }
    // The state after the change: "1" in the reply means that the post is now liked.
    liked = !had;
    return true;
  });
  if (!liked) return RequestTable::refused("动态不存在");
  return RequestTable::ok(Json{{"isZan", *liked ? "1" : "0"}});
}

// The author check is part of the delete statement, so another user's post and a post that does
// not exist get the same answer.
Json FeedInteractionRequests::deletePost(const AppRequest& request, const std::string& me) {
  const auto postId = interactionPostId(request.param("messageId"));
  if (!postId) return RequestTable::refused("动态不存在");
  int64_t removed = 0;
  // The session says who asks: the author, or the moderator, who deletes anybody's post.
  const bool moderator = me == ProfileRequests::kModeratorId;
  store_.write([&](ServingStore::Work& work) {
    removed = moderator ? work.run("DELETE FROM feed_posts WHERE id = ?", {*postId})
                        : work.run("DELETE FROM feed_posts WHERE id = ? AND userid = ?", {*postId, me});
    // The clean-up depends on a row having really been deleted. Otherwise a request for somebody
    // else's post would wipe its notices and like times while the post remained.
    if (removed > 0) {
      // Only the post is given, so the notices of its likes and comments go together, and unread
      // counts fall for each one not yet told.
      interactionWithdraw(work, "postId = ?", {*postId});
      work.run("DELETE FROM feed_like_times WHERE postId = ?", {*postId});
    }
    return removed > 0;
  });
  return removed > 0 ? RequestTable::ok("") : RequestTable::refused("动态不存在");
}

// Newest first; "commentId" is the last comment shown.
Json FeedInteractionRequests::commentsPage(const AppRequest& request) {
  const auto postId = interactionPostId(request.param("messageId"));
  if (!postId) return RequestTable::refused("动态不存在");
  const std::string cursor = request.param("commentId");
  // Without a cursor the limit is the largest number, so the first page starts at the newest
  // comment.
  const int64_t before = cursor.empty() ? INT64_MAX : std::atoll(cursor.c_str());
  const int64_t size = interactionPageSize(request.param("maxSize"));
  std::optional<InteractionPost> post;
  store_.read([&](ServingStore::Work& work) { post = interactionLoad(work, *postId); });
  if (!post) return RequestTable::refused("动态不存在");
  Json page = Json::array();
  // Walks from the end, where the newest comments are. Entries passed over do not count towards
  // the size: with ids 5, 7, 9, cursor 9 and size 1, the page holds 7.
  for (auto it = post->comments.rbegin(); it != post->comments.rend() && static_cast<int64_t>(page.size()) < size;
       ++it) {
    if (std::atoll(FieldReader::anyField(*it, "id").c_str()) >= before) continue;
    Json entry{{"id", FieldReader::anyField(*it, "id")},
               {"comment", FieldReader::anyField(*it, "text")},
               {"commentUser", userOf(FieldReader::anyField(*it, "from"))},
               {"createDate", FieldReader::anyField(*it, "created")}};
    // The field is left out altogether when the comment answers nobody.
    if (const std::string to = FieldReader::anyField(*it, "to"); !to.empty()) entry["destUser"] = userOf(to);
    page.push_back(entry);
  }
  return RequestTable::ok(page);
}

// The likers newest first; a like's id is its place counted from the oldest, "zanId" the last shown.
std::string FeedInteractionRequests::latestPostText(const std::string& userId) {
  // Text of the user's post with the highest id, or empty when he has none or its body cannot be
  // read. It opens a read of its own; likersPage calls it after its own read has ended.
  std::string text;
  store_.read([&](ServingStore::Work& work) {
    const std::string body = work.text("SELECT body FROM feed_posts WHERE userid = ? ORDER BY id DESC LIMIT 1", {userId});
    const Json parsed = body.empty() ? Json::object() : Json::parse(body, nullptr, false);
    text = parsed.is_object() ? FieldReader::anyField(parsed, "msg") : "";
  });
  return text;
}

// Lists the games of the user's characters once each, in the order they first appear: characters
// in games 7, 3 and 7 give "7,3". No account or no characters gives an empty string.
std::string FeedInteractionRequests::gameIdsOf(const std::string& userId) {
  std::vector<std::string> games;
  if (auto account = accounts_.findByUserId(userId)) {
    for (const auto& character : account->characters) {
      const std::string game = FieldReader::anyField(character, "gameid");
      if (!game.empty() && std::find(games.begin(), games.end(), game) == games.end()) games.push_back(game);
    }
  }
  std::string joined;
  for (const auto& game : games) joined += (joined.empty() ? "" : ",") + game;
  return joined;
}

// Lists who liked a post. The post, its time and the like times are fetched in one read, so they
// belong together; names, latest posts and games are looked up afterwards for the likers on the
// page.
Json FeedInteractionRequests::likersPage(const AppRequest& request) {
  const auto postId = interactionPostId(request.param("messageId"));
  if (!postId) return RequestTable::refused("动态不存在");
  const std::string cursor = request.param("zanId");
  const int64_t before = cursor.empty() ? INT64_MAX : std::atoll(cursor.c_str());
  const int64_t size = interactionPageSize(request.param("maxSize"));
  std::optional<InteractionPost> post;
  // A like given before its time was kept (the demo world's, an older folder's) counts from the
  // post's first minute, as its notice does.
  std::map<std::string, std::string> likedAt;
  std::string posted;
  store_.read([&](ServingStore::Work& work) {
    post = interactionLoad(work, *postId);
    if (!post) return;
    const std::string created = work.text("SELECT created FROM feed_posts WHERE id = ?", {*postId});
    // The same minute that seedNoticesOnce adds, so that the list and the notice show one time;
    // the two must be changed together.
    if (!created.empty()) posted = std::to_string(std::atoll(created.c_str()) + 60000);
    for (const auto& row : work.rows("SELECT userid, created FROM feed_like_times WHERE postId = ?", {*postId}))
      if (row[0].is_string() && row[1].is_number()) likedAt[row[0].get<std::string>()] = std::to_string(row[1].get<int64_t>());
  });
  if (!post) return RequestTable::refused("动态不存在");
  Json page = Json::array();
  const int64_t count = static_cast<int64_t>(post->likes.size());
  for (int64_t i = 0; i < count && static_cast<int64_t>(page.size()) < size; ++i) {
    // Likes have no stored id. With 5 likes the front one gets 5 and the last one 1, so a new like
    // at the front leaves the ids of the older ones as they were. A cursor of 4 continues with 3.
    const int64_t likeId = count - i;
    if (likeId >= before || !post->likes[i].is_string()) continue;
    const std::string likerId = post->likes[i].get<std::string>();
    Json user = userOf(likerId);
    // Both names carry the like's id; the liker himself is in "userid".
    user["zanId"] = std::to_string(likeId);
    user["id"] = std::to_string(likeId);
    // Under his name the liker's newest post, and the icons of the games he plays.
    user["msg"] = latestPostText(likerId);
    user["gameids"] = gameIdsOf(likerId);
    const auto given = likedAt.find(likerId);
    user["createDate"] = given != likedAt.end() ? given->second : posted;
    page.push_back(user);
  }
  return RequestTable::ok(page);
}

// Lists the notices addressed to the asker. Here the query itself applies cursor, order and size,
// unlike the pages cut from a post's own lists.
Json FeedInteractionRequests::aboutMePage(const AppRequest& request, const std::string& me) {
  const std::string cursor = request.param("aboutMeId");
  const int64_t before = cursor.empty() ? INT64_MAX : std::atoll(cursor.c_str());
  const int64_t size = interactionPageSize(request.param("maxSize"));
  std::vector<ServingStore::Row> rows;
  store_.read([&](ServingStore::Work& work) {
    // The left join keeps a notice in the list even when no post matches it; its text and picture
    // are then blank.
    rows = work.rows(
        "SELECT n.id, n.fromUser, n.postId, n.type, n.comment, n.created, p.body FROM feed_notices n "
        "LEFT JOIN feed_posts p ON p.id = n.postId WHERE n.owner = ? AND n.id < ? ORDER BY n.id DESC LIMIT ?",
        {me, before, size});
  });
  Json page = Json::array();
  for (const auto& row : rows) {
    // The body is null when the join found no post and may fail to parse; both end as an empty
    // object, so the look-ups below give empty strings.
    auto body = row[6].is_string() ? Json::parse(row[6].get<std::string>(), nullptr, false) : Json::object();
    if (!body.is_object()) body = Json::object();
    const std::string postId = row[2].is_number() ? std::to_string(row[2].get<int64_t>()) : "";
    page.push_back(Json{{"aboutMeId", row[0].is_number() ? std::to_string(row[0].get<int64_t>()) : ""},
                        {"user", userOf(row[1].is_string() ? row[1].get<std::string>() : "")},
                        {"dynamicMsg", Json{{"id", postId},
                                            {"msg", FieldReader::anyField(body, "msg")},
                                            {"img", FieldReader::anyField(body, "img")}}},
                        {"type", row[3].is_string() ? row[3] : Json("")},
                        {"commentMsg", row[4].is_string() ? row[4] : Json("")},
                        {"createDate", row[5].is_number() ? std::to_string(row[5].get<int64_t>()) : ""}});
  }
  return RequestTable::ok(page);
}

Json FeedInteractionRequests::deleteAboutMe(const AppRequest& request, const std::string& me) {
  // Notice ids obey the same digit rule as post ids, so the same check is used.
  const auto noticeId = interactionPostId(request.param("aboutMeId"));
  if (!noticeId) return RequestTable::refused("消息不存在");
  int64_t removed = 0;
  store_.write([&](ServingStore::Work& work) {
    // The owner is part of the condition, so a user can delete only his own notices, and somebody
    // else's id is answered like an unknown one.
    removed = work.run("DELETE FROM feed_notices WHERE id = ? AND owner = ?", {*noticeId, me});
    return removed > 0;
  });
  return removed > 0 ? RequestTable::ok("") : RequestTable::refused("消息不存在");
}

}  // namespace serving

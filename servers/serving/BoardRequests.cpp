/*
 * Keeps two boards in the store, the players' photos of each game and the gag wall, and answers
 * their lists, likes, comments and deletions. addTo registers the boards' own request codes.
 * answerPhotoPosts wraps handlers the table already holds, so that a photo also answers as a feed
 * post under the message id "mgirl" plus its number; it must therefore run after those handlers
 * were added. The methods mostly collect rows in one store read, then build the JSON with names
 * and pictures from the account book. seedOnce fills the boards with demo content and brings older
 * folders up to date.
 */
#include "serving/BoardRequests.h"

#include <chrono>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "base/Clock.h"
#include "base/Folders.h"
#include "base/PercentEscape.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/ArticlePage.h"
#include "serving/ChannelRequests.h"
#include "serving/CloudPictures.h"
#include "serving/CloudStorage.h"
#include "serving/FieldReader.h"
#include "serving/ProfileRequests.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

// Each part of the demo content has a mark of its own, so a folder that was seeded with one part
// still gets the others later. The texts are the keys handed to takeMark: a changed text would
// count as a mark not yet taken.
constexpr const char* kBoardDemoMark = "demo board photos";
constexpr const char* kGagWallDemoMark = "demo gag wall posts";
constexpr const char* kBoardChannelsDemoMark = "demo board channel of game 1";
// The cap on a page of photos, gag posts and gag comments, whatever "maxSize" asks for. The
// feed-style pages of a photo's comments and likers have their own limits below.
constexpr int64_t kBoardPageLimit = 50;
constexpr int64_t kBoardMinimumLevel = 3;
// boardPostId recognises a photo by this prefix. photoItem and the links of the HTML page write
// the same text out themselves, so all of them have to change together or the ids the client sends
// back no longer lead to a photo.
constexpr const char* kPhotoPostPrefix = "mgirl";
constexpr int64_t kPhotoPostDefaultPage = 20;
constexpr int64_t kPhotoPostLargestPage = 100;

// A missing, unreadable, zero or negative size means the default: "" and "-5" give 20, "7" stays 7
// and "500" is cut to 100. The gag wall's pages differ, since there a size of 0 stays 0 and gives
// an empty page.
int64_t photoPostPageSize(const std::string& text) {
  const int64_t size = FieldReader::number(text, 0);
  return size <= 0 ? kPhotoPostDefaultPage : std::min(size, kPhotoPostLargestPage);
}

int64_t boardNowMs() {
  return static_cast<int64_t>(base::nowMs());
}

// The query value of the key in a path ("" when missing), percent-decoded.
std::string boardQuery(const std::string& path, const std::string& key) {
  const size_t question = path.find('?');
  if (question == std::string::npos) return {};
  size_t at = question + 1;
  // For "/p?a=1&b=2" the pairs start at 3 and 7; after the last one end is the path's size, 10,
  // and at becomes 11, which ends the loop. An at equal to the size is still valid for substr and
  // gives an empty pair, as after a trailing "&".
  while (at <= path.size()) {
    const size_t end = std::min(path.find('&', at), path.size());
    const std::string pair = path.substr(at, end - at);
    const size_t equals = pair.find('=');
    // The first pair with the key wins, and a pair without "=" is passed over. The key is compared
    // as it was sent, undecoded; a value that cannot be decoded counts as empty.
    if (equals != std::string::npos && pair.substr(0, equals) == key)
      return base::percentUnescape(pair.substr(equals + 1)).value_or("");
    at = end + 1;
  }
  return {};
}

std::string boardHtml(const std::string& text) { return ArticlePage::escaped(text); }

// Only the title is escaped here. The body goes in as markup, so whoever builds it has to pass
// every stored or requested text through boardHtml beforehand.
HttpAnswer boardPage(const std::string& title, const std::string& body) {
  return HttpAnswer{200, "text/html;charset=UTF-8",
                    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                    "content=\"width=device-width\"><title>" + boardHtml(title) +
                        "</title><style>body{margin:0;font-family:sans-serif;background:#f7f3f5}"
                        "h1{font-size:18px;text-align:center;color:#d94a7b}a{text-decoration:none;color:#333}"
                        ".p{display:inline-block;width:46%;margin:2%;background:#fff;border-radius:6px;"
                        "overflow:hidden;vertical-align:top}.p img{width:100%}.p div{padding:4px;font-size:12px}"
                        ".card{display:block;margin:12px;padding:12px;text-align:center;background:#d94a7b;color:#fff;"
                        "border-radius:6px}</style></head><body>" + body + "</body></html>"};
}

// A board channel of the game: the photo wall of the game's women players.
// The icons of the gag wall and of the boards in the channel lists, drawn here in their colours.
constexpr const char* kGagWallIcon = "demo/channel-icon-gag-wall.png";
constexpr const char* kBoardIcon = "demo/channel-icon-board.png";

// Who keeps the gag wall and the boards, as every channel has its owner: 频道详情 names them.
constexpr const char* kGagWallOwner = "10005";
constexpr const char* kBoardOwner = "10004";

ChannelRequests::NewChannel boardChannel(const std::string& id, const std::string& gameId) {
  ChannelRequests::NewChannel board;
  board.id = id;
  board.gameId = gameId;
  // membersOf reads type 5 as a photo board: its members are the users with a photo for the
  // channel's gameId. The gag wall has type 6, and another number here would leave the board
  // without members.
  board.type = 5;
  board.name = "魔女榜";
  board.intro = "女玩家的照片墙";
  board.color = "d94a7b";
  board.icon = kBoardIcon;
  board.memberNickName = "魔女";
  board.comparison = "位";
  board.owner = kBoardOwner;
  board.tags = {"照片", "女玩家"};
  return board;
}

}  // namespace

// Answers two pages and gives nullopt for every other request, so the caller can tell that the
// address is not one of these. The path is compared without its query, while boardQuery reads the
// query from the full address.
std::optional<HttpAnswer> BoardRequests::page(const HttpRequestRecord& record) {
  if (record.method != "GET") return std::nullopt;
  const std::string path = record.path.substr(0, record.path.find('?'));
  if (path == "/magicgirls/allpics.html") {
    const std::string gameId = boardQuery(record.path, "gameid");
    std::vector<ServingStore::Row> rows;
    store_.read([&](ServingStore::Work& work) {
      // The LEFT JOIN keeps photos nobody liked, and COUNT(l.user_id) skips the null of such a
      // row, giving 0 where COUNT(*) would give 1. Equal counts go newest first: photos 4, 7 and 9
      // with 2, 2 and 5 likes come as 9, 7, 4. photo_id is text and p.id an integer; SQLite
      // converts the text for the comparison.
      rows = work.rows("SELECT p.id, p.msg, p.img, COUNT(l.user_id) AS likes FROM board_photos p "
                       "LEFT JOIN board_photo_likes l ON l.photo_id = p.id WHERE p.game_id = ? "
                       "GROUP BY p.id ORDER BY likes DESC, p.id DESC LIMIT 6",
                       {gameId});
    });
    std::string body = "<h1>今日魔女</h1>";
    if (boardQuery(record.path, "gender") == "1" && boardQuery(record.path, "isFirst") == "1")
      body += "<a class=\"card\" href=\"objc://onMagicGirlPaiziClick\">翻牌看看今天谁最美</a>";
    if (boardQuery(record.path, "click") == "clicked") body += "<div class=\"card\">今天你被翻到了！</div>";
    for (const auto& row : rows) {
      const std::string id = FieldReader::text(row[0]);
      // The id, the picture's address and the message are escaped, since they end up inside
      // attributes and text. The number of likes is the query's own count and goes in as it is.
      body += "<a class=\"p\" href=\"objc://onMagicGirlClick/mgirl" + boardHtml(id) + "\"><img src=\"" +
              boardHtml(pictureBase_ + FieldReader::text(row[2])) + "?imageView2/1/w/300/h/300\"><div>" +
              boardHtml(FieldReader::text(row[1])) + " ♥" + FieldReader::text(row[3]) + "</div></a>";
    }
    if (rows.empty()) body += "<p style=\"text-align:center\">今天还没有魔女哦</p>";
    body += "<a class=\"card\" href=\"objc://onBackClick\">返回</a>";
    return boardPage("今日魔女", body);
  }
  // Any address that starts with this prefix gets the page. Name, realm and match number are taken
  // from the query alone and escaped; the closing sentence is fixed text, and nothing is looked up
  // in the store.
  if (path.rfind("/rolesdetailx/xdefault_", 0) == 0) {
    const std::string name = boardQuery(record.path, "characterName");
    const std::string realm = boardQuery(record.path, "realm");
    const std::string gid = boardQuery(record.path, "gid");
    return boardPage("战绩证据", "<h1>战绩证据</h1><p style=\"margin:12px\">角色：" + boardHtml(name) + "<br>服务器：" +
                                     boardHtml(realm) + "<br>对局编号：" + boardHtml(gid) +
                                     "<br>这一局的伤害与参团率都低于队伍平均。</p>");
  }
  return std::nullopt;
}

BoardRequests::BoardRequests(ServingStore& store, AccountBook& accounts, CloudStorage& cloud)
    : store_(store), accounts_(accounts), cloud_(cloud) {
  // IF NOT EXISTS leaves a table that is already there as it was, which is why new columns of
  // gag_posts need the step below. AUTOINCREMENT keeps SQLite from giving a deleted photo's or
  // post's number out again, so an old "mgirl7" never points at a newer photo.
  // board_photo_comments has no AUTOINCREMENT because its ids are supplied by commentPhotoPost. No
  // table has foreign keys, so deleting a photo or post must clear its likes, like times and
  // comments by hand.
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS board_photos ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, game_id TEXT NOT NULL, user_id TEXT NOT NULL,"
      " msg TEXT NOT NULL, img TEXT NOT NULL, width INTEGER NOT NULL, height INTEGER NOT NULL,"
      " created INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS board_photo_likes ("
      " photo_id TEXT NOT NULL, user_id TEXT NOT NULL, PRIMARY KEY (photo_id, user_id));"
      "CREATE TABLE IF NOT EXISTS gag_posts ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, poster TEXT NOT NULL, anonymous INTEGER NOT NULL,"
      " target TEXT NOT NULL, msg TEXT NOT NULL, game_id TEXT NOT NULL, gid TEXT NOT NULL,"
      " created INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS gag_likes ("
      " post_id INTEGER NOT NULL, user_id TEXT NOT NULL, liked INTEGER NOT NULL, PRIMARY KEY (post_id, user_id));"
      "CREATE TABLE IF NOT EXISTS gag_comments ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, post_id INTEGER NOT NULL, user_id TEXT NOT NULL,"
      " dest_comment TEXT NOT NULL, content TEXT NOT NULL, created INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS board_photo_comments ("
      " id INTEGER PRIMARY KEY, photo_id INTEGER NOT NULL, user_id TEXT NOT NULL, dest_user TEXT NOT NULL,"
      " content TEXT NOT NULL, created INTEGER NOT NULL);"
      // When each like of a photo and of a gag-wall post was given (the likes themselves stay in
      // their own tables, in their order).
      "CREATE TABLE IF NOT EXISTS board_photo_like_times ("
      " photo_id TEXT NOT NULL, user_id TEXT NOT NULL, created INTEGER NOT NULL, PRIMARY KEY (photo_id, user_id));"
      "CREATE TABLE IF NOT EXISTS gag_like_times ("
      " post_id INTEGER NOT NULL, user_id TEXT NOT NULL, created INTEGER NOT NULL, PRIMARY KEY (post_id, user_id));");
  // Posts about a teammate profile carry its id and their pictures; folders made before have
  // the columns added, their posts keeping no profile and no pictures.
  store_.write([](ServingStore::Work& work) {
    // The second column of table_info is the column's name. Looking first makes the step
    // repeatable: on the next start both names are found and nothing runs. SQLite adds a NOT NULL
    // column to an existing table only with a default that is not null, hence the 0 and the empty
    // text.
    std::set<std::string> columns;
    for (const auto& row : work.rows("PRAGMA table_info(gag_posts)")) columns.insert(FieldReader::text(row[1]));
    if (!columns.count("ptm_id")) work.run("ALTER TABLE gag_posts ADD COLUMN ptm_id INTEGER NOT NULL DEFAULT 0");
    if (!columns.count("img")) work.run("ALTER TABLE gag_posts ADD COLUMN img TEXT NOT NULL DEFAULT ''");
    return true;
  });
}

void BoardRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  // Binds a member function to this object in the shape the table calls. The lambdas keep the bare
  // this pointer, so the object has to live as long as the table may call them.
  const auto handler = [this](base::Json (BoardRequests::*member)(const AppRequest&, const std::string&)) {
    return [this, member](const AppRequest& request, const std::string& userId) {
      return (this->*member)(request, userId);
    };
  };
  table.add("380", Access::Session, handler(&BoardRequests::photoList));
  table.add("381", Access::Session, handler(&BoardRequests::likePhoto));
  table.add("382", Access::Session, handler(&BoardRequests::postPhoto));
  table.add("412", Access::Session, handler(&BoardRequests::gagPosts));
  table.add("413", Access::Session, handler(&BoardRequests::deleteGagPost));
  table.add("406", Access::Session, handler(&BoardRequests::likeGagPost));
  table.add("408", Access::Session, handler(&BoardRequests::commentGagPost));
  table.add("411", Access::Session, handler(&BoardRequests::gagCommentPage));
  table.add("400", Access::Session, handler(&BoardRequests::judgingNumber));
}

// Gives the photo's number for an id such as "mgirl42" (42) and nothing for "mgirl", "42" or
// "mgirl4x", which the other feed handlers then get. At most 18 digits are accepted: every such
// number fits in an int64_t, so stoll cannot overflow and throw.
std::optional<int64_t> BoardRequests::boardPostId(const std::string& messageId) {
  const std::string prefix = kPhotoPostPrefix;
  if (messageId.size() <= prefix.size() || messageId.size() > prefix.size() + 18 || messageId.rfind(prefix, 0) != 0)
    return std::nullopt;
  const std::string digits = messageId.substr(prefix.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoll(digits);
}

// Puts the photos' answers in front of the feed's handlers. What the table holds for each code at
// this moment becomes the fallback, so a handler added under the same code afterwards would not be
// reached through these wrappers.
void BoardRequests::answerPhotoPosts(RequestTable& table, Relation relation, ShownTitle shownTitle) {
  relation_ = std::move(relation);
  shownTitle_ = std::move(shownTitle);
  using Handler = RequestTable::Handler;
  using PhotoHandler = std::function<base::Json(int64_t, const AppRequest&, const std::string&)>;
  const auto divert = [&table](const std::string& code, PhotoHandler photo) {
    // Fetched before add puts the wrapper under the same code, and copied into the wrapper. Looked
    // up only at call time, the table would hand back the wrapper itself, and a message id that is
    // no photo's would call it without end.
    Handler other = table.handler(code);
    table.add(code, RequestTable::Access::Session,
              [other, photo](const AppRequest& request, const std::string& me) -> base::Json {
                if (const auto photoId = boardPostId(request.param("messageId"))) return photo(*photoId, request, me);
                // An empty fallback means nobody had registered the code; calling it would throw,
                // so the request is refused as naming no known post.
                return other ? other(request, me) : RequestTable::refused("动态不存在");
              });
  };
  divert("187", [this](int64_t id, const AppRequest&, const std::string& me) { return photoPost(id, me); });
  divert("185", [this](int64_t id, const AppRequest&, const std::string& me) { return likePhotoPost(id, me); });
  divert("193", [this](int64_t id, const AppRequest&, const std::string& me) { return deletePhotoPost(id, me); });
  divert("186", [this](int64_t id, const AppRequest& request, const std::string& me) {
    return commentPhotoPost(id, request, me);
  });
  divert("328", [this](int64_t id, const AppRequest& request, const std::string&) { return photoPostComments(id, request); });
  divert("329", [this](int64_t id, const AppRequest& request, const std::string&) { return photoPostLikers(id, request); });
  // A comment is deleted by its id alone: a board comment's id is never a post comment's (both
  // are counted by the one counter).
  Handler other = table.handler("195");
  table.add("195", RequestTable::Access::Session, [this, other](const AppRequest& request, const std::string& me) {
    // A refusal is an answer too: a board comment the asker may not delete stops here. Only
    // nullopt, for an id that belongs to no board comment, passes the request on to the earlier
    // handler.
    if (auto answered = deletePhotoComment(request.param("commentId"), me)) return *answered;
    return other ? other(request, me) : RequestTable::refused("评论不存在");
  });
}

// With no callback set, or when it returns an empty text, the relation is "unkown"; that text goes
// into the answer's "shiptype" as spelt here. The callback is set in answerPhotoPosts.
std::string BoardRequests::relationOf(const std::string& asker, const std::string& userId) const {
  const std::string shiptype = relation_ ? relation_(asker, userId) : "";
  return shiptype.empty() ? "unkown" : shiptype;
}

// Every key is there from the start with empty text, so a user without an account still gives a
// complete entry that carries his id. The picture goes under "img", while gagUser names it
// "userImg"; the two shapes are not interchangeable.
base::Json BoardRequests::postUser(const std::string& userId) {
  base::Json user{{"userid", userId}, {"nickname", ""}, {"img", ""}, {"alias", ""}, {"gender", ""}, {"superstar", "0"}};
  if (const auto account = accounts_.findByUserId(userId)) {
    user["nickname"] = FieldReader::field(account->user, "nickname");
    user["img"] = FieldReader::field(account->user, "img");
    user["gender"] = FieldReader::field(account->user, "gender");
  }
  return user;
}

// Builds the whole feed post of a photo for the asker. The three queries share one read, and users
// are looked up only after it has ended. photo_id is text in the likes table and an integer in the
// comments table, so the same number is bound once as text and once as it is.
base::Json BoardRequests::photoPost(int64_t photoId, const std::string& asker) {
  std::vector<ServingStore::Row> photo;
  std::vector<ServingStore::Row> likers;
  std::vector<ServingStore::Row> comments;
  store_.read([&](ServingStore::Work& work) {
    photo = work.rows("SELECT user_id, msg, img, created FROM board_photos WHERE id = ?", {photoId});
    likers = work.rows("SELECT user_id FROM board_photo_likes WHERE photo_id = ? ORDER BY rowid DESC",
                       {std::to_string(photoId)});
    comments = work.rows("SELECT id, user_id, dest_user, content, created FROM board_photo_comments "
                         "WHERE photo_id = ? ORDER BY id",
                         {photoId});
  });
  if (photo.empty()) return RequestTable::refused("该动态已被删除");
  const std::string poster = FieldReader::text(photo[0][0]);
  base::Json user = postUser(poster);
  // A poster who looks at his own photo gets no relation; the answer's top-level "shiptype" is
  // then an empty text rather than missing.
  if (poster != asker) user["shiptype"] = relationOf(asker, poster);
  if (auto account = accounts_.findByUserId(poster); account && shownTitle_) {
    // The callback writes its fields into this empty object. "titleObj" is added only when a title
    // name came back, so a user without a title has no such key instead of an empty title.
    base::Json title = base::Json::object();
    shownTitle_(title, account->userId, account->user);
    if (!FieldReader::anyField(title, "titleName").empty())
      user["titleObj"] = base::Json{{"title", title["titleName"]}, {"rarenum", title["rarenum"]}};
  }
  base::Json likeList = base::Json::array();
  bool liked = false;
  // The query orders by rowid, which grows as likes are inserted, so the newest like stands first.
  // A user who takes his like back and gives it again moves to the front, because his row is
  // deleted and made anew.
  for (const auto& row : likers) {
    const std::string liker = FieldReader::text(row[0]);
    liked |= liker == asker;
    likeList.push_back(postUser(liker));
  }
  base::Json commentList = base::Json::array();
  for (const auto& row : comments) {
    base::Json entry{{"id", FieldReader::text(row[0])},
                     {"comment", FieldReader::text(row[3])},
                     {"commentUser", postUser(FieldReader::text(row[1]))},
                     {"createDate", FieldReader::text(row[4])}};
    // An empty dest_user marks a comment on the photo itself; only a reply to somebody carries
    // "destUser".
    if (const std::string to = FieldReader::text(row[2]); !to.empty()) entry["destUser"] = postUser(to);
    commentList.push_back(entry);
  }
  const std::string id = kPhotoPostPrefix + std::to_string(photoId);
  // The photo has one id under two keys, with the prefix on both, so whichever the client sends
  // back leads to boardPostId. Both counts are the lengths of the lists in the same answer and so
  // agree with them: three likers give "zanNum" "3". Numbers go out as text.
  return RequestTable::ok(base::Json{{"id", id},
                                     {"aboutFriendId", id},
                                     {"userid", poster},
                                     {"user", user},
                                     {"shiptype", user.contains("shiptype") ? user["shiptype"] : base::Json("")},
                                     {"msg", FieldReader::text(photo[0][1])},
                                     {"title", ""},
                                     {"urlLink", ""},
                                     {"img", FieldReader::text(photo[0][2])},
                                     {"type", ""},
                                     {"createDate", FieldReader::text(photo[0][3])},
                                     {"zanNum", std::to_string(likeList.size())},
                                     {"zanList", likeList},
                                     {"isZan", liked ? "1" : "0"},
                                     {"commentNum", std::to_string(commentList.size())},
                                     {"commentList", commentList}});
}

// Turns the like over and returns the new state, using the number of deleted rows as the test. On
// a first call DELETE finds no row, 0 == 0 makes liked true and the like is inserted; on the next
// it removes one row, liked is false and the like's time goes as well. It works inside the
// caller's write, so the like and its time change together.
bool BoardRequests::togglePhotoLike(ServingStore::Work& work, const std::string& photoId, const std::string& userId) {
  const bool liked = work.run("DELETE FROM board_photo_likes WHERE photo_id = ? AND user_id = ?", {photoId, userId}) == 0;
  if (liked) {
    work.run("INSERT INTO board_photo_likes VALUES (?, ?)", {photoId, userId});
    // The time lives in a table of its own under the same key pair. OR REPLACE lets a time row
    // that is still there be overwritten, where a plain INSERT would fail on the primary key.
    work.run("INSERT OR REPLACE INTO board_photo_like_times VALUES (?, ?, ?)", {photoId, userId, boardNowMs()});
  } else {
    work.run("DELETE FROM board_photo_like_times WHERE photo_id = ? AND user_id = ?", {photoId, userId});
  }
  return liked;
}

base::Json BoardRequests::likePhotoPost(int64_t photoId, const std::string& asker) {
  const std::string id = std::to_string(photoId);
  // photoItem serves as the test of existence. The likes table has no foreign key, so without this
  // check a like for a photo that is gone would be stored.
  if (photoItem(id, asker).is_null()) return RequestTable::refused("动态不存在");
  bool liked = false;
  store_.write([&](ServingStore::Work& work) {
    liked = togglePhotoLike(work, id, asker);
    return true;
  });
  return RequestTable::ok(base::Json{{"isZan", liked ? "1" : "0"}});
}

base::Json BoardRequests::commentPhotoPost(int64_t photoId, const AppRequest& request, const std::string& asker) {
  const std::string text = request.param("comment");
  if (photoItem(std::to_string(photoId), asker).is_null()) return RequestTable::refused("动态不存在");
  if (text.empty()) return RequestTable::refused("评论不能为空");
  const std::string to = request.param("destUserid");
  const int64_t created = static_cast<int64_t>(base::nowMs());
  int64_t id = 0;
  bool refused = false;
  store_.write([&](ServingStore::Work& work) {
    // Whom the photo's poster black-listed comments on none of her posts (the black list's own
    // promise to her).
    if (work.value("SELECT 1 FROM board_photos p JOIN profile_blocks b ON b.asker = p.user_id "
                   "WHERE p.id = ?1 AND b.target = ?2",
                   {photoId, asker})) {
      refused = true;
      return false;
    }
    // The number comes from the counter that the feed's comments share and is written into the row
    // explicitly. An id chosen by SQLite could equal a feed comment's, and request "195", which
    // knows a comment by its id alone, would then find the wrong one.
    id = work.nextCount("feed comment", 1);
    work.run("INSERT INTO board_photo_comments (id, photo_id, user_id, dest_user, content, created) "
             "VALUES (?, ?, ?, ?, ?, ?)",
             {id, photoId, asker, to, text, created});
    return true;
  });
  if (refused) return RequestTable::refused("对方已将你拉黑，无法评论");
  return RequestTable::ok(base::Json{{"id", std::to_string(id)},
                                     {"comment", text},
                                     {"createDate", std::to_string(created)},
                                     {"userid", asker},
                                     {"destUserid", to},
                                     {"commentUser", postUser(asker)}});
}

// Newest first, twenty a page before the "commentId" shown last.
base::Json BoardRequests::photoPostComments(int64_t photoId, const AppRequest& request) {
  const std::string cursor = request.param("commentId");
  // Without a cursor every id is below the largest int64_t, so the first page starts at the newest
  // comment. With comments 1 to 45 and the default size the pages are 45 to 26, then 25 to 6 for
  // "commentId" 26, then 5 to 1. An unreadable cursor becomes 0, which no comment is below, and
  // gives an empty page.
  const int64_t before = cursor.empty() ? std::numeric_limits<int64_t>::max() : FieldReader::number(cursor, 0);
  std::vector<ServingStore::Row> rows;
  bool found = false;
  store_.read([&](ServingStore::Work& work) {
    // Looked up apart from the comments so that a photo without any answers with an empty page and
    // only a missing photo is refused.
    found = !work.rows("SELECT id FROM board_photos WHERE id = ?", {photoId}).empty();
    rows = work.rows("SELECT id, user_id, dest_user, content, created FROM board_photo_comments "
                     "WHERE photo_id = ? AND id < ? ORDER BY id DESC LIMIT ?",
                     {photoId, before, photoPostPageSize(request.param("maxSize"))});
  });
  if (!found) return RequestTable::refused("动态不存在");
  base::Json page = base::Json::array();
  for (const auto& row : rows) {
    base::Json entry{{"id", FieldReader::text(row[0])},
                     {"comment", FieldReader::text(row[3])},
                     {"commentUser", postUser(FieldReader::text(row[1]))},
                     {"createDate", FieldReader::text(row[4])}};
    if (const std::string to = FieldReader::text(row[2]); !to.empty()) entry["destUser"] = postUser(to);
    page.push_back(entry);
  }
  return RequestTable::ok(page);
}

// Newest first; a like's id is its place counted from the oldest, "zanId" the last shown.
base::Json BoardRequests::photoPostLikers(int64_t photoId, const AppRequest& request) {
  const std::string cursor = request.param("zanId");
  const int64_t before = cursor.empty() ? std::numeric_limits<int64_t>::max() : FieldReader::number(cursor, 0);
  const int64_t size = photoPostPageSize(request.param("maxSize"));
  std::vector<ServingStore::Row> rows;
  std::string posted;
  store_.read([&](ServingStore::Work& work) {
    posted = work.text("SELECT created FROM board_photos WHERE id = ?", {photoId});
    // With when each like was given; one given before its time was kept (the demo world's, an
    // older folder's) counts from the photo's first minute.
    rows = work.rows("SELECT l.user_id, t.created FROM board_photo_likes l LEFT JOIN board_photo_like_times t"
                     " ON t.photo_id = l.photo_id AND t.user_id = l.user_id WHERE l.photo_id = ? ORDER BY l.rowid DESC",
                     {std::to_string(photoId)});
  });
  if (posted.empty()) return RequestTable::refused("动态不存在");
  // One minute, 60000 ms, after the photo was posted: a photo of 1000000 gives 1060000 to each
  // like that has no time of its own.
  const std::string firstMinute = std::to_string(FieldReader::number(posted, 0) + 60000);
  base::Json page = base::Json::array();
  const int64_t count = static_cast<int64_t>(rows.size());
  for (int64_t i = 0; i < count && static_cast<int64_t>(page.size()) < size; ++i) {
    // Rows run from newest to oldest, so with 5 likes row 0 gets number 5 and row 4 gets 1.
    // "zanId" 3 skips 5, 4 and 3 and the page goes on with 2 and 1. The number is a place and not
    // a stored id, so likes move down by one when an older like is taken back.
    const int64_t likeId = count - i;
    if (likeId >= before) continue;
    base::Json user = postUser(FieldReader::text(rows[static_cast<size_t>(i)][0]));
    user["zanId"] = std::to_string(likeId);
    user["id"] = std::to_string(likeId);
    user["msg"] = "";
    user["gameids"] = "";
    const std::string given = FieldReader::text(rows[static_cast<size_t>(i)][1]);
    user["createDate"] = given.empty() ? firstMinute : given;
    page.push_back(user);
  }
  return RequestTable::ok(page);
}

// The ownership check and the deletions run in one write, so the poster is checked against the
// same row that is deleted. Each way out of the lambda sets answer first, which the dereference at
// the end relies on; a new branch must do the same.
base::Json BoardRequests::deletePhotoPost(int64_t photoId, const std::string& asker) {
  std::optional<base::Json> answer;
  store_.write([&](ServingStore::Work& work) {
    const auto rows = work.rows("SELECT user_id FROM board_photos WHERE id = ?", {photoId});
    if (rows.empty()) {
      answer = RequestTable::refused("该动态已被删除");
      return false;
    }
    // The session says who asks: the poster, or the moderator.
    if (FieldReader::text(rows[0][0]) != asker && asker != ProfileRequests::kModeratorId) {
      answer = RequestTable::refused("不能删除别人的动态");
      return false;
    }
    const std::string photo = std::to_string(photoId);
    // Nothing cascades from the photo's row, so likes, their times and comments are removed one by
    // one. Rows left behind would stay in their tables with no photo to reach them by.
    work.run("DELETE FROM board_photos WHERE id = ?", {photoId});
    work.run("DELETE FROM board_photo_likes WHERE photo_id = ?", {photo});
    work.run("DELETE FROM board_photo_like_times WHERE photo_id = ?", {photo});
    work.run("DELETE FROM board_photo_comments WHERE photo_id = ?", {photoId});
    answer = RequestTable::ok("");
    return true;
  });
  return *answer;
}

// Nullopt means "not a board comment" and lets the caller try the feed's own handler; that covers
// an empty, non-numeric or overlong id and one with no row. Eighteen digits is again the bound
// below which stoll cannot overflow.
std::optional<base::Json> BoardRequests::deletePhotoComment(const std::string& commentId, const std::string& asker) {
  if (commentId.empty() || commentId.find_first_not_of("0123456789") != std::string::npos || commentId.size() > 18)
    return std::nullopt;
  std::optional<base::Json> answer;
  store_.write([&](ServingStore::Work& work) {
    // The LEFT JOIN keeps a comment's row even when its photo is not found. The second column, the
    // photo's poster, is then null, and the writer is the one who can still remove it.
    const auto rows = work.rows("SELECT c.user_id, p.user_id FROM board_photo_comments c "
                                "LEFT JOIN board_photos p ON p.id = c.photo_id WHERE c.id = ?",
                                {std::stoll(commentId)});
    if (rows.empty()) return false;
    // A comment goes by its writer or by the photo's poster.
    if (FieldReader::text(rows[0][0]) != asker && FieldReader::text(rows[0][1]) != asker) {
      answer = RequestTable::refused("不能删除别人的评论");
      return false;
    }
    work.run("DELETE FROM board_photo_comments WHERE id = ?", {std::stoll(commentId)});
    answer = RequestTable::ok("");
    return true;
  });
  return answer;
}

// Membership is not stored but read from who has posted: gag posts for type 6, photos of the
// channel's game for type 5. DISTINCT counts a user with three photos once. An unknown channel or
// another type has no members here. The caller's Work is used, so this can run inside a read or
// write already under way.
std::vector<std::string> BoardRequests::membersOf(ServingStore::Work& work, const std::string& channelId) const {
  std::vector<std::string> members;
  const auto channel = work.rows("SELECT type, game_id FROM channels WHERE id = ?", {channelId});
  if (channel.empty() || !channel[0][0].is_number()) return members;
  const int64_t type = channel[0][0].get<int64_t>();
  std::vector<ServingStore::Row> rows;
  if (type == 6) {
    rows = work.rows("SELECT DISTINCT poster FROM gag_posts ORDER BY poster");
  } else if (type == 5) {
    rows = work.rows("SELECT DISTINCT user_id FROM board_photos WHERE game_id = ? ORDER BY user_id", {channel[0][1]});
  }
  for (const auto& row : rows)
    if (row[0].is_string()) members.push_back(row[0].get<std::string>());
  return members;
}

// Stores the photo with the present time and returns its number as text. It checks nothing about
// the user, the game or the picture: postPhoto does that for requests, and the demo content passes
// in values it has measured itself.
std::string BoardRequests::addPhoto(const std::string& gameId, const std::string& userId, const std::string& msg,
                                    const std::string& img, int64_t width, int64_t height) {
  std::string id;
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT INTO board_photos (game_id, user_id, msg, img, width, height, created) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {gameId, userId, msg, img, width, height, boardNowMs()});
    id = std::to_string(work.lastInsertId());
    return true;
  });
  return id;
}

// Icons come first and on every start, but only where the storage lacks them. Then the first mark
// decides: a new folder gets the channels and photos, a folder seeded before gets the values its
// channels lack. Both ways end by seeding the gag wall and the second board, each under its own
// mark.
void BoardRequests::seedOnce(ChannelRequests& channels, const std::filesystem::path& photoFolder) {
  for (const auto& [key, color] : {std::pair{kGagWallIcon, 0xe0604au}, std::pair{kBoardIcon, 0xd94a7bu}}) {
    if (cloud_.file(key)) continue;
    if (const auto bytes = cloudDrawnPicture(320, color)) cloud_.put(key, *bytes);
  }
  if (!store_.takeMark(kBoardDemoMark)) {
    // Folders made before named the two channels' members with a second noun where the title
    // puts its measure word ("0吐槽吐槽君"), and kept them and the boards without an icon.
    store_.write([](ServingStore::Work& work) {
      // Each update names the old value in its condition, here an empty icon, so a value set since
      // then is kept and running this at every start changes nothing more.
      work.run("UPDATE channels SET icon = ? WHERE id = '-3' AND icon = ''", {kGagWallIcon});
      work.run("UPDATE channels SET icon = ? WHERE id IN ('cg1050', 'cg1051') AND icon = ''", {kBoardIcon});
      work.run("UPDATE channels SET comparison = '位' WHERE (id = '-3' AND comparison = '吐槽')"
               " OR (id = 'cg1050' AND comparison = '照片')");
      // They also had no owner and no tags.
      work.run("UPDATE channels SET owner = ? WHERE id = '-3' AND owner = ''", {kGagWallOwner});
      work.run("UPDATE channels SET owner = ? WHERE id IN ('cg1050', 'cg1051') AND owner = ''", {kBoardOwner});
      const std::pair<const char*, std::vector<const char*>> tags[] = {
          {"-3", {"坑队友", "吐槽"}}, {"cg1050", {"照片", "女玩家"}}, {"cg1051", {"照片", "女玩家"}}};
      for (const auto& [channel, names] : tags) {
        // A channel the folder does not have is passed over; "cg1051" may be made only by
        // seedBoardChannelsOnce further down, which gives it tags itself. A channel with even one
        // tag is left alone, so its list is neither doubled nor mixed. The index stored beside
        // each name keeps their order.
        if (work.text("SELECT id FROM channels WHERE id = ?", {channel}).empty()) continue;
        if (!work.text("SELECT tag FROM channel_tags WHERE channel_id = ? LIMIT 1", {channel}).empty()) continue;
        for (size_t i = 0; i < names.size(); ++i)
          work.run("INSERT INTO channel_tags VALUES (?, ?, ?)", {channel, static_cast<int64_t>(i), names[i]});
      }
      return true;
    });
    // A folder that has the first mark may date from before these parts existed, so they are
    // offered here too; their own marks keep them from being added twice.
    seedGagWallOnce();
    seedBoardChannelsOnce(channels);
    return;
  }
  ChannelRequests::NewChannel gagWall;
  gagWall.id = "-3";
  gagWall.gameId = "2";
  gagWall.type = 6;
  gagWall.name = "吐槽墙";
  gagWall.intro = "吐槽你遇到的坑队友";
  gagWall.color = "e0604a";
  gagWall.icon = kGagWallIcon;
  gagWall.memberNickName = "吐槽君";
  // The title reads the count, this measure word and the members' name: "3位吐槽君".
  gagWall.comparison = "位";
  gagWall.owner = kGagWallOwner;
  gagWall.tags = {"坑队友", "吐槽"};
  channels.addChannel(gagWall);
  channels.addChannel(boardChannel("cg1050", "2"));
  seedBoardChannelsOnce(channels);

  struct Photo {
    const char* file;
    const char* game;
    const char* user;
    const char* msg;
  };
  const Photo photos[] = {
      {"lake-morning.jpg", "2", "10004", "清晨的湖边，开黑前放松一下"},
      {"panorama.jpg", "2", "10002", "今天的风景配今天的五连胜"},
      {"night.jpg", "2", "10004", "夜猫子打野一枚"},
      {"hills-noon.jpg", "1", "10002", "周末出去走走"},
      {"valley-evening.jpg", "2", "10002", "傍晚的山谷，求组队"},
      {"lake-morning.jpg", "1", "10004", "湖边的早晨"},
  };
  // A picture that is missing or cannot be measured is skipped without stopping the rest. The mark
  // was taken before this loop, so a skipped photo is not tried again on a later start.
  for (const auto& photo : photos) {
    const std::filesystem::path file = photoFolder / photo.file;
    const std::optional<CloudPictureInfo> info = cloudPictureInfo(file);
    const std::optional<std::string> bytes = base::readFile(file);
    if (!info || !bytes) continue;
    // The key comes from the file name, so the two photos of lake-morning.jpg, one for each game,
    // share a single stored picture while keeping rows, texts and likes of their own.
    const std::string key = std::string("demo/board-") + photo.file;
    cloud_.put(key, *bytes);
    addPhoto(photo.game, photo.user, photo.msg, key, info->width, info->height);
  }

  seedGagWallOnce();
}

void BoardRequests::seedBoardChannelsOnce(ChannelRequests& channels) {
  if (!store_.takeMark(kBoardChannelsDemoMark)) return;
  // The channels tab lists channels for games without teams only: game 1's players find the
  // board there, recommended, and it shows the photos posted for their game.
  ChannelRequests::NewChannel board = boardChannel("cg1051", "1");
  // boardChannel does not set this flag, so only this game's board is marked as recommended;
  // "cg1050" keeps the struct's default.
  board.recommended = true;
  channels.addChannel(board);
}

void BoardRequests::seedGagWallOnce() {
  if (!store_.takeMark(kGagWallDemoMark)) return;
  // The gag wall: posts about users and about players who are only characters.
  const base::Json stranger{{"nickname", "野区刺客"}, {"characterId", "x9001"}, {"realm", "艾欧尼亚"}};
  // A target takes one of two forms, which gagPost tells apart by "userid": an account, whose name
  // and picture are looked up when the post is shown, or a player known only by nickname,
  // character and realm, as stranger above. The returned ids are kept for the posts that get
  // comments and likes below.
  const int64_t first = addGagPost("10001", false, base::Json{{"userid", "10003"}}, "打团的时候一直在野区刷怪，五打四输了", "2", "55");
  addGagPost("10002", true, stranger, "开局就挂机，举报都没用 [哭]", "2", "");
  const int64_t third = addGagPost("10003", false, base::Json{{"userid", "10002"}}, "辅助一直抢人头，太坑了", "2", "");
  addGagPost("10004", false, base::Json{{"userid", "10001"}}, "说好的带飞呢？连输五把", "1", "");
  const int64_t comment = addGagComment(first, "10002", "", "同感，这种队友最让人头疼");
  // A reply names the comment it answers by that comment's id as text, so the first comment has to
  // be stored before its number can be passed on.
  addGagComment(first, "10004", std::to_string(comment), "哈哈哈我也遇到过");
  addGagComment(third, "10001", "", "下次一起排位吧");
  store_.write([&](ServingStore::Work& work) {
    for (const char* liker : {"10002", "10003", "10004"})
      work.run("INSERT OR REPLACE INTO gag_likes VALUES (?, ?, 1)", {first, liker});
    return true;
  });
}

// The target is stored as JSON text, which gagPost parses again, so both of its forms fit one
// column. The poster is stored even for an anonymous post: only the answer hides him, and
// deleteGagPost still needs him to recognise the owner.
int64_t BoardRequests::addGagPost(const std::string& poster, bool anonymous, const base::Json& target,
                                  const std::string& msg, const std::string& gameId, const std::string& gid,
                                  int64_t ptmId, const std::string& img) {
  int64_t id = 0;
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT INTO gag_posts (poster, anonymous, target, msg, game_id, gid, created, ptm_id, img) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {poster, anonymous ? 1 : 0, target.dump(), msg, gameId, gid, boardNowMs(), ptmId, img});
    id = work.lastInsertId();
    return true;
  });
  return id;
}

// An empty destCommentId is a comment on the post itself. Whether the post exists is for the
// caller to check. These ids come from the table's own AUTOINCREMENT, not from the counter the
// photo and feed comments share.
int64_t BoardRequests::addGagComment(int64_t postId, const std::string& userId, const std::string& destCommentId,
                                     const std::string& content) {
  int64_t id = 0;
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT INTO gag_comments (post_id, user_id, dest_comment, content, created) VALUES (?, ?, ?, ?, ?)",
             {postId, userId, destCommentId, content, boardNowMs()});
    id = work.lastInsertId();
    return true;
  });
  return id;
}

// The gag wall's form of a user. "characterId" and "realm" come from his first character and are
// added only when he has one; an id with no account gives empty name, picture and gender rather
// than an error.
base::Json BoardRequests::gagUser(const std::string& userId) {
  base::Json user{{"userid", userId}, {"nickname", ""}, {"userImg", ""}, {"gender", ""}};
  if (const auto account = accounts_.findByUserId(userId)) {
    user["nickname"] = FieldReader::field(account->user, "nickname");
    user["userImg"] = FieldReader::field(account->user, "img");
    user["gender"] = FieldReader::field(account->user, "gender");
    const base::Json characters = account->characters;
    if (characters.is_array() && !characters.empty()) {
      user["characterId"] = FieldReader::field(characters.front(), "id");
      user["realm"] = FieldReader::field(characters.front(), "realm");
    }
  }
  return user;
}

// Builds the whole post for the asker, or gives null when there is none; likeGagPost and
// commentGagPost use that null as their test of existence. All three queries run in one read, and
// the users are looked up after it.
base::Json BoardRequests::gagPost(int64_t postId, const std::string& asker) {
  std::vector<ServingStore::Row> posts;
  std::vector<ServingStore::Row> comments;
  std::vector<ServingStore::Row> likers;
  store_.read([&](ServingStore::Work& work) {
    posts = work.rows(
        "SELECT id, poster, anonymous, target, msg, game_id, gid, created, img FROM gag_posts WHERE id = ?", {postId});
    comments = work.rows(
        "SELECT id, user_id, dest_comment, content, created FROM gag_comments WHERE post_id = ? ORDER BY id DESC",
        {postId});
    likers = work.rows("SELECT user_id FROM gag_likes WHERE post_id = ? AND liked = 1 ORDER BY rowid DESC", {postId});
  });
  if (posts.empty()) return nullptr;
  const auto& row = posts.front();
  const std::string poster = FieldReader::text(row[1]);
  const bool anonymous = FieldReader::number(FieldReader::text(row[2]), 0) == 1;
  // An anonymous complainer is not named.
  base::Json from = anonymous ? base::Json{{"userid", ""}, {"nickname", "匿名玩家"}, {"userImg", ""}, {"gender", ""}}
                              : gagUser(poster);
  // With exceptions turned off, text that is not JSON gives a discarded value, which is no object.
  // It is replaced by an empty one, so the branches below can read fields and the post is shown
  // with an unnamed target.
  base::Json target = base::Json::parse(FieldReader::text(row[3]), nullptr, false);
  if (!target.is_object()) target = base::Json::object();
  base::Json to;
  if (!FieldReader::field(target, "userid").empty()) {
    to = gagUser(FieldReader::field(target, "userid"));
    // The target's id goes out under both spellings, "userid" and "userId"; the branch for a
    // player without an account fills both with empty text to keep the shape equal.
    to["userId"] = to["userid"];
  } else {
    to = base::Json{{"userid", ""},
                    {"userId", ""},
                    {"nickname", FieldReader::field(target, "nickname")},
                    {"userImg", ""},
                    {"gender", ""},
                    {"characterId", FieldReader::field(target, "characterId")},
                    {"realm", FieldReader::field(target, "realm")}};
  }
  const base::Json commentList = gagComments(comments);
  base::Json zanList = base::Json::array();
  bool liked = false;
  for (const auto& liker : likers) {
    const base::Json user = gagUser(FieldReader::text(liker[0]));
    if (user["userid"] == asker) liked = true;
    zanList.push_back({{"userid", user["userid"]}, {"nickname", user["nickname"]}, {"img", user["userImg"]}});
  }
  // The poster appears in two places, "fromUser" and "user", and an anonymous post has to empty
  // both, or the second would give away the name the first one hides. The two counts are again the
  // lengths of the lists beside them.
  return base::Json{{"id", FieldReader::text(row[0])},
                    {"msg", FieldReader::text(row[4])},
                    {"img", FieldReader::text(row[8])},
                    {"createDate", FieldReader::text(row[7])},
                    {"anonymous", anonymous ? "1" : "0"},
                    {"fromUser", from},
                    {"toUser", to},
                    {"user", {{"userid", anonymous ? std::string() : poster}}},
                    {"gameid", FieldReader::text(row[5])},
                    {"gid", FieldReader::text(row[6])},
                    {"talent", "0"},
                    {"isZan", liked ? "1" : "0"},
                    {"zanNum", std::to_string(zanList.size())},
                    {"zanList", zanList},
                    {"commentNum", std::to_string(commentList.size())},
                    {"commentList", commentList}};
}

// Works in two passes: one read collects who wrote each answered comment, then the entries are
// built outside it. authors maps the answered comment's id to its writer, so a reply to comment
// "12" by user 10002 gets that user as "destUser". An id that matches no comment leaves an empty
// writer, and the entry then has no "destUser".
base::Json BoardRequests::gagComments(const std::vector<ServingStore::Row>& comments) {
  base::Json list = base::Json::array();
  std::map<std::string, std::string> authors;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& comment : comments) {
      const std::string dest = FieldReader::text(comment[2]);
      if (!dest.empty())
        authors[dest] = work.text("SELECT user_id FROM gag_comments WHERE id = ?", {FieldReader::number(dest, -1)});
    }
  });
  for (const auto& comment : comments) {
    const base::Json author = gagUser(FieldReader::text(comment[1]));
    base::Json entry{
        {"id", FieldReader::text(comment[0])},
        {"comment", FieldReader::text(comment[3])},
        {"createDate", FieldReader::text(comment[4])},
        {"commentUser",
         {{"userid", author["userid"]}, {"nickname", author["nickname"]}, {"img", author["userImg"]}, {"alias", ""}}}};
    const std::string dest = FieldReader::text(comment[2]);
    if (!dest.empty() && !authors[dest].empty()) {
      const base::Json destUser = gagUser(authors[dest]);
      entry["destUser"] = {{"id", dest}, {"userid", destUser["userid"]}, {"nickname", destUser["nickname"]}, {"alias", ""}};
    }
    list.push_back(std::move(entry));
  }
  return list;
}

base::Json BoardRequests::gagCommentPage(const AppRequest& request, const std::string&) {
  const int64_t postId = FieldReader::number(request.param("judgeId"), -1);
  // Without "maxSize" the page has 20, 500 is cut to 50 and a negative number becomes 0. The lower
  // bound matters, because SQLite reads a negative LIMIT as no limit at all.
  const int64_t size = std::clamp<int64_t>(FieldReader::number(request.param("maxSize"), 20), 0, kBoardPageLimit);
  const std::string before = request.param("commentId");
  std::vector<ServingStore::Row> rows;
  store_.read([&](ServingStore::Work& work) {
    rows = work.rows(
        "SELECT id, user_id, dest_comment, content, created FROM gag_comments WHERE post_id = ? AND id < ? "
        "ORDER BY id DESC LIMIT ?",
        {postId, before.empty() ? std::numeric_limits<int64_t>::max() : FieldReader::number(before, 0), size});
  });
  return RequestTable::ok(gagComments(rows));
}

base::Json BoardRequests::gagPosts(const AppRequest& request, const std::string& userId) {
  const int64_t size = std::clamp<int64_t>(FieldReader::number(request.param("maxSize"), 20), 0, kBoardPageLimit);
  const std::string before = request.param("judgeId");
  // Only the ids are read here; gagPost then builds each post in a read of its own. A post deleted
  // between the two comes back null and is left out, so a page can be shorter than asked.
  std::vector<int64_t> ids;
  store_.read([&](ServingStore::Work& work) {
    const auto rows = before.empty() ? work.rows("SELECT id FROM gag_posts ORDER BY id DESC LIMIT ?", {size})
                                     : work.rows("SELECT id FROM gag_posts WHERE id < ? ORDER BY id DESC LIMIT ?",
                                                 {FieldReader::number(before, 0), size});
    for (const auto& row : rows) ids.push_back(FieldReader::number(FieldReader::text(row[0]), 0));
  });
  base::Json list = base::Json::array();
  for (int64_t id : ids) {
    base::Json post = gagPost(id, userId);
    if (!post.is_null()) list.push_back(std::move(post));
  }
  return RequestTable::ok(std::move(list));
}

base::Json BoardRequests::deleteGagPost(const AppRequest& request, const std::string& userId) {
  const int64_t postId = FieldReader::number(request.param("judgeId"), -1);
  // Its poster takes a post back; the moderator removes anyone's.
  const bool moderator = userId == ProfileRequests::kModeratorId;
  bool removed = false;
  store_.write([&](ServingStore::Work& work) {
    // The ownership test is part of the DELETE, and the number of rows it removed tells whether it
    // held. A post that does not exist and one that belongs to somebody else therefore get the
    // same refusal. Comments, likes and like times follow only after the post itself went.
    removed = (moderator ? work.run("DELETE FROM gag_posts WHERE id = ?", {postId})
                         : work.run("DELETE FROM gag_posts WHERE id = ? AND poster = ?", {postId, userId})) > 0;
    if (removed) {
      work.run("DELETE FROM gag_comments WHERE post_id = ?", {postId});
      work.run("DELETE FROM gag_likes WHERE post_id = ?", {postId});
      work.run("DELETE FROM gag_like_times WHERE post_id = ?", {postId});
    }
    return true;
  });
  return removed ? RequestTable::ok(base::Json::object()) : RequestTable::refused("不能删除这条吐槽");
}

base::Json BoardRequests::likeGagPost(const AppRequest& request, const std::string& userId) {
  const int64_t postId = FieldReader::number(request.param("judgeId"), -1);
  if (gagPost(postId, userId).is_null()) return RequestTable::refused("吐槽不存在");
  store_.write([&](ServingStore::Work& work) {
    // The same turn-over as for photos: a DELETE that removes nothing means there was no like yet,
    // so one is added with its time, and otherwise the time is removed too. The stored 1 is what
    // gagPost filters on. The answer does not tell the new state.
    if (work.run("DELETE FROM gag_likes WHERE post_id = ? AND user_id = ?", {postId, userId}) == 0) {
      work.run("INSERT INTO gag_likes VALUES (?, ?, 1)", {postId, userId});
      work.run("INSERT OR REPLACE INTO gag_like_times VALUES (?, ?, ?)", {postId, userId, boardNowMs()});
    } else {
      work.run("DELETE FROM gag_like_times WHERE post_id = ? AND user_id = ?", {postId, userId});
    }
    return true;
  });
  return RequestTable::ok(base::Json::object());
}

base::Json BoardRequests::commentGagPost(const AppRequest& request, const std::string& userId) {
  const int64_t postId = FieldReader::number(request.param("judgeId"), -1);
  const std::string content = request.param("content");
  if (content.empty()) return RequestTable::refused("评论不能为空");
  // Nothing in the table ties a comment to a post, so without this check a comment on a deleted
  // post would be stored where no page shows it.
  if (gagPost(postId, userId).is_null()) return RequestTable::refused("吐槽不存在");
  const std::string destCommentId = request.param("destCommentId");
  const int64_t id = addGagComment(postId, userId, destCommentId, content);
  const base::Json author = gagUser(userId);
  std::string answered;
  // Finds the writer of the answered comment for "destUserid". A comment on the post itself, or an
  // id that matches no comment, leaves the field empty.
  if (!destCommentId.empty()) {
    store_.read([&](ServingStore::Work& work) {
      answered = work.text("SELECT user_id FROM gag_comments WHERE id = ?1", {FieldReader::number(destCommentId, -1)});
    });
  }
  // The page that sent it names the writer and the answered user from "userid" and "destUserid".
  return RequestTable::ok(base::Json{{"id", std::to_string(id)},
                                     {"comment", content},
                                     {"createDate", std::to_string(boardNowMs())},
                                     {"userid", userId},
                                     {"destUserid", answered},
                                     {"commentUser", {{"userid", userId}, {"nickname", author["nickname"]}}}});
}

base::Json BoardRequests::judgingNumber(const AppRequest&, const std::string& userId) {
  // The number is worked out from the user's id and stored nowhere, so the same user gets the same
  // one each time: 10003 gives 100000 + 10003 = 110003. Ids from 0 up stay between 100000 and
  // 199999, and 10003 and 110003 share a number.
  return RequestTable::ok(base::Json{{"num", std::to_string(100000 + FieldReader::number(userId, 0) % 100000)}});
}

// The photo in the board's form, or null when there is no such photo, which the like and comment
// requests use as their test of existence. Text that is no number becomes -1 and finds nothing.
// Likes and comments are counted at each call, with no stored total to keep in step.
base::Json BoardRequests::photoItem(const std::string& photoId, const std::string& asker) {
  base::Json item;
  store_.read([&](ServingStore::Work& work) {
    const auto rows = work.rows("SELECT id, game_id, user_id, msg, img, width, height FROM board_photos WHERE id = ?",
                                {FieldReader::number(photoId, -1)});
    if (rows.empty()) return;
    const auto& row = rows.front();
    const std::string id = FieldReader::text(row[0]);
    const int64_t likes =
        FieldReader::number(work.text("SELECT COUNT(*) FROM board_photo_likes WHERE photo_id = ?", {id}), 0);
    const bool liked = !work.text("SELECT user_id FROM board_photo_likes WHERE photo_id = ? AND user_id = ?", {id, asker}).empty();
    const std::string comments = work.text("SELECT COUNT(*) FROM board_photo_comments WHERE photo_id = ?", {row[0]});
    item = base::Json{{"magicGirlId", id},
                      {"messageId", "mgirl" + id},
                      {"msg", FieldReader::text(row[3])},
                      {"img", FieldReader::text(row[4])},
                      {"width", FieldReader::text(row[5])},
                      {"height", FieldReader::text(row[6])},
                      {"isZan", liked ? "1" : "0"},
                      {"zanNum", std::to_string(likes)},
                      {"commentNum", comments.empty() ? "0" : comments},
                      {"gameids", ""},
                      {"user", base::Json{{"userid", FieldReader::text(row[2])}}}};
  });
  if (item.is_null()) return item;
  const std::string poster = item["user"]["userid"].get<std::string>();
  if (const auto account = accounts_.findByUserId(poster)) {
    item["user"]["nickname"] = FieldReader::field(account->user, "nickname");
    item["user"]["img"] = FieldReader::field(account->user, "img");
    std::string games;
    std::set<std::string> seen;
    // Lists the games the poster has characters in, each once and in the order first met:
    // characters of games 2, 1 and 2 give "2,1". insert reports through second whether the game is
    // new, and characters without a game are passed over.
    for (const auto& character : account->characters) {
      const std::string game = FieldReader::field(character, "gameid");
      if (game.empty() || !seen.insert(game).second) continue;
      games += (games.empty() ? "" : ",") + game;
    }
    item["gameids"] = games;
  }
  return item;
}

base::Json BoardRequests::photoList(const AppRequest& request, const std::string& userId) {
  const std::string gameId = request.param("gameid");
  // This list pages by position, not by the last id: "firstResult" 20 with "maxSize" 20 gives the
  // 21st to 40th newest photo. A negative start counts as 0.
  const int64_t first = std::max<int64_t>(0, FieldReader::number(request.param("firstResult"), 0));
  const int64_t size = std::clamp<int64_t>(FieldReader::number(request.param("maxSize"), 20), 0, kBoardPageLimit);
  std::vector<std::string> ids;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT id FROM board_photos WHERE game_id = ? ORDER BY id DESC LIMIT ? OFFSET ?",
                                     {gameId, size, first}))
      ids.push_back(FieldReader::text(row[0]));
  });
  base::Json list = base::Json::array();
  for (const auto& id : ids) {
    base::Json item = photoItem(id, userId);
    if (!item.is_null()) list.push_back(std::move(item));
  }
  return RequestTable::ok(std::move(list));
}

base::Json BoardRequests::likePhoto(const AppRequest& request, const std::string& userId) {
  const std::string photoId = request.param("magicGirlId");
  if (photoItem(photoId, userId).is_null()) return RequestTable::refused("照片不存在");
  store_.write([&](ServingStore::Work& work) {
    // The same toggle as the feed's "185", on the same rows, so a like given on the board shows in
    // the photo's feed post and can be taken back there. Unlike "185", this answer does not carry
    // the new state.
    togglePhotoLike(work, photoId, userId);
    return true;
  });
  return RequestTable::ok(base::Json::object());
}

base::Json BoardRequests::postPhoto(const AppRequest& request, const std::string& userId) {
  const auto account = accounts_.findByUserId(userId);
  if (!account) return RequestTable::refused("用户不存在");
  // The client checks these too; the server decides.
  if (FieldReader::field(account->user, "gender") != "1") return RequestTable::refused("只有女生才能发魔女榜哦~");
  // An account without a level counts as level 0 and is refused; 3 itself is enough, since only
  // lower levels are turned away.
  if (FieldReader::numberField(account->user, "level", 0) < kBoardMinimumLevel)
    return RequestTable::refused("3级以上才可以发送魔女榜哦~");
  const std::string gameId = request.param("gameid");
  const std::string img = request.param("img");
  if (gameId.empty() || img.empty()) return RequestTable::refused("参数错误");
  // The size stays 0 by 0 when the storage has no such key, the copy cannot be written or the
  // picture cannot be measured. The photo is posted all the same.
  int64_t width = 0;
  int64_t height = 0;
  {
    if (const auto bytes = cloud_.file(img)) {
      // The picture's size, read from a copy in the state folder.
      const std::filesystem::path copy = store_.folder() / ("board-size-" + std::to_string(boardNowMs()) + ".tmp");
      // cloudPictureInfo reads from a path and not from bytes, hence the short-lived copy, named
      // after the current millisecond.
      if (base::writeFileAtomically(copy, *bytes)) {
        if (const auto info = cloudPictureInfo(copy)) {
          width = info->width;
          height = info->height;
        }
        std::error_code ignored;
        // The overload with an error code does not throw, so a copy that cannot be removed does
        // not stop the post.
        std::filesystem::remove(copy, ignored);
      }
    }
  }
  const std::string id = addPhoto(gameId, userId, request.param("msg"), img, width, height);
  // The stored row is read back through photoItem, so the client gets the new photo in the same
  // form as an entry of the list.
  return RequestTable::ok(photoItem(id, userId));
}

}  // namespace serving

/*
 * Answers the app's requests on the contents of channels: listing, voting, praising, commenting,
 * deleting and naming members, and serves an item's web page. Everything lives in the shared
 * store: a content row is the root, and its vote options, votes, praises and comments hang on it
 * by content_id. The request methods mostly go through itemOf, which gathers one item as a given
 * asker sees it and gives a non-object when the item is gone. Votes, praises and comments are
 * written first and then told to an optional hook. The channels and their follows are read from
 * tables that are not created here, so those must exist before the first request. seedOnce fills a
 * new store with demo items through addItem and addComment.
 */
#include "serving/ChannelContentRequests.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "base/Clock.h"
#include "base/Log.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/ArticlePage.h"
#include "serving/CloudPictures.h"
#include "serving/CloudStorage.h"
#include "serving/FieldReader.h"
#include "serving/ProfileRequests.h"
#include "serving/PublicAccountDirectoryRequests.h"
#include "serving/ServingStore.h"
#include "serving/WebPages.h"

namespace serving {

namespace {

// Names the mark that seedOnce takes from the store; the demo items are made only when takeMark
// grants it.
constexpr const char* kChannelContentDemoMark = "demo channel content";

// Milliseconds, the unit of create_date and update_date; seedOnce's "day" is counted in the same
// unit.
int64_t channelContentNow() {
  return static_cast<int64_t>(base::nowMs());
}

// The body with each path of this server's own pages that stands as a word of its own
// ("详见 /act/talents.html") written as the page's whole address, so that it reads as a link.
std::string channelContentLinked(const std::string& body, const std::string& pageBase) {
  // Copies the body piece by piece, from one slash to the end of the word holding it, and puts
  // pageBase before words that are served pages. With "see /act/talents.html now" the first round
  // copies "see ", then the base and the path, and the rest follows after the loop.
  std::string linked;
  size_t start = 0;
  while (start < body.size()) {
    const size_t slash = body.find('/', start);
    if (slash == std::string::npos) break;
    // A word ends at a space or a line break only, so punctuation right after a path counts as
    // part of it and servesPage is asked about the path with that punctuation.
    size_t end = slash;
    while (end < body.size() && body[end] != ' ' && body[end] != '\n') ++end;
    // A slash inside a word, as in "and/or" or in a whole web address, does not start a path of
    // ours, so such a word is copied unchanged.
    const bool ownWord = slash == 0 || body[slash - 1] == ' ' || body[slash - 1] == '\n';
    linked += body.substr(start, slash - start);
    if (ownWord && !pageBase.empty() && WebPages::servesPage(body.substr(slash, end - slash))) linked += pageBase;
    linked += body.substr(slash, end - slash);
    // Going on from the word's end, not from the slash, keeps the later slashes of
    // "/act/talents.html" from being looked at again.
    start = end;
  }
  // What follows the last word with a slash, or the whole body when it has none.
  return linked + (start < body.size() ? body.substr(start) : std::string());
}

}  // namespace

// Keeps references to the store and the account book, so both must outlive this object.
ChannelContentRequests::ChannelContentRequests(ServingStore& store, AccountBook& accounts)
    : store_(store), accounts_(accounts) {
  // The two-column primary keys hold the rules: one vote and one praise per user and content. No
  // foreign key ties the tables together, so deleteContent has to clear each of them itself.
  // "position" is a running number that orders the lists; the dates are for show.
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS channel_contents ("
      " id TEXT PRIMARY KEY, channel_id TEXT NOT NULL, owner TEXT NOT NULL, body TEXT NOT NULL,"
      " img TEXT NOT NULL, width INTEGER NOT NULL, height INTEGER NOT NULL, link_url TEXT NOT NULL,"
      " title TEXT NOT NULL, summary TEXT NOT NULL, is_video INTEGER NOT NULL, video_length INTEGER NOT NULL,"
      " create_date INTEGER NOT NULL, position INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS channel_vote_options ("
      " id TEXT PRIMARY KEY, content_id TEXT NOT NULL, text TEXT NOT NULL, color TEXT NOT NULL,"
      " position INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS channel_votes ("
      " content_id TEXT NOT NULL, user_id TEXT NOT NULL, option_id TEXT NOT NULL,"
      " PRIMARY KEY (content_id, user_id));"
      "CREATE TABLE IF NOT EXISTS channel_praises ("
      " content_id TEXT NOT NULL, user_id TEXT NOT NULL, PRIMARY KEY (content_id, user_id));"
      "CREATE TABLE IF NOT EXISTS channel_comments ("
      " id TEXT PRIMARY KEY, content_id TEXT NOT NULL, user_id TEXT NOT NULL, to_user_id TEXT NOT NULL,"
      " body TEXT NOT NULL, update_date INTEGER NOT NULL, position INTEGER NOT NULL);");
}

void ChannelContentRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  // Turns a member function into the handler the table wants. The inner lambda copies `this` and
  // the member pointer, so it does not depend on this call's locals, but this object must live as
  // long as the table calls it.
  const auto handler = [this](base::Json (ChannelContentRequests::*member)(const AppRequest&, const std::string&)) {
    return [this, member](const AppRequest& request, const std::string& userId) {
      return (this->*member)(request, userId);
    };
  };
  // With Access::Session the handlers get the asker's id as userId, and they judge ownership by it
  // and not by a parameter of the request.
  table.add("760", Access::Session, handler(&ChannelContentRequests::contentList));
  table.add("764", Access::Session, handler(&ChannelContentRequests::oneContent));
  table.add("783", Access::Session, handler(&ChannelContentRequests::vote));
  table.add("767", Access::Session, handler(&ChannelContentRequests::praise));
  table.add("768", Access::Session, handler(&ChannelContentRequests::deleteContent));
  table.add("763", Access::Session, handler(&ChannelContentRequests::members));
  table.add("770", Access::Session, handler(&ChannelContentRequests::commentList));
  table.add("766", Access::Session, handler(&ChannelContentRequests::addCommentRequest));
  table.add("782", Access::Session, handler(&ChannelContentRequests::deleteComment));
}

// ---- The store ----

void ChannelContentRequests::addItem(const NewItem& item) {
  // An item with a known id is replaced and gets a fresh position, so it moves to the top of its
  // channel's list. Row, position and options are written in one unit of work, so a reader does
  // not meet an item with half its options.
  store_.write([&](ServingStore::Work& work) {
    const int64_t position = work.nextCount("channel content position", 1);
    work.run("INSERT OR REPLACE INTO channel_contents VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {item.id, item.channelId, item.owner, item.body, item.img, item.width, item.height, item.linkUrl,
              item.title, item.summary, item.isVideo ? 1 : 0, item.videoLength,
              item.createDate ? item.createDate : channelContentNow(), position});
    // The options are written anew, since a replaced item may come with fewer of them than before.
    // Votes stay and still fit, as the option ids are built the same way each time.
    work.run("DELETE FROM channel_vote_options WHERE content_id = ?", {item.id});
    // Ids count from 1 and positions from 0: the first option of "ct3001" is "ct3001-1" at
    // position 0. The colours start over when there are more options than colours.
    for (size_t i = 0; i < item.options.size(); ++i) {
      work.run("INSERT INTO channel_vote_options VALUES (?, ?, ?, ?, ?)",
               {item.id + "-" + std::to_string(i + 1), item.id, item.options[i],
                std::string(kOptionColors[i % std::size(kOptionColors)]), static_cast<int64_t>(i)});
    }
    return true;
  });
}

void ChannelContentRequests::addComment(const std::string& contentId, const std::string& userId,
                                        const std::string& toUserId, const std::string& body) {
  // Takes its number from the same "channel comment" counter as addCommentRequest, so the "cm" ids
  // of both ways never meet. It calls no hook, which suits the demo comments.
  store_.write([&](ServingStore::Work& work) {
    const int64_t position = work.nextCount("channel comment", 1);
    work.run("INSERT INTO channel_comments VALUES (?, ?, ?, ?, ?, ?, ?)",
             {"cm" + std::to_string(position), contentId, userId, toUserId, body, channelContentNow(), position});
    return true;
  });
}

base::Json ChannelContentRequests::commentUser(const std::string& userId) {
  // A user the account book does not know keeps these blank fields, so comments and member lists
  // still show a row for him, with gender "0".
  base::Json user{{"userid", userId}, {"nickname", ""}, {"alias", ""}, {"img", ""}, {"gender", "0"}};
  if (const auto account = accounts_.findByUserId(userId)) {
    for (const char* key : {"nickname", "img", "gender"})
      user[key] = FieldReader::text(account->user.value(key, base::Json()));
  }
  return user;
}

// Gives "realm-name" of the user's character in that game, or an empty text when the user, or a
// character for the game, is not found.
std::string ChannelContentRequests::roleInfoOf(const std::string& userId, const std::string& gameId) {
  const auto account = accounts_.findByUserId(userId);
  if (!account || !account->characters.is_array()) return "";
  const base::Json* first = nullptr;
  for (const auto& character : account->characters) {
    if (FieldReader::text(character.value("gameid", base::Json())) != gameId) continue;
    // The lowest "sort" wins, and the strict comparison keeps the earlier character on a tie:
    // sorts 2, 1, 1 give the second one. The pointer leads into the account's own list, which
    // stays alive to the end of the method.
    if (!first || FieldReader::number(character.value("sort", base::Json())) <
                      FieldReader::number(first->value("sort", base::Json())))
      first = &character;
  }
  if (!first) return "";
  return FieldReader::text(first->value("realm", base::Json())) + "-" +
         FieldReader::text(first->value("name", base::Json()));
}

// The options in their order with counts and shares, and the asker's own choice marked. An empty
// array means that the content is no vote, which itemOf relies on.
base::Json ChannelContentRequests::optionsOf(const std::string& contentId, const std::string& asker) {
  base::Json options = base::Json::array();
  store_.read([&](ServingStore::Work& work) {
    const auto rows = work.rows(
        "SELECT o.id, o.text, o.color, (SELECT COUNT(*) FROM channel_votes v WHERE v.option_id = o.id)"
        " FROM channel_vote_options o WHERE o.content_id = ? ORDER BY o.position",
        {contentId});
    // Empty when the asker has not voted; no option id equals it, so then no option is marked as
    // his.
    const std::string mine =
        work.text("SELECT option_id FROM channel_votes WHERE content_id = ? AND user_id = ?", {contentId, asker});
    // The shares need the sum first, hence two passes over the rows.
    int64_t total = 0;
    for (const auto& row : rows) total += FieldReader::number(row[3]);
    for (const auto& row : rows) {
      // The share is a whole number rounded down, so shares need not add up to 100: one vote on
      // each of three options gives 33% three times. Without votes the total is 0 and the division
      // is skipped.
      const int64_t count = FieldReader::number(row[3]);
      const std::string id = FieldReader::text(row[0]);
      options.push_back(base::Json{{"voteOptionId", id},
                                   {"voteOption", FieldReader::text(row[1])},
                                   {"voteOptionColor", FieldReader::text(row[2])},
                                   {"voteCount", std::to_string(count)},
                                   {"optionPercent", std::to_string(total ? count * 100 / total : 0) + "%"},
                                   {"isMyVote", id == mine ? "1" : "0"}});
    }
  });
  return options;
}

// The item as the asker sees it, with counts, owner and vote options. For an unknown id the result
// stays null, so callers test is_object() before they use it.
base::Json ChannelContentRequests::itemOf(const std::string& contentId, const std::string& asker) {
  base::Json item;
  // Both are filled inside the read but needed after it, when the owner's character is looked up
  // and the vote count may replace deliveredCount.
  int64_t votes = 0;
  std::string gameId;
  store_.read([&](ServingStore::Work& work) {
    const auto rows = work.rows(
        "SELECT id, channel_id, owner, body, img, width, height, link_url, title, summary, is_video,"
        " video_length, create_date FROM channel_contents WHERE id = ?",
        {contentId});
    if (rows.empty()) return;
    const auto& row = rows[0];
    const std::string praises = work.text("SELECT COUNT(*) FROM channel_praises WHERE content_id = ?", {contentId});
    const bool praised =
        !work.text("SELECT user_id FROM channel_praises WHERE content_id = ? AND user_id = ?", {contentId, asker})
             .empty();
    const std::string comments = work.text("SELECT COUNT(*) FROM channel_comments WHERE content_id = ?", {contentId});
    votes = FieldReader::number(work.text("SELECT COUNT(*) FROM channel_votes WHERE content_id = ?", {contentId}));
    // The count comes as text and is sent as text; the number is needed for the "health" level
    // alone. Twelve praises give 12 / 5 = 2, and from twenty on it stays at 4.
    const int64_t praiseCount = FieldReader::number(base::Json(praises));
    gameId = work.text("SELECT game_id FROM channels WHERE id = ?", {FieldReader::text(row[1])});
    item = base::Json{{"contentId", FieldReader::text(row[0])},
                      {"channelId", FieldReader::text(row[1])},
                      {"ownerId", FieldReader::text(row[2])},
                      {"ownUserId", FieldReader::text(row[2])},
                      {"body", FieldReader::text(row[3])},
                      {"img", FieldReader::text(row[4])},
                      {"imgUrl", FieldReader::text(row[4])},
                      {"width", FieldReader::text(row[5])},
                      {"height", FieldReader::text(row[6])},
                      {"linkUrl", FieldReader::text(row[7])},
                      {"title", FieldReader::text(row[8])},
                      {"summary", FieldReader::text(row[9])},
                      {"isVideo", FieldReader::text(row[10])},
                      {"videoLength", FieldReader::text(row[11])},
                      {"createDate", FieldReader::text(row[12])},
                      {"infoId", FieldReader::text(row[0])},
                      {"commentCount", comments},
                      {"zanCount", praises},
                      {"isZan", praised ? "1" : "0"},
                      // The praise level grows with every five praises, up to 4.
                      {"health", std::to_string(std::min<int64_t>(4, praiseCount / 5))},
                      {"deliveredCount", praises}};
  });
  // The fields below are filled by helpers that read the store or the account book themselves, so
  // they come after the read above has ended.
  if (!item.is_object()) return item;
  // The store keeps the path of an own content page without a host; the base is added on the way
  // out, and other links pass unchanged.
  if (const std::string link = FieldReader::text(item["linkUrl"]); link.rfind(kPagePath, 0) == 0)
    item["linkUrl"] = pageBase_ + link;
  item["body"] = channelContentLinked(FieldReader::text(item["body"]), pageBase_);
  const base::Json owner = commentUser(FieldReader::text(item["ownerId"]));
  item["ownerName"] = owner["nickname"];
  item["userIcon"] = owner["img"];
  item["gender"] = owner["gender"];
  item["roleInfo"] = roleInfoOf(FieldReader::text(item["ownerId"]), gameId);
  const base::Json options = optionsOf(contentId, asker);
  // For a vote, "deliveredCount" means the number of votes and not of praises; the praises remain
  // in "zanCount".
  if (!options.empty()) {
    item["voteOptions"] = options;
    item["deliveredCount"] = std::to_string(votes);
  }
  return item;
}

// ---- The requests ----

base::Json ChannelContentRequests::contentList(const AppRequest& request, const std::string& userId) {
  // All ids of the channel are read, newest position first, but itemOf runs just for those of the
  // asked page.
  std::vector<std::string> ids;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT id FROM channel_contents WHERE channel_id = ? ORDER BY position DESC",
                                     {request.param("channelId")}))
      ids.push_back(FieldReader::text(row[0]));
  });
  auto start = ids.begin();
  // The client sends the last id it has, and the page begins behind it. With ids c, b, a and "b"
  // sent, the page holds a. An id that is no longer in the channel leads to an empty page, not to
  // the first one.
  if (const std::string after = request.param("lastResultId"); !after.empty()) {
    start = std::find(ids.begin(), ids.end(), after);
    if (start != ids.end()) ++start;
  }
  base::Json list = base::Json::array();
  for (auto it = start; it != ids.end() && static_cast<int64_t>(list.size()) < kPageSize; ++it) {
    base::Json item = itemOf(*it, userId);
    // An item deleted since the ids were read is skipped and does not count towards the page size.
    if (item.is_object()) list.push_back(std::move(item));
  }
  return RequestTable::ok(base::Json{{"contentList", std::move(list)}});
}

base::Json ChannelContentRequests::oneContent(const AppRequest& request, const std::string& userId) {
  base::Json item = itemOf(request.param("contentId"), userId);
  if (!item.is_object()) return RequestTable::refused("内容不存在");
  return RequestTable::ok(std::move(item));
}

base::Json ChannelContentRequests::vote(const AppRequest& request, const std::string& userId) {
  // This request names the content "contentBaseId", unlike the others here, which send
  // "contentId".
  const std::string contentId = request.param("contentBaseId");
  const std::string optionId = request.param("voteOptionId");
  bool known = false;
  bool already = false;
  store_.read([&](ServingStore::Work& work) {
    // The option must belong to this very content, so an option id of another vote is refused as
    // unknown.
    known = !work.text("SELECT id FROM channel_vote_options WHERE id = ? AND content_id = ?", {optionId, contentId})
                 .empty();
    already = !work.text("SELECT option_id FROM channel_votes WHERE content_id = ? AND user_id = ?",
                         {contentId, userId})
                   .empty();
  });
  // An unknown option is reported before a repeated vote. A vote is final: nothing here changes it
  // or takes it back.
  if (!known) return RequestTable::refused("投票选项不存在");
  if (already) return RequestTable::refused("您已经投过票了");
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT INTO channel_votes VALUES (?, ?, ?)", {contentId, userId, optionId});
    return true;
  });
  std::string optionText;
  store_.read([&](ServingStore::Work& work) {
    // The hook gets the option's wording, not its id.
    optionText = work.text("SELECT text FROM channel_vote_options WHERE id = ?", {optionId});
  });
  if (onInteraction_) onInteraction_("vote", contentId, userId, optionText);
  const base::Json item = itemOf(contentId, userId);
  // Options and count are read again after the insert, so the answer already includes the new vote
  // and marks it as the asker's.
  return RequestTable::ok(base::Json{{"voteOptions", optionsOf(contentId, userId)},
                                     {"deliveredCount", item.is_object() ? item["deliveredCount"] : base::Json("0")}});
}

// A praise goes one way: asking again does not take it back, and the answer then carries the same
// numbers.
base::Json ChannelContentRequests::praise(const AppRequest& request, const std::string& userId) {
  const std::string contentId = request.param("contentId");
  const base::Json item = itemOf(contentId, userId);
  if (!item.is_object()) return RequestTable::refused("内容不存在");
  if (FieldReader::text(item["ownerId"]) == userId) return RequestTable::refused("自己的不能点赞哦");
  bool added = false;
  store_.write([&](ServingStore::Work& work) {
    // Looked up before the insert, in the same unit of work, because INSERT OR IGNORE passes over
    // a repeat in silence. "added" lets the hook run for the first praise only.
    added = work.text("SELECT user_id FROM channel_praises WHERE content_id = ? AND user_id = ?", {contentId, userId})
                .empty();
    work.run("INSERT OR IGNORE INTO channel_praises VALUES (?, ?)", {contentId, userId});
    return true;
  });
  if (added && onInteraction_) onInteraction_("praise", contentId, userId, "");
  const base::Json after = itemOf(contentId, userId);
  // The praises are taken from "zanCount", as the item's own "deliveredCount" would be the number
  // of votes when the content is a vote.
  return RequestTable::ok(base::Json{{"health", after["health"]}, {"deliveredCount", after["zanCount"]}});
}

base::Json ChannelContentRequests::deleteContent(const AppRequest& request, const std::string& userId) {
  const std::string contentId = request.param("contentId");
  const base::Json item = itemOf(contentId, userId);
  if (!item.is_object()) return RequestTable::refused("内容不存在");
  std::string channelOwner;
  store_.read([&](ServingStore::Work& work) {
    // The channel's owner may delete what others put into his channel, besides the item's owner
    // and the moderator.
    channelOwner = work.text("SELECT owner FROM channels WHERE id = ?", {FieldReader::text(item["channelId"])});
  });
  // The session decides who asks; the "userId" the program sends is not trusted.
  const bool allowed = FieldReader::text(item["ownerId"]) == userId || channelOwner == userId ||
                       userId == std::string(ProfileRequests::kModeratorId);
  if (!allowed) return RequestTable::refused("没有删除的权限");
  // The content goes together with all that hangs on it, in one unit of work; rows left behind
  // would still be found under the same id if an item with it were added again.
  store_.write([&](ServingStore::Work& work) {
    work.run("DELETE FROM channel_contents WHERE id = ?", {contentId});
    work.run("DELETE FROM channel_vote_options WHERE content_id = ?", {contentId});
    work.run("DELETE FROM channel_votes WHERE content_id = ?", {contentId});
    work.run("DELETE FROM channel_praises WHERE content_id = ?", {contentId});
    work.run("DELETE FROM channel_comments WHERE content_id = ?", {contentId});
    return true;
  });
  return RequestTable::ok();
}

// The channel's people in two groups: the owner in "频主" and the followers in "成员", latest follow
// first. Later pages carry the followers' group alone.
base::Json ChannelContentRequests::members(const AppRequest& request, const std::string&) {
  const std::string channelId = request.param("channelId");
  const std::string gender = request.param("gender");
  const std::string after = request.param("lastResultId");
  std::string owner;
  std::string gameId;
  // Each follower with the "followed" value, which orders the list and also goes out as
  // "subscriberInfoId", the mark the client sends back to get the next page.
  std::vector<std::pair<std::string, int64_t>> follows;
  // When each member began to follow (unknown for follows older than the record of it).
  std::map<std::string, std::string> since;
  store_.read([&](ServingStore::Work& work) {
    owner = work.text("SELECT owner FROM channels WHERE id = ?", {channelId});
    gameId = work.text("SELECT game_id FROM channels WHERE id = ?", {channelId});
    for (const auto& row : work.rows(
             "SELECT user_id, followed FROM channel_follows WHERE channel_id = ? ORDER BY followed DESC", {channelId}))
      follows.emplace_back(FieldReader::text(row[0]), FieldReader::number(row[1]));
    for (const auto& row :
         work.rows("SELECT user_id, followed_at FROM channel_follow_times WHERE channel_id = ?", {channelId}))
      since[FieldReader::text(row[0])] = FieldReader::text(row[1]);
  });
  const auto member = [&](const std::string& userId, int64_t mark) {
    const base::Json user = commentUser(userId);
    const auto followed = since.find(userId);
    return base::Json{{"userId", userId},
                      {"img", user["img"]},
                      {"nickName", user["nickname"]},
                      {"gender", user["gender"]},
                      {"roleInfo", roleInfoOf(userId, gameId)},
                      {"createDate", followed != since.end() ? followed->second : std::string()},
                      {"subscriberInfoId", std::to_string(mark)}};
  };
  // Gender "2" or none asks for everybody; another value must equal the user's gender.
  const auto fits = [&](const base::Json& m) { return gender == "2" || gender.empty() || m["gender"] == gender; };
  base::Json list = base::Json::array();
  bool started = after.empty();
  for (const auto& [userId, mark] : follows) {
    // Skips up to and including the mark the client sent: with marks 9, 7, 4 and "7" sent, the
    // list starts at 4. This stands before the owner and gender tests, so that the mark is found
    // whatever they would drop.
    if (!started) {
      started = std::to_string(mark) == after;
      continue;
    }
    // An owner who follows his own channel is already in the first group and is not listed twice.
    if (userId == owner) continue;
    base::Json m = member(userId, mark);
    if (!fits(m)) continue;
    list.push_back(std::move(m));
    if (static_cast<int64_t>(list.size()) >= kPageSize) break;
  }
  // A request with a mark is for a later page, and the owner was on the first.
  if (!after.empty()) return RequestTable::ok(base::Json::array({base::Json{{"name", "成员"}, {"list", list}}}));
  base::Json owners = base::Json::array();
  if (!owner.empty()) {
    // The owner gets the mark 0, as his row does not come from the follows. The gender filter
    // holds for him too and can leave his group empty.
    base::Json m = member(owner, 0);
    if (fits(m)) owners.push_back(std::move(m));
  }
  return RequestTable::ok(base::Json::array(
      {base::Json{{"name", "频主"}, {"list", std::move(owners)}}, base::Json{{"name", "成员"}, {"list", list}}}));
}

base::Json ChannelContentRequests::commentList(const AppRequest& request, const std::string&) {
  const std::string contentId = request.param("contentId");
  std::vector<ServingStore::Row> rows;
  store_.read([&](ServingStore::Work& work) {
    rows = work.rows(
        "SELECT id, user_id, to_user_id, body, update_date FROM channel_comments WHERE content_id = ?"
        " ORDER BY position DESC",
        {contentId});
  });
  auto start = rows.begin();
  // Pages work as in contentList: newest first, starting behind the last id the client has, and
  // empty when that id is gone.
  if (const std::string after = request.param("lastResultId"); !after.empty()) {
    start = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return FieldReader::text(row[0]) == after; });
    if (start != rows.end()) ++start;
  }
  base::Json list = base::Json::array();
  for (auto it = start; it != rows.end() && static_cast<int64_t>(list.size()) < kPageSize; ++it) {
    const auto& row = *it;
    base::Json comment{{"id", FieldReader::text(row[0])},
                       {"contentId", contentId},
                       {"body", FieldReader::text(row[3])},
                       {"commentUser", commentUser(FieldReader::text(row[1]))},
                       {"updateDate", FieldReader::text(row[4])}};
    // "destUser" is there only for a comment that answers somebody; a plain comment has an empty
    // to_user_id.
    if (const std::string to = FieldReader::text(row[2]); !to.empty()) comment["destUser"] = commentUser(to);
    list.push_back(std::move(comment));
  }
  return RequestTable::ok(base::Json{{"msgList", std::move(list)}});
}

base::Json ChannelContentRequests::addCommentRequest(const AppRequest& request, const std::string& userId) {
  const std::string contentId = request.param("contentId");
  const std::string body = request.param("body");
  // Checked first, so no comment is stored for a content that does not exist.
  if (!itemOf(contentId, userId).is_object()) return RequestTable::refused("内容不存在");
  if (body.empty()) return RequestTable::refused("请输入评论内容");
  std::string id;
  store_.write([&](ServingStore::Work& work) {
    // addComment does not give back the new id, which the answer needs, so the row is written here
    // with its number from the same counter.
    const int64_t position = work.nextCount("channel comment", 1);
    id = "cm" + std::to_string(position);
    work.run("INSERT INTO channel_comments VALUES (?, ?, ?, ?, ?, ?, ?)",
             {id, contentId, userId, request.param("toUserId"), body, channelContentNow(), position});
    return true;
  });
  // Runs after the write has ended, so a hook that turns to the store finds the comment there.
  if (onInteraction_) onInteraction_("comment", contentId, userId, body);
  return RequestTable::ok(base::Json{{"id", id}, {"contentId", contentId}, {"body", body}});
}

base::Json ChannelContentRequests::deleteComment(const AppRequest& request, const std::string& userId) {
  const std::string commentId = request.param("commentId");
  // Read before the row is deleted, because the hook needs them afterwards.
  std::string author;
  std::string contentOwner;
  std::string contentId;
  std::string body;
  store_.read([&](ServingStore::Work& work) {
    // The join brings the content's owner along in one query; a comment whose content is gone
    // gives no row and is answered as not existing.
    const auto rows = work.rows(
        "SELECT m.user_id, c.owner, m.content_id, m.body FROM channel_comments m"
        " JOIN channel_contents c ON c.id = m.content_id WHERE m.id = ?",
        {commentId});
    if (rows.empty()) return;
    author = FieldReader::text(rows[0][0]);
    contentOwner = FieldReader::text(rows[0][1]);
    contentId = FieldReader::text(rows[0][2]);
    body = FieldReader::text(rows[0][3]);
  });
  if (author.empty()) return RequestTable::refused("评论不存在");
  // The comment's writer and the content's owner may delete it; the channel's owner has no such
  // right here, unlike in deleteContent.
  if (author != userId && contentOwner != userId) return RequestTable::refused("没有删除的权限");
  store_.write([&](ServingStore::Work& work) {
    work.run("DELETE FROM channel_comments WHERE id = ?", {commentId});
    return true;
  });
  // The hook is told the comment's writer, who need not be the one who deleted it.
  if (onCommentRemoved_) onCommentRemoved_(contentId, author, body);
  return RequestTable::ok();
}

// ---- Pages ----

std::optional<HttpAnswer> ChannelContentRequests::page(const HttpRequestRecord& record) {
  // The content pages open the address with the session's token and the client's mark added.
  const auto id = ArticlePage::idOf(record, kPagePath);
  // Nothing means that the address is not a content page at all; a content page with an unknown id
  // gets the not-found page instead.
  if (!id) return std::nullopt;
  std::vector<ServingStore::Row> rows;
  store_.read([&](ServingStore::Work& work) {
    rows = work.rows("SELECT title, summary, body, is_video, img FROM channel_contents WHERE id = ?", {*id});
  });
  if (rows.empty()) return ArticlePage::notFound();
  const std::string title = FieldReader::text(rows[0][0]);
  // An item without a title is headed by its body, as the catalogue items are: "ct6001" shows
  // "雪原狼". The heading is escaped once here and used in both the page's title and its h1.
  const std::string heading = ArticlePage::escaped(title.empty() ? FieldReader::text(rows[0][2]) : title);
  std::string body = "<h1>" + heading + "</h1>";
  // The item's picture under its name: a catalogue's page is its picture.
  if (const std::string img = FieldReader::text(rows[0][4]); !img.empty())
    body += "<img src=\"" + ArticlePage::escaped(pictureBase_ + img) + "\" style=\"width:100%\" alt=\"\">";
  // Stored texts pass through escaped() before they enter the markup, so a "<" in a summary shows
  // as a character and does not open a tag.
  body += "<p>" + ArticlePage::escaped(FieldReader::text(rows[0][1])) + "</p>";
  if (FieldReader::number(rows[0][3]) == 1) body += "<p>（视频）</p>";
  return ArticlePage::document("<title>" + heading + "</title>", body);
}

// ---- The demo items ----

void ChannelContentRequests::seedOnce(CloudStorage& cloud) {
  // The demo post of earlier starts linked to a page no server here has.
  store_.write([](ServingStore::Work& work) {
    // Both updates stand before the mark is taken, so they run at each start and also reach stores
    // seeded earlier. Repeating them changes nothing more, and in a new store they match no row.
    work.run("UPDATE channel_contents SET body = replace(body, 'https://example.invalid/zorvi/patch', ?1) "
             "WHERE id = 'ct1002'",
             {std::string(WebPages::kTalentsPath)});
    // The demo video plays the cloud's clip: its length is the clip's.
    work.run("UPDATE channel_contents SET video_length = ? WHERE id = 'ct5002'",
             {PublicAccountDirectoryRequests::kClipSeconds});
    return true;
  });
  // From here on the work is done once per store; later starts return here, so demo items that
  // users deleted do not come back.
  if (!store_.takeMark(kChannelContentDemoMark)) return;
  struct Picture {
    const char* key;
    unsigned color;
  };
  constexpr Picture kPictures[] = {
      {"demo/channel-item-1.png", 0x5b8cc9}, {"demo/channel-item-2.png", 0xd9824a},
      {"demo/channel-item-3.png", 0x58a86b}, {"demo/channel-item-4.png", 0xa46bc2},
  };
  // The keys are the ones the items below name as their "img". A picture that could not be drawn
  // is left out, and its item is still made.
  for (const auto& picture : kPictures) {
    if (const auto bytes = cloudDrawnPicture(320, picture.color)) cloud.put(picture.key, *bytes);
  }
  const int64_t day = 24 * 3600 * 1000;
  // The demo dates are set back from this one moment. Within each channel the older item is added
  // first, since the lists go by the position addItem gives and not by the date.
  const int64_t now = channelContentNow();
  // Text channel.
  addItem({"ct1001", "cg1001", "10002", "周末有人一起刷副本吗？晚上八点集合。", "", 0, 0, {}, "", "", "", false, 0,
           now - 2 * day});
  // The space before the path matters: channelContentLinked makes a link only of a path that
  // stands as its own word.
  addItem({"ct1002", "cg1001", "10001", std::string("新版本的天赋改动大家怎么看？详见 ") + WebPages::kTalentsPath, "", 0,
           0, {}, "", "", "", false, 0, now - day});
  // Picture channel.
  addItem({"ct2001", "cg1002", "10002", "雪山上的日落", "demo/channel-item-1.png", 640, 640, {}, "", "", "", false, 0,
           now - 2 * day});
  addItem({"ct2002", "cg1002", "10001", "新坐骑到手！", "demo/channel-item-2.png", 640, 400, {}, "", "", "", false, 0,
           now - day});
  // Vote channel.
  addItem({"ct3001", "cg1003", "10002", "本周你最想玩哪个职业？", "", 0, 0, {"战士", "法师", "牧师"}, "", "", "",
           false, 0, now - day});
  // Articles.
  addItem({"ct5001", "cg1005", "10005", "", "demo/channel-item-3.png", 640, 400, {},
           "/channel-pages/ct5001", "新副本首领打法全解析", "首领技能、站位与职业分工一次讲清。",
           false, 0, now - 3 * day});
  // The fields are matched by their order, with link, title and summary after the options. This is
  // the video item, whose length the update above also sets in older stores.
  addItem({"ct5002", "cg1005", "10005", "", "demo/channel-item-4.png", 640, 400, {},
           "/channel-pages/ct5002", "十分钟看懂团队配合", "视频讲解团本的每个阶段。", true,
           PublicAccountDirectoryRequests::kClipSeconds,
           now - day});
  // Picture catalogue.
  addItem({"ct6001", "cg1007", "10006", "雪原狼", "demo/channel-item-1.png", 600, 900, {},
           "/channel-pages/ct6001", "", "", false, 0, now - 2 * day});
  addItem({"ct6002", "cg1007", "10006", "赤焰马", "demo/channel-item-2.png", 600, 600, {},
           "/channel-pages/ct6002", "", "", false, 0, now - day});
  // The comments come after the items they belong to; addComment itself does not check that the
  // content exists.
  addComment("ct1001", "10001", "", "算我一个！");
  addComment("ct3001", "10001", "", "法师永远的神");
  base::log::info("stand-in store: the demo channel items were made");
}

}  // namespace serving

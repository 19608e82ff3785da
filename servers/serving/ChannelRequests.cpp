/*
 * Answers the app's channel requests from tables in the store: lists, one channel's details,
 * following, leaving, searching and banners. addTo binds the request codes to handlers. The list
 * handlers first gather channel ids in their order, cut out a page where the request carries a
 * cursor, and let channelOf build each channel as the asker sees it. An id without a channel gives
 * a Json that is not an object, which the handlers refuse or leave out. A follow is stored with a
 * running count, and that count orders the followed channels and the members shown.
 */
#include "serving/ChannelRequests.h"

#include <algorithm>
#include <set>

#include "base/Clock.h"
#include "base/Log.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/CloudPictures.h"
#include "serving/CloudStorage.h"
#include "serving/FieldReader.h"
#include "serving/ServingStore.h"
#include "serving/WebPages.h"

namespace serving {

namespace {

// The mark seedOnce takes before it makes anything. Changing the text would let a store that
// already holds the demo channels be seeded again, and since banners are plain inserts they would
// then appear twice.
constexpr const char* kChannelsDemoMark = "demo channels";

// Ids from the first column of the rows.
std::vector<std::string> channelRequestsIds(const std::vector<ServingStore::Row>& rows) {
  // Reads column 0 of each row and keeps the rows' order, so the ORDER BY of the query decides the
  // order of the list. The id must be the first column selected.
  std::vector<std::string> ids;
  for (const auto& row : rows) ids.push_back(FieldReader::text(row[0]));
  return ids;
}

// The page of at most `size` ids after `after` ("" for the first page).
std::vector<std::string> channelRequestsPage(const std::vector<std::string>& ids, const std::string& after,
                                             int64_t size) {
  // The cursor is an id, not an offset: with ids a, b, c, d, `after` b and `size` 1 the page is c.
  // The id itself is skipped, as the app has already shown it.
  auto start = ids.begin();
  if (!after.empty()) {
    start = std::find(ids.begin(), ids.end(), after);
    // A cursor that is not in the list gives an empty page rather than the first one again, so a
    // reader that pages on comes to an end. A cursor on the last id also ends up empty, by way of
    // the loop below.
    if (start == ids.end()) return {};
    ++start;
  }
  std::vector<std::string> page;
  for (auto it = start; it != ids.end() && static_cast<int64_t>(page.size()) < size; ++it) page.push_back(*it);
  return page;
}

// A LIKE pattern that finds the text itself: its wildcards escaped with "\".
std::string channelRequestsLike(const std::string& text) {
  // The text is wrapped in "%" on both sides so it matches anywhere. For example 5%_a becomes
  // %5\%\_a%, and a backslash in the text is doubled. The query using the pattern must name the
  // same character in its ESCAPE clause, as search does.
  std::string pattern = "%";
  for (const char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

}  // namespace

// Makes the tables if they are not there yet, so rows of an earlier run stay. The column order of
// channels matters, since addChannel inserts by place without naming columns. channelOf also
// counts rows of channel_contents, which is not made here and so has to exist before a channel is
// read.
ChannelRequests::ChannelRequests(ServingStore& store, AccountBook& accounts) : store_(store), accounts_(accounts) {
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS channels ("
      " id TEXT PRIMARY KEY, game_id TEXT NOT NULL, owner TEXT NOT NULL, type INTEGER NOT NULL,"
      " name TEXT NOT NULL, intro TEXT NOT NULL, persist_intro TEXT NOT NULL, color TEXT NOT NULL,"
      " icon TEXT NOT NULL, member_nick_name TEXT NOT NULL, comparison TEXT NOT NULL,"
      " parent TEXT NOT NULL, recommended INTEGER NOT NULL, content_total INTEGER NOT NULL,"
      " share_params TEXT NOT NULL, position INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS channel_follows ("
      " user_id TEXT NOT NULL, channel_id TEXT NOT NULL, followed INTEGER NOT NULL,"
      " PRIMARY KEY (user_id, channel_id));"
      "CREATE TABLE IF NOT EXISTS channel_reads ("
      " user_id TEXT NOT NULL, channel_id TEXT NOT NULL, read_at INTEGER NOT NULL,"
      " PRIMARY KEY (user_id, channel_id));"
      "CREATE TABLE IF NOT EXISTS channel_follow_times ("
      " user_id TEXT NOT NULL, channel_id TEXT NOT NULL, followed_at INTEGER NOT NULL,"
      " PRIMARY KEY (user_id, channel_id));"
      "CREATE TABLE IF NOT EXISTS channel_banners ("
      " position INTEGER PRIMARY KEY AUTOINCREMENT, game_id TEXT NOT NULL, channel_id TEXT NOT NULL,"
      " type INTEGER NOT NULL, img TEXT NOT NULL, msg TEXT NOT NULL, ratio TEXT NOT NULL,"
      " url TEXT NOT NULL, share_params TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS channel_master_names ("
      " channel_id TEXT PRIMARY KEY, name TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS channel_tags ("
      " channel_id TEXT NOT NULL, position INTEGER NOT NULL, tag TEXT NOT NULL, PRIMARY KEY (channel_id, position));");
}

// Each code is bound to a member function through one small adapter. The adapters keep `this`, so
// this object has to live as long as the table can call them. Two pairs of codes share a handler:
// 799 with 796 for the list, and 771 with 795 for the report. All of them ask for a session, from
// which the handlers get their user id.
void ChannelRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  const auto handler = [this](base::Json (ChannelRequests::*member)(const AppRequest&, const std::string&)) {
    return [this, member](const AppRequest& request, const std::string& userId) {
      return (this->*member)(request, userId);
    };
  };
  table.add("799", Access::Session, handler(&ChannelRequests::channelList));
  table.add("796", Access::Session, handler(&ChannelRequests::channelList));
  table.add("773", Access::Session, handler(&ChannelRequests::morePage));
  table.add("809", Access::Session, handler(&ChannelRequests::banners));
  table.add("789", Access::Session, handler(&ChannelRequests::channelInfo));
  table.add("779", Access::Session, handler(&ChannelRequests::followChannel));
  table.add("771", Access::Session, handler(&ChannelRequests::report));
  table.add("795", Access::Session, handler(&ChannelRequests::report));
  table.add("798", Access::Session, handler(&ChannelRequests::subChannels));
  table.add("800", Access::Session, handler(&ChannelRequests::followedChannels));
  table.add("757", Access::Session, handler(&ChannelRequests::leaveChannel));
  table.add("758", Access::Session, handler(&ChannelRequests::search));
  table.add("780", Access::Session, handler(&ChannelRequests::userChannels));
}

// ---- The store ----

void ChannelRequests::addChannel(const NewChannel& channel) {
  // One write covers the channel row and its tags. An existing id is replaced: its row and tags
  // are new, while its follows, reads and banners are left alone because they sit in other tables.
  store_.write([&](ServingStore::Work& work) {
    // The position orders the lists and is also the cursor of userChannels, so it has to differ
    // between channels. A replaced channel takes a new count too and does not keep its old place.
    const int64_t position = work.nextCount("channel position", 1);
    // Sixteen values for sixteen columns, matched by place alone. The intro is given twice, for
    // intro and for persist_intro. Share parameters that are not an object are stored as "", which
    // channelOf reads as having none.
    work.run(
        "INSERT OR REPLACE INTO channels VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {channel.id, channel.gameId, channel.owner, channel.type, channel.name, channel.intro, channel.intro,
         channel.color, channel.icon, channel.memberNickName, channel.comparison, channel.parent,
         channel.recommended ? 1 : 0, channel.contentTotal,
         channel.shareParams.is_object() ? channel.shareParams.dump() : std::string(), position});
    // The old tags go first: the key of channel_tags is channel and position, so inserting a new
    // tag 0 beside an old one would break it, and a shorter new list would leave old tags behind.
    work.run("DELETE FROM channel_tags WHERE channel_id = ?", {channel.id});
    for (size_t i = 0; i < channel.tags.size(); ++i)
      work.run("INSERT INTO channel_tags VALUES (?, ?, ?)", {channel.id, static_cast<int64_t>(i), channel.tags[i]});
    return true;
  });
}

// Adds a banner at the end of its list, as the position is numbered by the table itself. Nothing
// is compared with what is there, so the same call made twice gives two banners. An empty
// channelId puts the banner on the game's own channel screen instead of inside a channel.
void ChannelRequests::addBanner(const std::string& gameId, const std::string& channelId, int64_t type,
                                const std::string& img, const std::string& msg, const std::string& ratio,
                                const std::string& url, const base::Json& shareParams) {
  store_.write([&](ServingStore::Work& work) {
    work.run(
        "INSERT INTO channel_banners (game_id, channel_id, type, img, msg, ratio, url, share_params)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {gameId, channelId, type, img, msg, ratio, url, shareParams.is_object() ? shareParams.dump() : std::string()});
    return true;
  });
}

// Stores the follow under a count from "channel follow" and, in a second table, the time of it.
// Following again replaces the row with a later count, so the channel counts as the one followed
// last. Whether the channel exists is not looked at here; followChannel checks that beforehand.
void ChannelRequests::follow(const std::string& userId, const std::string& channelId) {
  store_.write([&](ServingStore::Work& work) {
    const int64_t order = work.nextCount("channel follow", 1);
    work.run("INSERT OR REPLACE INTO channel_follows VALUES (?, ?, ?)", {userId, channelId, order});
    work.run("INSERT OR REPLACE INTO channel_follow_times VALUES (?, ?, ?)",
             {userId, channelId, static_cast<int64_t>(base::nowMs())});
    return true;
  });
}

// Replaces the whole tag list of a channel. An empty list leaves it without tags, and a tag given
// twice is kept twice because only the position has to differ.
void ChannelRequests::setTags(const std::string& channelId, const std::vector<std::string>& tags) {
  store_.write([&](ServingStore::Work& work) {
    work.run("DELETE FROM channel_tags WHERE channel_id = ?", {channelId});
    for (size_t i = 0; i < tags.size(); ++i)
      work.run("INSERT INTO channel_tags VALUES (?, ?, ?)", {channelId, static_cast<int64_t>(i), tags[i]});
    return true;
  });
}

// Builds the channel as one asker sees it: the follow state and the count of new items depend on
// him, the rest does not. The numbers go out as text, and so do the flags, as "1" or "0".
base::Json ChannelRequests::channelOf(const std::string& channelId, const std::string& asker) {
  base::Json channel;
  store_.read([&](ServingStore::Work& work) {
    const auto rows = work.rows(
        "SELECT id, owner, type, name, intro, persist_intro, color, icon, member_nick_name, comparison,"
        " content_total, share_params FROM channels WHERE id = ?",
        {channelId});
    // Leaves `channel` null for an unknown id. Callers test is_object() to tell this case, so the
    // result must not become an empty object here.
    if (rows.empty()) return;
    const auto& row = rows[0];
    // A set, since one user may both follow the channel and be named by a member source, or by
    // several. Followers A and B with a source naming B and C give 3 members, not 4. The sources
    // are handed the same Work and so read within this one read.
    std::set<std::string> taking;
    for (const auto& follower : work.rows("SELECT user_id FROM channel_follows WHERE channel_id = ?", {channelId}))
      taking.insert(FieldReader::text(follower[0]));
    for (const auto& source : memberSources_)
      for (auto& user : source(work, channelId)) taking.insert(std::move(user));
    const std::string members = std::to_string(taking.size());
    const bool following = !work.text("SELECT channel_id FROM channel_follows WHERE user_id = ? AND channel_id = ?",
                                      {asker, channelId})
                                .empty();
    // New to the asker: what others posted in it, all of it until he has been in it, then what
    // they added since; never more than the channel holds.
    const auto read = work.rows("SELECT read_at FROM channel_reads WHERE user_id = ? AND channel_id = ?",
                                {asker, channelId});
    // With no read stored the limit is 0, so whatever others posted counts. With a read at 150 and
    // others' items from 100, 150 and 200 the answer is 1: the comparison is strict, and the
    // asker's own items are left out by the owner test. The result is sent as contentTotal.
    const std::string fresh =
        work.text("SELECT COUNT(*) FROM channel_contents WHERE channel_id = ? AND owner != ? AND create_date > ?",
                  {channelId, asker, read.empty() ? int64_t{0} : FieldReader::number(read[0][0])});
    channel = base::Json{{"id", FieldReader::text(row[0])},
                         {"ownerId", FieldReader::text(row[1])},
                         {"type", FieldReader::text(row[2])},
                         {"name", FieldReader::text(row[3])},
                         {"intro", FieldReader::text(row[4])},
                         {"persistIntro", FieldReader::text(row[5])},
                         {"color", FieldReader::text(row[6])},
                         {"channelIcon", FieldReader::text(row[7])},
                         {"memberNickName", FieldReader::text(row[8])},
                         {"comparison", FieldReader::text(row[9])},
                         {"contentTotal", fresh},
                         {"subscriberTotal", members},
                         {"isGuanZhu", following ? "1" : "0"}};
    // A missing row and an empty name both come back as "", and both fall to the default below.
    const std::string master = work.text("SELECT name FROM channel_master_names WHERE channel_id = ?", {channelId});
    // What the channel calls its owner; the demo world's channels say "频主".
    channel["masterNickName"] = master.empty() ? "频主" : master;
    // Index 11 is share_params in the SELECT above, so a column added before it would shift this.
    // Stored text that cannot be parsed gives an empty object, while an empty column leaves the
    // field out altogether.
    const std::string share = FieldReader::text(row[11]);
    if (!share.empty()) channel["shareParams"] = base::parseJson(share, false).value_or(base::Json::object());
  });
  return channel;
}

// Keeps the order of the ids and drops those that have no channel, so the list can be shorter than
// the ids given. Each channel is read by a call of its own, which is why callers cut the page
// first where they have one.
base::Json ChannelRequests::channelsOf(const std::vector<std::string>& ids, const std::string& asker) {
  base::Json list = base::Json::array();
  for (const auto& id : ids) {
    base::Json channel = channelOf(id, asker);
    if (channel.is_object()) list.push_back(std::move(channel));
  }
  return list;
}

// Ids of the game's top channels the asker does not follow. A channel with a parent is left out,
// as subChannels lists it. Recommended channels are still among them; the callers take out the
// ones they show apart.
std::vector<std::string> ChannelRequests::unfollowedIds(const std::string& gameId, const std::string& asker) {
  std::vector<std::string> ids;
  store_.read([&](ServingStore::Work& work) {
    ids = channelRequestsIds(work.rows(
        "SELECT id FROM channels WHERE game_id = ? AND parent = '' AND id NOT IN"
        " (SELECT channel_id FROM channel_follows WHERE user_id = ?) ORDER BY position",
        {gameId, asker}));
  });
  return ids;
}

// ---- The requests ----

base::Json ChannelRequests::channelList(const AppRequest& request, const std::string& userId) {
  const std::string gameId = request.param("gameid");
  std::vector<std::string> recommended;
  std::vector<std::string> further;
  int64_t followed = 0;
  int64_t fresh = 0;
  std::vector<std::string> followedIds;
  std::string icon;
  // The three queries share one read. The recommended ids stop at kRecommended, and the followed
  // ids need no order because they are only counted and summed up.
  store_.read([&](ServingStore::Work& work) {
    recommended = channelRequestsIds(work.rows(
        "SELECT id FROM channels WHERE game_id = ? AND parent = '' AND recommended = 1 AND id NOT IN"
        " (SELECT channel_id FROM channel_follows WHERE user_id = ?) ORDER BY position LIMIT ?",
        {gameId, userId, kRecommended}));
    followedIds = channelRequestsIds(work.rows(
        "SELECT c.id FROM channel_follows f JOIN channels c ON c.id = f.channel_id WHERE f.user_id = ? AND"
        " c.game_id = ?",
        {userId, gameId}));
    followed = static_cast<int64_t>(followedIds.size());
    // The entry shows the icon of the channel followed last.
    icon = work.text(
        "SELECT c.icon FROM channel_follows f JOIN channels c ON c.id = f.channel_id WHERE f.user_id = ? AND"
        " c.game_id = ? ORDER BY f.followed DESC LIMIT 1",
        {userId, gameId});
  });
  // Takes out just the recommended channels really shown above. One that is recommended but past
  // kRecommended stays here, so it is still found under the further channels.
  for (const auto& id : unfollowedIds(gameId, userId)) {
    if (std::find(recommended.begin(), recommended.end(), id) == recommended.end()) further.push_back(id);
  }
  // Adds up what is new in each followed channel. Two channels with "3" and "4" give 7, shown on
  // the single entry that stands for them all.
  for (const auto& channel : channelsOf(followedIds, userId))
    fresh += FieldReader::number(channel.value("contentTotal", base::Json()));
  base::Json answer{{"recommendChannelList", channelsOf(recommended, userId)},
                    {"moreChannelList", channelsOf(channelRequestsPage(further, "", kPageSize), userId)}};
  // Without a followed channel the field is missing altogether. Its id is empty because the entry
  // stands for the user's list and not for a channel; its intro carries the number, so two
  // followed channels read 共2个频道.
  if (followed > 0) {
    answer["attentionChannel"] = base::Json{{"id", ""},
                                            {"name", "我关注的频道"},
                                            {"intro", "共" + std::to_string(followed) + "个频道"},
                                            {"color", "#8c8c8c"},
                                            {"channelIcon", icon},
                                            {"contentTotal", std::to_string(fresh)}};
  }
  return RequestTable::ok(std::move(answer));
}

// Gives the further channels after the last one shown. The list is worked out anew for each
// request, so the cursor fits only if this is built exactly as in channelList.
base::Json ChannelRequests::morePage(const AppRequest& request, const std::string& userId) {
  const std::string gameId = request.param("gameid");
  std::vector<std::string> recommended;
  store_.read([&](ServingStore::Work& work) {
    // The same query, order and limit as in channelList. If they differed, a channel could show up
    // both as recommended and on a later page, or on neither.
    recommended = channelRequestsIds(work.rows(
        "SELECT id FROM channels WHERE game_id = ? AND parent = '' AND recommended = 1 AND id NOT IN"
        " (SELECT channel_id FROM channel_follows WHERE user_id = ?) ORDER BY position LIMIT ?",
        {gameId, userId, kRecommended}));
  });
  std::vector<std::string> further;
  for (const auto& id : unfollowedIds(gameId, userId)) {
    if (std::find(recommended.begin(), recommended.end(), id) == recommended.end()) further.push_back(id);
  }
  const auto page = channelRequestsPage(further, request.param("lastResultId"), kPageSize);
  return RequestTable::ok(base::Json{{"channelList", channelsOf(page, userId)}});
}

// Lists the banners of one place: of a channel when "pos" is "2", otherwise of the game, whose
// banners are stored with an empty channel id.
base::Json ChannelRequests::banners(const AppRequest& request, const std::string&) {
  const base::Json params = request.params();
  std::string channelId;
  if (request.param("pos") == "2") {
    const base::Json names = params.value("paramNames", base::Json::array());
    const base::Json values = params.value("paramValues", base::Json::array());
    // Names and values are parallel arrays: names ["a", "channelId"] with values ["1", "cg1006"]
    // give cg1006. Entries past the shorter array are ignored, and so is the whole pair if either
    // is not an array. Should the name come twice, the later value wins.
    for (size_t i = 0; names.is_array() && values.is_array() && i < names.size() && i < values.size(); ++i) {
      if (FieldReader::text(names[i]) == "channelId") channelId = FieldReader::text(values[i]);
    }
    // An empty id would match the game's own banners in the query below, so a channel request
    // without an id has to end here.
    if (channelId.empty()) return RequestTable::ok(base::Json::array());
  }
  base::Json list = base::Json::array();
  store_.read([&](ServingStore::Work& work) {
    const auto rows = work.rows(
        "SELECT type, img, msg, ratio, url, share_params FROM channel_banners WHERE game_id = ? AND"
        " channel_id = ? ORDER BY position",
        {request.param("gameid"), channelId});
    for (const auto& row : rows) {
      std::string url = FieldReader::text(row[4]);
      // An address starting with "/" is a path on this server and gets pageBase_ put in front when
      // it is answered, so the stored rows do not depend on the server's address. Full addresses
      // and empty ones go out as stored.
      if (url.rfind('/', 0) == 0) url = pageBase_ + url;
      base::Json banner{{"type", FieldReader::text(row[0])},
                        {"img", FieldReader::text(row[1])},
                        {"msg", FieldReader::text(row[2])},
                        {"ratio", FieldReader::text(row[3])},
                        {"url", url}};
      const std::string share = FieldReader::text(row[5]);
      if (!share.empty()) banner["shareParams"] = base::parseJson(share, false).value_or(base::Json::object());
      list.push_back(std::move(banner));
    }
  });
  return RequestTable::ok(std::move(list));
}

base::Json ChannelRequests::channelInfo(const AppRequest& request, const std::string& userId) {
  base::Json channel = infoOf(request.param("channelId"), userId);
  if (!channel.is_object()) return RequestTable::refused("频道不存在");
  return RequestTable::ok(std::move(channel));
}

// Adds to channelOf what the information screen shows: the owner's name, the tags and the latest
// members. An unknown channel comes back unchanged as a non-object, which channelInfo turns into a
// refusal.
base::Json ChannelRequests::infoOf(const std::string& channelId, const std::string& userId) {
  base::Json channel = channelOf(channelId, userId);
  if (!channel.is_object()) return channel;
  channel["masterId"] = channel["ownerId"];
  // The owner belongs to his channel, as its creation made him follow it: his information screen
  // offers deleting it.
  if (FieldReader::text(channel["ownerId"]) == userId) channel["isGuanZhu"] = "1";
  // The owner's own name (what the channel calls him comes with the channel).
  channel["masterName"] = "";
  // An owner without an account, or without a nickname in it, does not fail the request; the field
  // is still there as text.
  if (const auto owner = accounts_.findByUserId(FieldReader::text(channel["ownerId"])))
    channel["masterName"] = FieldReader::text(owner->user.value("nickname", base::Json()));
  base::Json tags = base::Json::array();
  // Only the ids are taken inside the read; the accounts are looked up after it. The list holds
  // followers alone and at most kLatestMembers of them, so it can be shorter than subscriberTotal,
  // which also counts users of the member sources.
  std::vector<std::string> memberIds;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row :
         work.rows("SELECT tag FROM channel_tags WHERE channel_id = ? ORDER BY position", {channelId}))
      tags.push_back(FieldReader::text(row[0]));
    // The latest followers first.
    memberIds = channelRequestsIds(work.rows(
        "SELECT user_id FROM channel_follows WHERE channel_id = ? ORDER BY followed DESC LIMIT ?",
        {channelId, kLatestMembers}));
  });
  base::Json members = base::Json::array();
  for (const auto& memberId : memberIds) {
    // A follower whose account is not found stays in the list with an empty name and picture.
    base::Json member{{"memberId", memberId}, {"memberName", ""}, {"memberImg", ""}};
    if (const auto account = accounts_.findByUserId(memberId)) {
      member["memberName"] = FieldReader::text(account->user.value("nickname", base::Json()));
      member["memberImg"] = FieldReader::text(account->user.value("img", base::Json()));
    }
    members.push_back(std::move(member));
  }
  channel["tags"] = std::move(tags);
  channel["memberList"] = std::move(members);
  return channel;
}

// Checks the channel before writing, so that no follow is stored for an id without one. The
// channel is then built a second time, since the answer has to show the state after the follow:
// isGuanZhu "1" and the asker among the members.
base::Json ChannelRequests::followChannel(const AppRequest& request, const std::string& userId) {
  const std::string channelId = request.param("channelId");
  if (!channelOf(channelId, userId).is_object()) return RequestTable::refused("频道不存在");
  follow(userId, channelId);
  return RequestTable::ok(base::Json{{"channel", channelOf(channelId, userId)}});
}

base::Json ChannelRequests::report(const AppRequest& request, const std::string& userId) {
  // The user has been in the channel: what it holds is no longer new to him.
  const std::string channelId = request.param("channelId");
  // A report without a channel is still answered with ok; it just leaves no row behind.
  if (!channelId.empty()) {
    store_.write([&](ServingStore::Work& work) {
      // One row per user and channel, moved forward at each report. channelOf compares this time
      // with create_date of the items, so both have to be counted in milliseconds of the same
      // clock.
      work.run("INSERT OR REPLACE INTO channel_reads VALUES (?, ?, ?)",
               {userId, channelId, static_cast<int64_t>(base::nowMs())});
      return true;
    });
  }
  return RequestTable::ok();
}

// Lists the channels whose parent is the given one, in the order they were added. In the demo
// world cg1006 gives cg1011 and cg1012, which channelList leaves out because of that parent.
base::Json ChannelRequests::subChannels(const AppRequest& request, const std::string& userId) {
  std::vector<std::string> ids;
  store_.read([&](ServingStore::Work& work) {
    ids = channelRequestsIds(
        work.rows("SELECT id FROM channels WHERE parent = ? ORDER BY position", {request.param("channelId")}));
  });
  return RequestTable::ok(channelsOf(ids, userId));
}

// All followed channels of the game at once, the last followed first. The join passes over a
// follow whose channel is gone and supplies the game id, which a follow does not store.
base::Json ChannelRequests::followedChannels(const AppRequest& request, const std::string& userId) {
  std::vector<std::string> ids;
  store_.read([&](ServingStore::Work& work) {
    ids = channelRequestsIds(work.rows(
        "SELECT c.id FROM channel_follows f JOIN channels c ON c.id = f.channel_id"
        " WHERE f.user_id = ? AND c.game_id = ? ORDER BY f.followed DESC",
        {userId, request.param("gameid")}));
  });
  return RequestTable::ok(channelsOf(ids, userId));
}

// One code for two actions, decided by who asks: the owner deletes the channel for everybody,
// anyone else just stops following it. Someone who does not follow gets ok as well, as the DELETE
// then finds no row.
base::Json ChannelRequests::leaveChannel(const AppRequest& request, const std::string& userId) {
  const std::string channelId = request.param("channelId");
  const base::Json channel = channelOf(channelId, userId);
  if (!channel.is_object()) return RequestTable::refused("频道不存在");
  // Decided from the channel read before the write, because inside it the row that names the owner
  // may be deleted.
  const bool owner = FieldReader::text(channel["ownerId"]) == userId;
  store_.write([&](ServingStore::Work& work) {
    if (owner) {
      // Only its owner deletes a channel, with its follows and banners.
      work.run("DELETE FROM channels WHERE id = ?", {channelId});
      work.run("DELETE FROM channel_follows WHERE channel_id = ?", {channelId});
      work.run("DELETE FROM channel_banners WHERE channel_id = ?", {channelId});
    } else {
      work.run("DELETE FROM channel_follows WHERE user_id = ? AND channel_id = ?", {userId, channelId});
    }
    return true;
  });
  return RequestTable::ok();
}

// Finds the text in names and intros, in the order the channels were added. There is no filter by
// game or parent, so channels within a collection are found too.
base::Json ChannelRequests::search(const AppRequest& request, const std::string& userId) {
  const std::string keyword = request.param("keyword");
  std::vector<std::string> ids;
  // An empty keyword would become the pattern %% and match every channel, so it is answered with
  // an empty list instead.
  if (!keyword.empty()) {
    store_.read([&](ServingStore::Work& work) {
      const std::string pattern = channelRequestsLike(keyword);
      ids = channelRequestsIds(work.rows(
          "SELECT id FROM channels WHERE name LIKE ? ESCAPE '\\' OR intro LIKE ? ESCAPE '\\' ORDER BY position",
          {pattern, pattern}));
    });
  }
  const auto page = channelRequestsPage(ids, request.param("lastResultId"), kPageSize);
  return RequestTable::ok(base::Json{{"channelList", channelsOf(page, userId)}});
}

// Lists the channels owned by the user named in "userid", while follow state and new items are
// worked out for the asker, who may be someone else.
base::Json ChannelRequests::userChannels(const AppRequest& request, const std::string& asker) {
  std::vector<std::string> ids;
  // Kept in step with `ids`: the same index means the same channel in both, which the lookup
  // further down relies on.
  std::vector<int64_t> positions;
  store_.read([&](ServingStore::Work& work) {
    const auto rows = work.rows("SELECT id, position FROM channels WHERE owner = ? ORDER BY position",
                                {request.param("userid")});
    for (const auto& row : rows) {
      ids.push_back(FieldReader::text(row[0]));
      positions.push_back(row[1].is_number() ? row[1].get<int64_t>() : 0);
    }
  });
  // The cursor is the "prop" of the last channel shown: its place in the owner's list.
  std::vector<std::string> props;
  for (const int64_t position : positions) props.push_back(std::to_string(position));
  // The paging helper works on any texts, here on positions. With props 4, 9 and 12 and
  // lastResultId 4 the page starts at 9.
  const auto pageProps = channelRequestsPage(props, request.param("lastResultId"), kPageSize);
  base::Json page = base::Json::array();
  for (const auto& prop : pageProps) {
    // Finds the way back from a prop to its channel id. This works because positions differ; with
    // two equal ones the first channel would be shown twice.
    const size_t index = static_cast<size_t>(std::find(props.begin(), props.end(), prop) - props.begin());
    base::Json channel = channelOf(ids[index], asker);
    if (!channel.is_object()) continue;
    channel["prop"] = prop;
    page.push_back(std::move(channel));
  }
  return RequestTable::ok(base::Json{{"channels", std::move(page)}});
}

// ---- The demo channels ----

void ChannelRequests::seedOnce(CloudStorage& cloud) {
  // The mark is taken before the work, so later starts leave at once, and a demo channel that was
  // deleted or changed is not put back.
  if (!store_.takeMark(kChannelsDemoMark)) return;
  struct Picture {
    const char* key;
    unsigned color;
  };
  constexpr Picture kPictures[] = {
      {"demo/channel-icon-1.png", 0x3c8dde}, {"demo/channel-icon-2.png", 0xe8673c},
      {"demo/channel-icon-3.png", 0x4cae6a}, {"demo/channel-icon-4.png", 0x9b59b6},
      {"demo/channel-banner-1.png", 0x219fff}, {"demo/channel-banner-2.png", 0xf39c12},
      {"demo/channel-banner-3.png", 0x27ae60}, {"demo/channel-banner-4.png", 0xc0392b},
  };
  for (const auto& picture : kPictures) {
    // A picture that could not be drawn is skipped; the channels and banners below name its key
    // all the same.
    if (const auto bytes = cloudDrawnPicture(320, picture.color)) cloud.put(picture.key, *bytes);
  }
  // Every address handed out is a page of this server; the activity page is shared by its own
  // address, as the current activity's description shares it.
  const base::Json activity{{"title", "周末双倍经验"},
                            {"url", WebPages::kActivityPath},
                            {"hasShared", "1"},
                            {"sharedUrl", WebPages::kActivityPath}};
  // The fields are given by place, so the order of NewChannel's members counts. The order of the
  // rows counts too: each gets its position as it is added, and the lists follow that. The first
  // three are the recommended ones, and the last two have cg1006 as their parent.
  const std::vector<NewChannel> channels = {
      {"cg1001", "1", "10001", 1, "艾泽拉斯茶馆", "天南地北，聊聊游戏里的事", "3c8dde", "demo/channel-icon-1.png",
       "茶客", "位", "", true, 12, nullptr, {"闲聊", "组队"}},
      {"cg1002", "1", "10002", 2, "截图分享站", "晒出你的风景与坐骑", "e8673c", "demo/channel-icon-2.png", "摄影师",
       "名", "", true, 150, nullptr, {"截图", "风景"}},
      {"cg1003", "1", "10003", 3, "本周最强职业投票", "你站哪一边？", "4cae6a", "demo/channel-icon-3.png", "投票人",
       "位", "", true, 0, nullptr, {"投票", "职业"}},
      {"cg1004", "1", "10001", 0, "周末双倍经验活动", "活动进行中，点进来看看", "9b59b6", "demo/channel-icon-4.png", "",
       "", "", false, 0, activity, {}},
      {"cg1005", "1", "10005", 7, "副本攻略资讯", "新副本打法整理", "3c8dde", "demo/channel-icon-1.png", "读者", "位",
       "", false, 3, nullptr, {}},
      {"cg1006", "1", "10002", 8, "新手合辑", "新人入门的频道都在这里", "e8673c", "demo/channel-icon-2.png", "新人",
       "位", "", false, 0, nullptr, {}},
      {"cg1007", "1", "10006", 9, "坐骑图鉴", "收集所有坐骑", "4cae6a", "demo/channel-icon-3.png", "收藏家", "位", "",
       false, 7, nullptr, {}},
      {"cg1008", "1", "10003", 1, "公会招募", "找公会、招队友", "9b59b6", "demo/channel-icon-4.png", "会员", "位", "",
       false, 0, nullptr, {}},
      {"cg1011", "1", "10002", 1, "新手问答", "不会就问，有问必答", "3c8dde", "demo/channel-icon-1.png", "新手", "位",
       "cg1006", false, 2, nullptr, {}},
      {"cg1012", "1", "10001", 2, "新手装备晒图", "看看大家的第一套装备", "e8673c", "demo/channel-icon-2.png", "玩家",
       "位", "cg1006", false, 0, nullptr, {}},
  };
  for (const auto& channel : channels) addChannel(channel);
  // These are the only follows made, both of another user's channel. The demo owners therefore do
  // not follow their own channels: channelOf gives them isGuanZhu "0" there, while infoOf turns it
  // into "1".
  follow("10001", "cg1008");
  follow("10002", "cg1001");
  // The public accounts' demo articles of the same names.
  const base::Json preview{{"params", {{"id", "pi1001"}}}};
  // A post of the friend circle's demo posts (made before the channels).
  std::string postId;
  // Takes the post with the lowest id, as text because it goes into the share parameters. With no
  // posts yet it stays empty, and the last of the game's banners falls back to an article.
  store_.read([&](ServingStore::Work& work) {
    postId = work.text("SELECT CAST(id AS TEXT) FROM feed_posts ORDER BY id LIMIT 1");
  });
  const base::Json story{{"params", {{"id", postId.empty() ? std::string("pi1003") : postId}}}};
  const base::Json toChannel{{"params", {{"channelId", "cg1006"}, {"channelType", "8"}}}};
  addBanner("1", "", 0, "demo/channel-banner-1.png", "周末双倍经验", "0.3125", "", activity);
  addBanner("1", "", 3, "demo/channel-banner-2.png", "新手合辑", "0.3125", "", toChannel);
  addBanner("1", "", 1, "demo/channel-banner-3.png", "版本前瞻", "0.3125", "", preview);
  // The type and the id in `story` are chosen by the same test and must stay together: with a post
  // it is type 2 and the post's id, without one type 1 and the article pi1003.
  addBanner("1", "", postId.empty() ? 1 : 2, "demo/channel-banner-4.png", "玩家故事", "0.3125", "", story);
  // The one demo banner with an address of its own. Its null share parameters are stored as "", so
  // banners() leaves the shareParams field out.
  addBanner("1", "cg1006", 0, "demo/channel-banner-3.png", "新人福利", "0.3125", WebPages::kNewcomerPath, nullptr);
  addBanner("1", "cg1006", 3, "demo/channel-banner-1.png", "新手问答", "0.3125", "",
            base::Json{{"params", {{"channelId", "cg1011"}, {"channelType", "1"}}}});
  // The picture channel's own banner, above its posts, leads to the picture catalogue.
  addBanner("1", "cg1002", 3, "demo/channel-banner-2.png", "坐骑图鉴", "0.3125", "",
            base::Json{{"params", {{"channelId", "cg1007"}, {"channelType", "9"}}}});
  base::log::info("stand-in store: the demo channels were made");
}

}  // namespace serving

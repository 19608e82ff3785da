// The stand-ins' channels: the list of a character's game and its pages, banners of the game and
// of a channel, information, following and leaving (deleting only for the owner), the search and
// one user's channels page by page; and the demo channels a new state folder gets.

#include <algorithm>

#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/ChannelRequests.h"
#include "serving/ServingStore.h"

namespace channel_requests_test {

namespace {

using base::Json;
using NewChannel = serving::ChannelRequests::NewChannel;

class ChannelRequestsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, since the seeding below goes through servers_.
    StandInTest::SetUp();
    auto& channels = servers_->channels();
    // Recommended first, then 12 further channels of game "1", one of game "2", a sub-channel.
    channels.addChannel(NewChannel{"r1", "1", "10001", 1, "推荐一", "第一", "112233", "", "", "", "", true});
    channels.addChannel(NewChannel{"r2", "1", "10002", 2, "推荐二", "第二", "", "", "", "", "", true});
    // Twelve is two more than a page holds: m0 to m9 fill the first and m10 and m11 the second.
    // Pages follow the order of adding, not the order of the ids as text, where "m10" would come
    // before "m2".
    for (int i = 0; i < 12; ++i) {
      const std::string n = std::to_string(i);
      channels.addChannel(NewChannel{"m" + n, "1", "10002", 3, "更新" + n, "说明 50%", "", "", "",
                                     "", "", false});
    }
    // Recommended like r1 and r2 but of game "2", so it must stay out of the lists of game "1".
    channels.addChannel(NewChannel{"g2", "2", "10001", 1, "另一个游戏", "", "", "", "", "", "", true});
    // The "m0" near the end names the channel this one belongs under. It shows up among its
    // owner's channels and under m0, but not in the pages of game "1".
    channels.addChannel(NewChannel{"sub", "1", "10002", 1, "子频道", "", "", "", "", "", "m0", false});
  }

  std::string token(const std::string& user) { return servers_->accounts().issueToken(user); }

  // Keeps the order answered, so a comparison checks the order too. An entry without an id gives
  // "", which fails the comparison instead of ending the test with an exception.
  static std::vector<std::string> ids(const Json& list) {
    std::vector<std::string> out;
    for (const auto& channel : list) out.push_back(channel.value("id", ""));
    return out;
  }
};

TEST_F(ChannelRequestsTest, TheListSplitsTheGamesChannelsAndPagesOnAfterTheLastOne) {
  const std::string me = token("10001");
  // Both codes must give the same split of the game's channels.
  for (const char* code : {"799", "796"}) {
    SCOPED_TRACE(code);
    const Reply list = call(code, Json{{"gameid", "1"}, {"characterId", "c1001"}}, me);
    ASSERT_TRUE(list.ok);
    EXPECT_EQ(ids(list.entity["recommendChannelList"]), (std::vector<std::string>{"r1", "r2"}));
    ASSERT_EQ(list.entity["moreChannelList"].size(), serving::ChannelRequests::kPageSize);
    EXPECT_EQ(list.entity["moreChannelList"][0]["id"], "m0");
    // With nothing followed the key is left out altogether, not sent empty.
    EXPECT_FALSE(list.entity.contains("attentionChannel")) << "nothing followed yet";
    const Json& first = list.entity["recommendChannelList"][0];
    EXPECT_EQ(first["type"], "1");
    EXPECT_EQ(first["ownerId"], "10001");
    EXPECT_EQ(first["isGuanZhu"], "0");
  }
  // The cursor is the id of the last channel already shown. After m9 come m10 and m11; the
  // sub-channel, added later, is not among them.
  const Reply page = call("773", Json{{"gameid", "1"}, {"lastResultId", "m9"}, {"characterId", "c1001"}}, me);
  EXPECT_EQ(ids(page.entity["channelList"]), (std::vector<std::string>{"m10", "m11"}));
  // Going on from the very last channel gives an empty page, not a refusal.
  EXPECT_TRUE(call("773", Json{{"gameid", "1"}, {"lastResultId", "m11"}}, me).entity["channelList"].empty());

  // A followed channel leaves both lists and makes the followed row.
  const Reply followed = call("779", Json{{"channelId", "r1"}}, me);
  ASSERT_TRUE(followed.ok);
  EXPECT_EQ(followed.entity["channel"]["id"], "r1");
  EXPECT_EQ(followed.entity["channel"]["isGuanZhu"], "1");
  const Reply after = call("799", Json{{"gameid", "1"}, {"characterId", "c1001"}}, me);
  EXPECT_EQ(ids(after.entity["recommendChannelList"]), (std::vector<std::string>{"r2"}));
  EXPECT_EQ(after.entity["attentionChannel"]["name"], "我关注的频道");
  // This request answers with the bare list, so the entity itself is passed on, unlike the pages
  // under channelList. The followed channels are cut by game as well, hence nothing for game "2".
  EXPECT_EQ(ids(call("800", Json{{"gameid", "1"}}, me).entity), (std::vector<std::string>{"r1"}));
  EXPECT_TRUE(call("800", Json{{"gameid", "2"}}, me).entity.empty());
  // The other user's list is his own.
  EXPECT_EQ(call("799", Json{{"gameid", "1"}, {"characterId", "c"}}, token("10002")).entity["recommendChannelList"].size(), 2u);
}

TEST_F(ChannelRequestsTest, LeavingDeletesTheChannelOnlyForItsOwner) {
  const std::string owner = token("10002");
  const std::string other = token("10001");
  ASSERT_TRUE(call("779", Json{{"channelId", "r2"}}, other).ok);
  // The owner has to follow as well: addChannel makes him no follower, so the total of "2" comes
  // from these two requests.
  ASSERT_TRUE(call("779", Json{{"channelId", "r2"}}, owner).ok);
  EXPECT_EQ(call("789", Json{{"channelId", "r2"}}, other).entity["subscriberTotal"], "2");

  // Leaving by someone who does not own the channel takes off his own following and leaves the
  // channel standing.
  ASSERT_TRUE(call("757", Json{{"channelId", "r2"}}, other).ok);
  const Reply info = call("789", Json{{"channelId", "r2"}}, other);
  ASSERT_TRUE(info.ok) << "someone else only stops following";
  EXPECT_EQ(info.entity["isGuanZhu"], "0");
  EXPECT_EQ(info.entity["masterId"], "10002");
  EXPECT_EQ(info.entity["subscriberTotal"], "1");

  // The same request from the owner removes the channel, so information and following are refused
  // afterwards, for the other user too.
  ASSERT_TRUE(call("757", Json{{"channelId", "r2"}}, owner).ok);
  EXPECT_EQ(call("789", Json{{"channelId", "r2"}}, other).errorCode(), serving::RequestTable::kRefusedCode);
  EXPECT_EQ(call("779", Json{{"channelId", "r2"}}, other).errorCode(), serving::RequestTable::kRefusedCode);
  // A channel that never existed is refused with the same code as a deleted one.
  EXPECT_EQ(call("757", Json{{"channelId", "nope"}}, other).errorCode(), serving::RequestTable::kRefusedCode);
  // Without a token the answer is the code of an expired session, which differs from a refusal of
  // the request.
  EXPECT_EQ(call("800", Json{{"gameid", "1"}}).errorCode(), serving::RequestTable::kExpiredSessionCode);
}

TEST_F(ChannelRequestsTest, SearchAndOneUsersChannelsPageByTheirCursors) {
  const std::string me = token("10001");
  // The word stands in the names of the twelve m channels, so the first page is full and m10 and
  // m11 remain.
  const Reply first = call("758", Json{{"keyword", "更新"}}, me);
  EXPECT_EQ(first.entity["channelList"].size(), serving::ChannelRequests::kPageSize);
  const Reply next = call("758", Json{{"keyword", "更新"}, {"lastResultId", "m9"}}, me);
  EXPECT_EQ(ids(next.entity["channelList"]), (std::vector<std::string>{"m10", "m11"}));
  // The keyword is text, never a pattern of the store's.
  EXPECT_EQ(call("758", Json{{"keyword", "50%"}}, me).entity["channelList"].size(), 10u);
  EXPECT_EQ(call("758", Json{{"keyword", "%"}}, me).entity["channelList"].size(), 10u);
  // This is the telling case: as a pattern "_" would match any single character and find channels,
  // while as plain text it stands in none of them.
  EXPECT_TRUE(call("758", Json{{"keyword", "_"}}, me).entity["channelList"].empty());
  EXPECT_TRUE(call("758", Json{{"keyword", "没有这个"}}, me).entity["channelList"].empty());

  // One user's channels are not cut by game: r1 is of game "1" and g2 of game "2".
  const Reply mine = call("780", Json{{"userid", "10001"}}, me);
  const Json& page = mine.entity["channels"];
  ASSERT_EQ(page.size(), 2u) << "r1 and g2";
  EXPECT_EQ(page[0]["id"], "r1");
  // The cursor here is the "prop" of the last channel, not its id as in the other lists. It is
  // handed back as received.
  const std::string last = page.back()["prop"];
  EXPECT_FALSE(last.empty());
  EXPECT_TRUE(call("780", Json{{"userid", "10001"}, {"lastResultId", last}}, me).entity["channels"].empty());
  const Reply theirs = call("780", Json{{"userid", "10002"}}, me);
  ASSERT_EQ(theirs.entity["channels"].size(), serving::ChannelRequests::kPageSize);
  const Reply more =
      call("780", Json{{"userid", "10002"}, {"lastResultId", theirs.entity["channels"].back()["prop"]}}, me);
  // 10002 owns fourteen channels: r2, m0 to m11 and sub. The first page takes r2 and m0 to m8,
  // which leaves these four.
  EXPECT_EQ(ids(more.entity["channels"]), (std::vector<std::string>{"m9", "m10", "m11", "sub"}));
}

TEST_F(ChannelRequestsTest, BannersOfTheGameAndOfAChannelAndTheSubChannels) {
  auto& channels = servers_->channels();
  // An empty second argument makes a banner of the game itself; the next one names m0 and belongs
  // to that channel.
  channels.addBanner("1", "", 0, "b1", "活动", "0.3125", "http://x", Json{{"title", "t"}});
  channels.addBanner("1", "m0", 3, "b2", "", "0.5", "", Json{{"params", {{"channelId", "sub"}, {"channelType", "1"}}}});
  const std::string me = token("10001");
  // Position 1 asks for the game's own banners, so b2 stays out although it is of game "1" too.
  const Reply game = call("809", Json{{"gameid", "1"}, {"pos", 1}, {"paramNames", Json::array()},
                                      {"paramValues", Json::array()}}, me);
  ASSERT_EQ(game.entity.size(), 1u);
  EXPECT_EQ(game.entity[0]["ratio"], "0.3125");
  EXPECT_EQ(game.entity[0]["shareParams"]["title"], "t");
  // The two arrays go in pairs: the value at a place belongs to the name at the same place, here
  // channelId with m0.
  const Reply own = call("809", Json{{"gameid", "1"}, {"pos", 2}, {"paramNames", {"channelId"}},
                                     {"paramValues", {"m0"}}}, me);
  ASSERT_EQ(own.entity.size(), 1u);
  EXPECT_EQ(own.entity[0]["type"], "3");
  // Position 2 without a channelId finds no banner and is still answered with a list.
  EXPECT_TRUE(call("809", Json{{"gameid", "1"}, {"pos", 2}, {"paramNames", Json::array()}}, me).entity.empty());
  EXPECT_EQ(ids(call("798", Json{{"gameid", "1"}, {"channelId", "m0"}, {"characterId", "c"}}, me).entity),
            (std::vector<std::string>{"sub"}));
  // Of these two requests just the acceptance is checked, not what they answer.
  EXPECT_TRUE(call("771", Json{{"channelId", "m0"}}, me).ok);
  EXPECT_TRUE(call("795", Json{{"channelId", "m0"}, {"gameid", "1"}}, me).ok);
}

TEST_F(ChannelRequestsTest, ANewStateFolderGetsTheDemoChannelsOnce) {
  // The restart brings the demo channels and keeps those made in SetUp, so the test has to page
  // past its own.
  restart(true);
  const std::string second = token("10002");
  const Reply list = call("799", Json{{"gameid", "1"}, {"characterId", "c1004"}}, second);
  ASSERT_TRUE(list.ok);
  std::vector<std::string> types;
  for (const char* key : {"recommendChannelList", "moreChannelList"})
    for (const auto& channel : list.entity[key]) types.push_back(channel["type"]);
  // The test's own channels come first: page on to the demo ones.
  std::string last = list.entity["moreChannelList"].back()["id"];
  // An empty page clears the cursor and ends the loop. The bound of five ends it too if a cursor
  // did not move on.
  for (int page = 0; page < 5 && !last.empty(); ++page) {
    const Json more = call("773", Json{{"gameid", "1"}, {"lastResultId", last}}, second).entity["channelList"];
    last = more.empty() ? "" : more.back().value("id", "");
    for (const auto& channel : more) types.push_back(channel["type"]);
  }
  // The kinds are looked for in any order and among both lists and the later pages. 0, 7, 8 and 9
  // are not among the kinds SetUp makes, so they must come from the demo channels.
  for (const char* type : {"0", "1", "2", "3", "7", "8", "9"})
    EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
  // 10002 has followed nothing in this test, so the row shows that the demo world already gave him
  // a followed channel.
  EXPECT_TRUE(list.entity.contains("attentionChannel"));
  const Reply banners = call("809", Json{{"gameid", "1"}, {"pos", 1}}, second);
  std::vector<std::string> kinds;
  for (const auto& banner : banners.entity) kinds.push_back(banner["type"]);
  // The order is part of the check, and it is not ascending by kind.
  EXPECT_EQ(kinds, (std::vector<std::string>{"0", "3", "1", "2"}));
  // A second start over the same state must leave four banners; making them again would give more.
  restart(true);
  EXPECT_EQ(call("809", Json{{"gameid", "1"}, {"pos", 1}}, token("10002")).entity.size(), 4u) << "made once";
}

// A vote channel's count is of its members, its followers: a vote of someone who does not follow
// it adds none, his following adds him; "N位玩家" of the check-in channel
// counts the players it lists.
TEST_F(ChannelRequestsTest, AChannelsMembersAreItsFollowersAndListedPlayersNotItsVoters) {
  restart(true);
  // Reads the count through the information request, as the given user sees it. A missing count
  // becomes -1, which cannot pass for a real one.
  const auto members = [&](const std::string& channel, const std::string& user) {
    return std::stoll(call("789", Json{{"channelId", channel}}, token(user)).entity.value("subscriberTotal", "-1"));
  };
  // The demo world sets the starting number, so the checks below compare with it instead of a
  // fixed figure.
  const int64_t before = members("cg1003", "10001");
  std::string option;
  servers_->store().read([&](serving::ServingStore::Work& work) {
    option = work.text("SELECT o.id FROM channel_vote_options o JOIN channel_contents c ON c.id = o.content_id"
                       " WHERE c.channel_id = 'cg1003' ORDER BY o.position LIMIT 1");
  });
  ASSERT_FALSE(option.empty());
  std::string content;
  // Looks the item up from the option, so that the vote sends a pair that belongs together.
  servers_->store().read([&](serving::ServingStore::Work& work) {
    content = work.text("SELECT content_id FROM channel_vote_options WHERE id = ?", {option});
  });
  ASSERT_TRUE(call("783", Json{{"contentBaseId", content}, {"voteOptionId", option}}, token("10001")).ok);
  EXPECT_EQ(members("cg1003", "10002"), before) << "a voter who does not follow was counted as a member";
  // The count rises by exactly one, which also shows that 10001 was no follower when he voted.
  ASSERT_TRUE(call("779", Json{{"channelId", "cg1003"}}, token("10001")).ok);
  EXPECT_EQ(members("cg1003", "10002"), before + 1);

  int64_t listed = 0;
  servers_->store().read([&](serving::ServingStore::Work& work) {
    listed = std::stoll(work.text("SELECT COUNT(*) FROM discover_checkins"));
  });
  // Without a listed player the comparison below could hold as 0 against 0 and prove nothing.
  ASSERT_GT(listed, 0);
  // The check-in channel goes by the id "-1", and its count must equal the rows of the check-in
  // table.
  EXPECT_EQ(members("-1", "10001"), listed);
}

}  // namespace

}  // namespace channel_requests_test

// What the program's pulls ask the stand-ins for, through the program's own request sender, on
// the demo world: the users one greeted, the friends' new posts, the new fans and visitors, each
// handed over once; the daily news of one's games until acknowledged, a game's articles since the
// last ask, the discover page's topics, the launch picture, and the team options of a game.

#include <set>
#include <string>
#include <vector>

#include "StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/CloudStorage.h"
#include "serving/GamePictures.h"
#include "serving/WebPages.h"

namespace pulled_counts_and_news_requests_test {

namespace {

using Json = base::Json;

// The asking user, who has characters in demo games 1 and 2. The other id is a friend whose new
// posts are counted for him.
constexpr const char* kMe = "10001";
constexpr const char* kFriend = "10002";

// Checks counts and news that change by being asked for, read or acknowledged, so the order of the
// requests inside a test is part of what it proves. Requests are sent as a named user through
// as(), and number() turns the answered fields into comparable counts. The expectations rest on
// the demo world's users, games and posts.
class PulledCountsAndNewsRequestsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    // The base set-up has to come first; the servers are then restarted with the demo world, on
    // which these tests depend.
    restart(/*demoWorld=*/true);
  }
  // Gets a token for the named user on each request, so a test can switch between users from one
  // line to the next.
  Reply as(const std::string& user, const std::string& code, const Json& params = Json::object()) {
    return call(code, params, servers_->accounts().issueToken(user));
  }
  // The leading zero lets an empty field read as 0 instead of making stoll throw, and "12" becomes
  // "012", still 12. A negative text would also read as 0, since "0-1" stops at the minus.
  static int64_t number(const Json& entity, const char* key) {
    return std::stoll("0" + GameCommon::fieldText(entity, key));
  }
};

}  // namespace

TEST_F(PulledCountsAndNewsRequestsTest, GreetedUsersAndTheFriendsNewPostsAreCountedOnce) {
  EXPECT_TRUE(as(kMe, "154", {{"touserid", ""}}).entity.empty());
  ASSERT_TRUE(as(kMe, "153", {{"touserid", "10003"}}).ok);
  ASSERT_TRUE(as(kMe, "153", {{"touserid", kFriend}}).ok);
  // The ids come back in the order in which the users were greeted.
  EXPECT_EQ(as(kMe, "154", {{"touserid", ""}}).entity, (Json{"10003", kFriend}));

  // The demo friends' posts are new at first; asked again nothing is.
  const Reply first = as(kMe, "316");
  ASSERT_TRUE(first.ok);
  EXPECT_GT(number(first.entity, "count"), 0);
  // The ask before this one already handed the posts over, so the same request now counts nothing.
  EXPECT_EQ(number(as(kMe, "316").entity, "count"), 0);
  ASSERT_TRUE(as(kFriend, "184", {{"msg", "今晚一起上分"}, {"img", ""}}).ok);
  const Reply after = as(kMe, "316");
  EXPECT_EQ(number(after.entity, "count"), 1);
  const auto author = servers_->accounts().findByUserId(kFriend);
  ASSERT_TRUE(author);
  // The post was sent without a picture, so the image in the answer is its author's own.
  EXPECT_EQ(GameCommon::fieldText(after.entity, "img"), GameCommon::fieldText(author->user, "img"));
  EXPECT_FALSE(GameCommon::fieldText(after.entity, "img").empty());
}

// Reading a list resets its count of new entries, while asking for the count does not. The total
// of fans stays as it was throughout.
TEST_F(PulledCountsAndNewsRequestsTest, NewFansAndVisitorsCountUntilTheirListsAreRead) {
  // Taken before the fans list is read, as the reference for both the new and the total count.
  const Json counters = as(kMe, "517").entity;
  const Reply fans = as(kMe, "337");
  ASSERT_TRUE(fans.ok);
  EXPECT_EQ(GameCommon::fieldText(fans.entity, "fansnum"), GameCommon::fieldText(counters, "newFansNum"));
  EXPECT_EQ(GameCommon::fieldText(fans.entity, "totalFansNum"), GameCommon::fieldText(counters, "totalFansNum"));
  EXPECT_GT(number(fans.entity, "totalFansNum"), 0);
  // Shiptype 3 brings the fans list, and fetching it is what sets the number of new fans back to
  // 0.
  ASSERT_TRUE(as(kMe, "336", {{"shiptype", "3"}, {"pageIndex", "0"}, {"maxSize", "20"}}).ok);
  EXPECT_EQ(number(as(kMe, "337").entity, "fansnum"), 0);
  EXPECT_EQ(GameCommon::fieldText(as(kMe, "337").entity, "totalFansNum"), GameCommon::fieldText(counters, "totalFansNum"));

  // Reads the visitor list first, so that the count starts from 0 whatever visits the demo world
  // holds.
  ASSERT_TRUE(as(kMe, "721", {{"firstResult", "0"}, {"maxSize", "20"}}).ok);
  EXPECT_EQ(as(kMe, "720").entity, "0");
  // The friend opens the user's details, which is recorded as one new visit. The count is answered
  // as a bare text, not as an object.
  ASSERT_TRUE(as(kFriend, "201", {{"userid", kMe}, {"trace", "NewUserInfoController"}}).ok);
  EXPECT_EQ(as(kMe, "720").entity, "1");
}

TEST_F(PulledCountsAndNewsRequestsTest, TheDailyNewsOfOnesGamesComeUntilAcknowledgedPerGame) {
  const Reply news = as(kMe, "315");
  ASSERT_TRUE(news.ok);
  ASSERT_TRUE(news.entity.is_array());
  std::set<std::string> games;
  for (const Json& game : news.entity) {
    games.insert(GameCommon::fieldText(game, "gameid"));
    for (const Json& item : game["dailyNewsList"]) {
      EXPECT_FALSE(GameCommon::fieldText(item, "editorNote").empty());
      EXPECT_FALSE(GameCommon::fieldText(item, "time").empty());
      EXPECT_EQ(GameCommon::fieldText(item, "gameid"), GameCommon::fieldText(game, "gameid"));
    }
  }
  EXPECT_EQ(games, (std::set<std::string>{"1", "2"})) << "晨风 has characters in both games";
  // Gives 0 both for a game that is missing and for one with an empty list, so the checks do not
  // depend on which form an acknowledged game takes. The size_t{0} keeps the two return types
  // equal, as a lambda with a deduced type requires.
  auto itemsOf = [](const Json& answer, const std::string& gameId) {
    for (const Json& game : answer)
      if (GameCommon::fieldText(game, "gameid") == gameId) return game["dailyNewsList"].size();
    return size_t{0};
  };
  // Without at least one item at the start, the later check for 0 would prove nothing.
  ASSERT_GT(itemsOf(news.entity, "1"), 0u);
  EXPECT_EQ(itemsOf(as(kMe, "315").entity, "1"), itemsOf(news.entity, "1")) << "not acknowledged: again";
  // Acknowledges game 1 alone; the count for game 2 must come through unchanged.
  ASSERT_TRUE(as(kMe, "314", {{"gameids", "1"}}).ok);
  const Reply after = as(kMe, "315");
  EXPECT_EQ(itemsOf(after.entity, "1"), 0u);
  EXPECT_EQ(itemsOf(after.entity, "2"), itemsOf(news.entity, "2"));
}

TEST_F(PulledCountsAndNewsRequestsTest, AGamesArticlesAreCountedSinceTheLastAsk) {
  const Reply first = as(kMe, "370", {{"gameid", "1"}});
  ASSERT_TRUE(first.ok);
  EXPECT_GT(number(first.entity, "lastChlInfoCount"), 0);
  // The answer names the time of this ask, and the caller sends it back as startDate. Articles up
  // to then are no longer counted.
  const std::string since = GameCommon::fieldText(first.entity, "previousReqTime");
  ASSERT_FALSE(since.empty());
  const Reply again = as(kMe, "370", {{"gameid", "1"}, {"startDate", since}});
  EXPECT_EQ(number(again.entity, "lastChlInfoCount"), 0);
  EXPECT_EQ(number(as(kMe, "370", {{"gameid", "9"}}).entity, "lastChlInfoCount"), 0) << "a game without accounts";
}

TEST_F(PulledCountsAndNewsRequestsTest, TheDiscoverPageGetsThePostsTopicsWithTheirPage) {
  const Reply reply = as(kMe, "669");
  ASSERT_TRUE(reply.ok);
  ASSERT_TRUE(reply.entity.is_array());
  ASSERT_EQ(reply.entity.size(), 1u);
  const Json& topics = reply.entity[0]["topicList"];
  ASSERT_FALSE(topics.empty());
  std::set<std::string> ids;
  for (const Json& topic : topics) {
    // The insertion reports false for an id already in the set, which reveals a repeated topic.
    EXPECT_TRUE(ids.insert(GameCommon::fieldText(topic, "id")).second) << "each topic once";
    // The fields must be present even where they have no content, so this tests for the key and
    // not for its value.
    for (const char* key : {"title", "img", "gameid", "description", "createDate", "messageId", "urlLink", "href", "hide"})
      EXPECT_TRUE(topic.contains(key)) << key;
    EXPECT_NE(GameCommon::fieldText(topic, "href").find(serving::WebPages::kTopicPath), std::string::npos);
  }
  EXPECT_TRUE(ids.contains("7")) << "上分日记";
}

TEST_F(PulledCountsAndNewsRequestsTest, TheLaunchPictureAndTheTeamOptionsOfAGame) {
  // Each demo game has its launch picture in the cloud; another game has none.
  for (const char* game : {"1", "2"}) {
    SCOPED_TRACE(game);
    // The whole object is compared below, so a field besides adImg would fail the test as well.
    const Json answer = as(kMe, "263", {{"gameid", game}, {"width", 640}, {"height", 1136}}).entity;
    EXPECT_EQ(answer, (Json{{"adImg", serving::GamePictures::launchKey(game)}}));
    EXPECT_TRUE(servers_->cloud().file(GameCommon::fieldText(answer, "adImg")).has_value());
  }
  // The field is still there for a game without a picture, with an empty text as its value.
  EXPECT_EQ(as(kMe, "263", {{"gameid", "3"}, {"width", 640}, {"height", 1136}}).entity, (Json{{"adImg", ""}}));
  struct Case {
    std::string gameId;
    std::string typeId;
    Json sizes;
  };
  // The sizes depend on game and type together: type 5 of game 1 allows 2 to 10, type 6 of game 2
  // just 2. An unknown type and a game without teams both give an empty list.
  for (const Case& c : {Case{"1", "5", Json{"2", "3", "4", "5", "6", "7", "8", "9", "10"}},
                        Case{"2", "6", Json{"2"}}, Case{"1", "99", Json::array()}, Case{"3", "3", Json::array()}}) {
    SCOPED_TRACE(c.gameId + "/" + c.typeId);
    EXPECT_EQ(as(kMe, "298", {{"gameid", c.gameId}, {"typeId", c.typeId}}).entity["maxVols"], c.sizes);
  }
  // Two option lists of the same shape, checked alike: filled for game 1, with a value in each
  // option, and empty for game 3.
  for (const char* code : {"280", "281"}) {
    SCOPED_TRACE(code);
    const Json options = as(kMe, code, {{"gameid", "1"}}).entity;
    ASSERT_FALSE(options.empty());
    for (const Json& option : options) EXPECT_FALSE(GameCommon::fieldText(option, "value").empty());
    EXPECT_TRUE(as(kMe, code, {{"gameid", "3"}}).entity.empty()) << "a game without teams";
  }
}

}  // namespace pulled_counts_and_news_requests_test

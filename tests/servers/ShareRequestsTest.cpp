// The stand-in's sharing: a link post to the own friend circle ("184") that the friends then see,
// the demo web pages with the current activity that opens one of them, and the topics of the
// demo posts whose details are the topic page.

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "app/GameCommon.h"
#include "io/HttpClient.h"
#include "serving/AccountBook.h"
#include "serving/GameIntroPages.h"
#include "servers/StandInFixture.h"
#include "serving/WebPages.h"
#include "web/GameIntroduceController.h"
#include "support/LoopbackHttpServer.h"

namespace share_requests_test {

using Json = base::Json;

// Checks that what the numbered requests say about shared content agrees with what other users and
// the web pages show. A test typically publishes or looks something up through call, then reads it
// back as a friend, or fetches the page it points to through get and searches the text. Both
// routes use the servers that SetUp restarts, and tokens come from the same account book. Expected
// paths are taken from the serving constants, so a moved page needs no change here.
class ShareRequestsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    test::StandInTest::SetUp();
    restart(true);
  }
  std::string tokenOf(const std::string& userId) { return servers_->accounts().issueToken(userId); }

  // Takes a path, not a full address, because the server's base is put in front. It blocks by
  // pumping the main loop until either callback has filled the locals, and an HTTP error status is
  // returned for the caller to judge.
  std::pair<int, std::string> get(const std::string& path) {
    bool done = false;
    int status = 0;
    std::string text;
    io::HttpClient client;
    client.setAcceptableContentTypes({});
    auto finish = [&](const io::HttpOperationRef& operation) {
      done = true;
      status = operation->statusCode();
      text = operation->responseString();
    };
    client.get(servers_->app().baseUrl() + path,
               [&](const io::HttpOperationRef& operation, const Json&) { finish(operation); },
               [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
    EXPECT_TRUE(test::pumpMainUntil([&] { return done; })) << path;
    return {status, text};
  }
};

TEST_F(ShareRequestsTest, ALinkPostIsTheUsersAndReachesHisFriendsCircle) {
  const Json params = {{"msg", "看看这个"},
                       {"img", "demo/feed-201.png"},
                       {"urlLink", "http://127.0.0.1/act/demo.html#roleInfo"},
                       {"title", "周末双倍经验"}};
  // The reply carries the stored post, including the id that the friend's circle is compared with
  // below.
  Reply published = call("184", params, tokenOf("10001"));
  ASSERT_TRUE(published.ok) << published.error;
  const Json& post = published.entity;
  EXPECT_EQ(post["user"]["userid"], "10001");
  EXPECT_EQ(post["msg"], "看看这个");
  EXPECT_EQ(post["urlLink"], "http://127.0.0.1/act/demo.html#roleInfo");
  EXPECT_EQ(post["title"], "周末双倍经验");
  EXPECT_FALSE(GameCommon::fieldText(post, "id").empty());

  // A friend (10002 follows 10001 in the demo world) sees it first in his circle.
  Reply circle = call("324", {{"maxSize", "20"}}, tokenOf("10002"));
  ASSERT_TRUE(circle.ok);
  ASSERT_FALSE(circle.entity["dynamicMsgList"].empty());
  EXPECT_EQ(circle.entity["dynamicMsgList"][0]["id"], post["id"]);
  EXPECT_EQ(circle.entity["dynamicMsgList"][0]["title"], "周末双倍经验");

  struct Refused {
    const char* name;
    Json params;
    std::string token;
  };
  // The second row reuses the parameters accepted above with an empty token, so only the session
  // can be the reason for its refusal.
  for (const Refused& c : {Refused{"picture key with a path", {{"img", "../x"}}, tokenOf("10001")},
                           Refused{"no session", params, ""}}) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(call("184", c.params, c.token).ok);
  }
}

TEST_F(ShareRequestsTest, DemoPagesAndTheActivityThatOpensOne) {
  struct Case {
    std::string path;
    std::string holds;
  };
  // The keyword row checks decoding and escaping together: %E8%89%BE arrives as 艾, and %3Cb%3E
  // decodes to <b>, which must appear as &lt;b&gt; so that a name from the query cannot become
  // markup.
  for (const Case& c : {Case{serving::WebPages::kActivityPath, "objc://onShareClick"},
                        Case{std::string(serving::WebPages::kKeywordPath) + "?realm=%E8%89%BE&characterName=%3Cb%3E",
                             "艾 - &lt;b&gt;"},
                        Case{std::string(serving::WebPages::kPostPath) + "?id=77", "77"}}) {
    SCOPED_TRACE(c.path);
    const auto [status, body] = get(c.path);
    EXPECT_EQ(status, 200);
    EXPECT_NE(body.find(c.holds), std::string::npos) << body;
  }
  Reply activity = call("808", {{"gameid", "1"}}, tokenOf("10001"));
  ASSERT_TRUE(activity.ok);
  EXPECT_EQ(activity.entity["type"], "0");
  // The share address is the bare path, without the server's base.
  EXPECT_EQ(activity.entity["shareParams"]["url"], serving::WebPages::kActivityPath);

  // Its share with words paints the top bar in the colour of the game that offers it.
  const auto [status, page] = get(serving::WebPages::kActivityPath);
  ASSERT_EQ(status, 200);
  // The share data sits in the page as percent-encoded JSON, and this is the encoded form of
  // "color":" up to the opening quote of the value. The key is 17 characters long, so the six
  // colour digits start at at + 17.
  const std::string key = "%22color%22%3A%22";
  const size_t at = page.find(key);
  ASSERT_NE(at, std::string::npos) << page;
  std::string colour = page.substr(at + key.size(), 6);
  std::string gameColour;
  // The game list is answered without a session. Game 1 is picked because the activity was asked
  // for with gameid 1; were it not listed, gameColour would stay empty and the comparison would
  // fail.
  const Reply games = call("391", Json::object(), "");
  for (const Json& game : games.entity["gamelist"])
    if (GameCommon::fieldText(game, "id") == "1") gameColour = GameCommon::fieldText(game, "gameColor");
  // Hex digits may differ in case between page and list, so both are lowered first. The lambda
  // takes unsigned char because tolower is undefined for negative char values.
  for (std::string* text : {&colour, &gameColour})
    std::transform(text->begin(), text->end(), text->begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_EQ(colour, gameColour);
}

TEST_F(ShareRequestsTest, ATopicOfTheDemoPostsHasTheTopicPageAsItsDetails) {
  // The demo circle's posts carry the topic 7.
  Reply topic = call("330", {{"dynamicTopicId", "7"}}, tokenOf("10001"));
  ASSERT_TRUE(topic.ok) << topic.error.dump();
  EXPECT_EQ(topic.entity["id"], "7");
  EXPECT_EQ(topic.entity["title"], "上分日记");
  const std::string href = GameCommon::fieldText(topic.entity, "href");
  EXPECT_EQ(href, servers_->app().baseUrl() + serving::WebPages::kTopicPath);
  // href is a full address while get adds the base itself, so the base is cut off first.
  EXPECT_EQ(get(href.substr(servers_->app().baseUrl().size())).first, 200);

  Reply unknown = call("330", {{"dynamicTopicId", "999"}}, tokenOf("10001"));
  EXPECT_FALSE(unknown.ok);
  EXPECT_EQ(GameCommon::fieldText(unknown.error, "failMessage"), "话题不存在");
  // Topic 7 was found above, so this refusal is down to the unknown token.
  EXPECT_FALSE(call("330", {{"dynamicTopicId", "7"}}, "no-such-token").ok);
}

// The page the program opens after a character of a new game was bound is there, with the
// commands the page's screen answers.
TEST_F(ShareRequestsTest, EveryNewGameHasItsIntroductionPage) {
  Reply games = call("391", Json::object(), "");
  ASSERT_TRUE(games.ok) << games.error.dump();
  // Counts the games really checked; without it a list with no new game would pass with the loop
  // body skipped.
  int newGames = 0;
  for (const auto& game : games.entity["gamelist"]) {
    if (GameCommon::fieldText(game, "isNew") != "1") continue;
    ++newGames;
    const std::string address = GameIntroduceController::pageAddress(GameCommon::fieldText(game, "id"), tokenOf("10001"));
    // The path and query of the program's address, asked of the stand-ins.
    const size_t path = address.find(serving::GameIntroPages::kPathPrefix);
    // Must stop the test here, since substr with npos as its start would throw.
    ASSERT_NE(path, std::string::npos) << address;
    const auto [status, body] = get(address.substr(path));
    EXPECT_EQ(status, 200) << address;
    // Each command link has to be present in the page of each new game, not just in one of them.
    for (const char* command : {"objc://onBindBtnClick", "objc://onPageFinish", "objc://onCopyClick/"})
      EXPECT_NE(body.find(command), std::string::npos) << command;
  }
  EXPECT_GT(newGames, 0) << "the demo world lists no new game";
}

}  // namespace share_requests_test

// The stand-in's posts and topics: one post as its reader sees it ("187", a link to the server's
// own page answered with the address asked), a post with several pictures published into a topic
// ("184") that both demo users then see, and the topic's latest and hot lists ("321", "322") paged
// by their marks.

#include <set>
#include <string>

#include "app/GameCommon.h"
#include "serving/AccountBook.h"
#include "servers/StandInFixture.h"

namespace topic_requests_test {

using Json = base::Json;

// Publishes and reads posts as two demo users and holds the single post, the circle and a topic's
// two lists against each other. Each case starts from a server restarted with the demo world,
// because the cases count on its users, its topic "7" and a post that is already there. Lists are
// read through call() in one piece or through allPages() in small pages, and both ways must give
// the same posts in the same order.
class TopicRequestsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    test::StandInTest::SetUp();
    restart(true);
  }
  std::string tokenOf(const std::string& userId) { return servers_->accounts().issueToken(userId); }

  // Every page of a list, following the last post's mark.
  std::vector<Json> allPages(const char* code, const std::string& token, const char* size) {
    std::vector<Json> pages;
    std::string mark;
    // The list ends with an empty page: eight posts in threes come as 3, 3 and 2, and a fourth
    // request finds nothing. The limit of 20 requests stops the loop if a mark never moves on.
    for (int guard = 0; guard < 20; ++guard) {
      Json params = {{"dynamicTopicId", "7"}, {"maxResult", size}};
      // The first request goes without a mark, which asks for the start of the list.
      if (!mark.empty()) params["topicIndexId"] = mark;
      Reply page = call(code, params, token);
      EXPECT_TRUE(page.ok) << page.error;
      if (!page.ok || page.entity.empty()) break;
      pages.push_back(page.entity);
      mark = GameCommon::fieldText(page.entity.back(), "indexId");
    }
    return pages;
  }
};

TEST_F(TopicRequestsTest, APostWithPicturesIntoATopicReachesBothUsersAndTheTopicsLists) {
  Reply published =
      call("184", {{"msg", "三张图"}, {"img", "k1,k2,k3"}, {"dynamicTopicId", "7"}}, tokenOf("10001"));
  ASSERT_TRUE(published.ok) << published.error;
  const std::string id = GameCommon::fieldText(published.entity, "id");
  EXPECT_EQ(published.entity["img"], "k1,k2,k3");
  EXPECT_EQ(published.entity["dynamicMsgTopic"]["title"], "上分日记");

  for (const char* reader : {"10001", "10002"}) {
    SCOPED_TRACE(reader);
    Reply circle = call("324", {{"maxSize", "20"}}, tokenOf(reader));
    ASSERT_TRUE(circle.ok);
    // The new post is the latest there is, so it must lead the circle of its author and of his
    // friend, and the topic's latest list below.
    EXPECT_EQ(GameCommon::fieldText(circle.entity["dynamicMsgList"][0], "id"), id);
    Reply post = call("187", {{"messageId", id}}, tokenOf(reader));
    ASSERT_TRUE(post.ok) << post.error;
    EXPECT_EQ(post.entity["msg"], "三张图");
    Reply latest = call("321", {{"dynamicTopicId", "7"}, {"maxResult", "20"}}, tokenOf(reader));
    ASSERT_TRUE(latest.ok);
    EXPECT_EQ(GameCommon::fieldText(latest.entity[0], "id"), id);
  }
  // The author reads his own post without a relation; the friend reads "1".
  EXPECT_EQ(call("187", {{"messageId", id}}, tokenOf("10002")).entity["shiptype"], "1");

  struct Refused {
    const char* name;
    Json params;
  };
  // One bad key refuses the whole post, even next to a good one, and so does a topic that does not
  // exist.
  for (const Refused& c : {Refused{"a key with a path among others", {{"msg", "x"}, {"img", "k1,../x"}}},
                           Refused{"an unknown topic", {{"msg", "x"}, {"dynamicTopicId", "999"}}}}) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(call("184", c.params, tokenOf("10001")).ok);
  }
  EXPECT_FALSE(call("187", {{"messageId", "999999"}}, tokenOf("10001")).ok);
}

TEST_F(TopicRequestsTest, BothListsPageByTheirMarksWithoutRepeats) {
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(call("184", {{"msg", "话题 " + std::to_string(i)}, {"dynamicTopicId", "7"}}, tokenOf("10002")).ok);
  for (const char* code : {"321", "322"}) {
    SCOPED_TRACE(code);
    // Asked for in one page, as the measure for the small pages. The five new posts are not enough
    // for the eight required; the demo world brings the rest.
    const auto whole = call(code, {{"dynamicTopicId", "7"}, {"maxResult", "100"}}, tokenOf("10001")).entity;
    ASSERT_GE(whole.size(), 8u);
    std::set<std::string> seen;
    size_t count = 0;
    for (const auto& page : allPages(code, tokenOf("10001"), "3")) {
      EXPECT_LE(page.size(), 3u);
      for (const auto& post : page) {
        EXPECT_TRUE(seen.insert(GameCommon::fieldText(post, "id")).second);
        EXPECT_EQ(post["dynamicMsgTopic"]["id"], "7");
        // Comparing place by place catches a post that is skipped or out of order, the set catches
        // one that is repeated, and the final count catches a list that ends early.
        EXPECT_EQ(GameCommon::fieldText(post, "id"), GameCommon::fieldText(whole[count], "id"));
        ++count;
      }
    }
    EXPECT_EQ(count, whole.size());
  }
  // The hot list puts the most liked and commented first.
  const auto hot = call("322", {{"dynamicTopicId", "7"}, {"maxResult", "100"}}, tokenOf("10001")).entity;
  const auto weight = [](const Json& post) {
    return std::stoi(GameCommon::fieldText(post, "zanNum")) + std::stoi(GameCommon::fieldText(post, "commentNum"));
  };
  // Equal weights may stand in either order, so only a rise from one post to the next fails.
  for (size_t i = 1; i < hot.size(); ++i) EXPECT_GE(weight(hot[i - 1]), weight(hot[i]));
  EXPECT_FALSE(call("321", {{"dynamicTopicId", "nope"}}, tokenOf("10001")).ok);
}

TEST_F(TopicRequestsTest, ALinkToTheServersOwnPageGetsTheAddressAsked) {
  Reply circle = call("325", {{"userid", "10004"}, {"maxSize", "20"}}, tokenOf("10001"));
  ASSERT_TRUE(circle.ok);
  std::string id;
  // The list gives the link as a bare path, which is how the post is found. Only "187" puts the
  // server's address in front, so the same post shows two forms of its link.
  for (const auto& post : circle.entity["dynamicMsgList"])
    if (GameCommon::fieldText(post, "urlLink") == "/zorvi/dynamic.html?id=guide") id = GameCommon::fieldText(post, "id");
  ASSERT_FALSE(id.empty());
  Reply post = call("187", {{"messageId", id}}, tokenOf("10001"));
  ASSERT_TRUE(post.ok);
  EXPECT_EQ(GameCommon::fieldText(post.entity, "urlLink"), servers_->app().baseUrl() + "/zorvi/dynamic.html?id=guide");
}

}  // namespace topic_requests_test

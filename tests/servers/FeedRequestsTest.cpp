// The stand-in's friend circle: pages of the demo posts through the program's request sender,
// the switch, the cover, the about-me counter, follows, greetings, own posts and another user's.

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "serving/CloudStorage.h"
#include "serving/AccountBook.h"
#include "servers/StandInFixture.h"

namespace feed_requests_test {

using Json = base::Json;

class FeedRequestsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    test::StandInTest::SetUp();
    restart(true);
  }
  std::string tokenOf(const std::string& userId) { return servers_->accounts().issueToken(userId); }
  static std::vector<std::string> ids(const Json& list) {
    std::vector<std::string> out;
    for (const auto& post : list) out.push_back(GameCommon::fieldText(post, "id"));
    return out;
  }
};

TEST_F(FeedRequestsTest, TheCircleHoldsTheFriendsPostsNewestFirstInPages) {
  const std::string token = tokenOf("10001");
  Reply whole = call("324", {{"maxSize", "20"}, {"aboutFriendSwitch", "1"}}, token);
  ASSERT_TRUE(whole.ok);
  const Json& posts = whole.entity["dynamicMsgList"];
  ASSERT_EQ(posts.size(), 5u);
  EXPECT_EQ(whole.entity["coverImg"], "demo/feed-cover-10001.png");
  EXPECT_EQ(whole.entity["aboutFriendSwitch"], "1");
  // Newest first: the friend's much-talked post, the own post with its topic, then the friend's
  // four pictures with likes and a reply.
  EXPECT_EQ(posts[0]["user"]["userid"], "10002");
  EXPECT_EQ(posts[0]["commentNum"], "9");
  EXPECT_EQ(posts[1]["user"]["userid"], "10001");
  EXPECT_EQ(posts[1]["dynamicMsgTopic"]["title"], "上分日记");
  const Json& pictures = posts[2];
  EXPECT_EQ(pictures["user"]["nickname"], "夜雨");
  EXPECT_EQ(pictures["user"]["shiptype"], "1");
  EXPECT_EQ(GameCommon::getGameids(pictures["img"].get<std::string>())->size(), 4u);
  EXPECT_EQ(pictures["zanNum"], "2");
  EXPECT_EQ(pictures["isZan"], "1");
  EXPECT_EQ(pictures["zanList"][0]["userid"], "10001");
  EXPECT_EQ(pictures["commentNum"], "3");
  EXPECT_EQ(pictures["commentList"][1]["destUser"]["nickname"], "晨风");
  EXPECT_EQ(pictures["commentList"][1]["commentUser"]["userid"], "10002");
  // The link post shares an article the stand-ins serve.
  EXPECT_NE(posts[3]["urlLink"].get<std::string>().find("infoId=pi2001"), std::string::npos);
  EXPECT_EQ(posts[4]["type"], "9");
  // Every picture of the posts is in cloud storage.
  for (const auto& post : posts)
    for (const auto& key : GameCommon::getGameids(post["img"].get<std::string>()).value_or(std::vector<std::string>{}))
      EXPECT_TRUE(servers_->cloud().file(key).has_value()) << key;
  EXPECT_TRUE(servers_->cloud().file("demo/feed-cover-10001.png").has_value());

  Reply first = call("324", {{"maxSize", "2"}}, token);
  ASSERT_TRUE(first.ok);
  const std::string cursor = first.entity["dynamicMsgList"][1]["aboutFriendId"];
  Reply next = call("324", {{"maxSize", "3"}, {"aboutFriendId", cursor}}, token);
  std::vector<std::string> paged = ids(first.entity["dynamicMsgList"]);
  for (const auto& id : ids(next.entity["dynamicMsgList"])) paged.push_back(id);
  EXPECT_EQ(paged, ids(posts));

  // Someone outside the circle sees only his own posts (none).
  EXPECT_TRUE(call("324", {{"maxSize", "20"}}, tokenOf("10005")).entity["dynamicMsgList"].empty());
  EXPECT_EQ(call("324", {{"maxSize", "20"}}).errorCode(), "100001");
}

TEST_F(FeedRequestsTest, SwitchCoverAndAboutMeAreKeptPerUser) {
  const std::string token = tokenOf("10001");
  ASSERT_TRUE(call("199", {{"aboutFriendSwitch", "2"}}, token).ok);
  ASSERT_TRUE(call("198", {{"coverImg", "demo/feed-cover-10002.png"}}, token).ok);
  EXPECT_FALSE(call("198", {{"coverImg", "../x"}}, token).ok);
  Reply page = call("324", {{"maxSize", "20"}, {"aboutFriendSwitch", "2"}}, token);
  EXPECT_EQ(page.entity["aboutFriendSwitch"], "2");
  EXPECT_EQ(page.entity["coverImg"], "demo/feed-cover-10002.png");
  EXPECT_EQ(call("324", {{"maxSize", "1"}}, tokenOf("10002")).entity["coverImg"], "demo/feed-cover-10002.png");
  // A user who never had a cover gets none.
  EXPECT_FALSE(call("324", {{"maxSize", "1"}}, tokenOf("10003")).entity.contains("coverImg"));

  // The demo world's likes and comments on 晨风's posts, and 夜雨's reply to him, the last.
  Reply aboutMe = call("345", Json::object(), token);
  EXPECT_EQ(aboutMe.entity["count"], 5);
  EXPECT_EQ(aboutMe.entity["img"], "demo/head-10002.png");
  EXPECT_EQ(call("345", Json::object(), token).entity["count"], 0);
}

// The circle's "N条新消息" of a new state folder announces just the notices its "与我相关" lists.
TEST_F(FeedRequestsTest, TheDemoCountersCountTheNoticesListed) {
  for (const char* user : {"10001", "10002", "10003", "10004"}) {
    SCOPED_TRACE(user);
    const std::string token = tokenOf(user);
    const Json notices = call("343", {{"maxSize", "100"}}, token).entity;
    ASSERT_TRUE(notices.is_array());
    const Reply counter = call("345", Json::object(), token);
    ASSERT_TRUE(counter.ok);
    EXPECT_EQ(counter.entity["count"], static_cast<int64_t>(notices.size()));
  }
  EXPECT_GT(call("343", {{"maxSize", "100"}}, tokenOf("10002")).entity.size(), 0u) << "夜雨 has no demo notices";
}

// A demo notice tells the time of what it tells of: a comment's notice the comment's own time
// (the comments page and "与我相关" say the same "x分钟前"), a like's one from before the start.
TEST_F(FeedRequestsTest, TheDemoNoticesAreAsOldAsWhatTheyTellOf) {
  const int64_t started = static_cast<int64_t>(base::nowMs());
  size_t comments = 0;
  size_t likes = 0;
  for (const char* user : {"10001", "10002", "10003", "10004"}) {
    SCOPED_TRACE(user);
    const std::string token = tokenOf(user);
    for (const auto& notice : call("343", {{"maxSize", "100"}}, token).entity) {
      const int64_t noticed = std::atoll(GameCommon::fieldText(notice, "createDate").c_str());
      if (notice["type"] == "4") {
        ++likes;
        EXPECT_LT(noticed, started - 60000) << notice.dump();
        continue;
      }
      ++comments;
      const Json page = call("328", {{"messageId", notice["dynamicMsg"]["id"]}, {"maxSize", "100"}}, token).entity;
      std::vector<std::string> times;
      for (const auto& comment : page)
        if (comment["comment"] == notice["commentMsg"] && comment["commentUser"]["userid"] == notice["user"]["userid"])
          times.push_back(GameCommon::fieldText(comment, "createDate"));
      ASSERT_EQ(times.size(), 1u) << notice.dump();
      EXPECT_EQ(GameCommon::fieldText(notice, "createDate"), times[0]) << notice.dump();
    }
  }
  EXPECT_GT(comments, 0u);
  EXPECT_GT(likes, 0u);
}

TEST_F(FeedRequestsTest, TheDemoRepliesLeaveTheAnsweredUsersANoticeOfThePostOnce) {
  const Json talked = call("324", {{"maxSize", "1"}}, tokenOf("10001")).entity["dynamicMsgList"][0];
  ASSERT_EQ(talked["user"]["userid"], "10002");
  struct Case {
    const char* user;
    const char* from;
    const char* text;
  } cases[] = {{"10001", "10002", "好，八点上线"}, {"10003", "10001", "那我打野"}};
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "first start" : "restarted");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.user);
      const Json notices = call("343", {{"maxSize", "20"}}, tokenOf(c.user)).entity;
      size_t found = 0;
      for (const auto& notice : notices) {
        if (notice["commentMsg"] != c.text) continue;
        ++found;
        EXPECT_EQ(notice["user"]["userid"], c.from);
        EXPECT_EQ(notice["dynamicMsg"]["id"], talked["id"]);
        EXPECT_EQ(notice["type"], "5");
      }
      EXPECT_EQ(found, 1u);
    }
    restart(true);
  }
  // The notice's post opens for the answered user: another user's post with its pictures.
  const Reply post = call("187", {{"messageId", GameCommon::fieldText(talked, "id")}}, tokenOf("10001"));
  ASSERT_TRUE(post.ok);
  EXPECT_EQ(post.entity["user"]["userid"], "10002");
  EXPECT_EQ(post.entity["img"], "demo/feed-301.png,demo/feed-302.png");
}

TEST_F(FeedRequestsTest, FollowsMakeRelationsAndOwnPostsAreTheUsersOnly) {
  Reply follow = call("109", {{"frienduserid", "10004"}, {"type", "1"}}, tokenOf("10005"));
  ASSERT_TRUE(follow.ok);
  EXPECT_EQ(follow.entity["shiptype"], "2");
  Reply befriend = call("109", {{"frienduserid", "10005"}, {"type", "2"}}, tokenOf("10004"));
  EXPECT_EQ(befriend.entity["shiptype"], "1");
  EXPECT_FALSE(call("109", {{"frienduserid", "99999"}}, tokenOf("10004")).ok);
  EXPECT_TRUE(call("153", {{"touserid", "10005"}}, tokenOf("10004")).ok);

  Reply own = call("325", {{"userid", "10002"}, {"maxSize", "20"}}, tokenOf("10001"));
  ASSERT_EQ(own.entity["dynamicMsgList"].size(), 2u);
  for (const auto& post : own.entity["dynamicMsgList"]) EXPECT_EQ(post["user"]["userid"], "10002");

  // Another user's circle pages his posts by "aboutOthersId" and shows the asker's own likes.
  Reply circle = call("331", {{"userid", "10002"}, {"maxSize", "1"}}, tokenOf("10001"));
  ASSERT_EQ(circle.entity["dynamicMsgList"].size(), 1u);
  EXPECT_EQ(circle.entity["userid"], "10002");
  EXPECT_EQ(circle.entity["dynamicMsgList"][0]["isZan"], "1");
  const std::string key = circle.entity["dynamicMsgList"][0]["aboutOthersId"];
  Reply further = call("331", {{"userid", "10002"}, {"maxSize", "20"}, {"aboutOthersId", key}}, tokenOf("10001"));
  ASSERT_EQ(further.entity["dynamicMsgList"].size(), 1u);
  EXPECT_NE(further.entity["dynamicMsgList"][0]["id"], circle.entity["dynamicMsgList"][0]["id"]);
  EXPECT_FALSE(call("331", {{"maxSize", "20"}}, tokenOf("10001")).ok);
  // His user page names his latest post, the entry to his circle.
  const Json latest = call("201", {{"userid", "10002"}}, tokenOf("10001")).entity["latestDynamicMsg"];
  EXPECT_EQ(latest["id"], circle.entity["dynamicMsgList"][0]["id"]);
  EXPECT_EQ(latest["msg"], circle.entity["dynamicMsgList"][0]["msg"]);
}

}  // namespace feed_requests_test

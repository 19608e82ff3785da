// What users do with the stand-in's posts: comments, replies and their deletion, the like toggle,
// deleting one's own post, the pages of comments and likers, and the about-me notices a like or
// comment leaves the post's author.

#include <string>
#include <vector>

#include "serving/AccountBook.h"
#include "servers/StandInFixture.h"

namespace feed_interaction_requests_test {

using Json = base::Json;

class FeedInteractionRequestsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    test::StandInTest::SetUp();
    restart(true);
    ann_ = tokenOf("10001");
    // The newest post of a friend in 10001's circle: "Bob".
    const Json circle = call("324", {{"maxSize", "100"}}, ann_).entity["dynamicMsgList"];
    for (const auto& post : circle) {
      const std::string author = GameCommon::fieldText(post["user"], "userid");
      if (author == "10001") continue;
      bobId_ = author;
      bobPost_ = GameCommon::fieldText(post, "id");
      break;
    }
    ASSERT_FALSE(bobPost_.empty());
    bob_ = tokenOf(bobId_);
    // The demo world's notices are handed over and cleared first.
    for (const std::string& token : {ann_, bob_}) {
      call("345", Json::object(), token);
      for (const auto& notice : call("343", {{"maxSize", "100"}}, token).entity)
        call("344", {{"aboutMeId", GameCommon::fieldText(notice, "aboutMeId")}}, token);
    }
  }
  std::string tokenOf(const std::string& userId) { return servers_->accounts().issueToken(userId); }
  Json postOf(const std::string& token, const std::string& id) {
    const Json posts = call("324", {{"maxSize", "100"}}, token).entity["dynamicMsgList"];
    for (const auto& post : posts)
      if (GameCommon::fieldText(post, "id") == id) return post;
    return Json();
  }
  std::string ann_, bob_, bobId_, bobPost_;
};

TEST_F(FeedInteractionRequestsTest, ACommentOnAnothersPostIsListedAndLeavesHimANotice) {
  const size_t before = postOf(ann_, bobPost_)["commentList"].size();
  Reply sent = call("186", {{"messageId", bobPost_}, {"comment", "好图[ab] "}}, ann_);
  ASSERT_TRUE(sent.ok);
  const std::string id = GameCommon::fieldText(sent.entity, "id");
  EXPECT_FALSE(id.empty());
  const Json post = postOf(ann_, bobPost_);
  EXPECT_EQ(post["commentList"].size(), before + 1);
  EXPECT_EQ(GameCommon::fieldText(post, "commentNum"), std::to_string(before + 1));

  // The comments page, newest first, paged by the last comment's id.
  const Json first = call("328", {{"messageId", bobPost_}, {"maxSize", "1"}}, bob_).entity;
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["id"], id);
  EXPECT_EQ(first[0]["comment"], "好图[ab] ");
  EXPECT_EQ(first[0]["commentUser"]["userid"], "10001");
  const Json rest = call("328", {{"messageId", bobPost_}, {"maxSize", "20"}, {"commentId", id}}, bob_).entity;
  EXPECT_EQ(rest.size(), before);

  // Bob hears of it once: the counter, then the list; the notice goes by its id, his own only.
  Reply count = call("345", Json::object(), bob_);
  EXPECT_EQ(count.entity["count"], 1);
  const Json notices = call("343", {{"maxSize", "20"}}, bob_).entity;
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0]["type"], "5");
  EXPECT_EQ(notices[0]["commentMsg"], "好图[ab] ");
  EXPECT_EQ(notices[0]["user"]["userid"], "10001");
  EXPECT_EQ(notices[0]["dynamicMsg"]["id"], bobPost_);
  const std::string noticeId = notices[0]["aboutMeId"];
  EXPECT_FALSE(call("344", {{"aboutMeId", noticeId}}, ann_).ok);
  EXPECT_TRUE(call("344", {{"aboutMeId", noticeId}}, bob_).ok);
  EXPECT_TRUE(call("343", {{"maxSize", "20"}}, bob_).entity.empty());

  // A comment on one's own post leaves no notice; a reply names whom it answers.
  Reply reply = call("186", {{"messageId", bobPost_}, {"comment", "谢谢"}, {"destUserid", "10001"},
                             {"destCommentId", id}}, bob_);
  ASSERT_TRUE(reply.ok);
  // The comments page names the new row's writer and the answered user from the answer at once.
  EXPECT_EQ(GameCommon::fieldText(sent.entity, "userid"), "10001");
  EXPECT_EQ(GameCommon::fieldText(reply.entity, "userid"), bobId_);
  EXPECT_EQ(GameCommon::fieldText(reply.entity, "destUserid"), "10001");
  EXPECT_EQ(call("345", Json::object(), bob_).entity["count"], 0);
  EXPECT_EQ(call("328", {{"messageId", bobPost_}}, ann_).entity[0]["destUser"]["userid"], "10001");
  EXPECT_EQ(call("343", Json::object(), ann_).entity[0]["commentMsg"], "谢谢");
}

TEST_F(FeedInteractionRequestsTest, CommentsGoOnlyByTheirWriterOrThePostsAuthor) {
  const std::string mine = GameCommon::fieldText(call("186", {{"messageId", bobPost_}, {"comment", "a"}}, ann_).entity, "id");
  const std::string other = GameCommon::fieldText(call("186", {{"messageId", bobPost_}, {"comment", "b"}}, ann_).entity, "id");
  struct Case {
    const char* name;
    std::string token;
    std::string commentId;
    bool ok;
  } cases[] = {
      {"a stranger", tokenOf("10005"), mine, false},
      {"the writer", ann_, mine, true},
      {"gone already", ann_, mine, false},
      {"the post's author", bob_, other, true},
      {"no id", ann_, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(call("195", {{"commentId", c.commentId}}, c.token).ok, c.ok);
  }
  const Json post = postOf(ann_, bobPost_);
  for (const auto& comment : post["commentList"]) {
    EXPECT_NE(GameCommon::fieldText(comment, "id"), mine);
    EXPECT_NE(GameCommon::fieldText(comment, "id"), other);
  }
  EXPECT_FALSE(call("186", {{"messageId", "x1"}, {"comment", "a"}}, ann_).ok);
  EXPECT_FALSE(call("186", {{"messageId", bobPost_}, {"comment", ""}}, ann_).ok);
}

TEST_F(FeedInteractionRequestsTest, ALikeTogglesAndTheLikersComePageByPage) {
  // "Carl": a user who has not liked the post yet.
  std::string carlId;
  const Json likers = postOf(ann_, bobPost_)["zanList"];
  for (const char* id : {"10003", "10004", "10005", "10006"}) {
    bool liked = id == bobId_;
    for (const auto& liker : likers) liked |= GameCommon::fieldText(liker, "userid") == id;
    if (!liked) {
      carlId = id;
      break;
    }
  }
  ASSERT_FALSE(carlId.empty());
  const std::string carl = tokenOf(carlId);
  const bool annLiked = GameCommon::fieldText(postOf(ann_, bobPost_), "isZan") == "1";
  if (annLiked) {
    ASSERT_TRUE(call("185", {{"messageId", bobPost_}}, ann_).ok);
  }
  const int64_t base = std::stoll(GameCommon::fieldText(postOf(ann_, bobPost_), "zanNum"));

  Reply like = call("185", {{"messageId", bobPost_}}, carl);
  ASSERT_TRUE(like.ok);
  EXPECT_EQ(like.entity["isZan"], "1");
  EXPECT_EQ(call("185", {{"messageId", bobPost_}}, ann_).entity["isZan"], "1");
  Json post = postOf(ann_, bobPost_);
  EXPECT_EQ(GameCommon::fieldText(post, "zanNum"), std::to_string(base + 2));
  EXPECT_EQ(post["zanList"][0]["userid"], "10001");
  EXPECT_EQ(call("345", Json::object(), bob_).entity["count"], 2);
  EXPECT_EQ(call("343", Json::object(), bob_).entity[0]["type"], "4");

  // Newest first, by the last shown like's "zanId".
  const Json first = call("329", {{"messageId", bobPost_}, {"maxSize", "1"}}, bob_).entity;
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["userid"], "10001");
  const Json rest = call("329", {{"messageId", bobPost_}, {"maxSize", "20"}, {"zanId", first[0]["zanId"]}}, bob_).entity;
  ASSERT_EQ(rest.size(), static_cast<size_t>(base + 1));
  EXPECT_EQ(rest[0]["userid"], carlId);

  // The second tap takes it back, and no new notice comes of it.
  EXPECT_EQ(call("185", {{"messageId", bobPost_}}, carl).entity["isZan"], "0");
  EXPECT_EQ(GameCommon::fieldText(postOf(ann_, bobPost_), "zanNum"), std::to_string(base + 1));
  EXPECT_EQ(call("345", Json::object(), bob_).entity["count"], 0);
  EXPECT_FALSE(call("185", {{"messageId", "999999"}}, carl).ok);
}

// A like taken back or a comment deleted takes its notice back: out of the author's list, and out
// of his unread count unless he was told of it already, when the count keeps what came since.
TEST_F(FeedInteractionRequestsTest, WhatIsTakenBackLeavesTheAboutMeNoticesAndOnlyTheUnreadCount) {
  if (GameCommon::fieldText(postOf(ann_, bobPost_), "isZan") == "1") {
    ASSERT_TRUE(call("185", {{"messageId", bobPost_}}, ann_).ok);
  }
  call("345", Json::object(), bob_);
  struct Case {
    const char* name;
    bool toldBetween;     // Bob's count was handed over between the deed and its taking back
    int64_t unreadAfter;  // what his next count says
  } cases[] = {{"taken back before he was told", false, 1}, {"taken back after he was told", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(call("185", {{"messageId", bobPost_}}, ann_).entity["isZan"], "1");
    const std::string gone =
        GameCommon::fieldText(call("186", {{"messageId", bobPost_}, {"comment", "马上删"}}, ann_).entity, "id");
    if (c.toldBetween) {
      EXPECT_EQ(call("345", Json::object(), bob_).entity["count"], 2);
    }
    // Something that stands, from someone else, comes before the taking back.
    ASSERT_TRUE(call("186", {{"messageId", bobPost_}, {"comment", "留下"}}, tokenOf("10005")).ok);
    ASSERT_EQ(call("185", {{"messageId", bobPost_}}, ann_).entity["isZan"], "0");
    ASSERT_TRUE(call("195", {{"commentId", gone}}, ann_).ok);
    EXPECT_EQ(call("345", Json::object(), bob_).entity["count"], c.unreadAfter);
    const Json notices = call("343", {{"maxSize", "100"}}, bob_).entity;
    ASSERT_EQ(notices.size(), 1u) << notices.dump();
    EXPECT_EQ(notices[0]["commentMsg"], "留下");
    call("344", {{"aboutMeId", GameCommon::fieldText(notices[0], "aboutMeId")}}, bob_);
  }
}

// A post its author deletes takes along the notices of what was done to it, and his unread count
// no longer counts them: his bar would otherwise count notices his list does not show.
TEST_F(FeedInteractionRequestsTest, APostDeletedLeavesNoNoticeNorUnreadCountOfItsOwn) {
  const std::string post = GameCommon::fieldText(call("184", {{"msg", "很快删掉"}}, bob_).entity, "id");
  ASSERT_FALSE(post.empty());
  ASSERT_EQ(call("185", {{"messageId", post}}, ann_).entity["isZan"], "1");
  ASSERT_TRUE(call("186", {{"messageId", post}, {"comment", "沙发"}}, ann_).ok);
  ASSERT_TRUE(call("193", {{"messageId", post}}, bob_).ok);
  EXPECT_EQ(call("345", Json::object(), bob_).entity["count"], 0);
  EXPECT_TRUE(call("343", {{"maxSize", "100"}}, bob_).entity.empty());
}

// The author deletes his post, and so does the moderator (10001, by his session); anybody else
// is refused.
TEST_F(FeedInteractionRequestsTest, OnlyTheAuthorOrTheModeratorDeletesAPost) {
  const std::string other = bobId_ == "10003" ? "10002" : "10003";
  EXPECT_FALSE(call("193", {{"messageId", bobPost_}}, tokenOf(other)).ok);
  EXPECT_FALSE(postOf(ann_, bobPost_).is_null());
  EXPECT_TRUE(call("193", {{"messageId", bobPost_}}, bob_).ok);
  EXPECT_TRUE(postOf(ann_, bobPost_).is_null());
  EXPECT_FALSE(call("193", {{"messageId", bobPost_}}, bob_).ok);

  const Reply posted = call("184", {{"msg", "再发一条"}}, bob_);
  ASSERT_TRUE(posted.ok);
  const std::string again = GameCommon::fieldText(posted.entity, "id");
  EXPECT_FALSE(call("193", {{"messageId", again}}, tokenOf(other)).ok);
  EXPECT_TRUE(call("193", {{"messageId", again}}, ann_).ok) << "the moderator may delete anybody's post";
  EXPECT_TRUE(postOf(bob_, again).is_null());
}

}  // namespace feed_interaction_requests_test

// The board and the gag wall at the stand-ins: the photos of a game with the asker's likes, who may
// post a photo, the gag wall's pages, likes, comments seen by other users and deleting, the judging
// number, and the day's board page.

#include "base/Folders.h"
#include "io/HttpClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/BoardRequests.h"
#include "serving/CloudStorage.h"
#include "serving/ServingStore.h"
#include "serving/StandInAppServer.h"

namespace board_requests_test {

namespace {

using Json = base::Json;

// Each test starts from the seeded board and wall. The numbers expected below rest on that seed:
// four photos for game 2 and four posts on the gag wall.
class BoardRequestsTest : public test::StandInTest {
 protected:
  // The base class has to run first, because it brings up the servers whose board is seeded here.
  void SetUp() override {
    StandInTest::SetUp();
    servers_->boards().seedOnce(servers_->channels(), base::Folders::resources() / "demo-photos");
  }
  // Takes a session straight from the account book, without a login request. The token passed to
  // call() decides which user is asking.
  std::string token(const std::string& user) { return servers_->accounts().issueToken(user); }
  // Collects one field of each entry in list order, so a comparison checks the order too. An entry
  // without the field gives an empty text instead of being skipped.
  static std::vector<std::string> ids(const Json& list, const char* key) {
    std::vector<std::string> out;
    for (const auto& entry : list) out.push_back(entry.value(key, ""));
    return out;
  }
};

// "firstResult" is an offset and "maxSize" a length, so 2 and 1 give just the third photo of the
// full list. "isZan" depends on who asks, while "zanNum" is the same for both users.
TEST_F(BoardRequestsTest, PhotosComePageByPageWithTheAskersLikes) {
  const std::string me = token("10001");
  const auto all = call("380", {{"gameid", "2"}, {"firstResult", "0"}, {"maxSize", "20"}}, me);
  ASSERT_TRUE(all.ok) << all.error.dump();
  ASSERT_EQ(all.entity.size(), 4u);
  const auto second = call("380", {{"gameid", "2"}, {"firstResult", "2"}, {"maxSize", "1"}}, me);
  EXPECT_EQ(ids(second.entity, "magicGirlId"), (std::vector<std::string>{all.entity[2]["magicGirlId"]}));
  const Json& photo = all.entity[0];
  EXPECT_GT(std::stoi(photo["width"].get<std::string>()), 0);
  EXPECT_EQ(photo["isZan"], "0");

  const std::string id = photo["magicGirlId"];
  ASSERT_TRUE(call("381", {{"gameid", "2"}, {"magicGirlId", id}}, me).ok);
  auto mine = call("380", {{"gameid", "2"}, {"firstResult", "0"}, {"maxSize", "1"}}, me).entity[0];
  EXPECT_EQ(mine["isZan"], "1");
  EXPECT_EQ(mine["zanNum"], "1");
  auto theirs = call("380", {{"gameid", "2"}, {"firstResult", "0"}, {"maxSize", "1"}}, token("10002")).entity[0];
  EXPECT_EQ(theirs["isZan"], "0");
  EXPECT_EQ(theirs["zanNum"], "1");
  // The like request is a switch: sent a second time by the same user it takes the like back, and
  // the count falls from 1 to 0.
  ASSERT_TRUE(call("381", {{"gameid", "2"}, {"magicGirlId", id}}, me).ok);
  EXPECT_EQ(call("380", {{"gameid", "2"}, {"firstResult", "0"}, {"maxSize", "1"}}, me).entity[0]["zanNum"], "0");
}

// Sex and level are read from the account of the token's user, since the request itself names no
// poster. The last two cases use the same woman and change only her level, so level 3 is shown to
// be the lowest that may post.
TEST_F(BoardRequestsTest, OnlyWomenOfLevelThreeAndAbovePost) {
  struct Case {
    const char* name;
    const char* user;
    Json fields;
    bool ok;
  };
  const Case cases[] = {
      {"a man", "10001", Json::object(), false},
      {"a woman of level 2", "10002", {{"level", "2"}}, false},
      {"a woman of level 3", "10002", {{"level", "3"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.fields.empty()) {
      ASSERT_TRUE(servers_->accounts().mergeUser(c.user, c.fields));
    }
    const auto posted = call("382", {{"gameid", "2"}, {"msg", "新照片"}, {"img", "demo/board-night.jpg"}}, token(c.user));
    EXPECT_EQ(posted.ok, c.ok) << posted.error.dump();
    // A refused post has no photo to compare, so only accepted ones go on to the check that the
    // new photo stands first on the board.
    if (!posted.ok) continue;
    EXPECT_EQ(posted.entity["msg"], "新照片");
    const auto first = call("380", {{"gameid", "2"}, {"firstResult", "0"}, {"maxSize", "1"}}, token("10001"));
    EXPECT_EQ(first.entity[0]["magicGirlId"], posted.entity["magicGirlId"]);
    EXPECT_EQ(first.entity[0]["user"]["userid"], "10002");
  }
}

// A photo's "messageId" names its post: the posts' requests answer it from the board (its like is
// the photo's like, its comments count on the photo), and leave every other post to the circle.
TEST_F(BoardRequestsTest, APhotosPostIsThePhotoWithItsLikesAndComments) {
  const std::string me = token("10001");
  const std::string poster = token("10002");
  const auto photos = call("380", {{"gameid", "2"}, {"firstResult", "0"}, {"maxSize", "20"}}, me);
  ASSERT_TRUE(photos.ok);
  Json photo;
  // A photo of 10002 is needed because the test later acts as its poster. With several of them the
  // last one is kept; with none the photo stays null and the assertion below stops the test.
  for (const auto& item : photos.entity)
    if (item["user"]["userid"] == "10002") photo = item;
  ASSERT_FALSE(photo.is_null()) << "no photo of 10002";
  const std::string messageId = photo["messageId"];

  auto post = call("187", {{"messageId", messageId}}, me);
  ASSERT_TRUE(post.ok) << post.error.dump();
  EXPECT_EQ(post.entity["id"], messageId);
  EXPECT_EQ(post.entity["user"]["userid"], "10002");
  EXPECT_EQ(post.entity["user"]["nickname"], photo["user"]["nickname"]);
  EXPECT_EQ(post.entity["msg"], photo["msg"]);
  EXPECT_EQ(post.entity["img"], photo["img"]);
  EXPECT_EQ(post.entity["zanNum"], photo["zanNum"]);

  ASSERT_TRUE(call("185", {{"messageId", messageId}}, me).ok);
  post = call("187", {{"messageId", messageId}}, me);
  EXPECT_EQ(post.entity["isZan"], "1");
  EXPECT_EQ(post.entity["zanNum"], std::to_string(std::stoi(photo["zanNum"].get<std::string>()) + 1));
  const auto likers = call("329", {{"messageId", messageId}}, poster);
  ASSERT_TRUE(likers.ok);
  EXPECT_EQ(ids(likers.entity, "userid"), (std::vector<std::string>{"10001"}));
  // The expected board is the earlier answer with two fields changed on this one photo. Comparing
  // the whole list shows that a like given through the post's request reaches the photo and
  // touches no other photo or field.
  Json expected = photos.entity;
  for (auto& item : expected) {
    if (item["messageId"] != messageId) continue;
    item["isZan"] = "1";
    item["zanNum"] = post.entity["zanNum"];
  }
  EXPECT_EQ(call("380", {{"gameid", "2"}, {"firstResult", "0"}, {"maxSize", "20"}}, me).entity, expected);

  const auto comment = call("186", {{"messageId", messageId}, {"comment", "好看"}}, me);
  ASSERT_TRUE(comment.ok) << comment.error.dump();
  const auto comments = call("328", {{"messageId", messageId}}, poster);
  ASSERT_EQ(comments.entity.size(), 1u);
  EXPECT_EQ(comments.entity[0]["comment"], "好看");
  EXPECT_EQ(comments.entity[0]["commentUser"]["userid"], "10001");
  EXPECT_EQ(call("187", {{"messageId", messageId}}, poster).entity["commentNum"], "1");
  // Another user may not delete it; the poster may, and then it is gone.
  const std::string commentId = comment.entity["id"];
  // User 10003 wrote neither the comment nor the photo. The poster 10002 did not write the comment
  // either, but may remove it because it stands under his photo; a second removal then fails.
  EXPECT_EQ(call("195", {{"commentId", commentId}}, token("10003")).error.value("failMessage", ""), "不能删除别人的评论");
  ASSERT_TRUE(call("195", {{"commentId", commentId}}, poster).ok);
  EXPECT_FALSE(call("195", {{"commentId", commentId}}, poster).ok);
  EXPECT_EQ(call("187", {{"messageId", messageId}}, me).entity["commentNum"], "0");

  // A photo that is not there, and the circle's own posts.
  EXPECT_EQ(call("187", {{"messageId", "mgirl999999"}}, me).error.value("failMessage", ""), "该动态已被删除");
  EXPECT_FALSE(call("185", {{"messageId", "mgirl999999"}}, me).ok);
  // An ordinary post goes through the same requests as a photo's post. Its text and its like must
  // come back from the circle, which shows that the board claims only its own ids.
  const auto published = call("184", {{"msg", "圈子里的一条"}}, me);
  ASSERT_TRUE(published.ok) << published.error.dump();
  const auto circlePosts = call("325", Json::object(), me);
  ASSERT_FALSE(circlePosts.entity["dynamicMsgList"].empty());
  const std::string postId = circlePosts.entity["dynamicMsgList"][0]["id"];
  EXPECT_EQ(call("187", {{"messageId", postId}}, me).entity["msg"], "圈子里的一条");
  ASSERT_TRUE(call("185", {{"messageId", postId}}, poster).ok);
  EXPECT_EQ(call("187", {{"messageId", postId}}, me).entity["zanNum"], "1");
}

// The wall is paged by the id of the last post shown, not by an offset. The ids fall from page to
// page, and the four seeded posts come as two and two.
TEST_F(BoardRequestsTest, TheGagWallsCommentsAndLikesAreSeenByEveryone) {
  const std::string me = token("10001");
  const auto first = call("412", {{"maxSize", "2"}, {"userid", "10001"}}, me);
  ASSERT_TRUE(first.ok) << first.error.dump();
  ASSERT_EQ(first.entity.size(), 2u);
  // The post named by "judgeId" is itself left out, so although twenty are allowed only the two
  // older ones come.
  const auto next = call("412", {{"maxSize", "20"}, {"judgeId", first.entity[1]["id"]}, {"userid", "10001"}}, me);
  ASSERT_EQ(next.entity.size(), 2u);
  EXPECT_LT(std::stoi(next.entity[0]["id"].get<std::string>()), std::stoi(first.entity[1]["id"].get<std::string>()));
  // The anonymous complainer is not named.
  for (const auto& post : first.entity)
    if (post["anonymous"] == "1") {
      EXPECT_EQ(post["fromUser"]["userid"], "");
    }

  const std::string postId = first.entity[0]["id"];
  const auto comment = call("408", {{"judgeId", postId}, {"content", "同感"}}, token("10002"));
  ASSERT_TRUE(comment.ok);
  // "destCommentId" turns a comment into a reply. The request does not say who is being answered;
  // the server finds 10002 from the comment, and the answer must carry that id.
  const auto reply =
      call("408", {{"judgeId", postId}, {"destCommentId", comment.entity["id"]}, {"content", "哈哈"}}, me);
  ASSERT_TRUE(reply.ok);
  // The comments page names the new row's writer and the answered user from the answer at once.
  EXPECT_EQ(GameCommon::fieldText(comment.entity, "userid"), "10002");
  EXPECT_EQ(GameCommon::fieldText(reply.entity, "destUserid"), "10002");
  ASSERT_TRUE(call("406", {{"judgeId", postId}, {"userId", "10001"}}, me).ok);
  // Read by a third user: the newest comment comes first, so the reply is at 0 and the comment it
  // answers at 1. The like of 10001 is counted, but "isZan" stays "0" for 10003, who gave none.
  const auto seen = call("412", {{"maxSize", "1"}, {"userid", "10003"}}, token("10003")).entity[0];
  EXPECT_EQ(seen["commentList"][0]["comment"], "哈哈");
  EXPECT_EQ(seen["commentList"][0]["destUser"]["userid"], "10002");
  EXPECT_EQ(seen["commentList"][1]["commentUser"]["userid"], "10002");
  EXPECT_EQ(seen["commentNum"], "2");
  EXPECT_EQ(seen["zanNum"], "1");
  EXPECT_EQ(seen["isZan"], "0");
  EXPECT_EQ(call("412", {{"maxSize", "1"}}, me).entity[0]["isZan"], "1");
  const auto page = call("411", {{"judgeId", postId}, {"maxSize", "1"}}, me);
  EXPECT_EQ(ids(page.entity, "comment"), (std::vector<std::string>{"哈哈"}));
  EXPECT_FALSE(call("408", {{"judgeId", postId}, {"content", ""}}, me).ok);

  // Only the poster (or the moderator, 10001) deletes.
  EXPECT_FALSE(call("413", {{"judgeId", postId}}, token("10002")).ok);
  // The poster's id is taken from the answer, so the test does not depend on which seeded user
  // wrote the newest post. One of the four posts is then gone, which leaves three.
  EXPECT_TRUE(call("413", {{"judgeId", postId}}, token(seen["user"]["userid"])).ok);
  EXPECT_EQ(call("412", {{"maxSize", "20"}}, me).entity.size(), 3u);
  EXPECT_FALSE(call("400", {}, me).entity.value("num", "").empty());
}

// The wall's and the board's titles read "<count>位<members' name>": the count is of those who
// posted there, and a folder made before with another noun in the measure word's place is mended.
TEST_F(BoardRequestsTest, TheWallAndTheBoardCountTheirPostersWithTheirMeasureWord) {
  // Puts other nouns in the measure word's place directly in the store, to imitate a folder made
  // earlier. The restart and the repeated seeding below are what must put "位" back.
  servers_->store().write([](serving::ServingStore::Work& work) {
    work.run("UPDATE channels SET comparison = '吐槽' WHERE id = '-3'");
    work.run("UPDATE channels SET comparison = '照片' WHERE id = 'cg1050'");
    return true;
  });
  restart();
  servers_->boards().seedOnce(servers_->channels(), base::Folders::resources() / "demo-photos");
  std::string wall, board;
  // The expected numbers are counted from the tables themselves. DISTINCT counts a user with
  // several posts once, as the title speaks of people and not of posts.
  servers_->store().read([&](serving::ServingStore::Work& work) {
    wall = work.text("SELECT COUNT(DISTINCT poster) FROM gag_posts");
    board = work.text("SELECT COUNT(DISTINCT user_id) FROM board_photos WHERE game_id = '2'");
  });
  // Without posters both sides could agree on "0" and the comparison below would prove nothing, so
  // an empty wall or board stops the test here.
  ASSERT_NE(wall, "0");
  ASSERT_NE(board, "0");
  for (const auto& [channel, posters] : {std::pair{"-3", wall}, std::pair{"cg1050", board}}) {
    SCOPED_TRACE(channel);
    const Reply info = call("789", {{"channelId", channel}}, token("10001"));
    ASSERT_TRUE(info.ok);
    EXPECT_EQ(info.entity["comparison"], "位");
    EXPECT_EQ(info.entity["subscriberTotal"], posters);
  }
}

TEST_F(BoardRequestsTest, TheDaysBoardPageLinksThePhotosPostsAndTheFlipCard) {
  bool done = false;
  std::string text;
  io::HttpClient client;
  client.setAcceptableContentTypes({});
  const std::string url = servers_->app().baseUrl() + "/magicgirls/allpics.html?gameid=2&gender=1&token=t&from=ios&isFirst=1";
  // Both callbacks end here, because the text of the page is wanted whether the client takes the
  // HTML answer for a success or for an error.
  auto finish = [&](const io::HttpOperationRef& operation) {
    done = true;
    text = operation->responseString();
  };
  client.get(url, [&](const io::HttpOperationRef& operation, const Json&) { finish(operation); },
             [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
  ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));
  // Only the fixed start of the link is looked for, as the number after "mgirl" depends on the
  // seeded photos.
  EXPECT_NE(text.find("objc://onMagicGirlClick/mgirl"), std::string::npos);
  EXPECT_NE(text.find("objc://onMagicGirlPaiziClick"), std::string::npos);
  EXPECT_NE(text.find("objc://onBackClick"), std::string::npos);
}

}  // namespace

}  // namespace board_requests_test

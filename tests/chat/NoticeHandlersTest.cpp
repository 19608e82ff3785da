// Notices that arrive as chat messages: relations, recommendations, friend-circle posts,
// character news, public-account articles, daily news and channel notices about the user.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MessageHandlersFixture.h"
#include "db/Context.h"

namespace notice_handlers_test {

namespace {

using Json = base::Json;
using Answer = test::FakeAppServer::Answer;

}  // namespace

// Adds user rows and relation lookups to the shared message fixture. The tests register the
// notifications to watch first, then sign in, deliver notices and check receipts, stored rows and
// posts.
class NoticeHandlersTest : public MessageHandlersTest {
 protected:
  static void putUser(const std::string& userId, const std::string& shiptype,
                      const std::string& nameIndex) {
    // A fatal assertion here leaves only this helper, not the test that called it; the test goes
    // on without the row.
    ASSERT_TRUE(store::saveNow([&](db::Context& context) {
      auto user = context.create("DSuser");
      user->set("userId", userId);
      user->set("shiptype", shiptype);
      user->set("nameIndex", nameIndex);
    }));
  }
  static std::string relationOf(const std::string& userId) {
    auto user = store::findFirst("DSuser", store::same("userId", userId));
    // A missing user gives "(none)", so it can't be mistaken for a user whose relation is empty.
    return user ? user->text("shiptype") : "(none)";
  }
};

TEST_F(NoticeHandlersTest, RelationNoticesWriteTheRelationThenAcknowledgeAndPost) {
  putUser("20002", "2", "L");
  putUser("30003", "1", "M");
  // One index row per initial letter used by the two users above; the test later checks which
  // letter survives.
  ASSERT_TRUE(store::saveNow([](db::Context& context) {
    for (const char* letter : {"L", "M"}) context.create("DSNameIndex")->set("index", letter);
  }));
  watch({"reloadContent", "deleteAttentionReceived"});
  signIn();

  ChatMsg friendNow = message("sayHello", "s1", "20002");
  friendNow.payload = R"({"shiptype":"1"})";
  // No row exists for 40004. The notice is still acknowledged, but it must not create a user.
  ChatMsg unknown = message("sayHello", "s2", "40004");
  unknown.payload = R"({"shiptype":"1"})";
  ChatMsg ended = message("deletePerson", "d1", "30003");
  ended.payload = R"({"shiptype":"3"})";
  deliver({friendNow, unknown, ended});

  for (const char* id : {"s1", "s2", "d1"}) EXPECT_EQ(receiptsFor(id).size(), 1u) << id;
  EXPECT_EQ(relationOf("20002"), "1");
  EXPECT_EQ(relationOf("40004"), "(none)");
  EXPECT_EQ(relationOf("30003"), "3");
  const auto reloads = posts("reloadContent");
  // Three notices give only two reloads, each with the string "0" as its object and no userInfo.
  ASSERT_EQ(reloads.size(), 2u);
  for (const auto& post : reloads) {
    EXPECT_EQ(post.object, Json("0"));
    EXPECT_TRUE(post.userInfo.is_null());
  }
  // The friend who left took the last friend of letter "M" with him, once his relation changed.
  EXPECT_EQ(store::findFirst("DSNameIndex", store::same("index", "M")), nullptr);
  // 20002 is filed under "L" and has just become relation "1", so that letter stays.
  EXPECT_TRUE(store::findFirst("DSNameIndex", store::same("index", "L")));
  const auto deleted = posts("deleteAttentionReceived");
  ASSERT_EQ(deleted.size(), 1u);
  // The post joins the payload's shiptype with the message's own id.
  EXPECT_EQ(deleted[0].userInfo["shiptype"], "3");
  EXPECT_EQ(deleted[0].userInfo["msgId"], "d1");
}

TEST_F(NoticeHandlersTest, RecommendationsNeedAUserAndShowTheFirstOnesReason) {
  struct Case {
    const char* name;
    std::string body;
    const char* shown;  // the row's text; nullptr when nothing is stored or acknowledged
  };
  // The accepted list has to come last: nothing is cleared between cases, so its row, post and
  // tone would break the checks of a rejected case after it. In the fourth case the second element
  // is a proper object, yet the first being a plain string rejects the whole list.
  const std::vector<Case> cases = {
      {"an empty list", "[]", nullptr},
      {"not JSON", "推荐", nullptr},
      {"an empty object", "{}", nullptr},
      {"a first element that is no user", R"(["A",{"nickname":"B"}])", nullptr},
      {"two users", R"([{"userid":"7","recommendMsg":"推荐","nickname":"A"},{"userid":"8"}])",
       "推荐A"},
  };
  watch({"recommend"});
  signIn();
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    ChatMsg msg = message("recommendfriend", "r" + std::to_string(i));
    msg.body = c.body;
    // Tones are compared with the count before this delivery, so each case answers only for its
    // own.
    const size_t tonesBefore = tones();
    deliver({msg});
    auto row = store::findFirst("DSThumbMsgs", store::same("sender", "12345"));
    EXPECT_EQ(receiptsFor(msg.msgId).size(), c.shown ? 1u : 0u);
    EXPECT_EQ(posts("recommend").size(), c.shown ? 1u : 0u);
    EXPECT_EQ(tones(), tonesBefore + (c.shown ? 1 : 0));
    if (!c.shown) {
      EXPECT_EQ(row, nullptr);
      continue;
    }
    ASSERT_TRUE(row);
    // The text is the first user's recommendMsg followed by the nickname: "推荐" and "A" give "推荐A".
    EXPECT_EQ(row->text("msgContent"), c.shown);
    EXPECT_EQ(posts("recommend")[0].userInfo["disStr"], c.shown);
    // The second user carries only an id and is stored all the same.
    EXPECT_EQ(store::findAll("DSRecommendList").size(), 2u);
  }
}

TEST_F(NoticeHandlersTest, AFriendsPostIsCountedThenAcknowledgedAndAnnounced) {
  watch({"refreshCircleCount", "frienddunamicmsgChange_TQ"});
  signIn();
  ChatMsg post = message("frienddynamicmsg", "f1");
  post.payload = R"({"img":"pic7"})";
  deliver({post});

  EXPECT_EQ(receiptsFor("f1").size(), 1u);
  const auto count = DataStoreManager::querymessageWithUserid(kUser);
  ASSERT_TRUE(count);
  EXPECT_EQ(count->friendsCount, 1);
  // The picture comes from the payload and is kept beside the count, which goes to 1 with this
  // first post.
  EXPECT_EQ(count->img, "pic7");
  ASSERT_EQ(posts("refreshCircleCount").size(), 1u);
  const auto changed = posts("frienddunamicmsgChange_TQ");
  ASSERT_EQ(changed.size(), 1u);
  // Here the userInfo is the parsed payload alone, with no message id or sender added.
  EXPECT_EQ(changed[0].userInfo, (Json{{"img", "pic7"}}));
}

TEST_F(NoticeHandlersTest, CharacterNewsIsStoredAnnouncedAndRefreshesTheTitles) {
  // The answer groups titles by their hide value: key "0" holds the shown ones, key "1" the hidden
  // ones.
  const Json shown = Json::array({Json{{"id", "t1"}, {"userid", kUser}, {"hide", "0"}}});
  appServer_.answer("129", Answer::entity(Json{{"0", shown}, {"1", nullptr}}));
  watch({"otherMessage"});
  signIn();

  std::vector<ChatMsg> notices;
  for (const char* type : {"character", "pveScore", "title"}) {
    ChatMsg notice = message(type, std::string("c-") + type, "sys00000001");
    notice.payload = R"({"title":"黄金段位"})";
    notices.push_back(notice);
  }
  deliver(notices);
  // Each of the three notices asks the server for the titles again, so three requests are
  // expected, not one.
  ASSERT_TRUE(appServer_.waitForRequests("129", 3));
  settle();

  EXPECT_EQ(receipts().size(), 3u);
  EXPECT_EQ(store::findAll("DSOtherMsgs").size(), 3u);
  const auto posted = posts("otherMessage");
  ASSERT_EQ(posted.size(), 3u);
  // Posts come in the order of delivery, so index 1 is the "pveScore" notice; its title was lifted
  // out of the payload.
  EXPECT_EQ(posted[1].userInfo["msgType"], "pveScore");
  EXPECT_EQ(posted[1].userInfo["title"], "黄金段位");
  EXPECT_EQ(appServer_.requests("129")[0].envelope["params"], (Json{{"userid", kUser}}));
  // The shown titles were replaced by the answer's; the hidden ones (null) were left alone.
  ASSERT_TRUE(waitUntil([] { return DataStoreManager::queryTitle(kUser, "0").size() == 1; }));
  EXPECT_EQ(DataStoreManager::queryTitle(kUser, "0")[0]["id"], "t1");
}

TEST_F(NoticeHandlersTest, APublicAccountArticleIsStoredAndItsAccountPostedWithoutASound) {
  watch({"channelInfos"});
  signIn();
  ChatMsg article = message("channelMsg", "art-1", "chl9");
  article.body = "新版本前瞻";
  article.payload = R"({"chlName":"官方","chlImg":"img9"})";
  deliver({article});

  EXPECT_EQ(receiptsFor("art-1").size(), 1u);
  const auto posted = posts("channelInfos");
  ASSERT_EQ(posted.size(), 1u);
  // Unlike the other notices, the article travels as the notification's object and userInfo stays
  // null. Its title is the message body, its id the sender, and name and img are the payload's
  // chlName and chlImg.
  EXPECT_TRUE(posted[0].userInfo.is_null());
  EXPECT_EQ(posted[0].object, (Json{{"title", "新版本前瞻"},
                                    {"id", "chl9"},
                                    {"releaseTime", "1781488800000"},
                                    {"msgType", "channelMsg"},
                                    {"name", "官方"},
                                    {"img", "img9"}}));
  const auto stored = store::findFirst("DSChannelDetails", store::same("infoId", "art-1"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->text("chlId"), "chl9");
  EXPECT_EQ(stored->text("chlName"), "官方");
  // The account is also stored on its own, apart from the article, and can be looked up by its id.
  EXPECT_EQ(DataStoreManager::queryChannelInfo("chl9")["name"], "官方");
  EXPECT_EQ(tones() + vibrations(), 0u);
}

TEST_F(NoticeHandlersTest, DailyNewsCountsForItsGameAndChannelNoticesOnTheirRow) {
  watch({"newsMessage", "newMessageReceived"});
  signIn();
  ChatMsg news = message("dailynews", "news-1", "sys00000011");
  news.payload = R"({"gameid": "2"})";
  ChatMsg aboutMe = message("ravezivodAboutMe", "about-1", "sys00000300");
  deliver({news});
  // One second is put between the two deliveries, and the test expects a tone and a vibration for
  // each of them.
  advance(1.0);
  deliver({aboutMe});

  EXPECT_EQ(receiptsFor("news-1").size(), 1u);
  auto game = store::findFirst("DSNewsGameList", store::same("gameid", "2"));
  ASSERT_TRUE(game);
  // The count is kept per game: gameid "2" from the payload picks the row, and this first notice
  // makes it "1".
  EXPECT_EQ(game->text("msgnum"), "1");
  const auto newsPosted = posts("newsMessage");
  ASSERT_EQ(newsPosted.size(), 1u);
  // The title is the payload's raw text, down to the space after the colon, and not a parsed
  // value.
  EXPECT_EQ(newsPosted[0].userInfo["title"], R"({"gameid": "2"})");
  EXPECT_EQ(newsPosted[0].userInfo["sayHiType"], "1");

  EXPECT_EQ(receiptsFor("about-1").size(), 1u);
  // This row is found by message type, and its unread count starts at "1".
  auto row = store::findFirst("DSThumbMsgs", store::same("msgType", "ravezivodAboutMe"));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->text("unRead"), "1");
  ASSERT_EQ(posts("newMessageReceived").size(), 1u);
  EXPECT_EQ(tones(), 2u);
  EXPECT_EQ(vibrations(), 2u);
}

}  // namespace notice_handlers_test

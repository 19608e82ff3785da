// The stand-ins' making and running of channels: the conditions of creating one, the tags of an
// introduction, creating (the maker owns and follows it), publishing items by the channel's kind,
// editing by the owner once in seven days, and the notices of comments, likes and votes on one's
// items, listed page by page and told to the author as chat messages.

#include "support/RawChatClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/ChannelContentRequests.h"
#include "serving/ChannelManageRequests.h"
#include "serving/ChannelRequests.h"
#include "serving/StandInChatServer.h"

namespace channel_manage_requests_test {

namespace {

using base::Json;
using NewChannel = serving::ChannelRequests::NewChannel;
using NewItem = serving::ChannelContentRequests::NewItem;
using serving::ChannelManageRequests;

class ChannelManageRequestsTest : public test::StandInTest {
 protected:
  std::string token(const std::string& user) { return servers_->accounts().issueToken(user); }

  // Hands back the "channel" object of the answer, or a null value when the answer has none. A
  // test that needs more than the id checks is_object() first.
  Json create(const std::string& user, int64_t type, const std::string& name = "新频道") {
    const Reply reply = call("759",
                             Json{{"name", name},
                                  {"gameid", "1"},
                                  {"type", type},
                                  {"intro", "一起研究副本攻略的频道，欢迎大家"},
                                  {"masterNickName", "团长"},
                                  {"memberNickName", "团员"},
                                  {"comparison", "名"},
                                  {"characterId", "c1"},
                                  {"channelIcon", "icon-key"}},
                             token(user));
    // A fatal ASSERT needs a void function, so a refusal is recorded here and the caller goes on.
    EXPECT_TRUE(reply.ok) << reply.error.dump();
    return reply.entity.value("channel", Json());
  }
};

TEST_F(ChannelManageRequestsTest, ConditionsAreMetUntilTheMakerOwnsTheMost) {
  // Asks for the conditions afresh at each use and keeps their isAllow marks in the order
  // answered. A missing mark becomes "", which equals neither "0" nor "1" and so fails the
  // comparison.
  const auto allowed = [&] {
    std::vector<std::string> marks;
    for (const auto& entry : call("774", Json::object(), token("10001")).entity) marks.push_back(entry.value("isAllow", ""));
    return marks;
  };
  // Channels the demo world gave him do not count.
  servers_->channels().addChannel(NewChannel{"d1", "1", "10001", 1, "演示", "", "", "", "", "", "", false});
  EXPECT_EQ(allowed(), (std::vector<std::string>{"1", "1", "1"}));
  // create() checks that each of these kMostOwned channels is accepted, so the limit is not
  // reached too early. The third mark then turns to "0" although the other two conditions still
  // hold.
  for (int i = 0; i < ChannelManageRequests::kMostOwned; ++i) create("10001", 1, "频道" + std::to_string(i));
  EXPECT_EQ(allowed(), (std::vector<std::string>{"1", "1", "0"}));
  // The limit holds in the creating request itself, not just in the conditions shown beforehand.
  const Reply refused = call("759", Json{{"name", "又一个"}, {"type", 1}}, token("10001"));
  EXPECT_FALSE(refused.ok);
}

TEST_F(ChannelManageRequestsTest, TagsAreTheListedWordsTheIntroductionNames) {
  struct Case {
    const char* intro;
    // The expected words are joined by "、". The first introduction names 副本 before 攻略, yet 攻略 is
    // expected first, so the order is not that of the introduction. An introduction that names
    // none gives an empty text.
    const char* tags;
  } cases[] = {{"这里讨论副本攻略和装备", "攻略、副本、装备"}, {"随便聊聊天", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intro);
    const Reply reply = call("776", Json{{"intro", c.intro}, {"gameid", "1"}, {"characterId", "c1"}}, token("10001"));
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.entity["channelLabel"], c.tags);
  }
}

TEST_F(ChannelManageRequestsTest, TheMakerOwnsAndFollowsTheNewChannelOfTheKindAsked) {
  const Json channel = create("10001", 3);
  ASSERT_TRUE(channel.is_object());
  // The kind was sent as the number 3 and comes back as text, as do the follow mark and the
  // subscriber count.
  EXPECT_EQ(channel["type"], "3");
  EXPECT_EQ(channel["ownerId"], "10001");
  EXPECT_EQ(channel["isGuanZhu"], "1");
  // The one subscriber is the maker himself, who sent no request to follow.
  EXPECT_EQ(channel["subscriberTotal"], "1");
  EXPECT_EQ(channel["masterNickName"], "团长");
  EXPECT_EQ(channel["memberNickName"], "团员");
  EXPECT_EQ(channel["channelIcon"], "icon-key");
  // 0 and 4 lie just outside the kinds 1 to 3 that these tests create, and "x" is no number. User
  // 10002 has made no channel in this test, which keeps the limit on owned channels out of the
  // result.
  for (const Json& type : {Json(0), Json(4), Json("x")}) {
    SCOPED_TRACE(type.dump());
    EXPECT_FALSE(call("759", Json{{"name", "坏"}, {"type", type}}, token("10002")).ok);
  }
  EXPECT_FALSE(call("759", Json{{"name", ""}, {"type", 1}}, token("10002")).ok);
}

TEST_F(ChannelManageRequestsTest, AnItemIsPublishedOnlyAsItsChannelsKindAllows) {
  // Kind 3 takes votes and kind 2 takes pictures; both channels belong to 10001, while the items
  // below come from 10002.
  const std::string vote = create("10001", 3)["id"];
  const std::string pictures = create("10001", 2, "图片")["id"];
  struct Case {
    const char* name;
    std::string channel;
    Json params;
    // Whether the request is to be accepted; a refused case has no item to look up afterwards.
    bool ok;
  } cases[] = {
      {"vote of one option", vote, Json{{"body", "选哪个"}, {"options", {"甲"}}}, false},
      {"vote", vote, Json{{"body", "选哪个"}, {"options", {"甲", "乙", ""}}}, true},
      {"picture item without picture", pictures, Json{{"body", "看图"}}, false},
      {"picture item", pictures, Json{{"body", ""}, {"imgUrl", "k1"}, {"width", 640}, {"height", 480}}, true},
      {"unknown channel", "nothing", Json{{"body", "x"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case is const, so the channel id is added to a copy of its parameters.
    Json params = c.params;
    params["channelId"] = c.channel;
    // The publisher neither owns nor follows the channel, so publishing asks for neither.
    const Reply reply = call("761", params, token("10002"));
    ASSERT_EQ(reply.ok, c.ok) << reply.error.dump();
    if (!c.ok) continue;
    EXPECT_EQ(reply.entity["channelId"], c.channel);
    EXPECT_EQ(reply.entity["ownerId"], "10002");
    const Reply list = call("760", Json{{"channelId", c.channel}}, token("10001"));
    ASSERT_FALSE(list.entity["contentList"].empty());
    // One case is accepted for each channel, so the first item listed must be the one just
    // published.
    EXPECT_EQ(list.entity["contentList"][0]["contentId"], reply.entity["contentId"]);
  }
  // The accepted vote sent three options, 甲, 乙 and an empty one; two are expected back.
  const Reply list = call("760", Json{{"channelId", vote}}, token("10001"));
  EXPECT_EQ(list.entity["contentList"][0]["voteOptions"].size(), 2u) << "the empty option is not kept";
  const Reply picture = call("760", Json{{"channelId", pictures}}, token("10001"));
  // The width went out as the number 640 and is listed as text.
  EXPECT_EQ(picture.entity["contentList"][0]["width"], "640");
}

TEST_F(ChannelManageRequestsTest, OnlyTheOwnerEditsAndOnlyOnceInSevenDays) {
  const std::string id = create("10001", 1)["id"];
  // The measure word is sent under the key "comparsion" but read back below under "comparison".
  // The two spellings belong to the request and the answer, so changing this one would test a
  // different request.
  const Json edit{{"channelId", id},         {"channelIcon", "new-icon"}, {"name", "改名了"},
                  {"persistIntro", "新的介绍"}, {"masterNickName", "老大"},  {"memberNickName", "兄弟"},
                  {"comparsion", "个"}};
  // The refused stranger goes first: the owner's edit right after it succeeds, which shows that a
  // refusal does not use up the seven days.
  const Reply stranger = call("788", edit, token("10002"));
  EXPECT_FALSE(stranger.ok);
  const Reply first = call("788", edit, token("10001"));
  ASSERT_TRUE(first.ok) << first.error.dump();
  EXPECT_EQ(first.entity["name"], "改名了");
  EXPECT_EQ(first.entity["channelIcon"], "new-icon");
  EXPECT_EQ(first.entity["persistIntro"], "新的介绍");
  EXPECT_EQ(first.entity["masterNickName"], "老大");
  EXPECT_EQ(first.entity["memberNickName"], "兄弟");
  EXPECT_EQ(first.entity["comparison"], "个");
  // The same edit by the same owner, moments later, falls within the seven days. The refusal must
  // also carry the wording of kEditRefusal.
  const Reply second = call("788", edit, token("10001"));
  EXPECT_FALSE(second.ok);
  EXPECT_EQ(second.error.value("failMessage", ""), ChannelManageRequests::kEditRefusal);
  // Reads the channel through another request, so the edit is proved stored and not merely echoed
  // in its own answer.
  const Reply info = call("789", Json{{"channelId", id}}, token("10001"));
  EXPECT_EQ(info.entity.value("name", ""), "改名了");
  EXPECT_EQ(info.entity.value("masterNickName", ""), "老大") << "the information carries the owner's nickname";
}

TEST_F(ChannelManageRequestsTest, OthersCommentsLikesAndVotesBecomeTheAuthorsNoticesPageByPage) {
  const std::string channel = create("10001", 3)["id"];
  const Reply item = call("761", Json{{"channelId", channel}, {"body", "选哪个"}, {"options", {"甲", "乙"}}},
                          token("10001"));
  ASSERT_TRUE(item.ok);
  const std::string contentId = item.entity["contentId"];
  // The id of 甲, the first option; the vote notice further down must name this option by its text.
  const std::string option = item.entity["voteOptions"][0]["voteOptionId"];
  // The author's own comment is no notice.
  ASSERT_TRUE(call("766", Json{{"contentId", contentId}, {"body", "自己说"}}, token("10001")).ok);
  // Twelve comments overfill a page of ten, so the notices need a second page.
  for (int i = 0; i < 12; ++i)
    ASSERT_TRUE(call("766", Json{{"contentId", contentId}, {"body", "评论" + std::to_string(i)}}, token("10002")).ok);
  ASSERT_TRUE(call("767", Json{{"contentId", contentId}}, token("10002")).ok);
  // The vote comes from 10003 and the like from 10002, so a notice can be traced to the right
  // user.
  ASSERT_TRUE(call("783", Json{{"contentBaseId", contentId}, {"voteOptionId", option}}, token("10003")).ok);

  const Reply comments = call("777", Json::object(), token("10001"));
  ASSERT_TRUE(comments.ok);
  const Json& page = comments.entity["msgList"];
  ASSERT_EQ(page.size(), static_cast<size_t>(ChannelManageRequests::kPageSize));
  EXPECT_EQ(page[0]["body"], "评论11") << "newest first";
  // destUser is the one who commented, not the author who receives the notice.
  EXPECT_EQ(page[0]["destUser"]["userid"], "10002");
  EXPECT_EQ(page[0]["contentBase"]["contentId"], contentId);
  EXPECT_EQ(page[0]["contentBase"]["body"], "选哪个");
  EXPECT_EQ(page[0]["channel"]["id"], channel);
  EXPECT_EQ(page[0]["channel"]["type"], "3");
  // The cursor is the aboutMeid of the last notice shown. The first page ran from 评论11 down to
  // 评论2, which leaves 评论1 and 评论0. The author's own comment is older than these and would make a
  // third if it counted.
  const Reply rest = call("777", Json{{"lastResultId", page.back()["aboutMeid"]}}, token("10001"));
  ASSERT_EQ(rest.entity["msgList"].size(), 2u);
  EXPECT_EQ(rest.entity["msgList"][1]["body"], "评论0");

  const Reply likes = call("769", Json::object(), token("10001"));
  ASSERT_EQ(likes.entity["msgList"].size(), 1u);
  EXPECT_EQ(likes.entity["msgList"][0]["addCount"], std::to_string(ChannelManageRequests::kPraisePopularity));
  const Reply votes = call("784", Json::object(), token("10001"));
  ASSERT_EQ(votes.entity["msgList"].size(), 1u);
  EXPECT_EQ(votes.entity["msgList"][0]["destUser"]["userid"], "10003");
  // The notice text is built from the chosen option's text, not from its id.
  EXPECT_EQ(votes.entity["msgList"][0]["body"], "投给了「甲」");
  EXPECT_TRUE(call("777", Json::object(), token("10002")).entity["msgList"].empty()) << "each user his own";

  // The author hears of each at his sign-in, by the kind of notice.
  test::RawChatClient author(servers_->chat().port());
  author.setReadLimit(std::chrono::seconds(10));
  // The answer to the sign-in itself carries the waiting messages in msg, so nothing further is
  // read from the connection.
  const auto answer = author.signIn("10001", token("10001"));
  ASSERT_TRUE(answer && answer->status == 0);
  std::map<std::string, int> kinds;
  for (const auto& message : answer->msg) {
    // Other kinds of message may wait for the author as well and are left out of the count.
    if (message.msgType != "ravezivodAboutMe") continue;
    const Json payload = base::parseJson(message.payload.value_or("")).value_or(Json());
    ++kinds[payload.value("type", "")];
  }
  // Comparing the whole map also rules out a kind not listed here. The 12 again leaves out the
  // author's own comment.
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"ravezivodAboutMeForComment", 12},
                                                {"ravezivodAboutMeForVote", 1},
                                                {"ravezivodAboutMeForZan", 1}}));
}

}  // namespace

}  // namespace channel_manage_requests_test

// The stand-ins' channel items: pages of a channel, one item, votes (one a user), praise, deleting
// by author, channel owner or moderator, the members by gender, a channel's tags and latest
// members, and the comments of an item.

#include "io/HttpClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/ChannelContentRequests.h"
#include "serving/ChannelRequests.h"

namespace channel_content_requests_test {

namespace {

using base::Json;
using NewChannel = serving::ChannelRequests::NewChannel;
using NewItem = serving::ChannelContentRequests::NewItem;

// All tests share the channel "v1" with twelve items: "i1" is a vote with three options, "i2" a
// picture, and "i3" to "i12" are plain texts by 10004.
class ChannelContentRequestsTest : public test::StandInTest {
 protected:
  // The servers must be up before the channel is added, and the channel is added before its items.
  // The items' order matters as well: pages list the newest first, so "i12" leads and "i1" comes
  // last.
  void SetUp() override {
    StandInTest::SetUp();
    // 10003 owns the channel; 10001 (a man, the moderator) and 10002 (a woman) write in it.
    NewChannel channel{"v1", "1", "10003", 3, "投票", "", "", "", "勇士", "位", "", false};
    channel.tags = {"攻略", "副本"};
    servers_->channels().addChannel(channel);
    auto& content = servers_->channelContent();
    // The options get their ids from the item's id and a number that starts at 1, so the vote test
    // below can name them "i1-1" to "i1-3".
    content.addItem(NewItem{"i1", "v1", "10002", "第一条", "", 0, 0, {"甲", "乙", "丙"}});
    content.addItem(NewItem{"i2", "v1", "10002", "第二条", "pic.png", 640, 400});
    for (int i = 3; i <= 12; ++i)
      content.addItem(NewItem{"i" + std::to_string(i), "v1", "10004", "第" + std::to_string(i) + "条"});
  }

  std::string token(const std::string& user) { return servers_->accounts().issueToken(user); }

  // Status and body of a page at the address.
  std::pair<int, std::string> get(const std::string& url) {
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
    client.get(url, [&](const io::HttpOperationRef& operation, const Json&) { finish(operation); },
               [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. If no answer
    // comes in time, the caller gets status 0 and an empty text.
    EXPECT_TRUE(test::pumpMainUntil([&] { return done; })) << url;
    return {status, text};
  }

  // Lists one field of the entries in their order. A missing field becomes an empty text, so it
  // shows up in the comparison.
  static std::vector<std::string> keys(const Json& list, const char* key) {
    std::vector<std::string> out;
    for (const auto& entry : list) out.push_back(entry.value(key, ""));
    return out;
  }
};

// A page continues after the item named in "lastResultId", which is not repeated. The first page
// ends at "i3", ten items from "i12", so the next one holds just "i2" and "i1".
TEST_F(ChannelContentRequestsTest, PagesRunNewestFirstAfterTheLastItemShown) {
  const std::string me = token("10001");
  const Reply first = call("760", Json{{"channelId", "v1"}}, me);
  ASSERT_TRUE(first.ok);
  const Json& list = first.entity["contentList"];
  ASSERT_EQ(list.size(), serving::ChannelContentRequests::kPageSize);
  EXPECT_EQ(list[0]["contentId"], "i12");
  const Reply next = call("760", Json{{"channelId", "v1"}, {"lastResultId", list.back()["contentId"]}}, me);
  EXPECT_EQ(keys(next.entity["contentList"], "contentId"), (std::vector<std::string>{"i2", "i1"}));
  const Json& picture = next.entity["contentList"][0];
  EXPECT_EQ(picture["img"], "pic.png");
  EXPECT_EQ(picture["width"], "640");
  EXPECT_EQ(picture["ownerName"], "夜雨");
  EXPECT_EQ(picture["commentCount"], "0");
  EXPECT_EQ(next.entity["contentList"][1]["voteOptions"].size(), 3u);

  const Reply one = call("764", Json{{"contentId", "i2"}}, me);
  ASSERT_TRUE(one.ok);
  EXPECT_EQ(one.entity["body"], "第二条");
  EXPECT_FALSE(call("764", Json{{"contentId", "nothing"}}, me).ok);
  // Without a token the request is refused with the expired session's code and not with an empty
  // list.
  EXPECT_EQ(call("760", Json{{"channelId", "v1"}}).errorCode(), serving::StandInAppServer::kExpiredSessionCode);
}

// The percentages are shares of all votes given: one vote makes 100%, 0%, 0%, and a second one on
// the third option makes 50%, 0%, 50%. "isMyVote" marks the choice of the user who asks, so the
// same item looks different to each voter.
TEST_F(ChannelContentRequestsTest, EachUserVotesOnceAndSeesThePercentagesAndHisChoice) {
  const std::string a = token("10001");
  const std::string b = token("10002");
  const Reply voted = call("783", Json{{"contentBaseId", "i1"}, {"voteOptionId", "i1-1"}}, a);
  ASSERT_TRUE(voted.ok);
  EXPECT_EQ(voted.entity["deliveredCount"], "1");
  EXPECT_EQ(keys(voted.entity["voteOptions"], "optionPercent"), (std::vector<std::string>{"100%", "0%", "0%"}));
  EXPECT_EQ(keys(voted.entity["voteOptions"], "isMyVote"), (std::vector<std::string>{"1", "0", "0"}));
  EXPECT_FALSE(call("783", Json{{"contentBaseId", "i1"}, {"voteOptionId", "i1-2"}}, a).ok) << "one vote a user";
  // The refused option does not use up this user's vote; his next request, with an option of the
  // right item, is accepted.
  EXPECT_FALSE(call("783", Json{{"contentBaseId", "i1"}, {"voteOptionId", "i2-1"}}, b).ok) << "another item's option";
  ASSERT_TRUE(call("783", Json{{"contentBaseId", "i1"}, {"voteOptionId", "i1-3"}}, b).ok);
  const Json item = call("764", Json{{"contentId", "i1"}}, b).entity;
  EXPECT_EQ(item["deliveredCount"], "2");
  EXPECT_EQ(keys(item["voteOptions"], "optionPercent"), (std::vector<std::string>{"50%", "0%", "50%"}));
  EXPECT_EQ(keys(item["voteOptions"], "isMyVote"), (std::vector<std::string>{"0", "0", "1"}));
}

// Praising twice is no error, but it neither adds to the count nor takes the praise back: both
// rounds answer "1". The author's own praise is refused outright.
TEST_F(ChannelContentRequestsTest, PraiseCountsOnceAndNeverForTheAuthor) {
  EXPECT_FALSE(call("767", Json{{"contentId", "i2"}}, token("10002")).ok);
  const std::string me = token("10001");
  for (int i = 0; i < 2; ++i) {
    const Reply praised = call("767", Json{{"contentId", "i2"}}, me);
    ASSERT_TRUE(praised.ok);
    EXPECT_EQ(praised.entity["deliveredCount"], "1");
    EXPECT_EQ(praised.entity["health"], "0");
  }
  EXPECT_EQ(call("764", Json{{"contentId", "i2"}}, me).entity["isZan"], "1");
  EXPECT_EQ(call("764", Json{{"contentId", "i2"}}, token("10004")).entity["isZan"], "0");
}

// Each request sends the author's id as "userId", so the first case can only be refused if the
// right to delete is taken from the token. Its item "i3" is still there for the author to delete
// in the next case.
TEST_F(ChannelContentRequestsTest, DeletingIsForTheAuthorTheChannelOwnerAndTheModerator) {
  struct Case {
    const char* user;
    const char* item;
    bool deletes;
  };
  const Case cases[] = {
      {"10005", "i3", false},  // someone else; the "userId" he sends does not help
      {"10004", "i3", true},   // the author
      {"10003", "i4", true},   // the channel's owner
      {"10001", "i5", true},   // the moderator
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    const Reply reply = call("768", Json{{"contentId", c.item}, {"channelId", "v1"}, {"userId", "10004"}}, token(c.user));
    EXPECT_EQ(reply.ok, c.deletes);
    // Reading the item afterwards shows the real effect: it is gone exactly when the deletion was
    // allowed.
    EXPECT_EQ(call("764", Json{{"contentId", c.item}}, token(c.user)).ok, !c.deletes);
  }
}

// Members are listed from the latest follower back, so following in the order 10003, 10001, 10002
// gives 10002 first.
TEST_F(ChannelContentRequestsTest, InformationAndMembersComeFromTheFollowers) {
  auto& channels = servers_->channels();
  channels.follow("10003", "v1");
  channels.follow("10001", "v1");
  channels.follow("10002", "v1");
  const std::string me = token("10001");
  const Json info = call("789", Json{{"channelId", "v1"}}, me).entity;
  EXPECT_EQ(info["tags"], Json::array({"攻略", "副本"}));
  EXPECT_EQ(info["masterNickName"], "频主");
  EXPECT_EQ(keys(info["memberList"], "memberId"), (std::vector<std::string>{"10002", "10001", "10003"}));
  EXPECT_EQ(info["memberList"][0]["memberName"], "夜雨");

  struct Case {
    const char* gender;
    std::vector<std::string> members;
  };
  // Gender "2" takes everyone, "1" the women and "0" the men. The owner 10003 is absent from these
  // lists because the first section is his, and the members checked here stand in the second.
  const Case cases[] = {{"2", {"10002", "10001"}}, {"1", {"10002"}}, {"0", {"10001"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gender);
    const Json sections =
        call("763", Json{{"channelId", "v1"}, {"gender", c.gender}, {"lastResultId", ""}}, me).entity;
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(keys(sections[1]["list"], "userId"), c.members);
  }
  const Json all = call("763", Json{{"channelId", "v1"}, {"gender", "2"}, {"lastResultId", ""}}, me).entity;
  EXPECT_EQ(keys(all[0]["list"], "userId"), (std::vector<std::string>{"10003"}));
  // Paging goes by the "subscriberInfoId" of the last member shown, not by the user's id. After
  // 10002 only 10001 is left, and the owner's section is not sent again.
  const Json next = call("763", Json{{"channelId", "v1"}, {"gender", "2"},
                                     {"lastResultId", all[1]["list"][0]["subscriberInfoId"]}}, me).entity;
  ASSERT_EQ(next.size(), 1u) << "a later page is one section";
  EXPECT_EQ(keys(next[0]["list"], "userId"), (std::vector<std::string>{"10001"}));
}

// A comment with "toUserId" is a reply and names the answered user as "destUser"; a plain comment
// lacks that field altogether. An empty text is refused and does not count, so the item ends with
// two comments.
TEST_F(ChannelContentRequestsTest, CommentsAndRepliesListNewestFirstAndGoOnlyByTheirAuthorOrTheItemsAuthor) {
  const std::string me = token("10001");
  const Reply added = call("766", Json{{"contentId", "i2"}, {"body", "好图"}}, me);
  ASSERT_TRUE(added.ok);
  EXPECT_EQ(added.entity["contentId"], "i2");
  const Reply reply = call("766", Json{{"contentId", "i2"}, {"toUserId", "10001"}, {"body", "谢谢"}}, token("10002"));
  ASSERT_TRUE(reply.ok);
  EXPECT_FALSE(call("766", Json{{"contentId", "i2"}, {"body", ""}}, me).ok);

  const Json page = call("770", Json{{"contentId", "i2"}}, me).entity["msgList"];
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0]["body"], "谢谢");
  EXPECT_EQ(page[0]["destUser"]["nickname"], "晨风");
  EXPECT_EQ(page[0]["commentUser"]["userid"], "10002");
  EXPECT_FALSE(page[1].contains("destUser"));
  // The last entry is the oldest comment, so asking for what follows it gives an empty page and no
  // error.
  EXPECT_TRUE(call("770", Json{{"contentId", "i2"}, {"lastResultId", page[1]["id"]}}, me).entity["msgList"].empty());
  EXPECT_EQ(call("764", Json{{"contentId", "i2"}}, me).entity["commentCount"], "2");

  // User 10004 wrote neither this comment nor the item it stands under, so his request is refused
  // and the comment is still there for its author to delete.
  EXPECT_FALSE(call("782", Json{{"commentId", added.entity["id"]}}, token("10004")).ok);
  EXPECT_TRUE(call("782", Json{{"commentId", added.entity["id"]}}, me).ok) << "its author";
  EXPECT_TRUE(call("782", Json{{"commentId", reply.entity["id"]}}, token("10002")).ok) << "the item's author";
  EXPECT_TRUE(call("770", Json{{"contentId", "i2"}}, me).entity["msgList"].empty());
}

// A link that starts with a path gets the server's own base address in front, while a full address
// is passed on unchanged. "a2" is added last and therefore heads the list, with "a1" behind it.
TEST_F(ChannelContentRequestsTest, ArticlesOfTheStandInsLinkToTheirOwnPages) {
  NewItem article{"a1", "v1", "10005", "", "", 0, 0, {}, "/channel-pages/a1", "<b>首领</b>", "打法", true, 65};
  servers_->channelContent().addItem(article);
  NewItem outside{"a2", "v1", "10005", "", "", 0, 0, {}, "https://example.invalid/x", "外链"};
  servers_->channelContent().addItem(outside);
  const Json list = call("760", Json{{"channelId", "v1"}}, token("10001")).entity["contentList"];
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0]["linkUrl"], "https://example.invalid/x") << "an address elsewhere stays";
  const std::string link = list[1]["linkUrl"];
  EXPECT_EQ(link, servers_->app().baseUrl() + "/channel-pages/a1");
  EXPECT_EQ(list[1]["isVideo"], "1");
  const auto [status, html] = get(link);
  EXPECT_EQ(status, 200);
  EXPECT_NE(html.find("&lt;b&gt;首领&lt;/b&gt;"), std::string::npos) << "the title comes escaped";
  // The title is the only text here with a tag in it, so finding no plain one in the page shows
  // that it was not also written unescaped somewhere else.
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_EQ(get(link + "?token=t&from=ios").first, 200) << "the content page adds the token and its mark";
  EXPECT_EQ(get(servers_->app().baseUrl() + "/channel-pages/none").first, 404);
  // The query is no part of the id: "none?a1" still asks for "none" and must not find the article
  // "a1".
  EXPECT_EQ(get(servers_->app().baseUrl() + "/channel-pages/none?a1").first, 404);
}

}  // namespace

}  // namespace channel_content_requests_test

// The public-account service: what "356" sends, how its answer reaches the directory record, the
// subscribed-account record and the channels row, "updatechannel", the stored record's reading,
// and the local deletion after unsubscribing.

#include "AccountsFixture.h"
#include "accounts/ChannelManager.h"

namespace accounts_fixture::channel_manager_test {

namespace {

// Lets the account service ask the fake server and checks the outcome in three places: the stored
// records, the payload of the channels row and the recorded notifications. The server's answer is
// set before ask() sends the request, and ask() returns once a new notification shows that the
// answer went through. Local deletion works on planted subscriptions and entries instead, and
// reports its end through a callback.
class ChannelManagerTest : public AccountsTest {
 protected:
  static Json account(const std::string& id, const std::string& name) {
    return Json{{"id", id},           {"name", name},       {"img", "k1,k2"},          {"introduction", "介绍"},
                {"theme", "攻略"},    {"author", "编辑部"}, {"createTime", "1735689600"}, {"gameid", "1"},
                {"ownUserId", "10002"}, {"isSubscri", "0"}, {"infoState", "0"},        {"superstar", "0"}};
  }
  // Asks through the service; with `stored`, waits until the answer went through the store.
  void ask(const std::string& id, bool stored = true) {
    // posted_ keeps the notifications of earlier requests, so the wait compares with the count
    // from before this one; a mere check for "not empty" would pass at once on a second call.
    const size_t before = posted_.size();
    ChannelManager::singleton().requestChannelInfo(id);
    settle();
    if (stored) {
      ASSERT_TRUE(test::pumpMainUntil([&] { return posted_.size() > before; }));
    }
    base::drainAllLoops();
  }
};

TEST_F(ChannelManagerTest, AnAnswerThatIsNoDictionaryStoresAndPostsNothing) {
  // The array holds a perfectly good account and is still turned down: the entity itself must be a
  // dictionary. ask() gets false because no notification will come to wait for.
  for (const Json& entity : {Json(""), Json::array({account("pa1", "日报")}), Json("pa1")}) {
    SCOPED_TRACE(entity.dump());
    server_.answer("356", Answer::entity(entity));
    ask("pa1", false);
    EXPECT_EQ(sent("356").back(), (Json{{"userid", kMe}, {"chlId", "pa1"}}));
    EXPECT_TRUE(posted_.empty());
    EXPECT_TRUE(DataStoreManager::getChannelInfoList("pa1").is_null());
  }
}

TEST_F(ChannelManagerTest, TwoAnswersForOneIdLeaveOneRecordWithTheLaterAndTheRowFollowsOnlyItsAccount) {
  subscribe("pa1", "旧名", "第一篇", "1781400000000");
  // The channels row names pa1 (its news came last).
  ASSERT_NE(channelsRowPayload().find("\"pa1\""), std::string::npos);

  server_.answer("356", Answer::entity(account("pa1", "日报")));
  ask("pa1");
  // Parsing the payload makes the order of its keys irrelevant, while comparing it whole still
  // rules out extra fields.
  EXPECT_EQ(Json::parse(channelsRowPayload()), (Json{{"chlId", "pa1"}, {"img", "k1,k2"}, {"name", "日报"}}));
  EXPECT_EQ(GameCommon::fieldText(DataStoreManager::getChannelList()[0], "name"), "日报");
  // Same account, other letter case. Ids are matched without regard to case, so the answer
  // replaces the record instead of adding a second one, and the notification keeps the spelling
  // the server sent.
  server_.answer("356", Answer::entity(account("PA1", "艾泽拉斯日报")));
  ask("PA1");

  EXPECT_EQ(store::count("DSChannelInfoList"), 1);
  EXPECT_EQ(GameCommon::fieldText(DataStoreManager::getChannelInfoList("PA1"), "name"), "艾泽拉斯日报");
  ASSERT_EQ(posted_.size(), 2u);
  EXPECT_EQ(posted_[1].name, "updatechannel");
  EXPECT_EQ(posted_[1].userInfo, account("PA1", "艾泽拉斯日报"));

  // Another account's answer leaves the row as it is, but is stored and posted all the same.
  const std::string payload = channelsRowPayload();
  server_.answer("356", Answer::entity(account("pa2", "情报站")));
  ask("pa2");
  EXPECT_EQ(channelsRowPayload(), payload);
  EXPECT_EQ(store::count("DSChannelInfoList"), 2);
  EXPECT_EQ(posted_.size(), 3u);
}

TEST_F(ChannelManagerTest, GetChannelInfoGivesTheStoredRecordElseAsksAndGivesNothing) {
  server_.answer("356", Answer::entity(account("pa1", "日报")));
  // The first call returns at once with null and sends the request on the side; the record is
  // there for a later call.
  EXPECT_TRUE(ChannelManager::singleton().getChannelInfo("pa1").is_null());
  settle();
  test::pumpMainUntil([&] { return !posted_.empty(); });
  ASSERT_EQ(sent("356").size(), 1u);

  const Json stored = ChannelManager::singleton().getChannelInfo("pa1");
  EXPECT_EQ(GameCommon::fieldText(stored, "name"), "日报");
  EXPECT_EQ(GameCommon::fieldText(stored, "createTime"), "1735689600");
  // Settling gives a second request time to reach the server, so a count that is still 1 means the
  // stored record was enough.
  settle();
  EXPECT_EQ(sent("356").size(), 1u);
}

TEST_F(ChannelManagerTest, UnsubscribingTheLastAccountDeletesTheChannelsRowAnotherLeavesIt) {
  subscribe("pa1", "日报", "第一篇", "1781400000000");
  subscribe("pa2", "情报站", "第二篇", "1781400100000");
  article(Json{{"id", "a1"}, {"chlId", "pa1"}, {"title", "第一篇"}, {"msgType", "channelDetails"}});
  article(Json{{"id", "a2"}, {"chlId", "pa2"}, {"title", "第二篇"}, {"msgType", "channelDetails"}});

  bool done = false;
  // The id is given in capitals while the records were planted as "pa1"; both the subscription and
  // its entries must still go. The channels row stays because pa2 remains.
  ChannelManager::deleteChannelLocally("PA1", [&] { done = true; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));
  base::drainAllLoops();
  EXPECT_EQ(DataStoreManager::getChannelList().size(), 1u);
  EXPECT_TRUE(DataStoreManager::getChannelDetailsDicWithChannelId("pa1").empty());
  EXPECT_NE(channelsRowPayload(), "<none>");

  done = false;
  ChannelManager::deleteChannelLocally("pa2", [&] { done = true; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));
  // The row may go a little after the callback, so it gets a wait of its own.
  test::pumpMainUntil([&] { return channelsRowPayload() == "<none>"; });
  EXPECT_TRUE(DataStoreManager::getChannelList().empty());
  EXPECT_EQ(channelsRowPayload(), "<none>");
}

}  // namespace

}  // namespace accounts_fixture::channel_manager_test

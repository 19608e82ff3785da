// The queue of comments and likes made offline: what each kind of row sends, in which order, and
// when rows leave the store.

#include <algorithm>
#include <future>
#include <memory>
#include <string>

#include "FeedFixture.h"
#include "db/Record.h"
#include "feed/OfflineComment.h"
#include "io/Reachability.h"

namespace offline_comment_test {

using Json = base::Json;
using Answer = test::FakeAppServer::Answer;

// The tests put rows straight into the store, start a pass through a network change or
// sendPending(), and then compare the requests the server saw with the rows that are left. Store,
// user defaults and queue object outlive a test, so TearDown empties what was planted.
class OfflineCommentTest : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    // The application makes the queue at launch; it follows the network from then on.
    OfflineComment::singleton();
  }
  void TearDown() override {
    // Work still waiting on the loops could touch the rows, so it runs before they are listed; the
    // second drain lets the removals finish before the base fixture goes.
    base::drainAllLoops();
    for (const auto& row : DataStoreManager::queryallcomments()) DataStoreManager::removeOfflineCommentsWithuuid(row->text("uuid"));
    for (const auto& row : DataStoreManager::queryallOfflineZan()) DataStoreManager::removeOfflineZanWithuuid(row->text("uuid"));
    base::drainAllLoops();
    // The old queue is kept per account: the key is kQueueKey, an underscore and the user id.
    base::UserDefaults::standard().removeObjectForKey(std::string(OfflineComment::kQueueKey) + "_" + kMe);
    FeedTest::TearDown();
  }
  // Bypasses the screens that normally make these rows. The drain at the end lets the saves
  // finish, so a pass started next finds the rows.
  static void plant(const Json& comments, const Json& likes) {
    for (const auto& row : comments) DataStoreManager::saveCommentsWithDic(row);
    for (const auto& row : likes) DataStoreManager::saveOfflineZanWithDic(row);
    base::drainAllLoops();
  }
  // True lists the comments, false the likes, in the order the store returns them.
  static std::vector<std::string> uuids(bool comments) {
    std::vector<std::string> out;
    for (const auto& row : comments ? DataStoreManager::queryallcomments() : DataStoreManager::queryallOfflineZan())
      out.push_back(row->text("uuid"));
    return out;
  }
  // A change of the network monitor as the platform posts it.
  static void networkChange(io::NetworkStatus status) {
    auto monitor = std::make_shared<io::Reachability>();
    // A reachable status is set only after an unreachable one, so the second call is a real change
    // from offline to online. For NotReachable a single call is made.
    if (status != io::NetworkStatus::NotReachable) monitor->setStatusForTesting(io::NetworkStatus::NotReachable);
    monitor->setStatusForTesting(status);
    base::drainAllLoops();
  }
  // Every request sent answered and handled: one that should not come would have been sent by then.
  static void settle() { ASSERT_TRUE(test::answerEveryRequest()); }
};

// Seven rows give six requests. A plain comment and a reply share 186, the reply adding its two
// dest fields; pigComment goes to 408. A plain like goes to 185, mGirl to 381 and pigZan to 406.
TEST_F(OfflineCommentTest, EachKindOfRowSendsItsOwnRequestCommentsFirst) {
  // The fallback accepts whatever code is asked, so no kind of row is held back by a refusal.
  server_.setFallback(Answer::entity(Json::object()));
  plant(Json::array({
            {{"uuid", "c1"}, {"msgId", "7"}, {"comments", "好"}},
            {{"uuid", "c2"}, {"msgId", "7"}, {"comments", "回"}, {"destUserid", "10002"}, {"destCommentId", "55"}},
            {{"uuid", "c3"}, {"msgId", "j9"}, {"comments", "猪"}, {"destUserid", "10002"}, {"destCommentId", "66"},
             {"type", "pigComment"}},
            {{"uuid", "c4"}, {"msgId", "7"}, {"comments", ""}},
        }),
        Json::array({
            {{"uuid", "z1"}, {"msgId", "7"}},
            {{"uuid", "photo3"}, {"msgId", "game1"}, {"type", "mGirl"}},
            {{"uuid", "z3"}, {"msgId", "j9"}, {"type", "pigZan"}},
        }));
  networkChange(io::NetworkStatus::ReachableViaWWAN);
  ASSERT_TRUE(server_.waitForRequests(6));
  // Both tables must become empty, which includes c4: a comment without text leaves the store
  // although no request is made for it.
  ASSERT_TRUE(until([] { return DataStoreManager::queryallcomments().empty() && DataStoreManager::queryallOfflineZan().empty(); }));

  // For the mGirl like the row's uuid is sent as magicGirlId and its msgId as gameid, so there the
  // uuid is more than a handle for removing the row.
  struct Case {
    const char* code;
    Json params;
  } cases[] = {
      {"186", Json::array({{{"messageId", "7"}, {"comment", "好"}},
                           {{"messageId", "7"}, {"destCommentId", "55"}, {"destUserid", "10002"}, {"comment", "回"}}})},
      {"408", Json::array({{{"judgeId", "j9"}, {"destCommentId", "66"}, {"content", "猪"}, {"userid", kMe}}})},
      {"185", Json::array({{{"messageId", "7"}}})},
      {"381", Json::array({{{"gameid", "game1"}, {"magicGirlId", "photo3"}}})},
      {"406", Json::array({{{"judgeId", "j9"}, {"userid", kMe}}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Json got = Json::array();
    for (const auto& params : sent(c.code)) got.push_back(params);
    // The rows come in the store's order; compare as sets.
    ASSERT_EQ(got.size(), c.params.size());
    for (const auto& expected : c.params) EXPECT_NE(std::find(got.begin(), got.end(), expected), got.end()) << expected;
  }
  // The row without text sent nothing.
  EXPECT_EQ(server_.requests().size(), 6u);
}

TEST_F(OfflineCommentTest, OnlyTakenRowsLeaveAndARowOnItsWayIsNotSentAgain) {
  // The gate keeps the answer to a like back until the test opens it. The future is shared because
  // the handler can run for more than one like, and each run has to be able to wait on it.
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  server_.answerWith("185", [opened](const test::FakeAppServer::Request&) {
    opened.wait();
    return Answer::entity(Json::object());
  });
  // The second argument "1" makes the answer a refusal, unlike the plain entity given to the
  // likes.
  server_.answer("186", Answer::entity("", "1"));  // refused
  plant(Json::array({{{"uuid", "c1"}, {"msgId", "7"}, {"comments", "好"}}}),
        Json::array({{{"uuid", "z1"}, {"msgId", "7"}}, {{"uuid", "z2"}, {"msgId", "8"}}}));

  OfflineComment::singleton().sendPending();
  // One arrived like is enough to go on: its answer is held at the gate, so the second pass is
  // certain to start while it is unanswered.
  ASSERT_TRUE(server_.waitForRequests("185", 1));
  // A second pass (another reachable change) while the likes are on their way sends no like
  // twice.
  OfflineComment::singleton().sendPending();
  gate.set_value();
  ASSERT_TRUE(until([] { return DataStoreManager::queryallOfflineZan().empty(); }));
  settle();
  // Two likes, two requests. Had the second pass taken the rows again, the count would be above 2.
  EXPECT_EQ(sent("185").size(), 2u);
  // The refused comment stays, and goes again at the next pass.
  EXPECT_EQ(uuids(true), std::vector<std::string>{"c1"});
  // How often the comment has gone by now depends on whether its refusal came before the second
  // pass, so the test counts from here instead of expecting a fixed number.
  const size_t comments = sent("186").size();
  OfflineComment::singleton().sendPending();
  ASSERT_TRUE(server_.waitForRequests("186", comments + 1));
  // The likes have left the store, so this third pass has none to send.
  EXPECT_EQ(sent("185").size(), 2u);
}

// Two conditions are tried in turn: first no network with the user signed in, then a network
// without the token. Neither may send, and neither may cost a row.
TEST_F(OfflineCommentTest, NothingGoesSignedOutOrWithoutNetwork) {
  server_.setFallback(Answer::entity(Json::object()));
  plant(Json::array({{{"uuid", "c1"}, {"msgId", "7"}, {"comments", "好"}}}), Json::array({{{"uuid", "z1"}, {"msgId", "7"}}}));
  networkChange(io::NetworkStatus::NotReachable);
  base::UserDefaults::standard().removeObjectForKey("MyToken");
  networkChange(io::NetworkStatus::ReachableViaWiFi);
  // The direct call shows that the sign-in check holds for a pass started by hand as well as for
  // one started by the network.
  OfflineComment::singleton().sendPending();
  settle();
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_EQ(uuids(true).size(), 1u);
  EXPECT_EQ(uuids(false).size(), 1u);
}

TEST_F(OfflineCommentTest, RequestsLeftInTheOldQueueGoOnceAndTheKeyGoes) {
  // The server fails this request on purpose: an entry of the old queue goes once whatever the
  // answer, unlike a stored comment, which stays after a refusal.
  server_.answer("153", Answer::httpError(500));
  const std::string key = std::string(OfflineComment::kQueueKey) + "_" + kMe;
  // The old format is an array of method and params. The second entry has no method, and it must
  // not keep the first from being sent or the key from being removed.
  base::UserDefaults::standard().setObject(
      key, Json::array({{{"method", "153"}, {"params", {{"touserid", "10002"}}}}, {{"params", {{"x", "1"}}}}}));
  OfflineComment::singleton().sendPending();
  ASSERT_TRUE(server_.waitForRequests("153", 1));
  EXPECT_EQ(sent("153").front(), (Json{{"touserid", "10002"}}));
  EXPECT_FALSE(base::UserDefaults::standard().objectForKey(key).has_value());
  // With the key gone a further pass finds nothing to repeat, so the count of 153 stays at 1.
  OfflineComment::singleton().sendPending();
  settle();
  EXPECT_EQ(sent("153").size(), 1u);
}

}  // namespace offline_comment_test

// The counter pulls against the fake application server: what is stored, what is announced and
// in which order, and the welcome message of each user.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/TempData.h"
#include "net/PullFixture.h"
#include "web/ShareDynamicMsgService.h"

namespace pulls_test {

namespace {

using Json = base::Json;
using Answer = test::FakeAppServer::Answer;

// Runs the pulls of PullMsgManager against prepared answers: a pull sends a request, its answer is
// stored in the user defaults or the database, and a notification may follow. Two tests are tables
// whose rows share that stored state, so the order of the rows matters and a row may expect what
// an earlier one left. A row that should change something waits for the change, while one that
// should not lets the answer be handled first and then checks that nothing moved. The other two
// tests follow the welcome message across users and the conditions under which requests go out.
class PullsTest : public PullTest {};

// Each answer adds to the stored count of its kind; the notifications follow the save, so an
// observer of "refreshCircleCount" already reads the new count.
TEST_F(PullsTest, CircleCountsAreStoredBeforeTheyAreAnnounced) {
  struct Case {
    const char* name;
    const char* code;
    Answer answer;
    int32_t mine;     // stored totals afterwards
    int32_t friends;
    std::vector<std::string> posted;
  };
  // The totals run on through the rows: "3" and then 2 make 5 for the user's own count, and 4 sets
  // the friends' count. Zero, empty, null, missing and negative counts, a list and an HTTP failure
  // leave both totals alone and post nothing.
  const std::vector<Case> cases = {
      {"345 count 3", "345", Answer::entity({{"count", "3"}, {"img", "p1"}}), 3, 0,
       {"refreshCircleCount", "mydynamicmsg_tq"}},
      {"345 number 2 adds", "345", Answer::entity({{"count", 2}, {"img", "p2"}}), 5, 0,
       {"refreshCircleCount", "mydynamicmsg_tq"}},
      {"345 count 0", "345", Answer::entity({{"count", "0"}}), 5, 0, {}},
      {"345 count empty", "345", Answer::entity({{"count", ""}}), 5, 0, {}},
      {"345 count null", "345", Answer::entity({{"count", nullptr}}), 5, 0, {}},
      {"345 no count", "345", Answer::entity({{"img", "p"}}), 5, 0, {}},
      {"345 a list", "345", Answer::entity(Json::array({3})), 5, 0, {}},
      {"316 count 4", "316", Answer::entity({{"count", 4}, {"img", "f"}}), 5, 4,
       {"refreshCircleCount", "frienddunamicmsgChange_TQ"}},
      {"316 negative", "316", Answer::entity({{"count", "-2"}}), 5, 4, {}},
      {"345 failure", "345", Answer::httpError(500), 5, 4, {}},
  };
  std::vector<int32_t> seenAtRefresh;
  // The extra function runs inside the delivery, which is the moment at which the new count must
  // already be readable.
  watch({"refreshCircleCount", "mydynamicmsg_tq", "frienddunamicmsgChange_TQ"},
        [&](const base::Notification& n) {
          if (n.name != "refreshCircleCount") return;
          const auto count = DataStoreManager::querymessageWithUserid(kUser);
          // The value -1 marks a notification that came while no count was stored; no expected
          // total can equal it.
          seenAtRefresh.push_back(count ? count->mineCount + count->friendsCount : -1);
        });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Just the recordings start afresh for each row; the stored counts carry over.
    posted_.clear();
    seenAtRefresh.clear();
    server_.answerOnce(c.code, c.answer);
    if (std::string(c.code) == "345")
      pulls().requestAboutMeCount();
    else
      pulls().requestNewDynamicMsgCount();
    // With no post to wait for, the answer must be given time to arrive, or the check for an empty
    // posted_ would pass before anything had happened.
    if (c.posted.empty())
      settle();
    else
      ASSERT_TRUE(test::pumpMainUntil([&] { return posted_.size() >= c.posted.size(); }));
    EXPECT_EQ(posted_, c.posted);
    const auto count = DataStoreManager::querymessageWithUserid(kUser);
    EXPECT_EQ(count ? count->mineCount : 0, c.mine);
    EXPECT_EQ(count ? count->friendsCount : 0, c.friends);
    if (!c.posted.empty()) {
      // Exactly one refresh is expected for each counting answer, and the totals read inside it
      // are 3, then 5, then 9.
      EXPECT_EQ(seenAtRefresh, std::vector<int32_t>{c.mine + c.friends});
    }
  }
}

TEST_F(PullsTest, WelcomeMessageIsWrittenOncePerUser) {
  // The sharing service's system message, which the launch hands the pulls.
  PullMsgManager::setSystemMessageSender(
      std::bind_front(&ShareDynamicMsgService::sendSystemMsg, &ShareDynamicMsgService::singleton()));
  // The welcome card names the user's level, so the user record is saved first and its callback
  // awaited. The callback writes to this local variable, which therefore has to outlive it.
  bool saved = false;
  DataStoreManager::newSaveAllUserWithUserManagerList({{"userid", kUser}, {"level", "7"}}, "1",
                                                      [&](bool, std::string) { saved = true; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return saved; }));
  watch({"otherMessage"});
  // Queries anew at each call, so after signInAs it reads the database of the user then signed in.
  const auto welcomes = [] {
    return DataStoreManager::qureyCommonMessagesWithUserID("10000", 0, 20);
  };

  pulls().setZORVIMessage();
  ASSERT_TRUE(test::pumpMainUntil([&] { return !posted_.empty(); }));
  ASSERT_EQ(welcomes().size(), 1u);
  // The card travels as JSON text in the notification's "payload"; its title carries the level 7
  // saved above.
  const Json card = Json::parse(infos_.at(0).value("payload", "{}"));
  EXPECT_EQ(card["title"], "欢迎来到Zorvi，当前等级7级");
  EXPECT_EQ(card["isDyn"], "10000");
  EXPECT_EQ(card["thumb"], "levelup.jpg");

  pulls().setZORVIMessage();  // the same user again
  settle();
  EXPECT_EQ(welcomes().size(), 1u);
  EXPECT_EQ(posted_.size(), 1u);

  signInAs(kOtherUser);  // another user gets his own, once his record (and level) is stored
  pulls().setZORVIMessage();
  settle();
  EXPECT_EQ(posted_.size(), 1u) << "no welcome before the user's own record";
  EXPECT_TRUE(welcomes().empty());
  // The flag is still true from the first save. Without the reset the wait below would end at
  // once, before this user's level is stored.
  saved = false;
  DataStoreManager::newSaveAllUserWithUserManagerList({{"userid", kOtherUser}, {"level", "3"}}, "1",
                                                      [&](bool, std::string) { saved = true; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return saved; }));
  pulls().setZORVIMessage();  // as the save of the own record through the user manager does
  // posted_ is not cleared in this test, so the second user's welcome is the second entry and its
  // card sits at index 1.
  ASSERT_TRUE(test::pumpMainUntil([&] { return posted_.size() == 2; }));
  EXPECT_EQ(welcomes().size(), 1u);
  EXPECT_EQ(Json::parse(infos_.at(1).value("payload", "{}"))["title"], "欢迎来到Zorvi，当前等级3级");

  signInAs(kUser);
  pulls().setZORVIMessage();
  settle();
  EXPECT_EQ(posted_.size(), 2u);
  EXPECT_TRUE(welcomes().empty());  // signInAs emptied the database; nothing was written again

  base::UserDefaults::standard().removeObjectForKey("MyToken");  // nobody signed in
  // Without this key the first user would no longer count as welcomed, which leaves the missing
  // token as the reason for silence.
  base::UserDefaults::standard().removeObjectForKey("needShowZORVIMessage_" + std::string(kUser));
  pulls().setZORVIMessage();
  settle();
  EXPECT_EQ(posted_.size(), 2u);
}

// Every pull of a counter or a list: what it asks with, what it keeps of the answer in the user
// defaults (or, for the topics, in the database) and what it announces. Answers of an unexpected
// kind and failures keep and announce nothing; the rows run in order, so a later row sees what
// the earlier ones stored.
TEST_F(PullsTest, EachPullStoresAndAnnouncesItsAnswer) {
  using Pull = void (PullMsgManager::*)();
  using Stored = std::vector<std::pair<std::string, Json>>;  // key and value; null: not stored
  struct Case {
    const char* name;
    const char* code;
    Pull pull;
    Answer answer;
    Json params;  // of the request sent; null: none
    Stored stored;
    const char* posted;  // nullptr: nothing
    Json userInfo;       // of the post
    Json topicIds;       // the stored topics afterwards; null: not checked
  };
  const Json banner = Json::array({{{"id", "b1"}, {"img", "p1"}}});
  const Json channels = {{"recommendChannelList", Json::array()}, {"attentionChannel", Json::array({"c1"})}};
  const Json relations = {{"fans", 3}, {"attention", "5"}};
  // Just the first element has a usable topicList. The text and the dictionary without one must be
  // passed over without losing t1 and t2.
  const Json topics = Json::array({{{"topicList", Json::array({{{"id", "t1"}, {"title", "一"}},
                                                               {{"id", "t2"}, {"title", "二"}}})}},
                                   "not a dictionary",
                                   {{"other", 1}}});
  const Json hot = {{"previousReqTime", "1781488000000"}, {"lastChlInfoCount", "3"},
                    {"list", Json::array({1, nullptr})}, {"note", nullptr}};
  // The stored form of the answer above: null entries are dropped from the dictionary and from the
  // list inside it. The notification still carries the answer with its nulls.
  const Json hotKept = {{"previousReqTime", "1781488000000"}, {"lastChlInfoCount", "3"}, {"list", Json::array({1})}};
  // The second 370 request sends the first answer's previousReqTime, 1781488000000, as startDate,
  // and this answer then replaces it with 1781488900000. The counts add up across text and number,
  // "3" and 4 giving "7", while the kept dictionary is replaced and not merged. The list that
  // follows changes none of this.
  const Json hotAgain = {{"previousReqTime", "1781488900000"}, {"lastChlInfoCount", 4}};
  const Json bannerParams = {{"gameid", "3"}, {"pos", 1}, {"paramNames", Json::array()}, {"paramValues", Json::array()}};
  // These three values are kept for each user under a key that ends in the user id. The keys
  // startDate, lastChlInfoCount and userRecordCount have no such ending, and the hot channel info
  // is kept by game id.
  const std::string admin = std::string("meIsAnim_") + kUser;
  const std::string newFans = std::string("newFansCount_") + kUser;
  const std::string allFans = std::string("totalFansNum_") + kUser;
  const Json notified = {{"isAllowedNotification", "1"}};
  const Json game = {{"gameid", "3"}};

  // A failure and a missing field differ: after a 516 failure the flag "1" stays, but an answer
  // without isAdmin overwrites it with empty text. The fan counters are replaced, not added to: 2
  // becomes 1, and a missing total turns 40 into 0. For 720 both the text "12" and the number 5
  // are kept as text.
  const std::vector<Case> cases = {
      {"516 administrator", "516", &PullMsgManager::appBecomeActive, Answer::entity({{"isAdmin", "1"}}),
       notified, {{admin, "1"}}, nullptr, nullptr, nullptr},
      {"516 failure", "516", &PullMsgManager::appBecomeActive, Answer::httpError(500), notified,
       {{admin, "1"}}, nullptr, nullptr, nullptr},
      {"516 without isAdmin", "516", &PullMsgManager::appBecomeActive, Answer::entity({{"other", 1}}),
       notified, {{admin, ""}}, nullptr, nullptr, nullptr},
      {"517 dictionary", "517", &PullMsgManager::requestUserShipTypeNumber, Answer::entity(relations),
       nullptr, {}, "userShipTypeNumber", relations, nullptr},
      {"517 list, as it came", "517", &PullMsgManager::requestUserShipTypeNumber,
       Answer::entity(Json::array({1})), nullptr, {}, "userShipTypeNumber", Json::array({1}), nullptr},
      {"375 dictionary", "375", &PullMsgManager::requestNewRRS, Answer::entity({{"news", "n1"}}), game, {},
       "getNewRRSInfo", {{"news", "n1"}}, nullptr},
      {"375 list", "375", &PullMsgManager::requestNewRRS, Answer::entity(Json::array({1})), game, {},
       nullptr, nullptr, nullptr},
      {"809 list", "809", &PullMsgManager::requestBanner, Answer::entity(banner), bannerParams, {},
       "requestBanner", banner, nullptr},
      {"796 dictionary", "796", &PullMsgManager::requestChannelList, Answer::entity(channels),
       {{"gameid", "3"}, {"characterId", "c9"}}, {}, "requestChannelList", channels, nullptr},
      {"337 counts", "337", &PullMsgManager::requestNewFansNum,
       Answer::entity({{"fansnum", "2"}, {"totalFansNum", 40}}), nullptr, {{newFans, 2}, {allFans, 40}},
       "requestNewFansNum", {{"fansnum", "2"}, {"totalFansNum", 40}}, nullptr},
      {"337 replaces, missing total is 0", "337", &PullMsgManager::requestNewFansNum,
       Answer::entity({{"fansnum", 1}}), nullptr, {{newFans, 1}, {allFans, 0}}, "requestNewFansNum",
       {{"fansnum", 1}}, nullptr},
      {"337 list", "337", &PullMsgManager::requestNewFansNum, Answer::entity(Json::array({5})), nullptr,
       {{newFans, 1}, {allFans, 0}}, nullptr, nullptr, nullptr},
      {"669 list", "669", &PullMsgManager::requestNewFindPage, Answer::entity(topics), nullptr, {},
       "requestNewFindPageInfo", {{"arr", topics}}, Json::array({"t1", "t2"})},
      {"669 dictionary", "669", &PullMsgManager::requestNewFindPage, Answer::entity({{"topicList", 1}}),
       nullptr, {}, nullptr, nullptr, Json::array({"t1", "t2"})},
      {"370 first", "370", &PullMsgManager::requestHotRRS, Answer::entity(hot), game,
       {{"startDate", "1781488000000"}, {"successGetHotChannelInfo_3", hotKept}, {"lastChlInfoCount", "3"}},
       "getNewHotInfo", hot, nullptr},
      {"370 since the last one, counts add up", "370", &PullMsgManager::requestHotRRS,
       Answer::entity(hotAgain), {{"gameid", "3"}, {"startDate", "1781488000000"}},
       {{"startDate", "1781488900000"}, {"successGetHotChannelInfo_3", hotAgain}, {"lastChlInfoCount", "7"}},
       "getNewHotInfo", hotAgain, nullptr},
      {"370 list", "370", &PullMsgManager::requestHotRRS, Answer::entity(Json::array({1})),
       {{"gameid", "3"}, {"startDate", "1781488900000"}},
       {{"startDate", "1781488900000"}, {"lastChlInfoCount", "7"}}, nullptr, nullptr, nullptr},
      {"720 text", "720", &PullMsgManager::getRecordCount, Answer::entity("12"), nullptr,
       {{"userRecordCount", "12"}}, "userRecordCount", nullptr, nullptr},
      {"720 number", "720", &PullMsgManager::getRecordCount, Answer::entity(5), nullptr,
       {{"userRecordCount", "5"}}, "userRecordCount", nullptr, nullptr},
      {"720 failure", "720", &PullMsgManager::getRecordCount, Answer::httpError(500), nullptr,
       {{"userRecordCount", "5"}}, nullptr, nullptr, nullptr},
  };

  // The pulls take the game id and character id for their parameters from this shared record. It
  // outlives the test, so it is set back to null at the end.
  TempData::sharedInstance().setCharacterInfo(std::make_shared<Json>(Json{{"gameid", "3"}, {"id", "c9"}}));
  watch({"userShipTypeNumber", "getNewRRSInfo", "requestBanner", "requestChannelList", "requestNewFansNum",
         "requestNewFindPageInfo", "getNewHotInfo", "userRecordCount"});
  auto& defaults = base::UserDefaults::standard();
  // An absent key reads as null here, so it can be compared with the expected value like a stored
  // one.
  const auto storedNow = [&](const Stored& stored) {
    for (const auto& [key, value] : stored)
      if (defaults.objectForKey(key).value_or(Json()) != value) return false;
    return true;
  };
  // Sorted, so that the check rests on which topics are stored and not on the order the query
  // returns them in.
  const auto topicIds = [] {
    Json ids = Json::array();
    for (const auto& topic : DataStoreManager::queryTopicList()) ids.push_back(topic.value("id", ""));
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    posted_.clear();
    infos_.clear();
    // Codes repeat over the rows, so each row waits for one request more than were there before.
    // The third 516 row, for example, waits for the third request.
    const size_t asked = server_.requests(c.code).size();
    // Waiting works only where something will differ. The 516 failure expects the "1" that is
    // already stored, so a wait would end before the answer is handled; such rows settle instead.
    // The row without isAdmin posts nothing but turns "1" into empty text, so it does wait.
    const bool changes = c.posted != nullptr || !storedNow(c.stored);
    server_.answerOnce(c.code, c.answer);
    (pulls().*c.pull)();
    ASSERT_TRUE(server_.waitForRequests(c.code, asked + 1));
    if (changes)
      ASSERT_TRUE(test::pumpMainUntil(
          [&] { return (c.posted == nullptr || !posted_.empty()) && storedNow(c.stored); }));
    else
      settle();
    // Work still queued gets its turn before the comparison, so that a surplus post would show in
    // posted_.
    base::drainAllLoops();

    // A request without parameters reads as null, which is what the rows with nullptr expect.
    EXPECT_EQ(server_.requests(c.code).back().envelope.value("params", Json()), c.params);
    EXPECT_EQ(posted_, c.posted ? std::vector<std::string>{c.posted} : std::vector<std::string>{});
    if (c.posted) {
      EXPECT_EQ(infos_, std::vector<Json>{c.userInfo});
    }
    for (const auto& [key, value] : c.stored)
      EXPECT_EQ(defaults.objectForKey(key).value_or(Json()), value) << key;
    // Just the 669 rows give topic ids. The second one still expects t1 and t2, since its
    // dictionary answer must not clear the list.
    if (!c.topicIds.is_null()) {
      EXPECT_EQ(topicIds(), c.topicIds);
    }
  }
  // As many requests as rows: no pull sent a second one or one under another code.
  EXPECT_EQ(server_.requests().size(), cases.size());
  TempData::sharedInstance().setCharacterInfo(nullptr);
}

// Which pulls go out in which state, and with what parameters.
TEST_F(PullsTest, PullsAskOnlyWhenTheirConditionsHold) {
  // Any code without an answer of its own gets an empty dictionary, so pulls that do go out
  // succeed and need no preparation.
  server_.setFallback(Answer::entity(Json::object()));
  auto& temp = TempData::sharedInstance();

  // With a game but no character id, the first three pulls go out and requestChannelList does not.
  temp.setCharacterInfo(std::make_shared<Json>(Json{{"gameid", "3"}}));  // no "id"
  pulls().requestNewRRS();
  pulls().requestBanner();
  pulls().requestHotRRS();
  pulls().requestChannelList();
  // Signed out, appBecomeActive must send nothing, so 516 is absent from the codes below. The
  // token comes back at once, so that the next steps test the missing game alone.
  base::UserDefaults::standard().removeObjectForKey("MyToken");
  pulls().appBecomeActive();
  base::UserDefaults::standard().setString("MyToken", kToken);
  temp.setCharacterInfo(nullptr);  // no game
  pulls().requestNewRRS();
  pulls().requestBanner();
  pulls().requestHotRRS();
  // The network is lost before the character info returns, so that with game and id both present
  // the network is the one condition not met.
  setNetwork(false);
  temp.setCharacterInfo(std::make_shared<Json>(Json{{"gameid", "3"}, {"id", "c9"}}));
  pulls().requestNewRRS();  // needs the network
  pulls().requestHotRRS();
  pulls().requestBanner();  // does not
  pulls().requestChannelList();
  settle();

  // Requests run side by side, so they are compared as a sorted list.
  std::vector<std::string> codes;
  for (const auto& request : server_.requests()) codes.push_back(request.code());
  std::sort(codes.begin(), codes.end());
  // The first group gives 370, 375 and one 809. The offline group adds 796 and the second 809. The
  // signed-out and the gameless steps add nothing.
  EXPECT_EQ(codes, (std::vector<std::string>{"370", "375", "796", "809", "809"}));
  for (const auto& banner : server_.requests("809"))
    EXPECT_EQ(banner.envelope["params"],
              (Json{{"gameid", "3"}, {"pos", 1}, {"paramNames", Json::array()},
                    {"paramValues", Json::array()}}));
  // An assertion that stops the test, because the next line reads element 0.
  ASSERT_EQ(server_.requests("796").size(), 1u);
  EXPECT_EQ(server_.requests("796")[0].envelope["params"],
            (Json{{"gameid", "3"}, {"characterId", "c9"}}));
  temp.setCharacterInfo(nullptr);
}

}  // namespace

}  // namespace pulls_test

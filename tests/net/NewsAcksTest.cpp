// The daily and channel news pulls against the fake application server: what is stored and
// acknowledged, how a pending acknowledgement goes again, and whose it is.

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "db/Store.h"
#include "net/PullFixture.h"
#include "support/RefusedChange.h"

namespace news_acks_test {

namespace {

using Json = base::Json;
using Answer = test::FakeAppServer::Answer;

// Drives two pulls through the fake server: requestNewDalyNews asks with 315 and acknowledges with
// 314, requestRRSInfo asks with 364 and acknowledges with 365. The ids to acknowledge wait in the
// user defaults, under a key that ends in the user id, until an acknowledgement succeeds. While
// they wait, a further pull sends them again instead of asking for news, and the network's return
// sends them too. The tests therefore compare the requests at the server, the pending ids, the
// stored rows and the notifications.
class NewsAcksTest : public PullTest {
 protected:
  // Games 1 and 4 have items, 7 an empty list and 9 a null one, so the acknowledgement has to read
  // "1,4". The game ids mix number and text on purpose of that joined form.
  static Json dailyNews() {
    return Json::array(
        {Json{{"gameid", 1},
              {"dailyNewsList", Json::array({Json{{"editorNote", "first"}, {"time", "1000"}},
                                             Json{{"editorNote", "second"}, {"time", "2000"}}})}},
         Json{{"gameid", "7"}, {"dailyNewsList", Json::array()}},
         Json{{"gameid", "9"}, {"dailyNewsList", nullptr}},
         Json{{"gameid", "4"}, {"dailyNewsList", Json::array({Json{{"editorNote", "third"}}})}}});
  }
  // Channel c1 has two infos, c2 one and c3 none, which makes the acknowledged ids "11,12,13". The
  // second info of c1 is the one expected in the channel's own row.
  static Json channelNews() {
    return Json::array(
        {Json{{"id", "c1"}, {"name", "One"}, {"img", "i1"},
              {"chlInfoes", Json::array({Json{{"id", 11}, {"chlId", "c1"}, {"title", "a"}},
                                         Json{{"id", 12}, {"chlId", "c1"}, {"title", "b"},
                                              {"releaseTime", "5000"}}})}},
         Json{{"id", "c3"}, {"chlInfoes", Json::array()}},
         Json{{"id", "c2"}, {"chlInfoes", Json::array({Json{{"id", 13}, {"chlId", "c2"}}})}}});
  }
  // Gives one entry for each request, with empty text for a missing parameter, so the length of
  // the result also checks how many requests went out.
  std::vector<std::string> sentIds(const std::string& code, const char* param) const {
    std::vector<std::string> ids;
    for (const auto& request : server_.requests(code))
      ids.push_back(request.envelope["params"].value(param, ""));
    return ids;
  }
};

TEST_F(NewsAcksTest, PullsStoreTheItemsAndAcknowledgeWhatWasStored) {
  server_.answer("315", Answer::entity(dailyNews()));
  server_.answer("314", Answer::entity(""));
  server_.answer("364", Answer::entity(channelNews()));
  server_.answer("365", Answer::entity(""));
  watch({"newsMessage", "channelInfos"});

  pulls().requestNewDalyNews();
  pulls().requestRRSInfo();
  ASSERT_TRUE(server_.waitForRequests("314", 1));
  ASSERT_TRUE(server_.waitForRequests("365", 1));
  // The pending ids are empty before the pulls as well as after the acknowledgements, so the
  // number of posts is needed too: three news items and two channelInfos make five.
  ASSERT_TRUE(test::pumpMainUntil([&] {
    return pending(PullMsgManager::kDayListNewsGameIds, kUser).empty() &&
           pending(PullMsgManager::kChannelListNewsInfoIds, kUser).empty() && posted_.size() == 5;
  }));

  EXPECT_EQ(sentIds("314", "gameids"), std::vector<std::string>{"1,4"});
  EXPECT_EQ(sentIds("365", "infoIds"), std::vector<std::string>{"11,12,13"});
  EXPECT_EQ(server_.requests("364")[0].envelope["params"], (Json{{"userid", kUser}}));
  // A game's items go last first, each with its own row dictionary.
  std::vector<std::string> news;
  // watch fills posted_ and infos_ in the same delivery, so one index serves both. The two pulls
  // can interleave, hence the filter by name.
  for (size_t i = 0; i < posted_.size(); ++i)
    if (posted_[i] == "newsMessage") news.push_back(infos_[i]["msgContent"]);
  EXPECT_EQ(news, (std::vector<std::string>{"second", "first", "third"}));
  EXPECT_EQ(DataStoreManager::queryChannelInfo("c1")["title"], "b");
  EXPECT_EQ(DataStoreManager::queryChannelInfo("c1")["releaseTime"], "5000");
  // Both infos of c1 remain as details, while its channel row shows the title and release time of
  // the last one.
  EXPECT_EQ(DataStoreManager::queryChannelDetails("c1").size(), 2u);
  EXPECT_TRUE(DataStoreManager::queryChannelInfo("c3").is_null());
}

TEST_F(NewsAcksTest, PendingAcknowledgementsGoAgainUntilOneSucceeds) {
  server_.answerOnce("315", Answer::entity(dailyNews()));
  server_.answerOnce("364", Answer::entity(channelNews()));
  // The acknowledgements fail in two ways, one by an HTTP error and one by an answer that arrives
  // but reports a refusal. Either must leave the ids pending.
  server_.answer("314", Answer::httpError(500));
  server_.answer("365", Answer::entity("", "1"));  // refused by the server

  pulls().requestNewDalyNews();
  pulls().requestRRSInfo();
  ASSERT_TRUE(server_.waitForRequests("314", 1));
  ASSERT_TRUE(server_.waitForRequests("365", 1));
  // The requests have reached the server, but their answers may still be on the way. Without this
  // the checks below could run before a failure is handled.
  settle();
  EXPECT_EQ(pending(PullMsgManager::kDayListNewsGameIds, kUser), "1,4");
  EXPECT_EQ(pending(PullMsgManager::kChannelListNewsInfoIds, kUser), "11,12,13");

  // While pending, the pulls send the acknowledgement instead of pulling.
  pulls().requestNewDalyNews();
  pulls().requestRRSInfo();
  ASSERT_TRUE(server_.waitForRequests("314", 2));
  ASSERT_TRUE(server_.waitForRequests("365", 2));
  settle();
  EXPECT_EQ(server_.requests("315").size(), 1u);
  EXPECT_EQ(server_.requests("364").size(), 1u);

  // Offline nothing goes; the network's return sends both, and only success clears them.
  setNetwork(false);
  pulls().requestNewDalyNews();
  settle();
  EXPECT_EQ(server_.requests("314").size(), 2u);
  // The new answers must be set before the network returns, because the return itself sends the
  // acknowledgements.
  server_.answer("314", Answer::entity(""));
  server_.answer("365", Answer::entity(""));
  setNetwork(true);
  ASSERT_TRUE(test::pumpMainUntil([&] {
    return pending(PullMsgManager::kDayListNewsGameIds, kUser).empty() &&
           pending(PullMsgManager::kChannelListNewsInfoIds, kUser).empty();
  }));
  // Three sends: after the pull, at the repeated pull and at the network's return. The attempt
  // made offline adds none.
  EXPECT_EQ(sentIds("314", "gameids"), (std::vector<std::string>{"1,4", "1,4", "1,4"}));
  EXPECT_EQ(sentIds("365", "infoIds"), (std::vector<std::string>{"11,12,13", "11,12,13",
                                                                 "11,12,13"}));
  EXPECT_EQ(server_.requests("315").size(), 1u);
}

TEST_F(NewsAcksTest, OnlyGamesWhoseNewsWereStoredAreAcknowledged) {
  struct Case {
    const char* name;
    std::string refused;  // which news items the store refuses
    std::string acknowledged;
    std::vector<std::string> shown;
  };
  // The refused text becomes the WHEN condition of an SQLite trigger. The first condition matches
  // the single item of game 4, so just game 1 is acknowledged; the second, 1, is true for every
  // row.
  const std::vector<Case> cases = {
      {"one game's item is refused", "NEW.msgcontent = 'third'", "1", {"second", "first"}},
      {"every item is refused", "1", "", {}},
  };
  server_.answer("314", Answer::entity(""));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Signing in again empties the news table, so the row count at the end belongs to this case
    // alone.
    signInAs(kUser);
    posted_.clear();
    infos_.clear();
    // Observers of the previous case have to go first, or each item would be recorded twice.
    for (auto token : tokens_) base::NotificationCenter::defaultCenter().removeObserver(token);
    tokens_.clear();
    watch({"newsMessage"});
    // The server's record spans the cases, so each one counts from where the last stopped. The
    // second case starts with one 314 request already there and must add none.
    const size_t pulls315 = server_.requests("315").size();
    const size_t acks = server_.requests("314").size();
    server_.answerOnce("315", Answer::entity(dailyNews()));
    {
      // The refusal has to be in place before the pull and last until settle has let the answer be
      // handled, hence the inner block.
      test::RefusedChange refused(store::current()->path(),
                                  fmt::format("BEFORE INSERT ON DSNewsMsgs WHEN {}", c.refused));
      pulls().requestNewDalyNews();
      ASSERT_TRUE(server_.waitForRequests("315", pulls315 + 1));
      if (!c.acknowledged.empty()) {
        ASSERT_TRUE(server_.waitForRequests("314", acks + 1));
      }
      settle();
    }

    const auto sent = sentIds("314", "gameids");
    EXPECT_EQ(std::vector<std::string>(sent.begin() + static_cast<std::ptrdiff_t>(acks), sent.end()),
              c.acknowledged.empty() ? std::vector<std::string>{}
                                     : std::vector<std::string>{c.acknowledged});
    EXPECT_EQ(pending(PullMsgManager::kDayListNewsGameIds, kUser), "")
        << "nothing refused is left waiting either: the server sends it again";
    std::vector<std::string> shown;
    for (const auto& info : infos_) shown.push_back(info["msgContent"]);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(store::count("DSNewsMsgs"), static_cast<int64_t>(c.shown.size()));
  }
}

TEST_F(NewsAcksTest, TheNetworksReturnIsReadFromTheMonitorThatReportsIt) {
  auto& defaults = base::UserDefaults::standard();
  // The pending lists are written straight into the defaults, so that any acknowledgement seen
  // below comes from a reachability report and not from a pull.
  defaults.setString(std::string(PullMsgManager::kDayListNewsGameIds) + "_" + kUser, "1,4");
  defaults.setString(std::string(PullMsgManager::kChannelListNewsInfoIds) + "_" + kUser, "11,12");
  server_.answer("314", Answer::entity(""));
  server_.answer("365", Answer::entity(""));

  // Another monitor of the process loses the network while the app's own still has it: that
  // report is no return of the network.
  auto other = std::make_shared<io::Reachability>();
  other->setStatusForTesting(io::NetworkStatus::NotReachable);
  settle();
  // The app's own monitor still reports WiFi here. A handler that asked it, and not the monitor
  // that sent the report, would already have sent both lists.
  EXPECT_TRUE(server_.requests("314").empty());
  EXPECT_TRUE(server_.requests("365").empty());

  other->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
  ASSERT_TRUE(test::pumpMainUntil([&] {
    return pending(PullMsgManager::kDayListNewsGameIds, kUser).empty() &&
           pending(PullMsgManager::kChannelListNewsInfoIds, kUser).empty();
  }));
  EXPECT_EQ(sentIds("314", "gameids"), std::vector<std::string>{"1,4"});
  EXPECT_EQ(sentIds("365", "infoIds"), std::vector<std::string>{"11,12"});
}

TEST_F(NewsAcksTest, PendingAcknowledgementsWaitForTheirOwnUser) {
  server_.answerOnce("364", Answer::entity(channelNews()));
  server_.answer("365", Answer::httpError(500));
  pulls().requestRRSInfo();
  ASSERT_TRUE(server_.waitForRequests("365", 1));
  settle();
  ASSERT_EQ(pending(PullMsgManager::kChannelListNewsInfoIds, kUser), "11,12,13");

  // Another user: the first user's ids are neither sent nor in the way of his own pull.
  signInAs(kOtherUser);
  server_.answer("364", Answer::entity(Json::array()));
  setNetwork(false);
  setNetwork(true);
  pulls().requestRRSInfo();
  ASSERT_TRUE(server_.waitForRequests("364", 2));
  settle();
  // The single 365 request is still the first user's failed one, although the network went and
  // came back under the other user.
  EXPECT_EQ(server_.requests("365").size(), 1u);
  EXPECT_EQ(server_.requests("364")[1].envelope["params"], (Json{{"userid", kOtherUser}}));

  // Nobody signed in: nothing goes either.
  base::UserDefaults::standard().removeObjectForKey("MyToken");
  setNetwork(false);
  setNetwork(true);
  settle();
  EXPECT_EQ(server_.requests("365").size(), 1u);

  // The owner is back: his acknowledgement goes and clears his list.
  base::UserDefaults::standard().setString("MyToken", kToken);
  // signInAs empties database tables but leaves the pending ids in the defaults, so the first
  // user's list is still there to send.
  signInAs(kUser);
  server_.answer("365", Answer::entity(""));
  setNetwork(false);
  setNetwork(true);
  ASSERT_TRUE(test::pumpMainUntil(
      [&] { return pending(PullMsgManager::kChannelListNewsInfoIds, kUser).empty(); }));
  // Two sends in all, the failed one and the one after the owner's return; the other user and the
  // signed-out state added nothing.
  EXPECT_EQ(sentIds("365", "infoIds"), (std::vector<std::string>{"11,12,13", "11,12,13"}));
}

}  // namespace

}  // namespace news_acks_test

// The counter pulls against the fake application server: what is stored, what is announced and
// in which order, and the welcome message of each user.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/TempData.h"
#include "net/PullFixture.h"

namespace {

using Json = base::Json;
using Answer = test::FakeAppServer::Answer;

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
  watch({"refreshCircleCount", "mydynamicmsg_tq", "frienddunamicmsgChange_TQ"},
        [&](const base::Notification& n) {
          if (n.name != "refreshCircleCount") return;
          const auto count = DataStoreManager::querymessageWithUserid(kUser);
          seenAtRefresh.push_back(count ? count->mineCount + count->friendsCount : -1);
        });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    posted_.clear();
    seenAtRefresh.clear();
    server_.answerOnce(c.code, c.answer);
    if (std::string(c.code) == "345")
      pulls().requestAboutMeCount();
    else
      pulls().requestNewDynamicMsgCount();
    if (c.posted.empty())
      settle();
    else
      ASSERT_TRUE(test::pumpMainUntil([&] { return posted_.size() >= c.posted.size(); }));
    EXPECT_EQ(posted_, c.posted);
    const auto count = DataStoreManager::querymessageWithUserid(kUser);
    EXPECT_EQ(count ? count->mineCount : 0, c.mine);
    EXPECT_EQ(count ? count->friendsCount : 0, c.friends);
    if (!c.posted.empty()) {
      EXPECT_EQ(seenAtRefresh, std::vector<int32_t>{c.mine + c.friends});
    }
  }
}

TEST_F(PullsTest, WelcomeMessageIsWrittenOncePerUser) {
  bool saved = false;
  DataStoreManager::newSaveAllUserWithUserManagerList({{"userid", kUser}, {"level", "7"}}, "1",
                                                      [&](bool, std::string) { saved = true; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return saved; }));
  watch({"otherMessage"});
  const auto welcomes = [] {
    return DataStoreManager::qureyCommonMessagesWithUserID("10000", 0, 20);
  };

  pulls().setZORVIMessage();
  ASSERT_TRUE(test::pumpMainUntil([&] { return !posted_.empty(); }));
  ASSERT_EQ(welcomes().size(), 1u);
  const Json card = Json::parse(infos_.at(0).value("payload", "{}"));
  EXPECT_EQ(card["title"], "欢迎来到Zorvi，当前等级7级");
  EXPECT_EQ(card["isDyn"], "10000");
  EXPECT_EQ(card["thumb"], "levelup.jpg");

  pulls().setZORVIMessage();  // the same user again
  settle();
  EXPECT_EQ(welcomes().size(), 1u);
  EXPECT_EQ(posted_.size(), 1u);

  signInAs(kOtherUser);  // another user gets his own, at level 0 (no record)
  pulls().setZORVIMessage();
  ASSERT_TRUE(test::pumpMainUntil([&] { return posted_.size() == 2; }));
  EXPECT_EQ(welcomes().size(), 1u);
  EXPECT_EQ(Json::parse(infos_.at(1).value("payload", "{}"))["title"], "欢迎来到Zorvi，当前等级0级");

  signInAs(kUser);
  pulls().setZORVIMessage();
  settle();
  EXPECT_EQ(posted_.size(), 2u);
  EXPECT_TRUE(welcomes().empty());  // signInAs emptied the database; nothing was written again

  base::UserDefaults::standard().removeObjectForKey("MyToken");  // nobody signed in
  base::UserDefaults::standard().removeObjectForKey("needShowZORVIMessage_" + std::string(kUser));
  pulls().setZORVIMessage();
  settle();
  EXPECT_EQ(posted_.size(), 2u);
}

// Which pulls go out in which state, and with what parameters.
TEST_F(PullsTest, PullsAskOnlyWhenTheirConditionsHold) {
  server_.setFallback(Answer::entity(Json::object()));
  auto& temp = TempData::sharedInstance();

  temp.setCharacterInfo(std::make_shared<Json>(Json{{"gameid", "3"}}));  // no "id"
  pulls().requestNewRRS();
  pulls().requestBanner();
  pulls().requestHotRRS();
  pulls().requestChannelList();
  base::UserDefaults::standard().removeObjectForKey("MyToken");
  pulls().appBecomeActive();
  base::UserDefaults::standard().setString("MyToken", kToken);
  temp.setCharacterInfo(nullptr);  // no game
  pulls().requestNewRRS();
  pulls().requestBanner();
  pulls().requestHotRRS();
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
  EXPECT_EQ(codes, (std::vector<std::string>{"370", "375", "796", "809", "809"}));
  for (const auto& banner : server_.requests("809"))
    EXPECT_EQ(banner.envelope["params"],
              (Json{{"gameid", "3"}, {"pos", 1}, {"paramNames", Json::array()},
                    {"paramValues", Json::array()}}));
  ASSERT_EQ(server_.requests("796").size(), 1u);
  EXPECT_EQ(server_.requests("796")[0].envelope["params"],
            (Json{{"gameid", "3"}, {"characterId", "c9"}}));
  temp.setCharacterInfo(nullptr);
}

}  // namespace

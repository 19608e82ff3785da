// The unread badge of the messages tab with its half-second coalescing, the friend-circle dot of
// the own-page tab, and the per-user fan and like counts.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "app/Custom_tabbar.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "db/Context.h"
#include "net/DetailDynamicMsgCountManager.h"
#include "net/DetailMsgCountManager.h"
#include "net/FansAndZanCountManager.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "support/TestEnvironment.h"
#include "ui/Label.h"
#include "widgets/MsgNotifityView.h"

namespace counters_test {

namespace {

using Json = base::Json;

constexpr const char* kMe = "10001";

// The tab bar with its drawn badges, the signed-in user's database and a tally of
// "reloadMessageCount".
class CountersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tabs_ = Custom_tabbar::allocWithZone();
    ASSERT_NE(tabs_, nullptr);
    tabs_->loadViewIfNeeded();
    base::UserDefaults::standard().setString("MyUserId", kMe);
    DataStoreManager::setDefaultDataBase(kMe, "LocalStore");
    reloadToken_ = base::NotificationCenter::defaultCenter().addObserver(
        "reloadMessageCount", [this](const base::Notification&) { ++reloads_; });
  }
  void TearDown() override {
    base::NotificationCenter::defaultCenter().removeObserver(reloadToken_);
    DataStoreManager::tearDownDataBase();
  }

  // What tab i's badge shows: "" when hidden, "dot", or the number's text.
  std::string badge(size_t tab) const {
    const auto& view = tabs_->tab_dot().at(tab);
    if (view->isHidden() || !view->isShowingBadge()) return "";
    return view->isDot() ? "dot" : view->countLabel()->text();
  }

  static void storeConversation(const std::string& sender, const std::string& msgType,
                                const std::string& unread, const std::string& sayHiType = "1") {
    store::saveNow([&](db::Context& context) {
      auto row = context.create("DSThumbMsgs");
      row->set("sender", sender);
      row->set("msgType", msgType);
      row->set("unRead", unread);
      row->set("sayHiType", sayHiType);
    });
  }

  static void post(const std::string& name, Json userInfo = nullptr) {
    base::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
  }

  std::shared_ptr<Custom_tabbar> tabs_;
  int reloads_ = 0;
  base::NotificationCenter::Token reloadToken_ = 0;
};

TEST_F(CountersTest, ChatBurstShowsFirstAtOnceAndTheRestHalfASecondAfterTheLast) {
  storeConversation("20001", "normalchat", "2");
  storeConversation("20002", "sayHello", "7");  // not counted on the badge
  storeConversation("20003", "normalchat", "9", "2");  // another list
  auto& counter = DetailMsgCountManager::singleton();
  counter.resetMsgUnreadCountAfterReceiveNewMessage();  // first recount: at once
  EXPECT_EQ(badge(3), "2");
  test::clock().advance(1.0);

  const Json message = {{"msgType", "normalchat"}, {"sender", "20001"}};
  post("my_normalchatmsg", message);
  EXPECT_EQ(badge(3), "3");
  EXPECT_EQ(reloads_, 1);
  test::clock().advance(0.2);
  post("my_normalchatmsg", message);
  test::clock().advance(0.2);
  post("my_normalchatmsg", message);
  EXPECT_EQ(counter.tempMsgCount(), 5);
  EXPECT_EQ(badge(3), "3");
  EXPECT_EQ(reloads_, 1);

  test::clock().advance(0.49);
  EXPECT_EQ(badge(3), "3");
  test::clock().advance(0.02);
  EXPECT_EQ(badge(3), "5");
  EXPECT_EQ(reloads_, 2);
  EXPECT_EQ(counter.chatCellTimer(), nullptr);

  test::clock().advance(5);
  EXPECT_EQ(reloads_, 2);
}

TEST_F(CountersTest, EachMessageKindAddsByItsRule) {
  auto& defaults = base::UserDefaults::standard();
  defaults.setString(GameCommon::perUserKey("idblocked"), "1");
  defaults.setString(GameCommon::perUserKey("idquiet"), "2");
  defaults.setString(GameCommon::perUserKey("idloud"), "0");
  struct Case {
    const char* notification;
    Json userInfo;
    int64_t added;
  };
  const std::vector<Case> cases = {
      {"my_groupchatmsg", {{"msgType", "groupchat"}, {"groupId", "blocked"}}, 0},
      {"my_groupchatmsg", {{"msgType", "groupchat"}, {"groupId", "quiet"}}, 1},
      {"my_groupchatmsg", {{"msgType", "groupchat"}, {"groupId", "loud"}}, 1},
      {"my_groupchatmsg", {{"msgType", "groupchat"}, {"groupId", "neverSet"}}, 1},
      // A team chat of game "2" is kept without a row and counts nothing, however its payload
      // is written; other payloads count as the group's setting says.
      {"my_groupchatmsg", {{"msgType", "groupchat"}, {"groupId", "loud"}, {"payload", R"({"team":"teamchat","gameid":"2"})"}}, 0},
      {"my_groupchatmsg", {{"msgType", "groupchat"}, {"groupId", "loud"}, {"payload", R"({"team":"\u0074eamchat","gameid":"\u0032"})"}}, 0},
      {"my_groupchatmsg", {{"msgType", "groupchat"}, {"groupId", "loud"}, {"payload", Json{{"team", "teamchat"}, {"gameid", "2"}}}}, 0},
      {"my_groupchatmsg", {{"msgType", "groupchat"}, {"groupId", "loud"}, {"payload", R"({"team":"teamchat","gameid":"1"})"}}, 1},
      {"my_groupchatmsg", {{"msgType", "groupchat"}, {"groupId", "loud"}, {"payload", R"({"type":"img","w":640})"}}, 1},
      {"my_groupchatmsg", {{"msgType", "groupchat"}, {"groupId", "loud"}, {"payload", "not json"}}, 1},
      {"newsMessage", {{"msgType", "dailynews"}}, 0},
      {"newsMessage", {{"msgType", "channel"}}, 1},
      {"my_normalchatmsg", nullptr, 1},
      {"my_normalchatmsg", Json::array(), 1},
  };
  auto& counter = DetailMsgCountManager::singleton();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notification + (" " + c.userInfo.dump()));
    test::clock().advance(1.0);
    const int64_t before = counter.tempMsgCount();
    const int reloadsBefore = reloads_;
    post(c.notification, c.userInfo);
    EXPECT_EQ(counter.tempMsgCount(), before + c.added);
    // Even a message that adds nothing redraws (first of its burst: at once).
    EXPECT_EQ(reloads_, reloadsBefore + 1);
    EXPECT_EQ(badge(3), counter.tempMsgCount() > 0 ? std::to_string(counter.tempMsgCount()) : "");
  }
  EXPECT_EQ(defaults.stringForKey(GameCommon::perUserKey("idneverSet")), "0");
}

TEST_F(CountersTest, RecountsReplaceTheCountAndStopAfterTheListTakesOver) {
  auto& counter = DetailMsgCountManager::singleton();
  counter.displayTabbarNotification(40);
  EXPECT_EQ(badge(3), "40");
  for (int64_t none : {0, -3}) {
    SCOPED_TRACE(none);
    counter.displayTabbarNotification(none);
    EXPECT_EQ(badge(3), "");
    counter.displayTabbarNotification(7);
  }

  storeConversation("20001", "normalchat", "4");
  post("joinGroupMessage");  // recount now, replacing the running count
  EXPECT_EQ(counter.tempMsgCount(), 4);
  EXPECT_EQ(badge(3), "4");

  // Recounts requested close together: the first at once, one more after the last.
  test::clock().advance(1.0);
  counter.resetMsgUnreadCountAfterReceiveNewMessage();
  storeConversation("20002", "normalchat", "1");
  test::clock().advance(0.3);
  counter.resetMsgUnreadCountAfterReceiveNewMessage();
  EXPECT_EQ(badge(3), "4");
  test::clock().advance(0.5);
  EXPECT_EQ(badge(3), "5");
  EXPECT_EQ(counter.cellTimer(), nullptr);

  counter.clearNotification();
  storeConversation("20003", "normalchat", "3");
  for (const char* name :
       {"newMessageReceived", "deleteAttentionReceived", "uploadSayHiType", "otherMessage",
        "recommend", "newsMessage", "joinGroupMessage", "joinGroupSuccessMessage",
        "joinTeamMessage", "groupInfoUpdatedSuccess", "disbandGroup", "teamMessage",
        "teamRecommend", "kickOffGroupGroup", "disbandMyTeam", "my_normalchatmsg",
        "my_groupchatmsg", "my_groupchatmsgnum", "channelInfos", "updatechannel"}) {
    SCOPED_TRACE(name);
    test::clock().advance(1.0);
    post(name, {{"msgType", "normalchat"}});
    EXPECT_EQ(counter.tempMsgCount(), 5);
    EXPECT_EQ(badge(3), "5");
  }
  EXPECT_EQ(reloads_, 0);
}

TEST_F(CountersTest, FriendCircleDotFollowsTheStoredCounts) {
  auto& dot = DetailDynamicMsgCountManager::singleton();
  struct Case {
    const char* name;
    bool stored;
    int mine;
    int friends;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"friends only", true, 0, 2, "dot"},
      {"both zero", true, 0, 0, ""},
      {"mine only", true, 3, 0, "dot"},
      {"negative", true, -1, -4, ""},
      {"no record", false, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store::saveNow([&](db::Context& context) {
      context.deleteAll("DSCircleCount", db::Predicate::all());
      if (!c.stored) return;
      auto record = context.create("DSCircleCount");
      record->set("userid", kMe);
      record->set("mineCount", c.mine);
      record->set("friendsCount", c.friends);
    });
    dot.displayFindTabbarNotification(1, 1);  // start from the opposite state
    if (c.shown == "dot") dot.displayFindTabbarNotification(0, 0);
    post("refreshCircleCount");
    EXPECT_EQ(badge(4), c.shown);
    EXPECT_EQ(badge(3), "");
  }

  // Someone else's counts are not the signed-in user's.
  store::saveNow([](db::Context& context) {
    auto record = context.create("DSCircleCount");
    record->set("userid", "20001");
    record->set("friendsCount", 6);
  });
  dot.setDynamicMsgDot();
  EXPECT_EQ(badge(4), "");

  // News of posts shows the dot whatever is stored; it is never a number.
  for (const char* name : {"mydynamicmsg_tq", "frienddunamicmsgChange_TQ"}) {
    SCOPED_TRACE(name);
    dot.displayFindTabbarNotification(0, 0);
    post(name);
    EXPECT_EQ(badge(4), "dot");
  }
}

TEST_F(CountersTest, FanAndLikeCountsAreKeptPerUser) {
  auto& defaults = base::UserDefaults::standard();
  auto& counts = FansAndZanCountManager::singleton();
  struct Case {
    const char* name;
    Json stored;  // null: key absent
    int64_t read;
  };
  const std::vector<Case> cases = {
      {"twelve", "12", 12},   {"number", 8, 8},         {"missing", nullptr, 0},
      {"empty", "", 0},       {"null text", "null", 0}, {"too large", "99999999999", 2147483647},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    defaults.setObject(std::string("fansCount") + kMe, c.stored);
    defaults.setObject(std::string("zanCount") + kMe, c.stored);
    EXPECT_EQ(counts.getFansMemberCount(), c.read);
    EXPECT_EQ(counts.getZansMemberCount(kMe), c.read);
    EXPECT_EQ(counts.getFansMemberCountStr(kMe), std::to_string(c.read));
  }

  defaults.removeObjectForKey(std::string("fansCount") + kMe);
  defaults.removeObjectForKey(std::string("zanCount") + kMe);
  counts.removeFanMember();
  EXPECT_EQ(counts.getFansMemberCount(), 0);
  EXPECT_FALSE(defaults.hasKey(std::string("fansCount") + kMe));
  counts.saveFansCount(5);
  counts.removeFanMember();
  EXPECT_EQ(defaults.stringForKey("fansCount10001"), "4");
  counts.addFanMember();
  counts.addFanMember(kMe);
  EXPECT_EQ(defaults.stringForKey("fansCount10001"), "6");

  counts.saveZanCount("20001", 3);
  counts.addZanMember("20001");
  counts.removeZanMember();  // the signed-in user's, which stays at 0
  EXPECT_EQ(defaults.stringForKey("zanCount20001"), "4");
  EXPECT_EQ(counts.getZansMemberCountStr("20001"), "4");
  EXPECT_EQ(counts.getFansMemberCountStr("20001"), "0");
  EXPECT_EQ(counts.getZansMemberCount(), 0);

  // Nobody signed in: nothing is written under a bare "fansCount".
  defaults.removeObjectForKey("MyUserId");
  counts.saveFansCount(3);
  counts.addZanMember();
  EXPECT_FALSE(defaults.hasKey("fansCount"));
  EXPECT_FALSE(defaults.hasKey("zanCount"));
  EXPECT_EQ(counts.getFansMemberCount(""), 0);
}

}  // namespace

}  // namespace counters_test

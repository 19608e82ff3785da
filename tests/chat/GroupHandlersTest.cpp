// Group events that arrive as chat messages: notices, membership changes, dissolutions, the
// group's system lines, decided applications and the activity counts.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MessageHandlersFixture.h"
#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "db/Context.h"
#include "groups/GroupManager.h"

namespace group_handlers_test {

namespace {

using Json = base::Json;

db::RecordPtr noticesRow() {
  return store::findFirst("DSThumbMsgs", store::same("msgType", "groupApplicationState"));
}
std::string unreadOfNotices() {
  auto row = noticesRow();
  return row ? row->text("unRead") : std::string("(none)");
}
db::RecordPtr groupRow(const std::string& groupId) {
  return store::findFirst("DSGroupList", store::same("groupId", groupId));
}
std::string groupChatUnread(const std::string& groupId) {
  auto row = store::findFirst("DSThumbMsgs",
                              store::same("groupId", groupId) && store::same("sayHiType", "1"));
  return row ? row->text("unRead") : std::string("(none)");
}
size_t groupLines(const std::string& groupId) {
  return store::findAll("DSGroupMsgs", store::same("groupId", groupId)).size();
}

}  // namespace

class GroupHandlersTest : public MessageHandlersTest {
 protected:
  void SetUp() override {
    MessageHandlersTest::SetUp();
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObjectForKey("billboard_msg_count");
    // The activity counts are the signed-in user's own.
    for (const char* key : {"groupDynamic_msg_count", "groupDynamic_msg_count1001", "groupDynamic_msg_count2002"})
      defaults.removeObjectForKey(GameCommon::perUserKey(key));
    GroupManager::singleton().setGroupCache(Json::object());
  }
  void TearDown() override {
    GroupManager::singleton().setGroupCache(Json::object());
    MessageHandlersTest::TearDown();
  }

  static ChatMsg groupMessage(const std::string& type, const std::string& id,
                              const std::string& payload) {
    ChatMsg msg = message(type, id, "sys00000003");
    msg.body = "内容" + id;
    msg.payload = payload;
    return msg;
  }
  static void putGroup(const std::string& groupId, const std::string& available,
                       const std::string& role) {
    ASSERT_TRUE(store::saveNow([&](db::Context& context) {
      auto group = context.create("DSGroupList");
      group->set("groupId", groupId);
      group->set("available", available);
      group->set("groupUsershipType", role);
    }));
    GroupManager::singleton().setGroupCache(Json{{groupId, Json{{"groupId", groupId}}}});
  }
  static bool cached(const std::string& groupId) {
    return GroupManager::singleton().groupCache().contains(groupId);
  }
  static int64_t defaultsInteger(const std::string& key) {
    return base::UserDefaults::standard().integerForKey(key);
  }
};

TEST_F(GroupHandlersTest, NoticesAreTitledKeptCountedAcknowledgedAndAnnounced) {
  struct Case {
    const char* type;
    const char* title;
  };
  const std::vector<Case> cases = {
      {"joinGroupApplication", "申请加入群"},
      {"groupApplicationUnderReview", "群审核已提交"},
      {"groupApplicationAccept", "群审核通过"},
      {"groupApplicationReject", "群审核被拒绝"},
      {"joinGroupApplicationReject", "入群申请拒绝"},
      {"groupLevelUp", "群等级提升"},
      {"groupRecommend", "群推荐"},
      {"friendJoinGroup", "好友加入了新的群组"},
  };
  watch({"joinGroupMessage"});
  signIn();
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.type);
    sounds_->clear();
    advance(1.0);
    const std::string id = "n" + std::to_string(i);
    // The group id as a number is read as its text.
    deliver({groupMessage(c.type, id, R"({"groupId":1001,"applicationId":"a)" + id + R"("})")});

    EXPECT_EQ(receiptsFor(id).size(), 1u);
    EXPECT_EQ(unreadOfNotices(), std::to_string(i + 1));
    EXPECT_EQ(noticesRow()->text("senderNickname"), c.title);
    const auto posted = posts("joinGroupMessage");
    ASSERT_EQ(posted.size(), i + 1);
    EXPECT_EQ(posted.back().userInfo["msgTitle"], c.title);
    EXPECT_EQ(posted.back().userInfo["sayHiType"], "1");
    EXPECT_EQ(posted.back().userInfo["groupId"], "1001");
    EXPECT_EQ(posted.back().userInfo["msgId"], id);
    EXPECT_EQ(tones(), 1u);
  }
  // Without a usable group id: "" and all the same.
  deliver({groupMessage("groupLevelUp", "null-id", R"({"groupId":null})"),
           groupMessage("groupLevelUp", "bad", "不是JSON")});
  const auto posted = posts("joinGroupMessage");
  ASSERT_EQ(posted.size(), cases.size() + 2);
  EXPECT_EQ(posted[cases.size()].userInfo["groupId"], "");
  EXPECT_EQ(posted[cases.size() + 1].userInfo["groupId"], "");
  EXPECT_EQ(receiptsFor("bad").size(), 1u);
}

TEST_F(GroupHandlersTest, BulletinsAreCountedPerInstallationSilentlyAndWithoutARow) {
  watch({"billboard_msg", "joinGroupMessage"});
  signIn();
  deliver({groupMessage("groupBillboard", "b1", R"({"groupId":"1001","billboard":"公告"})")});
  EXPECT_EQ(defaultsInteger("billboard_msg_count"), 1);
  deliver({groupMessage("groupBillboard", "b2", R"({"groupId":"1001"})"),
           groupMessage("groupBillboard", "b3", R"({"groupId":"1001"})")});
  EXPECT_EQ(defaultsInteger("billboard_msg_count"), 3);

  EXPECT_EQ(noticesRow(), nullptr);
  EXPECT_EQ(DataStoreManager::queryDSGroupApplyMsgByMsgType("groupBillboard").size(), 3u);
  EXPECT_EQ(receipts().size(), 3u);
  const auto posted = posts("billboard_msg");
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(posted[0].userInfo["msgTitle"], "群公告");
  EXPECT_FALSE(posted[0].userInfo.contains("sayHiType"));
  EXPECT_FALSE(posted[0].userInfo.contains("groupId"));
  EXPECT_TRUE(posts("joinGroupMessage").empty());
  EXPECT_EQ(tones(), 0u);
  EXPECT_EQ(vibrations(), 0u);
}

TEST_F(GroupHandlersTest, MembershipNoticesChangeTheStoredGroupFirst) {
  watch({"kickOffGroupGroup", "joinGroupSuccessMessage", "joinGroupMessage"});
  signIn();

  putGroup("1001", "0", "2");
  deliver({groupMessage("kickOffGroup", "k1", R"({"groupId":1001})")});
  ASSERT_TRUE(groupRow("1001"));
  EXPECT_EQ(groupRow("1001")->text("available"), "2");
  EXPECT_EQ(groupRow("1001")->text("groupUsershipType"), "3");
  EXPECT_FALSE(cached("1001"));
  ASSERT_EQ(posts("kickOffGroupGroup").size(), 1u);
  EXPECT_EQ(posts("kickOffGroupGroup")[0].userInfo, (Json{{"groupId", "1001"}, {"state", "2"}}));
  EXPECT_EQ(unreadOfNotices(), "1");
  EXPECT_EQ(noticesRow()->text("senderNickname"), "被踢出群");
  EXPECT_EQ(receiptsFor("k1").size(), 1u);
  EXPECT_EQ(tones(), 1u);

  // A group not stored yet is made.
  deliver({groupMessage("joinGroupApplicationAccept", "j1", R"({"groupId":"3003"})")});
  ASSERT_TRUE(groupRow("3003"));
  EXPECT_EQ(groupRow("3003")->text("available"), "0");
  EXPECT_EQ(groupRow("3003")->text("groupUsershipType"), "2");
  ASSERT_EQ(posts("joinGroupSuccessMessage").size(), 1u);
  EXPECT_EQ(posts("joinGroupSuccessMessage")[0].userInfo,
            (Json{{"groupId", "3003"}, {"state", "0"}}));
  EXPECT_EQ(noticesRow()->text("senderNickname"), "入群申请被通过");

  // My role as received, and the group read anew.
  putGroup("4004", "0", "2");
  deliver({groupMessage("groupUsershipTypeChange", "r1",
                        R"({"groupId":"4004","groupUsershipType":"1"})")});
  EXPECT_EQ(groupRow("4004")->text("groupUsershipType"), "1");
  EXPECT_FALSE(cached("4004"));
  ASSERT_EQ(posts("joinGroupMessage").size(), 1u);
  EXPECT_EQ(posts("joinGroupMessage")[0].userInfo["msgTitle"], "群成员身份变化");

  // Without a group id no group row is made; the notice, receipt and post stay.
  const size_t groups = store::findAll("DSGroupList").size();
  deliver({groupMessage("kickOffGroup", "k2", "{}"),
           groupMessage("joinGroupApplicationAccept", "j2", "")});
  EXPECT_EQ(store::findAll("DSGroupList").size(), groups);
  EXPECT_EQ(receiptsFor("k2").size(), 1u);
  EXPECT_EQ(receiptsFor("j2").size(), 1u);
  EXPECT_EQ(posts("kickOffGroupGroup").size(), 2u);
  EXPECT_EQ(posts("kickOffGroupGroup")[1].userInfo["groupId"], "");
  EXPECT_EQ(unreadOfNotices(), "5");
}

TEST_F(GroupHandlersTest, ADissolutionIsALineANoticeAndTwoPostsInOrder) {
  putGroup("1001", "0", "2");
  watch({"disbandGroup", "newMessageReceived"});
  std::vector<std::string> order;
  int orderOwner = 0;
  for (const char* name : {"disbandGroup", "newMessageReceived"})
    base::NotificationCenter::defaultCenter().addObserver(
        &orderOwner, name, nullptr,
        [&order](const base::Notification& note) { order.push_back(note.name); });
  signIn();
  deliver({groupMessage("disbandGroup", "d1", R"({"groupId":"1001"})")});
  base::NotificationCenter::defaultCenter().removeObserver(&orderOwner);

  EXPECT_EQ(groupLines("1001"), 1u);
  EXPECT_EQ(groupRow("1001")->text("available"), "1");
  EXPECT_EQ(groupRow("1001")->text("groupUsershipType"), "3");
  EXPECT_FALSE(cached("1001"));
  EXPECT_EQ(noticesRow()->text("senderNickname"), "解散群");
  EXPECT_EQ(receiptsFor("d1").size(), 1u);
  EXPECT_EQ(order, (std::vector<std::string>{"disbandGroup", "newMessageReceived"}));
  EXPECT_EQ(posts("disbandGroup")[0].userInfo, (Json{{"groupId", "1001"}}));
  EXPECT_EQ(posts("newMessageReceived")[0].userInfo["msgTitle"], "解散群");
  EXPECT_EQ(tones(), 1u);
}

TEST_F(GroupHandlersTest, SystemLinesAreKeptInTheGroupChatSilently) {
  watch({"newMessageReceived"});
  signIn();
  deliver({groupMessage("inGroupSystemMsgJoinGroup", "s1",
                        R"({"groupId":"1001","userid":"30003","nickname":"新人"})"),
           groupMessage("inGroupSystemMsgQuitGroup", "s2",
                        R"({"groupId":"1001","userid":"40004","nickname":"旧人"})")});

  EXPECT_EQ(groupLines("1001"), 2u);
  EXPECT_EQ(groupChatUnread("1001"), "2");
  auto row = store::findFirst("DSThumbMsgs", store::same("groupId", "1001"));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->text("sender"), "40004");
  EXPECT_EQ(row->text("msgContent"), "内容s2");
  EXPECT_EQ(receiptsFor("s1").size(), 1u);
  EXPECT_EQ(receiptsFor("s2").size(), 1u);
  const auto posted = posts("newMessageReceived");
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].userInfo["groupId"], "1001");
  EXPECT_EQ(posted[0].userInfo["sayHiType"], "1");
  EXPECT_EQ(tones(), 0u);
  EXPECT_EQ(noticesRow(), nullptr);
}

TEST_F(GroupHandlersTest, ADecidedApplicationTakesItsState) {
  watch({"JoinGroupStateChangedNotification"});
  signIn();
  deliver({groupMessage("joinGroupApplication", "a1",
                        R"({"groupId":"1001","applicationId":"77"})")});
  const auto stateOfNotice = [] {
    return DataStoreManager::queryDSGroupApplyMsg()[0]["state"].get<std::string>();
  };
  ASSERT_EQ(stateOfNotice(), "0");

  struct Case {
    const char* name;
    std::string payload;
    const char* state;  // the notice's state afterwards
  };
  const std::vector<Case> cases = {
      {"another application", R"({"groupId":"1001","applicationId":"78","state":"2"})", "0"},
      {"no state", R"({"groupId":"1001","applicationId":77,"state":null})", "0"},
      {"decided by another administrator", R"({"groupId":1001,"applicationId":77,"state":4})",
       "4"},
      {"no payload", "", "4"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string id = "c" + std::to_string(i);
    deliver({groupMessage("joinGroupApplicationStateChange", id, cases[i].payload)});
    EXPECT_EQ(stateOfNotice(), cases[i].state);
    EXPECT_EQ(receiptsFor(id).size(), 1u);
    ASSERT_EQ(posts("JoinGroupStateChangedNotification").size(), i + 1);
    EXPECT_TRUE(posts("JoinGroupStateChangedNotification")[i].userInfo.is_null());
  }
  EXPECT_EQ(unreadOfNotices(), "1");
}

TEST_F(GroupHandlersTest, ActivityIsCountedPerGroupAndSavedAfterAClosingPause) {
  watch({"groupDynamic_msg"});
  signIn();
  advance(6.0);
  const std::string key1 = GameCommon::perUserKey("groupDynamic_msg_count1001");
  const std::string key2 = GameCommon::perUserKey("groupDynamic_msg_count2002");
  const auto activity = [](const std::string& id, const std::string& payload) {
    return groupMessage("groupDynamicMsgChange", id, payload);
  };

  // Three within 0.3 s after a pause: the first at once, the other two 0.5 s after the third.
  deliver({activity("g1", R"({"groupId":"1001"})")});
  EXPECT_EQ(defaultsInteger(key1), 1);
  EXPECT_EQ(posts("groupDynamic_msg").size(), 1u);
  EXPECT_EQ(posts("groupDynamic_msg")[0].userInfo, (Json{{"groupId", "1001"}}));
  advance(0.15);
  deliver({activity("g2", R"({"groupId":1001})")});
  advance(0.15);
  deliver({activity("g3", R"({"groupId":"1001"})")});
  EXPECT_EQ(receipts().size(), 3u) << "each acknowledged on arrival";
  advance(0.49);
  EXPECT_EQ(defaultsInteger(key1), 1);
  advance(0.02);
  EXPECT_EQ(defaultsInteger(key1), 3);
  EXPECT_EQ(posts("groupDynamic_msg").size(), 2u);

  // 1001, then 2002 0.3 s later, each less than 5 s after the one before: one save, each group
  // gets its own.
  advance(4.0);
  deliver({activity("g4", R"({"groupId":"1001"})")});
  advance(0.3);
  deliver({activity("g5", R"({"groupId":"2002"})")});
  EXPECT_EQ(defaultsInteger(key1), 3);
  advance(0.6);
  EXPECT_EQ(defaultsInteger(key1), 4);
  EXPECT_EQ(defaultsInteger(key2), 1);
  ASSERT_EQ(posts("groupDynamic_msg").size(), 3u);
  EXPECT_EQ(posts("groupDynamic_msg")[2].userInfo, (Json{{"groupId", "2002"}}));

  // After a pause: at once; no usable payload counts under the bare key, posted without info.
  advance(6.0);
  deliver({activity("g6", "不是JSON")});
  EXPECT_EQ(defaultsInteger(GameCommon::perUserKey("groupDynamic_msg_count")), 1);
  ASSERT_EQ(posts("groupDynamic_msg").size(), 4u);
  EXPECT_TRUE(posts("groupDynamic_msg")[3].userInfo.is_null());
  EXPECT_EQ(receipts().size(), 6u);
  EXPECT_EQ(tones(), 0u);
}

// A burst's counts wait in memory for their save: one that comes after the user signed out is
// still added to his own count, not to whoever is signed in then.
TEST_F(GroupHandlersTest, ABurstSavedAfterTheSignOutCountsForTheUserItCameTo) {
  signIn();
  advance(6.0);
  const std::string his = GameCommon::perUserKey("groupDynamic_msg_count1001");
  for (const char* id : {"g1", "g2"}) {
    deliver({groupMessage("groupDynamicMsgChange", id, R"({"groupId":"1001"})")});
    advance(0.1);
  }
  ASSERT_EQ(defaultsInteger(his), 1) << "the second waits for the burst's save";
  auto& defaults = base::UserDefaults::standard();
  const std::string user = defaults.stringForKey("MyUserId").value_or("");
  defaults.removeObjectForKey("MyUserId");
  advance(0.6);
  EXPECT_EQ(defaultsInteger(his), 2);
  EXPECT_FALSE(defaults.hasKey(GameCommon::perUserKey("groupDynamic_msg_count1001")));
  defaults.setString("MyUserId", user);
}

TEST_F(GroupHandlersTest, DeliveredTwiceAcknowledgedTwiceEverythingElseOnce) {
  struct Case {
    const char* name;
    ChatMsg msg;
    const char* notification;
    std::function<std::string()> count;  // what the first delivery counted
    const char* counted;
    bool signalled;
  };
  const std::vector<Case> cases = {
      {"notice", groupMessage("groupRecommend", "t1", R"({"groupId":"1001"})"),
       "joinGroupMessage", unreadOfNotices, "1", true},
      {"role change",
       groupMessage("groupUsershipTypeChange", "t2", R"({"groupId":"1001","groupUsershipType":"1"})"),
       "joinGroupMessage", unreadOfNotices, "2", true},
      {"bulletin", groupMessage("groupBillboard", "t3", R"({"groupId":"1001"})"), "billboard_msg",
       [] { return std::to_string(defaultsInteger("billboard_msg_count")); }, "1", false},
      {"removal", groupMessage("kickOffGroup", "t4", R"({"groupId":"1001"})"), "kickOffGroupGroup",
       unreadOfNotices, "3", true},
      {"accepted", groupMessage("joinGroupApplicationAccept", "t5", R"({"groupId":"1001"})"),
       "joinGroupSuccessMessage", unreadOfNotices, "4", true},
      {"dissolution", groupMessage("disbandGroup", "t6", R"({"groupId":"2002"})"), "disbandGroup",
       [] { return std::to_string(groupLines("2002")); }, "1", true},
      {"system line",
       groupMessage("inGroupSystemMsgQuitGroup", "t7", R"({"groupId":"3003","userid":"4"})"),
       "newMessageReceived", [] { return groupChatUnread("3003"); }, "1", false},
  };
  std::vector<std::string> names;
  for (const auto& c : cases)
    if (std::find(names.begin(), names.end(), c.notification) == names.end())
      names.push_back(c.notification);
  watch(names);
  signIn();

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sounds_->clear();
    const size_t postsBefore = posts(c.notification).size();
    deliver({c.msg});
    // Long enough for the alert to be ready again: a second signal would be heard.
    advance(1.0);
    deliver({c.msg});
    advance(1.0);

    EXPECT_EQ(receiptsFor(c.msg.msgId).size(), 2u);
    EXPECT_EQ(c.count(), c.counted);
    EXPECT_EQ(posts(c.notification).size(), postsBefore + 1);
    EXPECT_EQ(tones(), c.signalled ? 1u : 0u);
  }
  // The removal delivered again after the acceptance does not undo it.
  deliver({cases[3].msg});
  EXPECT_EQ(receiptsFor("t4").size(), 3u);
  EXPECT_EQ(groupRow("1001")->text("available"), "0");
  EXPECT_EQ(groupRow("1001")->text("groupUsershipType"), "2");
}

}  // namespace group_handlers_test

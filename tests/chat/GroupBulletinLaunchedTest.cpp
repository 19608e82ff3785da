// A notice the owner of 周末开黑群 publishes is also the group's bulletin: in the program of a
// member it went to, launched on the stand-ins, the bulletin is kept among the group's notices
// (apart from the applications the notice page lists), counted once, announced and acknowledged,
// and the conversation list gains no notice row for it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInServers.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"

namespace group_bulletin_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

constexpr const char* kGroup = "500";
constexpr const char* kNotice = "周六晚上八点开黑，记得准时上线";

LaunchedApp::Options asYeyu() {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  return options;
}

bool keptFor(LaunchedApp& app, const std::string& userId, const std::string& msgType) {
  for (const auto& kept : app.servers().keeper().kept(userId))
    if (kept.text(serving::msg::kMsgType) == msgType) return true;
  return false;
}

TEST(GroupBulletinLaunchedTest, APublishedNoticeIsKeptAsTheGroupsBulletinOnceAndNotListed) {
  LaunchedApp app(asYeyu());
  ASSERT_TRUE(app.launched());
  std::vector<Json> announced;
  const auto token = base::NotificationCenter::defaultCenter().addObserver(
      "billboard_msg", [&announced](const base::Notification& note) { announced.push_back(note.userInfo); });
  const std::string me = test::demoUserB().userId;

  // 晨风, the group's owner, publishes a notice to 夜雨.
  const test::AppReply sent =
      app.other().call("716", {{"groupId", kGroup}, {"content", kNotice}, {"toUserId", me}});
  ASSERT_TRUE(sent.ok) << sent.errorCode();

  ASSERT_TRUE(app.waitUntil([&] {
    return DataStoreManager::queryDSGroupApplyMsgByMsgType("groupBillboard").size() == 1 && !announced.empty();
  })) << "the bulletin was not kept and announced";
  const Json bulletin = DataStoreManager::queryDSGroupApplyMsgByMsgType("groupBillboard")[0];
  EXPECT_EQ(bulletin["billboard"], kNotice);
  EXPECT_EQ(bulletin["groupId"], kGroup);
  EXPECT_EQ(bulletin["groupName"], "周末开黑群");
  EXPECT_FALSE(GameCommon::fieldText(bulletin, "billboardId").empty());
  EXPECT_EQ(bulletin["state"], "0");
  EXPECT_EQ(GameCommon::fieldText(announced[0], "msgTitle"), "群公告");
  EXPECT_EQ(base::UserDefaults::standard().integerForKey("billboard_msg_count"), 1);

  // His program acknowledged it: the server keeps it for him no longer.
  EXPECT_TRUE(app.waitUntil([&] { return !keptFor(app, me, "groupBillboard"); }))
      << "the bulletin was never acknowledged";

  // The notice page's list leaves bulletins out, and the conversation list has no notice row.
  for (const Json& notice : DataStoreManager::queryDSGroupApplyMsg())
    EXPECT_NE(notice["msgType"], "groupBillboard");
  for (const Json& row : DataStoreManager::qAllThumbMessagesWithType("1"))
    EXPECT_NE(GameCommon::fieldText(row, "msgType"), "groupApplicationState") << row.dump();

  // The notice itself still stands in his chat with 晨风.
  EXPECT_TRUE(app.waitUntil([&] {
    for (const Json& row : DataStoreManager::qAllThumbMessagesWithType("1"))
      if (GameCommon::fieldText(row, "msgContent") == kNotice) return true;
    return false;
  })) << "the notice's card did not reach his chat with 晨风";

  app.wait(1);
  EXPECT_EQ(announced.size(), 1u);
  EXPECT_EQ(base::UserDefaults::standard().integerForKey("billboard_msg_count"), 1);
  base::NotificationCenter::defaultCenter().removeObserver(token);
}

}  // namespace

}  // namespace group_bulletin_launched_test

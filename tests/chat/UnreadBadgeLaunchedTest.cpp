// The unread badge of the messages tab, in the program launched on the stand-ins, before the
// messages tab was ever opened (the counter keeps the badge on its own then): what came in while
// the user was away is counted once, however the stored messages and the recounts meet.

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "chat/transport/XMPPHelper.h"
#include "app/AppDelegate.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Label.h"
#include "widgets/MsgNotifityView.h"

namespace unread_badge_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

// What the messages tab's badge shows: "" when none, else its number.
std::string messagesBadge(LaunchedApp& app) {
  const auto& view = app.tabBar().tab_dot().at(3);
  if (!LaunchedApp::isVisible(*view) || !view->isShowingBadge() || view->isDot()) return "";
  return view->countLabel()->text();
}

// The unread messages the conversation list counts, as stored.
std::string storedUnread() {
  const int64_t unread = GameCommon::getNoreadMsgCount(DataStoreManager::qAllThumbMessagesWithType("1"));
  return unread > 0 ? std::to_string(unread) : "";
}

// Whether every one of the messages from the user is stored.
bool stored(const std::string& from, const std::set<std::string>& ids) {
  std::set<std::string> left = ids;
  for (const auto& message : DataStoreManager::qureyCommonMessagesWithUserID(from, 0, 50))
    left.erase(GameCommon::fieldText(message, "messageuuid"));
  return left.empty();
}

}  // namespace

// 晨风 comes back to a notice that recounts the badge (夜雨 liked his channel post) and two texts
// of 夜雨, all kept for him while he was away. His main thread is busy when they arrive (as while
// the first screens are built at a start) and gets to the notice's recount only once both texts
// are stored: each text is still counted once, as the messages tab counts it.
TEST(UnreadBadgeLaunchedTest, MessagesStoredBeforeARecountAreCountedOnce) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.enterBackground();
  ASSERT_FALSE(app.delegate().xmppHelper->isConnected());

  const std::string me = test::demoUserA().userId;
  const std::string yeYu = test::demoUserB().userId;
  ASSERT_TRUE(app.other().call("767", {{"contentId", "ct1002"}}).ok) << "the like was refused";
  const std::set<std::string> texts = {app.other().sendText(OtherUser::user(me), "周末来吗"),
                                       app.other().sendText(OtherUser::user(me), "晚上八点")};
  ASSERT_FALSE(texts.contains(""));

  // The signed-in notice reaches the main thread ahead of the stored messages' notifications;
  // the main thread stays busy until both texts are on the disk.
  auto& centre = base::NotificationCenter::defaultCenter();
  bool busy = false;
  const auto token = centre.addObserver("connectSuccess", [&](const base::Notification&) {
    busy = true;
    const auto deadline = std::chrono::steady_clock::now() + LaunchedApp::kRealTimeGuard;
    while (!stored(yeYu, texts) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  app.enterForeground();
  ASSERT_TRUE(app.waitUntil([&] { return stored(yeYu, texts); }));
  centre.removeObserver(token);
  ASSERT_TRUE(busy) << "the connection never signed in again";
  // The counted messages' display comes half a second after the last of them.
  app.wait(1);

  const std::string unread = storedUnread();
  ASSERT_NE(unread, "");
  EXPECT_EQ(messagesBadge(app), unread) << "the badge counts a message twice";
  ASSERT_TRUE(app.selectTab(3));
  EXPECT_EQ(messagesBadge(app), unread) << "the messages tab counts otherwise";
}

}  // namespace unread_badge_launched_test

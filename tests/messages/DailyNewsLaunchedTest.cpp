// The day's news in the program launched on the stand-ins as 晨风: when he comes online the chat
// server sends him, for each of his games, the newest article its public accounts released that
// day, and the messages tab shows the newest in the 每日一闻 row; coming online again brings
// nothing twice.

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "db/Predicate.h"
#include "messages/MainMessageListViewController.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "support/app/LaunchedApp.h"

namespace daily_news_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

// The newest articles of the day of his games 1 and 2 (艾泽拉斯日报's two hours before the
// stand-ins began, 峡谷情报站's three hours before).
constexpr const char* kTodaysNews = "玩家故事：十年老友";

// The daily-news row of the conversation list, or null.
Json newsRow() {
  for (const Json& row : DataStoreManager::qAllThumbMessagesWithType("1"))
    if (GameCommon::fieldText(row, "senderId") == "sys00000011") return row;
  return nullptr;
}

bool keptFor(LaunchedApp& app, const std::string& msgType) {
  for (const auto& kept : app.servers().keeper().kept(app.user().userId))
    if (kept.text(serving::msg::kMsgType) == msgType) return true;
  return false;
}

TEST(DailyNewsLaunchedTest, TheDaysNewsReachesTheNewsRowOnceAndIsAcknowledged) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.waitUntil([] { return store::count("DSNewsMsgs", db::Predicate::all()) == 2; }))
      << "the day's news did not come";
  Json row = newsRow();
  EXPECT_EQ(row["senderNickname"], "每日一闻");
  EXPECT_EQ(row["msgContent"], kTodaysNews);
  EXPECT_EQ(row["unRead"], "2");
  EXPECT_EQ(store::count("DSNewsMsgs", db::Predicate::all()), 2);
  for (const char* gameId : {"1", "2"}) {
    SCOPED_TRACE(gameId);
    const auto game = store::findFirst("DSNewsGameList", store::same("gameid", gameId));
    ASSERT_NE(game, nullptr) << "the news was not counted under his game";
    EXPECT_EQ(game->text("msgnum"), "1");
  }
  EXPECT_TRUE(app.waitUntil([&] { return !keptFor(app, "dailynews"); })) << "the news was never acknowledged";

  // On the messages tab, as he sees it.
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_NE(app.frontmostAs<MainMessageListViewController>(), nullptr);
  for (int page = 0; page < 6 && !LaunchedApp::showsText("每日一闻"); ++page)
    app.drag({160, 420}, {160, 160});
  EXPECT_TRUE(LaunchedApp::showsText("每日一闻")) << "the row is not on the messages tab";
  EXPECT_TRUE(LaunchedApp::showsText(kTodaysNews));

  // Offline and back: the chat server signs him in again and has nothing new for him.
  const std::string me = app.user().userId;
  app.networkGoes();
  ASSERT_TRUE(app.waitUntil([&] { return !app.servers().chat().isOnline(me); }));
  app.networkReturns();
  ASSERT_TRUE(app.waitUntil([&] { return app.servers().chat().isOnline(me); })) << "he did not come back";
  app.wait(3);
  row = newsRow();
  EXPECT_EQ(row["unRead"], "2");
  EXPECT_EQ(store::count("DSNewsMsgs", db::Predicate::all()), 2);
}

}  // namespace

}  // namespace daily_news_launched_test

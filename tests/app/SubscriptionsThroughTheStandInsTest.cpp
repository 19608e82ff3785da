// Subscriptions to public accounts in the launched program on the stand-ins: an account left and
// subscribed again on its page comes back behind the channels entry with its articles; the
// "游戏公众号" grid ticks an account subscribed on the page its tile opened; and a program
// started without network fetches the accounts once the network comes.

#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "accounts/ChannelViewController.h"
#include "accounts/FindPageSetHobbyViewController.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "serving/PublicAccountRequests.h"
#include "serving/ServingStore.h"
#include "serving/StandInServers.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/NavigationController.h"

namespace subscriptions_through_the_stand_ins_test {

namespace {

using base::Json;
using test::LaunchedApp;

constexpr const char* kAccount = serving::PublicAccountRequests::kStartAccount;
constexpr const char* kChannelsEntry = "订阅游戏公众号";

// Looks in the program's own stored channel list, where an account's id stands under "chilId".
// What the server holds is asked separately, by serverSubscribes().
bool listsAccount(const std::string& id) {
  const Json list = DataStoreManager::getChannelList();
  return std::any_of(list.begin(), list.end(), [&](const Json& row) { return GameCommon::fieldText(row, "chilId") == id; });
}

// Anything but an array counts as no articles, so an account without stored details gives 0.
size_t storedArticles(const std::string& id) {
  const Json articles = DataStoreManager::queryChannelDetails(id);
  return articles.is_array() ? articles.size() : 0;
}

bool serverSubscribes(LaunchedApp& app, const std::string& id) {
  bool found = false;
  app.servers().store().read([&](serving::ServingStore::Work& work) {
    found = !work.rows("SELECT 1 FROM public_subscriptions WHERE userid = ? AND account_id = ?",
                       {app.user().userId, id})
                 .empty();
  });
  return found;
}

ui::NavigationController& messagesTab(LaunchedApp& app) {
  // ASSERT_TRUE cannot be used in a function that returns a value, so a failed selection is
  // recorded and the test goes on. The cast to a reference throws std::bad_cast should the tab
  // hold no navigation controller.
  EXPECT_TRUE(app.selectTab(3));
  return dynamic_cast<ui::NavigationController&>(*app.tabBar().selectedViewController());
}

TEST(SubscriptionsThroughTheStandInsTest, AnAccountSubscribedAgainComesBackWithItsArticles) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  // The start subscription arrives some time after the launch; counting articles before its row is
  // there could give 0.
  ASSERT_TRUE(app.waitUntil([] { return listsAccount(kAccount); })) << "the start subscription never arrived";
  // Taken before the account is left, this count is what the stored articles must come back to
  // after subscribing again.
  const size_t articles = storedArticles(kAccount);
  ASSERT_GT(articles, 0u);
  ui::NavigationController& navigation = messagesTab(app);
  EXPECT_TRUE(LaunchedApp::showsText(kChannelsEntry));

  auto page = std::make_shared<ChannelViewController>();
  page->setChannelId(kAccount);
  navigation.pushViewController(page, true);
  app.settle();
  ASSERT_TRUE(app.tap(*page->moreButton()));
  ASSERT_TRUE(app.tapText("取消订阅"));
  ASSERT_TRUE(app.tapText("确定"));
  // The server must have dropped the row first, else the check after subscribing again would pass
  // on the old one.
  ASSERT_FALSE(serverSubscribes(app, kAccount));
  EXPECT_FALSE(listsAccount(kAccount));
  EXPECT_EQ(storedArticles(kAccount), 0u);

  ASSERT_TRUE(app.tap(*page->dingyueButton()));
  ASSERT_TRUE(serverSubscribes(app, kAccount));
  // The server has the subscription as soon as the tap is done, but the program's own row may
  // follow later, hence the wait. The articles are counted only once the row is back.
  EXPECT_TRUE(app.waitUntil([] { return listsAccount(kAccount); })) << "the account's row never came back";
  EXPECT_EQ(storedArticles(kAccount), articles);
  ASSERT_TRUE(app.pressEscape());
  EXPECT_TRUE(LaunchedApp::showsText(kChannelsEntry)) << "the messages tab shows no channels entry";
}

TEST(SubscriptionsThroughTheStandInsTest, TheGridTicksAnAccountSubscribedOnThePageItsTileOpened) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ui::NavigationController& navigation = messagesTab(app);
  auto grid = std::make_shared<FindPageSetHobbyViewController>();
  navigation.pushViewController(grid, true);
  app.settle();
  const auto& records = grid->hobbyView()->records();
  // Null records are passed over, and any "isSelected" text other than "1" counts as not ticked.
  const auto unticked = std::find_if(records.begin(), records.end(), [](const base::JsonRef& record) {
    return record && GameCommon::fieldText(*record, "isSelected") != "1";
  });
  ASSERT_NE(unticked, records.end()) << "every account of game " << TempData::sharedInstance().getGameid()
                                     << " is subscribed already";
  // This holds the same record the grid shows, not a copy of its contents, so the tick set while
  // the account's page is open can be read from it afterwards.
  const base::JsonRef record = *unticked;
  const std::string id = GameCommon::fieldText(*record, "id");

  // A record's place in the list is its tile's item number in section 0: the third record gives
  // item 2.
  const auto tile = grid->hobbyView()->collectionView()->cellForItem(
      ui::IndexPath{0, static_cast<int64_t>(unticked - records.begin())});
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(app.tap(*tile));
  auto* page = app.frontmostAs<ChannelViewController>();
  ASSERT_NE(page, nullptr) << "the tile did not open its account";
  ASSERT_TRUE(app.tap(*page->dingyueButton()));
  ASSERT_TRUE(serverSubscribes(app, id));
  ASSERT_TRUE(app.pressEscape());
  // The grid has to be in front again before its tick is read and its button tapped.
  ASSERT_EQ(app.frontmost(), grid.get());
  EXPECT_EQ(GameCommon::fieldText(*record, "isSelected"), "1") << "the tile stays unticked";

  // Saving the grid's choice now keeps the subscription.
  ASSERT_TRUE(app.tap(*grid->hobbyView()->dingyueButton()));
  // Saving sends the grid's own choice, so a tile left unticked could undo the subscription just
  // made on the page.
  EXPECT_TRUE(serverSubscribes(app, id)) << "the grid's choice took the subscription back";
}

TEST(SubscriptionsThroughTheStandInsTest, AProgramStartedWithoutNetworkFetchesTheAccountsWhenItComes) {
  LaunchedApp::Options options;
  // The options are read by the constructor, so the network has to be off before the app is made.
  options.networkAtLaunch = false;
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  // The absence of the account means something only after the program has had time to fetch it.
  app.wait(5);
  ASSERT_FALSE(listsAccount(kAccount)) << "fetched without network";
  app.networkReturns();
  EXPECT_TRUE(app.waitUntil([] { return listsAccount(kAccount); })) << "the accounts never came";
  EXPECT_GT(storedArticles(kAccount), 0u);
  // The activity the program could not ask for before shows now.
  app.closeActivityPopUp();
  messagesTab(app);
  // The entry may be drawn later than the account is stored, so the text is waited for.
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kChannelsEntry); }));
}

}  // namespace

}  // namespace subscriptions_through_the_stand_ins_test

// 晨风 puts 青柠 on his black list from her page, reached from the list of the players nearby, from
// the results of a user search or from the players recommended to him: the page goes back to the list, which no longer shows her,
// nor does the list he finds when he comes to it again.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "discover/AddFriendsViewController.h"
#include "discover/friends/NewFriendRecommendViewController.h"
#include "discover/nearby/NearPersonViewController.h"
#include "discover/nearby/YYNewNeabyController.h"
#include "discover/search/SearchResultViewController.h"
#include "profile/page/NewUserInfoController.h"
#include "RecommendationsRow.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/TextField.h"

namespace black_listed_players_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kHer = "10004";
constexpr const char* kHerName = "青柠";

// A list of players: how he opens it, and whether its rows hold a player.
struct ListCase {
  const char* name;
  std::function<ui::ViewController*(LaunchedApp&)> open;
  std::function<bool(LaunchedApp&, const std::string&)> lists;
  int screensDeep;  // the screens he leaves to come back to the tab
};

ui::ViewController* openNearby(LaunchedApp& app) {
  if (!app.selectTab(1) || !app.tapText("全民偶遇") || !app.frontmostAs<NearPersonViewController>()) return nullptr;
  app.tap(ui::Point{243, 42});  // the pin of the check-ins' top bar
  return app.frontmostAs<YYNewNeabyController>();
}

bool nearbyLists(LaunchedApp& app, const std::string& userId) {
  auto* list = app.frontmostAs<YYNewNeabyController>();
  if (!list) return false;
  for (const auto& row : list->m_DataArray())
    if (row.is_object() && GameCommon::fieldText(row.value("userMap", base::Json()), "userid") == userId) return true;
  return false;
}

ui::ViewController* openSearch(LaunchedApp& app) {
  if (!app.selectTab(4) || !app.tapText("添加好友")) return nullptr;
  auto* hub = app.frontmostAs<AddFriendsViewController>();
  if (!hub || !app.tap(*hub->searchContent()) || !app.type("青柠") || !app.pressReturn()) return nullptr;
  return app.frontmostAs<SearchResultViewController>();
}

bool searchLists(LaunchedApp& app, const std::string& userId) {
  auto* results = app.frontmostAs<SearchResultViewController>();
  if (!results) return false;
  for (const auto& user : results->m_tabelData())
    if (GameCommon::fieldText(user, "userid") == userId) return true;
  return false;
}

ui::ViewController* openRecommendations(LaunchedApp& app) {
  if (!app.selectTab(3)) return nullptr;
  if (!test::showRecommendationsRow(app) || !app.tapText("推荐好友")) return nullptr;
  return app.frontmostAs<NewFriendRecommendViewController>();
}

bool recommendationsList(LaunchedApp& app, const std::string& userId) {
  auto* list = app.frontmostAs<NewFriendRecommendViewController>();
  if (!list) return false;
  for (const auto& entry : list->m_dataArray())
    if (GameCommon::fieldText(*entry, "userid") == userId) return true;
  for (const auto& entry : list->addMemArray())
    if (GameCommon::fieldText(*entry, "userid") == userId) return true;
  return false;
}

TEST(BlackListedPlayersLaunchedTest, APlayerPutOnTheBlackListLeavesTheListAndStaysOutOfIt) {
  for (const ListCase& c : {ListCase{"the players nearby", openNearby, nearbyLists, 2},
                            ListCase{"the user search", openSearch, searchLists, 2},
                            ListCase{"the recommendations", openRecommendations, recommendationsList, 1}}) {
    SCOPED_TRACE(c.name);
    LaunchedApp app;
    ASSERT_TRUE(app.launched());
    ui::ViewController* list = c.open(app);
    ASSERT_NE(list, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
    ASSERT_TRUE(c.lists(app, kHer)) << ::testing::PrintToString(LaunchedApp::visibleTexts());

    ASSERT_TRUE(app.tapText(kHerName));
    auto* page = app.frontmostAs<NewUserInfoController>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->editButton());
    ASSERT_TRUE(app.tap(*page->editButton()));
    ASSERT_NE(LaunchedApp::actionSheet(), nullptr);
    ASSERT_TRUE(app.tapText("拉黑"));
    ASSERT_NE(LaunchedApp::alert(), nullptr);
    ASSERT_TRUE(app.tapText("确定"));
    app.settle();
    ASSERT_EQ(app.frontmost(), list);
    EXPECT_FALSE(c.lists(app, kHer)) << "the list the page went back to still lists her";
    EXPECT_FALSE(LaunchedApp::showsText(kHerName));

    for (int i = 0; i < c.screensDeep; ++i) ASSERT_TRUE(app.pressEscape());
    ASSERT_NE(c.open(app), nullptr);
    EXPECT_FALSE(c.lists(app, kHer)) << "the server lists her again";
    EXPECT_FALSE(LaunchedApp::showsText(kHerName));
  }
}

}  // namespace

}  // namespace black_listed_players_launched_test

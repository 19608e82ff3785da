// The discover screens in the launched program on the stand-ins go once the user has left them:
// opened the way a demo user opens them, left with their back arrows, and nothing of the program
// keeps them once it has settled.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "discover/AddFriendsViewController.h"
#include "discover/friends/MessageAddressViewController.h"
#include "discover/friends/NewFriendRecommendViewController.h"
#include "discover/nearby/CityViewController.h"
#include "discover/nearby/NearPersonViewController.h"
#include "discover/nearby/YYNewNeabyController.h"
#include "discover/samerealm/CreateSameRealmController.h"
#include "discover/samerealm/ZVSameRealmController.h"
#include "discover/search/SearchJSViewController.h"
#include "discover/search/SearchResultViewController.h"
#include "RecommendationsRow.h"
#include "support/app/LaunchedApp.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"

namespace discover_screens_left_launched_test {

namespace {

using test::LaunchedApp;

// Where the back arrow of every top bar lies, and the buttons at the right of a top bar.
constexpr ui::Point kBackArrow{20, 42};
constexpr ui::Point kRightButton{290, 42};

template <typename Screen>
Screen* opened(LaunchedApp& app) {
  app.settle();
  return app.frontmostAs<Screen>();
}

AddFriendsViewController* hub(LaunchedApp& app) {
  if (!app.selectTab(4) || !app.tapText("添加好友")) return nullptr;
  return opened<AddFriendsViewController>(app);
}

ZVSameRealmController* sameRealm(LaunchedApp& app) {
  if (!app.selectTab(1) || !app.tapText("同服")) return nullptr;
  return opened<ZVSameRealmController>(app);
}

NearPersonViewController* checkIns(LaunchedApp& app) {
  if (!app.selectTab(1) || !app.tapText("全民偶遇")) return nullptr;
  return opened<NearPersonViewController>(app);
}

YYNewNeabyController* nearby(LaunchedApp& app) {
  if (!checkIns(app)) return nullptr;
  app.tap(ui::Point{243, 42});  // the pin of the check-ins' top bar
  return opened<YYNewNeabyController>(app);
}

struct Case {
  const char* id;  // the case's name among the test's cases
  const char* name;
  std::function<ui::ViewController*(LaunchedApp&)> open;
};

// Each case launches a program of its own, so each runs as a test of its own.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"AddFriendsHub", "the add-friends hub", hub},
      {"CharacterSearch", "the character search",
       [](LaunchedApp& app) -> ui::ViewController* {
         if (!hub(app) || !app.tapText("通过游戏角色查找")) return nullptr;
         return opened<SearchJSViewController>(app);
       }},
      {"ContactsFinder", "the contacts finder",
       [](LaunchedApp& app) -> ui::ViewController* {
         if (!hub(app) || !app.tapText("通过手机通讯录查找")) return nullptr;
         return opened<MessageAddressViewController>(app);
       }},
      {"UserSearch", "the user search",
       [](LaunchedApp& app) -> ui::ViewController* {
         auto* from = hub(app);
         if (!from || !app.tap(*from->searchContent()) || !app.type("青柠") || !app.pressReturn()) return nullptr;
         return opened<SearchResultViewController>(app);
       }},
      {"Recommendations", "the recommendations",
       [](LaunchedApp& app) -> ui::ViewController* {
         if (!app.selectTab(3) || !test::showRecommendationsRow(app) || !app.tapText("推荐好友"))
           return nullptr;
         return opened<NewFriendRecommendViewController>(app);
       }},
      {"CheckIns", "the check-ins", checkIns},
      {"PlayersNearby", "the players nearby", nearby},
      {"CityPicker", "the city picker",
       [](LaunchedApp& app) -> ui::ViewController* {
         if (!nearby(app)) return nullptr;
         app.tap(kRightButton);
         return opened<CityViewController>(app);
       }},
      {"SameRealmPage", "the same-realm page", sameRealm},
      {"OwnCardsEditor", "the own card's editor",
       [](LaunchedApp& app) -> ui::ViewController* {
         if (!sameRealm(app)) return nullptr;
         app.tap(kRightButton);
         return opened<CreateSameRealmController>(app);
       }},
  };
  return all;
}

class DiscoverScreensLeftLaunchedTest : public ::testing::TestWithParam<size_t> {};

// 晨风 opens each screen of finding people, leaves it with its back arrow, and it goes.
TEST_P(DiscoverScreensLeftLaunchedTest, EveryScreenOfFindingPeopleGoesOnceLeft) {
  const Case& c = cases().at(GetParam());
  const std::string book = (base::Folders::home() / "contacts.json").string();
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  {
    std::ofstream out(book);
    out << R"([{"lastName": "青", "firstName": "柠", "phones": ["13800000004"]}])";
  }
  ui::ViewController* screen = c.open(app);
  ASSERT_NE(screen, nullptr) << "not reached";
  const std::weak_ptr<ui::ViewController> left = screen->shared_from_this();
  const auto atTabRoot = [&] {
    auto* shown = app.frontmost();
    return shown && shown->navigationController() &&
           shown->navigationController()->viewControllers().front().get() == shown;
  };
  screen = nullptr;
  for (int step = 0; step < 6 && !atTabRoot(); ++step) {
    if (LaunchedApp::alert() && LaunchedApp::showsText("您确定要放弃发布?")) {
      ASSERT_TRUE(app.tapText("确定"));  // leaving the card unsent
    } else if (LaunchedApp::alert()) {
      ASSERT_TRUE(app.pressEscape());  // another question, not answered
    } else {
      app.tap(kBackArrow);
    }
    app.settle();
  }
  ASSERT_TRUE(atTabRoot()) << "no way back";
  app.settle();
  EXPECT_TRUE(left.expired()) << c.name << " is kept after it left";
  std::filesystem::remove(book);
}

INSTANTIATE_TEST_SUITE_P(FindingPeople, DiscoverScreensLeftLaunchedTest, ::testing::Range<size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return cases().at(info.param).id; });

}  // namespace

}  // namespace discover_screens_left_launched_test

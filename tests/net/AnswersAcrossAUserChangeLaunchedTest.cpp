// An answer of the application server that comes late, in the launched program on the stand-ins:
// the groups list ("230") asked when 晨风 signs in comes back only after he signed out and 夜雨
// signed in on the same home. It was 晨风's: 夜雨's store and her 我的群组 keep her groups only.
// The same late answer while 晨风 is still signed in is his, and is saved.

#include <ostream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "serving/GroupBook.h"
#include "serving/StandInServers.h"
#include "store/DataStoreManager.h"
#include "support/app/LateAnswers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/SignOutRoute.h"

namespace answers_across_a_user_change_launched_test {

namespace {

using test::LaunchedApp;

// A group each demo user is alone in, beside the 周末开黑群 they share.
constexpr const char* kHisGroup = "晨风的小队";
constexpr const char* kHerGroup = "夜雨的茶馆";

constexpr double kHold = test::LateAnswers::kHold;

// The names of the groups the open store lists as the user's.
std::set<std::string> storedGroups() {
  std::set<std::string> names;
  for (const auto& group : DataStoreManager::queryGroupInfoList())
    names.insert(GameCommon::fieldText(group, "groupName"));
  return names;
}

struct Case {
  const char* name;
  // 晨风 signs out and 夜雨 signs in before his late list comes.
  bool userChanges;
  const char* shown;
  const char* notShown;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class AnswersAcrossAUserChangeLaunchedTest : public ::testing::TestWithParam<Case> {};

TEST_P(AnswersAcrossAUserChangeLaunchedTest, ALateGroupsListIsSavedAndShownOnlyForTheUserWhoAskedIt) {
  const Case& c = GetParam();
  LaunchedApp::Options options;
  options.signedIn = false;
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  auto& groups = app.servers().groups();
  ASSERT_TRUE(groups.save("9101", kHisGroup, test::demoUserA().userId, base::Json{{"gameid", "1"}, {"level", "1"}}));
  ASSERT_TRUE(groups.setMembers("9101", {test::demoUserA().userId}));
  ASSERT_TRUE(groups.save("9102", kHerGroup, test::demoUserB().userId, base::Json{{"gameid", "1"}, {"level", "1"}}));
  ASSERT_TRUE(groups.setMembers("9102", {test::demoUserB().userId}));

  test::LateAnswers lists(app.servers(), "230");
  lists.holdFor(test::demoUserA().userId);
  ASSERT_TRUE(app.signInThroughTheScreens(test::demoUserA()));
  ASSERT_EQ(lists.held(), 1) << "his sign-in asked no groups list";
  app.closeActivityPopUp();
  if (c.userChanges) {
    ASSERT_TRUE(test::signOut(app));
    ASSERT_TRUE(app.signInThroughTheScreens(test::demoUserB()));
  }
  app.closeActivityPopUp();
  ASSERT_EQ(lists.waiting(), 1) << "his list came before " << (c.userChanges ? "she signed in" : "its time");
  app.wait(kHold);
  ASSERT_EQ(lists.waiting(), 0) << "his list never came";

  const std::set<std::string> stored = storedGroups();
  EXPECT_TRUE(stored.count(c.shown)) << ::testing::PrintToString(stored);
  EXPECT_TRUE(stored.count("周末开黑群")) << ::testing::PrintToString(stored);
  EXPECT_FALSE(stored.count(c.notShown)) << ::testing::PrintToString(stored);

  // 我的群组 shows the stored groups while its own list is on its way, then that list.
  lists.holdFor(c.userChanges ? test::demoUserB().userId : test::demoUserA().userId);
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("群组"));
  ASSERT_TRUE(app.tapText("我的群组"));
  ASSERT_EQ(lists.held(), 1) << "我的群组 asked no groups list";
  const auto showsItsGroups = [&] {
    EXPECT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(c.shown); }))
        << ::testing::PrintToString(LaunchedApp::visibleTexts());
    EXPECT_FALSE(LaunchedApp::showsText(c.notShown)) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  };
  showsItsGroups();
  EXPECT_EQ(lists.waiting(), 1) << "the list of 我的群组 came at once";
  app.wait(kHold);
  EXPECT_EQ(lists.waiting(), 0) << "the list of 我的群组 never came";
  showsItsGroups();
}

INSTANTIATE_TEST_SUITE_P(Cases, AnswersAcrossAUserChangeLaunchedTest,
                         ::testing::Values(Case{"AfterAnotherUserSignedIn", true, kHerGroup, kHisGroup},
                                           Case{"WhileTheSameUserIsSignedIn", false, kHisGroup, kHerGroup}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace answers_across_a_user_change_launched_test

// An answer of the application server that comes late, in the launched program on the stand-ins:
// the groups list ("230") asked when 晨风 signs in comes back only after he signed out and 夜雨
// signed in on the same home. It was 晨风's: 夜雨's store and her 我的群组 keep her groups only.
// The same late answer while 晨风 is still signed in is his, and is saved.

#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/Json.h"
#include "serving/AppRequest.h"
#include "serving/GroupBook.h"
#include "serving/RequestTable.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/app/SignOutRoute.h"

namespace answers_across_a_user_change_launched_test {

namespace {

using test::LaunchedApp;

// A group each demo user is alone in, beside the 周末开黑群 they share.
constexpr const char* kHisGroup = "晨风的小队";
constexpr const char* kHerGroup = "夜雨的茶馆";

// Seconds of the virtual clock a held answer comes after it was made: less than the program's
// request time-out, more than a sign-out and a sign-in take.
constexpr double kHold = 20;

// The stand-in's answers of the groups list to one user, written kHold seconds after they were
// made: the stand-in answers what it knew when asked, as a slow network brings it.
class LateGroupLists {
 public:
  explicit LateGroupLists(serving::StandInServers& servers) : servers_(servers) {
    auto& table = servers.app().table();
    auto answer = table.handler("230");
    table.add("230", serving::RequestTable::Access::Session,
              [state = state_, answer](const serving::AppRequest& request, const std::string& userId) {
                base::Json whole = answer(request, userId);
                std::lock_guard lock(state->mutex);
                if (userId == state->heldUser) {
                  request.answerNotBefore = base::now() + kHold;
                  ++state->held;
                }
                return whole;
              });
  }

  // From now on the lists asked by that user come late.
  void holdFor(const std::string& userId) {
    std::lock_guard lock(state_->mutex);
    state_->heldUser = userId;
    state_->held = 0;
  }
  // How many lists of the held user were made since holdFor().
  int held() const {
    std::lock_guard lock(state_->mutex);
    return state_->held;
  }
  int waiting() const { return servers_.app().answersWaitingForTheirTime(); }

 private:
  struct State {
    mutable std::mutex mutex;
    std::string heldUser;
    int held = 0;
  };
  serving::StandInServers& servers_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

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

  LateGroupLists lists(app.servers());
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

// What another member changes while the user has the group's page open, in the program launched
// on the stand-ins: 夜雨 looks at the page of 周末开黑群 when 晨风, its owner, on his own program makes
// her one of its administrators or renames the group; 晨风 looks at it when 夜雨 leaves it. The
// page shows the change as soon as the server's notice is in.

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "WeekendGroupRoute.h"
#include "groups/MyGroupInfomationController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Button.h"

namespace open_group_page_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kWeekendGroup = "500";
constexpr const char* kRenamed = "周末上分群";

struct OthersChange {
  const char* name;
  // Who has the page open; the other demo user makes the change.
  const test::DemoUser& (*viewer)();
  // The request the other user's program sends.
  const char* code;
  base::Json params;
  // What the open page shows once it took the change.
  std::function<bool(MyGroupInfomationController&)> shown;
};

void PrintTo(const OthersChange& change, std::ostream* out) { *out << change.name; }

class OpenGroupPageLaunchedTest : public ::testing::TestWithParam<OthersChange> {};

TEST_P(OpenGroupPageLaunchedTest, TheOpenPageShowsWhatTheOtherMemberChanged) {
  const OthersChange& change = GetParam();
  LaunchedApp::Options options;
  options.user = change.viewer();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  auto* page = weekend_group_route::openWeekendPage(app);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*page->moreButton()); }));
  ASSERT_FALSE(change.shown(*page)) << "the page shows the change before it was made";

  const auto reply = app.other().call(change.code, change.params);
  ASSERT_TRUE(reply.ok) << reply.error.dump();

  EXPECT_TRUE(app.waitUntil([&] { return change.shown(*page); }))
      << "the open page keeps what it showed: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(app.frontmostAs<MyGroupInfomationController>(), page);
}

INSTANTIATE_TEST_SUITE_P(
    ByAnotherMember, OpenGroupPageLaunchedTest,
    ::testing::Values(
        OthersChange{"MadeAnAdministrator", test::demoUserB, "253",
                     {{"groupId", kWeekendGroup}, {"type", "1"}, {"memberUserid", "10002"}},
                     [](MyGroupInfomationController& page) { return LaunchedApp::isVisible(*page.manageButton()); }},
        OthersChange{"Renamed", test::demoUserB, "239", {{"groupId", kWeekendGroup}, {"groupName", kRenamed}},
                     [](MyGroupInfomationController&) {
                       return LaunchedApp::showsText(kRenamed) && !LaunchedApp::showsText(weekend_group_route::kWeekendName);
                     }},
        // The members row counts the group's five members before.
        OthersChange{"AMemberLeft", test::demoUserA, "247", {{"groupId", kWeekendGroup}},
                     [](MyGroupInfomationController&) {
                       return LaunchedApp::showsText("4/50") && !LaunchedApp::showsText("5/50");
                     }}),
    [](const ::testing::TestParamInfo<OthersChange>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace open_group_page_launched_test

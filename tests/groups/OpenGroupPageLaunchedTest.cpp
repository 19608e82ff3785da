// What the group's owner changes while a member has the group's page open, in the program
// launched on the stand-ins: 夜雨 looks at the page of 周末开黑群 when 晨风, on his own program, makes
// her one of its administrators or renames the group, and the page shows the change as soon as
// the server's notice is in.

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

struct OwnersChange {
  const char* name;
  // The request 晨风's program sends.
  const char* code;
  base::Json params;
  // What the open page shows once it took the change.
  std::function<bool(MyGroupInfomationController&)> shown;
};

void PrintTo(const OwnersChange& change, std::ostream* out) { *out << change.name; }

class OpenGroupPageLaunchedTest : public ::testing::TestWithParam<OwnersChange> {};

TEST_P(OpenGroupPageLaunchedTest, TheMembersOpenPageShowsWhatTheOwnerChanged) {
  const OwnersChange& change = GetParam();
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  auto* page = weekend_group_route::openWeekendPage(app);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*page->moreButton()); }));
  ASSERT_FALSE(change.shown(*page)) << "the page shows the change before it was made";

  const auto reply = app.other().call(change.code, change.params);
  ASSERT_TRUE(reply.ok) << reply.error.dump();

  EXPECT_TRUE(app.waitUntil([&] { return change.shown(*page); }))
      << "her open page keeps what it showed: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(app.frontmostAs<MyGroupInfomationController>(), page);
}

INSTANTIATE_TEST_SUITE_P(
    ByTheOwner, OpenGroupPageLaunchedTest,
    ::testing::Values(
        OwnersChange{"MadeAnAdministrator", "253",
                     {{"groupId", kWeekendGroup}, {"type", "1"}, {"memberUserid", "10002"}},
                     [](MyGroupInfomationController& page) { return LaunchedApp::isVisible(*page.manageButton()); }},
        OwnersChange{"Renamed", "239", {{"groupId", kWeekendGroup}, {"groupName", kRenamed}},
                     [](MyGroupInfomationController&) {
                       return LaunchedApp::showsText(kRenamed) && !LaunchedApp::showsText(weekend_group_route::kWeekendName);
                     }}),
    [](const ::testing::TestParamInfo<OwnersChange>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace open_group_page_launched_test

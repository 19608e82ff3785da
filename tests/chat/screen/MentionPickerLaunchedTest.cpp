// The member picker an "@" opens in a group chat, in the program launched on the stand-ins: every
// member of 周末开黑群 under the index letter of his name, whoever opens it.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chat/screen/GroupAtSelectUserController.h"
#include "chat/screen/KKChatController.h"
#include "support/app/LaunchedApp.h"
#include "ui/Geometry.h"
#include "ui/GrowingTextView.h"
#include "ui/TableView.h"

namespace mention_picker_launched_test {

namespace {

using test::LaunchedApp;

struct Opener {
  const char* name;
  test::DemoUser user;
  // The owner may mention all members; a member may not.
  bool mentionsAll;
};

class MentionPickerLaunchedTest : public ::testing::TestWithParam<Opener> {};

TEST_P(MentionPickerLaunchedTest, ListsEveryMemberUnderTheLetterOfHisName) {
  LaunchedApp::Options options;
  options.user = GetParam().user;
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  // The group's row shows its last message.
  std::string row;
  for (const auto& text : LaunchedApp::visibleTexts())
    if (text.find("欢迎来到周末开黑群！") != std::string::npos) row = text;
  ASSERT_TRUE(app.tapText(row));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.tap(*chat->textView));
  ASSERT_TRUE(app.type("@"));
  auto* picker = app.frontmostAs<GroupAtSelectUserController>();
  ASSERT_NE(picker, nullptr) << "\"@\" opened no member picker";

  // What the list shows, from its top and scrolled to its end.
  std::set<std::string> shown;
  for (const auto& text : LaunchedApp::visibleTexts()) shown.insert(text);
  const bool allMentions = shown.count("全体成员") != 0;
  const ui::Rect list = picker->view()->bounds();
  app.wheel({list.midX(), list.midY()}, 0, 600);
  for (const auto& text : LaunchedApp::visibleTexts()) shown.insert(text);

  // Five members, each under the first letter of his name's spelling, one to a letter.
  for (const char* heading : {"B(1人)", "C(1人)", "L(1人)", "Q(1人)", "Y(1人)"})
    EXPECT_EQ(shown.count(heading), 1u) << heading;
  for (const char* name : {"北辰", "晨风", "老K", "青柠", "夜雨"})
    EXPECT_EQ(shown.count(name), 1u) << name << " is not listed";
  for (const auto& text : shown) EXPECT_NE(text.rfind("(", 0), 0u) << "a heading without a letter: " << text;
  EXPECT_EQ(allMentions, GetParam().mentionsAll);
  app.wheel({list.midX(), list.midY()}, 0, -600);

  // The user's own row is there, but picking it leaves the picker open.
  ASSERT_TRUE(app.tapText(app.user().name));
  EXPECT_NE(app.frontmostAs<GroupAtSelectUserController>(), nullptr);
  // Another member is picked into the input.
  ASSERT_TRUE(app.tapText("北辰"));
  EXPECT_EQ(app.frontmostAs<KKChatController>(), chat);
  EXPECT_EQ(chat->textView->text(), "@北辰 ");
}

INSTANTIATE_TEST_SUITE_P(BothDemoUsers, MentionPickerLaunchedTest,
                         ::testing::Values(Opener{"Owner", test::demoUserA(), true},
                                           Opener{"Member", test::demoUserB(), false}),
                         [](const ::testing::TestParamInfo<Opener>& info) { return info.param.name; });

}  // namespace

}  // namespace mention_picker_launched_test

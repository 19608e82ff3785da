// One demo user signs out of the launched program and the other signs in on the same home: a
// group both are in is shown to the second with the second's own place in it, never with the
// first one's that the program kept in memory.

#include <string>

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "groups/views/BgallView.h"
#include "support/app/LaunchedApp.h"
#include "support/app/SignOutRoute.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace groups_after_user_change_launched_test {

namespace {

using test::LaunchedApp;

// 晨风 owns it, 夜雨 is one of its members.
constexpr const char* kGroup = "周末开黑群";

// The open group chat's activity ball once it reads as `wanted` says; "" when it never did.
std::string ballTitle(LaunchedApp& app, KKChatController& chat, bool (*wanted)(const std::string&)) {
  std::string title;
  app.waitUntil([&] {
    title = chat.groupballView()->titleLable()->text();
    return wanted(title);
  });
  return title;
}

bool ownersOffer(const std::string& title) { return title == "邀请群成员"; }
bool membersFigures(const std::string& title) { return title.starts_with("昨日登录"); }

// The owner's ball offers to invite members to his group of a few; a member's counts its logins.
TEST(GroupsAfterUserChangeLaunchedTest, TheNextUserSeesAGroupWithHisOwnPlaceInIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  KKChatController* chat = app.openChatFromMessagesTab(kGroup);
  ASSERT_NE(chat, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_EQ(ballTitle(app, *chat, ownersOffer), "邀请群成员");
  chat->navigationController()->popToRootViewController(false);
  app.settle();
  ASSERT_TRUE(test::signOut(app));

  ASSERT_TRUE(app.signInThroughTheScreens(test::demoUserB()));
  app.closeActivityPopUp();
  chat = app.openChatFromMessagesTab(kGroup);
  ASSERT_NE(chat, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const std::string title = ballTitle(app, *chat, membersFigures);
  EXPECT_TRUE(membersFigures(title)) << "夜雨's ball reads " << title;
  EXPECT_EQ(chat->groupUsershipType, "2");
}

}  // namespace

}  // namespace groups_after_user_change_launched_test

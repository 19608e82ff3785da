// The session ends (the user signed in on another device) while a screen is presented over the
// tabs, as the photo picker of a chat is: "确定" on the server's message leads to the
// introduction over the tabs alone, and the next user who signs in is on the tabs, never back in
// the screen the last one had open.

#include <string>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "app/screen/IntroduceViewController.h"
#include "chat/screen/KKChatController.h"
#include "media/PhotoPickerController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/app/PhotoAlbumFolder.h"
#include "ui/AlertView.h"
#include "ui/Button.h"

namespace expired_session_over_a_presented_screen_test {

namespace {

using test::LaunchedApp;

TEST(ExpiredSessionOverAPresentedScreenTest, TheNextUserSignsInOnTheTabsNotInTheLastOnesPicker) {
  test::PhotoAlbumFolder photos;
  photos.addDemoPhotos();
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  // 北辰's chat, its add button and 相册: the picker is presented over the tabs.
  ASSERT_TRUE(app.selectTab(3) && app.tapText("北辰"));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.tap(*chat->kkChatAddButton) && app.tapText("相册"));
  ASSERT_NE(app.frontmostAs<PhotoPickerController>(), nullptr);

  // 晨风 signs in on a second device: this session is over.
  test::OtherUser secondDevice(app.servers(), app.user().userId, app.user().name);
  ASSERT_TRUE(secondDevice.signedIn());
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::alert() != nullptr; })) << "nothing asked to sign in";
  ASSERT_TRUE(app.tapText("确定"));

  EXPECT_NE(app.frontmostAs<IntroduceViewController>(), nullptr);
  auto* presented = app.tabBar().presentedViewController();
  ASSERT_NE(presented, nullptr);
  EXPECT_EQ(dynamic_cast<PhotoPickerController*>(presented), nullptr)
      << "the introduction stands over the last user's picker";
  EXPECT_EQ(presented->presentedViewController(), nullptr);

  ASSERT_TRUE(app.signInThroughTheScreens(test::demoUserB()));
  app.closeActivityPopUp();
  EXPECT_EQ(app.tabBar().presentedViewController(), nullptr);
  EXPECT_EQ(app.frontmostAs<PhotoPickerController>(), nullptr) << "夜雨 is in 晨风's picker";
  EXPECT_EQ(app.frontmostAs<KKChatController>(), nullptr) << "夜雨 is in 晨风's chat";
}

}  // namespace

}  // namespace expired_session_over_a_presented_screen_test

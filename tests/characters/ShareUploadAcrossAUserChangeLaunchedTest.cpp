// A share of the character tab's page that 晨风 starts in the launched program on the stand-ins:
// he picks a friend, and the page's picture is still on its way to the cloud when he signs out and
// 夜雨 signs in on the same home. The upload was his: when its answer comes, nothing of his share
// is left for her, on the page of her own character of the same game.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "characters/ViewController.h"
#include "characters/pages/ZVCharacterView.h"
#include "serving/CloudStorage.h"
#include "serving/StandInServers.h"
#include "support/ViewsOfKind.h"
#include "support/app/LaunchedApp.h"
#include "support/app/SignOutRoute.h"
#include "ui/Button.h"
#include "ui/ScriptedWebView.h"
#include "ui/Window.h"
#include "web/SelectUserController.h"
#include "widgets/ShareMenuController.h"

namespace share_upload_across_a_user_change_launched_test {

namespace {

using test::LaunchedApp;

// Seconds of the virtual clock the cloud's answer to an upload comes after it: more than a
// sign-out and a sign-in take.
constexpr double kUploadAnswerDelay = 20;

// The character tab on the signed-in user's character of that name, its page loaded.
ViewController* openCharacterTab(LaunchedApp& app, const char* character) {
  if (!app.selectTab(2)) return nullptr;
  app.tap(ui::Point{40, 42});
  if (!app.tapText(character)) return nullptr;
  auto* tab = app.frontmostAs<ViewController>();
  if (tab == nullptr || tab->webView() == nullptr) return nullptr;
  app.wait(1);
  return tab;
}

ShareMenuController* visibleSheet() {
  std::vector<ShareMenuController*> sheets;
  for (ui::Window* window : ui::Window::windows()) test::collect(*window, sheets);
  for (auto* sheet : sheets)
    if (LaunchedApp::isVisible(*sheet)) return sheet;
  return nullptr;
}

}  // namespace

TEST(ShareUploadAcrossAUserChangeLaunchedTest, TheNextUserIsLeftNothingOfTheShareWhoseUploadCameLate) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ViewController* tab = openCharacterTab(app, "晨风剑客");
  ASSERT_NE(tab, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  dynamic_cast<ui::ScriptedWebView&>(*tab->webView()->m_myWebView).clickLink("objc://onShareClick");
  app.settle();
  ShareMenuController* sheet = visibleSheet();
  ASSERT_NE(sheet, nullptr) << "the page's share link opened no share sheet";
  ASSERT_TRUE(app.tap(*sheet->itemButtons().front()));
  ASSERT_NE(app.frontmostAs<SelectUserController>(), nullptr) << "no friend picker";
  auto& cloud = app.servers().cloud();
  cloud.setUploadAnswerDelay(kUploadAnswerDelay);
  ASSERT_TRUE(app.tapText("阿杰"));
  ASSERT_TRUE(LaunchedApp::showsText("正在上传图片...")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_EQ(cloud.answersWaitingForTheirTime(), 1) << "the picture's upload was not on its way";

  ASSERT_TRUE(test::signOut(app));
  ASSERT_TRUE(app.signInThroughTheScreens(test::demoUserB()));
  app.closeActivityPopUp();
  ASSERT_EQ(cloud.answersWaitingForTheirTime(), 1) << "his upload's answer came before she signed in";
  cloud.setUploadAnswerDelay(0);
  app.wait(kUploadAnswerDelay);
  ASSERT_EQ(cloud.answersWaitingForTheirTime(), 0) << "his upload's answer never came";

  // Her own character of the same game: its page, and nothing of his share over it.
  tab = openCharacterTab(app, "夜雨法师");
  ASSERT_NE(tab, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText("分享给：阿杰")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText("分享艾欧尼亚-晨风剑客的角色详情"));
  const auto& panel = tab->webView()->shareView();
  EXPECT_TRUE(panel == nullptr || !LaunchedApp::isVisible(*panel->sendButton())) << "her tab offers to send his share";
  EXPECT_FALSE(LaunchedApp::showsText("正在上传图片...")) << "her tab is left uploading his picture";
}

}  // namespace share_upload_across_a_user_change_launched_test

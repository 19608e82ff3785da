// The character keyword page between the two demo users, in the program launched on the
// stand-ins: 夜雨's card opens the page of his character, and the user shares it back to him
// through the share sheet and the friend chooser; the card 夜雨 receives opens the same
// character's page, with the page's screenshot uploaded as its picture.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "chat/transport/XMPPHelper.h"
#include "serving/CloudStorage.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/app/VisibleViews.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/ProgressHUD.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"
#include "web/WebSelectViewController.h"
#include "widgets/ShareMenuController.h"

namespace keyword_share_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

// 夜雨's card opened, the page shared to him through the sheet and the chooser: the page and the
// confirmation panel it shows, or nulls.
void openTheConfirmation(LaunchedApp& app, WebSelectViewController** shown, ShareDynamicView** confirmation) {
  *shown = nullptr;
  *confirmation = nullptr;
  const base::Json card = {{"type", "3"},       {"isDyn", "11"},        {"thumb", ""},
                           {"msg", ""},         {"shiptype", "1"},      {"title", "分享艾欧尼亚-小明的角色关键词"},
                           {"characterName", "小明"}, {"gamerealm", "艾欧尼亚"}};
  ASSERT_TRUE(app.otherWrites("看看我的关键词"));
  ASSERT_NE(app.other().sendCard(OtherUser::user(app.user().userId), "分享艾欧尼亚-小明的角色关键词", card), "");
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.tapText(test::demoUserB().name));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("分享艾欧尼亚-小明的角色关键词"); }));
  ASSERT_TRUE(app.tapText("分享艾欧尼亚-小明的角色关键词"));
  auto* page = app.frontmostAs<WebSelectViewController>();
  ASSERT_NE(page, nullptr) << "the card opened no keyword page";
  EXPECT_TRUE(LaunchedApp::showsText("关键词查询"));
  app.wait(1);

  ASSERT_TRUE(app.tap(*page->shareButton()));
  const auto sheets = test::visibleViewsOfKind<ShareMenuController>(app);
  ASSERT_FALSE(sheets.empty()) << "no share sheet";
  ASSERT_FALSE(sheets.back()->itemButtons().empty());
  ASSERT_TRUE(app.tap(*sheets.back()->itemButtons()[0]));
  ASSERT_NE(app.frontmostAs<SelectUserController>(), nullptr) << "the friend chooser did not open";
  ASSERT_TRUE(app.waitUntil([&] {
    if (LaunchedApp::showsText(test::demoUserB().name)) return true;
    app.wheel(ui::Point{160, 400}, 0, 200);
    return LaunchedApp::showsText(test::demoUserB().name);
  }));
  ASSERT_TRUE(app.tapText(test::demoUserB().name));
  EXPECT_EQ(app.frontmost(), page);
  EXPECT_FALSE(page->hud->isShowing()) << "the upload's overlay stayed up";
  const auto panels = test::visibleViewsOfKind<ShareDynamicView>(app);
  ASSERT_EQ(panels.size(), 1u) << "no confirmation panel";
  *shown = page;
  *confirmation = panels.front();
}

TEST(KeywordShareLaunchedTest, AKeywordPageCardOpensThePageAndItsShareReachesTheFriend) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  WebSelectViewController* page = nullptr;
  ShareDynamicView* panel = nullptr;
  ASSERT_NO_FATAL_FAILURE(openTheConfirmation(app, &page, &panel));
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(app.tap(*panel->sendButton()));
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsToast("分享成功"); }));

  const std::string from = app.user().userId + "@";
  const auto got = app.other().receive([&](const ChatMsg& message) {
    return message.from.starts_with(from) && message.payload && message.payload->find("\"isDyn\"") != std::string::npos;
  });
  ASSERT_TRUE(got.has_value()) << "the share never reached " << test::demoUserB().name;
  const base::Json payload = base::parseJson(*got->payload).value_or(base::Json());
  EXPECT_EQ(GameCommon::fieldText(payload, "isDyn"), "11");
  EXPECT_EQ(GameCommon::fieldText(payload, "characterName"), "小明");
  EXPECT_EQ(GameCommon::fieldText(payload, "gamerealm"), "艾欧尼亚");
  EXPECT_EQ(GameCommon::fieldText(payload, "title"), "分享艾欧尼亚-小明的角色关键词");
  const std::string thumb = GameCommon::fieldText(payload, "thumb");
  ASSERT_FALSE(thumb.empty()) << payload.dump();
  EXPECT_TRUE(app.servers().cloud().file(thumb).has_value()) << "the screenshot is not in cloud storage: " << thumb;
}

// A share that cannot go out (the network gone, and the chat connection with it) says so as a
// plain toast, without the success notice's tick beside the word.
TEST(KeywordShareLaunchedTest, AShareThatCannotGoOutSaysSoWithoutTheSuccessTick) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  WebSelectViewController* page = nullptr;
  ShareDynamicView* panel = nullptr;
  ASSERT_NO_FATAL_FAILURE(openTheConfirmation(app, &page, &panel));
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(app.delegate().xmppHelper, nullptr);
  app.networkGoes();
  app.delegate().xmppHelper->disconnect();
  app.settle();
  ASSERT_FALSE(app.delegate().xmppHelper->isConnected());
  ASSERT_TRUE(app.tap(*panel->sendButton()));
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsToast("分享失败"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const auto success = ui::Image::named("show_success");
  for (auto* picture : test::visibleViewsOfKind<ui::ImageView>(app))
    EXPECT_NE(picture->image(), success) << "a failed share shows the success tick";
  EXPECT_FALSE(LaunchedApp::showsToast("分享成功"));
}

}  // namespace

}  // namespace keyword_share_launched_test

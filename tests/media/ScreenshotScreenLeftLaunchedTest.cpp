// The record screenshot of 夜雨's character tab in the program launched on the stand-ins, made
// from the tab as a person makes it, used and left: once the program has settled nothing holds
// the screen that has left its stack, whatever was done on it, and what was shared from it
// reached its friend.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "characters/NativeCharacterTab.h"
#include "characters/ViewController.h"
#include "characters/records/ZVScreenshotViewController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/app/VisibleViews.h"
#include "ui/Button.h"
#include "ui/Window.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"
#include "widgets/ShareMenuController.h"
#include "widgets/ToastLabel.h"

namespace screenshot_screen_left_launched_test {

namespace {

using test::LaunchedApp;

// The tab's 战绩截图, straight from its button or through the button's menu.
ZVScreenshotViewController* openScreenshot(LaunchedApp& app, ViewController& tab) {
  if (!app.tap(*tab.rightBtn())) return nullptr;
  if (app.frontmostAs<ZVScreenshotViewController>() == nullptr && LaunchedApp::showsText(ViewController::kShotTitle))
    app.tapText(ViewController::kShotTitle);
  return app.frontmostAs<ZVScreenshotViewController>();
}

ShareMenuController* shareSheet(LaunchedApp& app) {
  const auto sheets = test::visibleViewsOfKind<ShareMenuController>(app);
  return sheets.empty() ? nullptr : sheets.back();
}

// The share sheet of the screen, and its item at the index tapped.
void shareThrough(LaunchedApp& app, ZVScreenshotViewController& shot, size_t item) {
  ASSERT_TRUE(app.tap(*shot.shareButton()));
  ShareMenuController* sheet = shareSheet(app);
  ASSERT_NE(sheet, nullptr) << "no share sheet";
  ASSERT_LT(item, sheet->itemButtons().size());
  ASSERT_TRUE(app.tap(*sheet->itemButtons()[item]));
}

// A toast takes no touches, so what lies under it decides nothing: it shows when it is on top of
// its window, not hidden and not faded out.
bool toastShows(LaunchedApp& app, const std::string& text) {
  ui::Window& window = app.window();
  if (window.subviews().empty()) return false;
  auto* toast = dynamic_cast<ToastLabel*>(window.subviews().back().get());
  return toast != nullptr && toast->text() == text && !toast->isHidden() && toast->alpha() > 0.01;
}

struct Use {
  const char* what;
  std::function<void(LaunchedApp&, ZVScreenshotViewController&)> act;
};

TEST(ScreenshotScreenLeftLaunchedTest, TheScreenshotGoesOnceItIsLeftWhateverWasDoneOnIt) {
  const Use uses[] = {
      {"looked at", [](LaunchedApp&, ZVScreenshotViewController&) {}},
      {"saved to the phone",
       [](LaunchedApp& app, ZVScreenshotViewController& shot) {
         ASSERT_TRUE(app.tap(*shot.saveButton()));
         EXPECT_TRUE(LaunchedApp::showsText("已保存到手机"));
       }},
      {"the share sheet cancelled",
       [](LaunchedApp& app, ZVScreenshotViewController& shot) {
         ASSERT_TRUE(app.tap(*shot.shareButton()));
         ASSERT_NE(shareSheet(app), nullptr);
         ASSERT_TRUE(app.tapText("取消"));
         EXPECT_EQ(shareSheet(app), nullptr);
       }},
      {"the friend chooser left without a friend",
       [](LaunchedApp& app, ZVScreenshotViewController& shot) {
         shareThrough(app, shot, 0);
         ASSERT_NE(app.frontmostAs<SelectUserController>(), nullptr) << "the friend chooser did not open";
         app.tap(ui::Point{20, 42});
         ASSERT_EQ(app.frontmost(), &shot);
       }},
      {"sent to a friend",
       [](LaunchedApp& app, ZVScreenshotViewController& shot) {
         shareThrough(app, shot, 0);
         ASSERT_NE(app.frontmostAs<SelectUserController>(), nullptr) << "the friend chooser did not open";
         ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("晨风"); }));
         ASSERT_TRUE(app.tapText("晨风"));
         ASSERT_EQ(app.frontmost(), &shot);
         const auto panels = test::visibleViewsOfKind<ShareDynamicView>(app);
         ASSERT_EQ(panels.size(), 1u) << "no confirmation panel after the upload";
         EXPECT_EQ(panels.front()->nameLabel()->text(), "分享给：晨风");
         ASSERT_TRUE(app.tap(*panels.front()->sendButton()));
         EXPECT_TRUE(toastShows(app, "发送成功"));
         // The friend's own chat message, not a notice of the server's that carries a picture too.
         const auto got = app.other().receive([](const ChatMsg& message) {
           return message.msgType == "normalchat" && message.payload &&
                  message.payload->find("\"img\"") != std::string::npos;
         });
         ASSERT_TRUE(got.has_value()) << "the friend got no picture";
         EXPECT_EQ(got->body, "[图片]");
       }},
      {"shared to the friend circle's composer",
       [](LaunchedApp& app, ZVScreenshotViewController& shot) {
         shareThrough(app, shot, 1);
         app.wait(1.5);
         ASSERT_NE(app.frontmost(), &shot) << "the composer did not open";
         app.tap(ui::Point{20, 42});
         ASSERT_NE(LaunchedApp::alert(), nullptr) << "leaving the composer with its picture asks nothing";
         ASSERT_TRUE(app.tapText("确定"));
         app.wait(1);
         ASSERT_EQ(app.frontmost(), &shot);
       }},
  };
  LaunchedApp app(test::nativeCharacterUser());
  auto* tab = test::openNativeCharacterTab(app);
  ASSERT_NE(tab, nullptr);
  for (const auto& use : uses) {
    SCOPED_TRACE(use.what);
    auto* shot = openScreenshot(app, *tab);
    ASSERT_NE(shot, nullptr) << "the screenshot did not open";
    const std::weak_ptr<ui::ViewController> left = shot->shared_from_this();
    use.act(app, *shot);
    if (HasFatalFailure()) return;
    app.tap(ui::Point{20, 42});
    ASSERT_EQ(app.frontmost(), tab);
    app.wait(2);
    EXPECT_TRUE(left.expired()) << "the screenshot, with its pictures, outlived its leaving";
  }
}

}  // namespace

}  // namespace screenshot_screen_left_launched_test

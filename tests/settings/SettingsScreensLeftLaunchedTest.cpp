// The settings screens in the program launched on the stand-ins, each reached from the own tab's
// personal settings as a person reaches it, used and left: once the program has settled nothing
// holds a screen that has left its stack.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/Text.h"
#include "media/PhotoPickerController.h"
#include "settings/ShowTextViewController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/PhotoAlbumFolder.h"
#include "ui/Button.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

namespace settings_screens_left_launched_test {

namespace {

using test::LaunchedApp;

constexpr ui::Point kBack{20, 42};
constexpr ui::Point kTopRight{290, 42};

// The own tab's personal settings, from the tab bar.
bool openPersonalSettings(LaunchedApp& app) {
  if (!app.selectTab(4)) return false;
  app.tap(kTopRight);
  return LaunchedApp::showsText("系统设置");
}

struct Visit {
  const char* what;
  // From the personal settings to the screen, and what is done there.
  std::function<void(LaunchedApp&)> open;
  std::function<void(LaunchedApp&)> use;
};

TEST(SettingsScreensLeftLaunchedTest, EachSettingsScreenGoesOnceItIsLeft) {
  const Visit visits[] = {
      {"the system settings", [](LaunchedApp& app) { ASSERT_TRUE(app.tapText("系统设置")); },
       [](LaunchedApp&) {}},
      {"the system settings while the cache is cleared",
       [](LaunchedApp& app) { ASSERT_TRUE(app.tapText("系统设置")); },
       [](LaunchedApp& app) {
         ASSERT_TRUE(app.tapText("清理缓存"));
         ASSERT_TRUE(app.tapText("清除"));
         // The progress pie covers the screen for its five seconds.
         app.wait(6);
       }},
      {"the chat background's photo picker, cancelled",
       [](LaunchedApp& app) { ASSERT_TRUE(app.tapText("系统设置")); },
       [](LaunchedApp& app) {
         ASSERT_TRUE(app.tapText("聊天背景"));
         ui::ViewController* settings = app.frontmost();
         ASSERT_TRUE(app.tapText("更换聊天背景"));
         auto* picker = app.frontmostAs<PhotoPickerController>();
         ASSERT_NE(picker, nullptr) << "the photo picker did not open";
         const std::weak_ptr<ui::ViewController> pickerLeft = picker->shared_from_this();
         ASSERT_TRUE(app.tap(*picker->btCancle()));
         ASSERT_EQ(app.frontmost(), settings);
         EXPECT_TRUE(pickerLeft.expired()) << "the photo picker outlived its closing";
       }},
      {"the message settings",
       [](LaunchedApp& app) {
         ASSERT_TRUE(app.tapText("系统设置"));
         ASSERT_TRUE(app.tapText("新消息提醒"));
       },
       [](LaunchedApp&) {}},
      {"the user agreement",
       [](LaunchedApp& app) {
         ASSERT_TRUE(app.tapText("系统设置"));
         app.wheel({160, 400}, 0, 300);
         ASSERT_TRUE(app.tapText("用户协议"));
       },
       [](LaunchedApp&) {}},
      {"the feedback", [](LaunchedApp& app) { ASSERT_TRUE(app.tapText("意见反馈")); }, [](LaunchedApp&) {}},
  };
  test::PhotoAlbumFolder album;
  album.addDemoPhotos();
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(openPersonalSettings(app));
  ui::ViewController* settings = app.frontmost();
  for (const auto& visit : visits) {
    SCOPED_TRACE(visit.what);
    visit.open(app);
    if (HasFatalFailure()) return;
    ui::ViewController* screen = app.frontmost();
    ASSERT_NE(screen, settings) << "the screen did not open";
    const std::weak_ptr<ui::ViewController> left = screen->shared_from_this();
    visit.use(app);
    if (HasFatalFailure()) return;
    for (int steps = 0; steps < 4 && app.frontmost() != settings; ++steps) app.tap(kBack);
    ASSERT_EQ(app.frontmost(), settings);
    app.wait(2);
    EXPECT_TRUE(left.expired()) << "the screen outlived its leaving";
  }
}

// The user agreement as a person reads it: the whole document under its title, scrolled by the
// wheel to its last line, and a tap into it brings up no keyboard.
TEST(SettingsScreensLeftLaunchedTest, TheUserAgreementShowsWholeScrollsAndTakesNoTyping) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(openPersonalSettings(app));
  ASSERT_TRUE(app.tapText("系统设置"));
  app.wheel({160, 400}, 0, 300);
  ASSERT_TRUE(app.tapText("用户协议"));
  auto* agreement = app.frontmostAs<ShowTextViewController>();
  ASSERT_NE(agreement, nullptr) << "the agreement did not open";
  EXPECT_TRUE(LaunchedApp::showsText("用户协议")) << "the title bar does not say what it is";

  ui::TextView& text = *agreement->textView();
  const auto document = base::readFile(base::Folders::resources() / "protocol.txt");
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(text.text(), *document) << "the agreement is not shown whole";
  ASSERT_TRUE(LaunchedApp::isVisible(text));

  ASSERT_TRUE(app.tap(text));
  EXPECT_EQ(LaunchedApp::firstResponder(), nullptr) << "the agreement took the typing";
  EXPECT_EQ(text.text(), *document);

  text.layoutIfNeeded();
  ASSERT_GT(text.contentSize().height, text.bounds().height()) << "the agreement fits no scrolling";
  for (int turn = 0; turn < 200 && text.contentOffset().y + text.bounds().height() < text.contentSize().height - 1; ++turn)
    app.wheel({160, 300}, 0, 400);
  EXPECT_GE(text.contentOffset().y + text.bounds().height(), text.contentSize().height - 1)
      << "the wheel never reached the agreement's end";
  EXPECT_EQ(app.frontmost(), agreement);
}

}  // namespace

}  // namespace settings_screens_left_launched_test

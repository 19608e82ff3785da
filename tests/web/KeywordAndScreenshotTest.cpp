// The character keyword page and the record screenshot screen.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/PercentEscape.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "feed/compose/SendNewsViewController.h"
#include "characters/records/ZVScreenshotViewController.h"
#include "sdk/QQ.h"
#include "sdk/Weibo.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/UiTestDriver.h"
#include "ui/WebView.h"
#include "ui/Window.h"
#include "widgets/ShareMenuController.h"
#include "web/WebSelectViewController.h"

namespace keyword_and_screenshot_test {

namespace {

// The fixture starts no server at this address. The tests look at the addresses that are built,
// not at loaded content.
constexpr const char* kServer = "http://127.0.0.1:47014";

class KeywordAndScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", kServer, 1);
    base::UserDefaults::standard().setString("MyUserId", "10001");
    base::UserDefaults::standard().setString("MyToken", "tok-7");
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    driver_.finishTransitions();
  }
  void TearDown() override {
    // The QQ object is shared by the process, so the registration and the sent news of one test
    // would otherwise show up in the next.
    sdk::QQ::shared().clear();
    base::drainAllLoops();
  }
  // Realm, name or image must be set on the screen before this call, because the screen is fully
  // shown when it returns.
  template <class Screen>
  void push(const std::shared_ptr<Screen>& screen) {
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> navigation_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  ui::UiTestDriver driver_;
};

TEST_F(KeywordAndScreenshotTest, TheKeywordPageLoadsWithTheTokenAndSharesWithout) {
  // The share address holds the Chinese text unescaped and has no token.
  const std::string shared = std::string(kServer) +
                             "/mobile/searchkey/default.html?realm=艾欧尼亚&characterName=小明&from=ios";
  struct Case {
    const char* name;
    std::string realm;
    std::string character;
  };
  // Both cases must end in the same address: the escaped realm and name are decoded first, so
  // %E5%B0%8F%E6%98%8E becomes 小明 and is not escaped twice.
  for (const Case& c : {Case{"plain", "艾欧尼亚", "小明"},
                        Case{"escaped", "%E8%89%BE%E6%AC%A7%E5%B0%BC%E4%BA%9A", "%E5%B0%8F%E6%98%8E"}}) {
    SCOPED_TRACE(c.name);
    auto page = std::make_shared<WebSelectViewController>();
    page->setRealm(c.realm);
    page->setName(c.character);
    push(page);
    EXPECT_EQ(page->strurl(), shared);
    // The token is appended to the share address and the whole is escaped for the request, while
    // strurl keeps the readable form.
    EXPECT_EQ(page->m_webview()->request().url, base::percentEscapeAddress(shared + "&token=tok-7"));
    EXPECT_EQ(page->baseTitleLabel->text(), "关键词查询");
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
  auto page = std::make_shared<WebSelectViewController>();
  page->setRealm("艾欧尼亚");
  page->setName("小明");
  push(page);
  EXPECT_EQ(page->shareTitle(), "分享艾欧尼亚-小明的角色关键词");
  auto sheet = std::make_shared<ShareMenuController>(window_->bounds(), base::Json::array(), nullptr);
  // Item 7 copies the link. The comparison is with the unescaped address, so neither the token nor
  // escapes may be in it.
  page->clickShareBtn(*sheet, 7, nullptr);
  EXPECT_EQ(ui::Pasteboard::general().string(), shared);
  // The app is registered with QQ before item 5 is used, which shares one news entry to the zone,
  // again without the token.
  sdk::QQ::shared().registerApp("qq-app");
  page->clickShareBtn(*sheet, 5, nullptr);
  ASSERT_EQ(sdk::QQ::shared().sentNews().size(), 1u);
  EXPECT_EQ(sdk::QQ::shared().sentNews()[0].url.find("token"), std::string::npos);
  EXPECT_TRUE(sdk::QQ::shared().sentNews()[0].toZone);
}

TEST_F(KeywordAndScreenshotTest, TheScreenshotCarriesTheWatermarkAndSavesOnce) {
  auto screen = std::make_shared<ZVScreenshotViewController>();
  // num equals the height of the image set below, and both are given before the push because the
  // picture is composed by the time the screen is shown.
  screen->num = 300;
  screen->imageL = ui::Image::solidColor(ui::Color::whiteColor(), {375, 300});
  screen->realmName = "艾欧尼亚";
  screen->characterName = "小明";
  push(screen);
  ASSERT_NE(screen->composedImage(), nullptr);
  // The composed picture is 71.5 points taller than the 300 of the record image: that is the room
  // added for the watermark.
  EXPECT_DOUBLE_EQ(screen->composedImage()->size().height, 371.5);
  EXPECT_EQ(screen->baseTitleLabel->text(), "保存战绩");

  auto& save = *screen->saveButton();
  EXPECT_EQ(save.titleForState(ui::ControlState::Normal), "保存到手机");
  save.sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_TRUE(save.isSelected());
  EXPECT_EQ(save.titleForState(ui::ControlState::Selected), "已保存到手机");
  // After the first save the button stops taking touches, so a second tap cannot store the picture
  // again.
  EXPECT_FALSE(save.isUserInteractionEnabled());
  EXPECT_TRUE(screen->saveImageView()->isHidden());

  const base::Json menu = screen->createDefaultMenu();
  ASSERT_EQ(menu.size(), 8u);
  EXPECT_EQ(menu[7]["image"], "1501share7B");
  // Item 7 is greyed on this screen, whereas on the keyword page it copies the link. Item 1, the
  // circle, stays active.
  EXPECT_EQ(menu[7]["isOnCLick"], "0");
  EXPECT_EQ(menu[1]["isOnCLick"], "1");
}

// The circle post starts from the screenshot: the composer shows it as its first picture, whose
// upload-ready file is already in the documents' picture folder.
TEST_F(KeywordAndScreenshotTest, TheCirclePostStartsWithTheScreenshotAsItsFirstPicture) {
  // No realm or character name is set here, so the circle post does not depend on them.
  auto screen = std::make_shared<ZVScreenshotViewController>();
  screen->num = 300;
  screen->imageL = ui::Image::solidColor(ui::Color::whiteColor(), {375, 300});
  push(screen);
  screen->pushSendNews();
  driver_.finishTransitions();
  auto* composer = dynamic_cast<SendNewsViewController*>(navigation_->topViewController());
  ASSERT_NE(composer, nullptr);
  // Compares the image objects themselves, so the composer must show the composed picture with its
  // watermark and not the bare record image.
  EXPECT_EQ(composer->titleImage(), screen->composedImage());
  // This has to come before the file check: with an empty name the path would be the tempImage
  // folder itself, whose existence would pass for that of the picture.
  ASSERT_FALSE(composer->titleImageName().empty());
  EXPECT_TRUE(std::filesystem::exists(base::Folders::documents() / "tempImage" /
                                      composer->titleImageName()));
}

}  // namespace

}  // namespace keyword_and_screenshot_test

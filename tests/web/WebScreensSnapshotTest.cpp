// Paints the web page host with its share sheet, the confirmation panel, the share composer and
// the record screenshot screen to PNG files (to look at; nothing is compared by pixels).

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/UserDefaults.h"
#include "characters/records/ZVScreenshotViewController.h"
#include "render/Snapshot.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/ScriptedWebView.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "web/ChannelSendCircleController.h"
#include "web/H5PublicViewController.h"
#include "web/ShareDynamicView.h"

namespace web_screens_snapshot_test {

namespace {

// Builds each web screen in a window and paints the window's layer to a PNG after the screen has
// settled. The one test runs as a sequence: the page host, its share sheet, the confirmation
// panel, the composer and the screenshot screen share one window and navigation stack, so what one
// step leaves on screen can show in the next picture. The shoot helper checks only that a file was
// written and is not tiny; judging the picture is left to a person.
class WebScreensSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", "http://127.0.0.1:47015", 1);
    base::UserDefaults::standard().setString("MyUserId", "10001");
    base::UserDefaults::standard().setString("MyToken", "tok");
    // The app's screens draw their own top bars.
    navigation_->setNavigationBarHidden(true);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    driver_.finishTransitions();
  }

  // Writes the window; also into $ZORVI_SNAPSHOT_DIR when that is set.
  void shoot(const std::string& name) {
    // Pending layout is applied first, since the layer is painted directly and would otherwise
    // show stale frames.
    window_->layoutIfNeeded();
    const auto path = test::temporaryHome() / "snapshots" / (name + ".png");
    // A failed write leaves the helper here, before the size of a missing file is asked for; the
    // calling test itself goes on.
    ASSERT_TRUE(render::writePng(*window_->layer(), path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    // A variable set to an empty string counts as not set.
    if (const char* folder = std::getenv("ZORVI_SNAPSHOT_DIR"); folder && *folder) {
      std::filesystem::create_directories(folder);
      // Without the overwrite option a second run into the same folder would fail on the existing
      // file.
      std::filesystem::copy_file(path, std::filesystem::path(folder) / (name + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> navigation_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  ui::UiTestDriver driver_;
};

TEST_F(WebScreensSnapshotTest, HostSheetPanelComposerAndScreenshot) {
  auto page = std::make_shared<H5PublicViewController>();
  page->setDataDic(base::Json{{"title", "周末双倍经验"}, {"url", "/act/demo.html"}, {"hasShared", "1"}});
  page->setMmType(H5PublicViewController::kChannelPage);
  // The view is loaded by hand, ahead of the push, so that the web view exists and can be given
  // its content.
  page->loadViewIfNeeded();
  auto& web = dynamic_cast<ui::ScriptedWebView&>(*page->webView());
  // The content is registered under the address the web view has already requested, and the load
  // that follows then asks for that same address.
  web.setPage(web.request().url, ui::ScriptedWebPage{.html = "<h2>周末双倍经验</h2><p>本周末所有对局经验翻倍。</p>"});
  page->loadWebView();
  navigation_->pushViewController(page, false);
  driver_.finishTransitions();
  // Gives the scripted load and its overlay time to finish before the picture.
  driver_.wait(1);
  shoot("web_host");
  page->showShareView();
  driver_.wait(0.5);
  shoot("web_share_sheet");
  driver_.wait(0.1);

  // The panel is filled and added to the window directly, so this picture needs no friend chooser
  // and no upload.
  auto panel = std::make_shared<ShareDynamicView>(window_->bounds());
  panel->setTextToView("周末双倍经验", std::string("本周末所有对局经验翻倍。"), "夜雨", "");
  window_->addSubview(panel);
  shoot("web_share_panel");
  panel->removeFromSuperview();

  for (const auto& view : window_->subviews())
    if (view != navigation_->view()) view->removeFromSuperview();
  auto composer = std::make_shared<ChannelSendCircleController>();
  composer->setITitle("周末双倍经验");
  composer->setIChannelContent("周末双倍经验");
  navigation_->pushViewController(composer, false);
  driver_.finishTransitions();
  shoot("web_share_composer");

  auto screenshot = std::make_shared<ZVScreenshotViewController>();
  // Same number as the height of the 375 by 400 image set next.
  screenshot->num = 400;
  screenshot->imageL = ui::Image::solidColor(ui::Color::rgb255(60, 90, 140), {375, 400});
  navigation_->pushViewController(screenshot, false);
  driver_.finishTransitions();
  shoot("record_screenshot");
}

}  // namespace

}  // namespace web_screens_snapshot_test

// The web page host's shares inside the app: the screenshot upload, its reuse by the friend
// circle and the share card, against the fake application server and upload host.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "net/UpLoadFileService.h"
#include "support/FakeAppServer.h"
#include "support/FakeUploadHost.h"
#include "support/LoopbackHttpServer.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "web/ChannelSendCircleController.h"
#include "web/H5PublicViewController.h"
#include "widgets/ShareMenuController.h"

namespace h5_share_flow_test {

namespace {

using base::Json;
using Answer = serving::ScriptedAppServer::Answer;

// Both fakes are members, so they are built before SetUp reads their addresses and are still alive
// while TearDown drains the loops.
class H5ShareFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    setenv("ZORVI_UPLOAD_HOST", host_.url().c_str(), 1);
    base::UserDefaults::standard().setString("MyUserId", "10001");
    base::UserDefaults::standard().setString("MyToken", "tok-3");
    // Scripts the application server's reply to command 222: an upload token with a lifetime of
    // 3600 seconds, which the screenshot upload needs.
    server_.answer("222", Answer::entity({{"uploadToken", "up-token"}, {"expireSeconds", 3600}}));
    navigation_->setNavigationBarHidden(true);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    driver_.finishTransitions();
  }
  void TearDown() override {
    // The upload service keeps its token and expiry in user defaults. Left there, they would carry
    // over into a later test that has its own servers.
    base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kTokenKey);
    base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kExpiryKey);
    std::filesystem::remove_all(base::Folders::documents() / "shareImage");
    // Runs work still queued before the fixture's members are destroyed.
    base::drainAllLoops();
  }
  // Each turn advances the interface by 0.05 seconds and then tests the condition, while the pump
  // serves the main loop. Both are needed, because an upload's answer arrives through the loop and
  // the screen change that follows takes interface time.
  bool settle(const std::function<bool()>& condition) {
    return test::pumpMainUntil([&] {
      driver_.wait(0.05);
      return condition();
    });
  }

  test::FakeAppServer server_;
  test::FakeUploadHost host_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> navigation_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  ui::UiTestDriver driver_;
};

TEST_F(H5ShareFlowTest, TheCircleReusesTheUploadAndAFriendShareUploadsAnew) {
  // A character page: the friend circle is offered.
  auto page = std::make_shared<H5PublicViewController>();
  page->setDataDic(Json{{"title", "角色"},
                        {"url", "/role.html"},
                        {"params", {{"characterName", "小明"}, {"realm", "艾欧尼亚"}}}});
  navigation_->pushViewController(page, false);
  driver_.finishTransitions();
  // This sheet is never put on screen. It only serves as the sender for clickShareBtn, where index
  // 1 is the friend circle and index 0 a friend.
  auto sheet = std::make_shared<ShareMenuController>(window_->bounds(), Json::array(), nullptr);

  page->clickShareBtn(*sheet, 1, nullptr);
  ASSERT_TRUE(host_.waitForUploads(1));
  // While the screenshot uploads, the page's overlay says so where the user sees it.
  ui::ProgressHUD* overlay = ui::UiTestDriver::visibleProgressHUD();
  ASSERT_NE(overlay, nullptr) << "no overlay on screen while the picture uploads";
  EXPECT_EQ(overlay->labelText(), "处理中");
  // The composer opens only after the upload is answered, so the test has to wait for it. The
  // pointer converts to true once the top controller is a composer.
  ASSERT_TRUE(settle([&] { return dynamic_cast<ChannelSendCircleController*>(navigation_->topViewController()); }));
  auto* composer = dynamic_cast<ChannelSendCircleController*>(navigation_->topViewController());
  EXPECT_FALSE(page->imgName().empty());
  // The page keeps the name of its uploaded picture and hands the same name to the composer, which
  // is what makes the reuse below possible.
  EXPECT_EQ(composer->iChannelImg, page->imgName());
  EXPECT_EQ(composer->iChannelContent, "分享艾欧尼亚-小明的角色详情");
  EXPECT_TRUE(composer->iChannelUrlLink.ends_with("#roleInfo"));
  EXPECT_EQ(composer->iChannelUrlLink.find("token="), std::string::npos);
  navigation_->popViewController(false);
  driver_.finishTransitions();

  // A second circle share: no upload.
  const std::string first = page->imgName();
  page->clickShareBtn(*sheet, 1, nullptr);
  driver_.finishTransitions();
  // The host's count is cumulative, so it staying at one proves that the second circle share sent
  // nothing.
  EXPECT_EQ(host_.uploads().size(), 1u);
  navigation_->popViewController(false);
  driver_.finishTransitions();

  // A friend share uploads a new screenshot and offers the card.
  page->clickShareBtn(*sheet, 0, nullptr);
  driver_.finishTransitions();
  // The chooser is presented by the page and not pushed, so it is looked up there and not on the
  // navigation stack.
  auto* chooser = dynamic_cast<SelectUserController*>(page->presentedViewController());
  ASSERT_NE(chooser, nullptr);
  // Choosing the user is what starts the second upload. The alias is empty, so the card has to
  // fall back to the nickname 夜雨.
  page->didSelectUser(*chooser, Json{{"userid", "20002"}, {"alias", ""}, {"nickname", "夜雨"}});
  ASSERT_TRUE(host_.waitForUploads(2));
  // The card appears only once the new picture is uploaded, and it must carry the page's current
  // image name.
  ASSERT_TRUE(settle([&] { return page->shareView() != nullptr; }));
  EXPECT_EQ(page->shareView()->shareImage(), page->imgName());
  EXPECT_EQ(page->shareView()->nameLabel()->text(), "分享给：夜雨");
}

}  // namespace

}  // namespace h5_share_flow_test

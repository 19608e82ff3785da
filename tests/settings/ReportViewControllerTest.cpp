// The report form: the counted length of the reason, the order of the checks, the evidence
// picture through the album picker, the upload to the fake upload host and the report to the fake
// application server.

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "base/Folders.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "device/ImagePicker.h"
#include "io/Reachability.h"
#include "settings/ReportViewController.h"
#include "support/FakeAppServer.h"
#include "support/FakeUploadHost.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TextView.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "widgets/MTextView.h"
#include "widgets/ToastLabel.h"

namespace report_view_controller_test {

namespace {

using base::Json;
using Answer = serving::ScriptedAppServer::Answer;

// The piece is added whole each time, so a character of several bytes is never split. A count of
// zero gives an empty string.
std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

class ReportViewControllerTest : public ::testing::Test {
 protected:
  // The two fake servers are members and already exist here, so their addresses can go into the
  // environment before the screen is made. The delegate is shared before the screen too, since the
  // network state is set through it.
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    setenv("ZORVI_UPLOAD_HOST", host_.url().c_str(), 1);
    base::UserDefaults::standard().setString("MyUserId", "10001");
    base::UserDefaults::standard().setString("MyToken", "tok-report");
    app_.reach = io::Reachability::reachabilityForInternetConnection();
    app_.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
    AppDelegate::setShared(&app_);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    screen_ = std::make_shared<ReportViewController>();
    // These two values come back in the report's parameters: type "2" is sent as "group" and the
    // id as typeInfo "g-42".
    screen_->setRepoType("2");
    screen_->setGroupId("g-42");
    navigation_->pushViewController(screen_, false);
    driver_.finishTransitions();
  }
  // The delegate pointer and the picker's source are shared by the whole process and would
  // otherwise reach into the next test. The loops are drained while the fixture's members still
  // exist.
  void TearDown() override {
    AppDelegate::setShared(nullptr);
    device::ImagePicker::resetForTesting();
    window_->resignVisible();
    base::drainAllLoops();
  }
  void type(const std::string& text) { screen_->textView()->textView()->setText(text); }
  // Submits and gives the alert's message, or the toast's text when no alert came.
  std::string submitted() {
    // The alert is looked for first, and its message is copied before the button is pressed.
    // Pressing it clears the way for the next submission's alert.
    screen_->submit();
    if (auto* alert = ui::UiTestDriver::visibleAlert()) {
      const std::string message = alert->message();
      driver_.pressAlertButton("确定");
      return message;
    }
    return screen_->showLabel() ? screen_->showLabel()->text() : "";
  }
  // A failed ASSERT in here ends only this helper, not the test that called it.
  void choosePicture() {
    const auto file = test::temporaryHome() / "evidence.png";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the picker can read it.
    std::ofstream(file, std::ios::binary) << ui::Image::solidColor(ui::Color::redColor(), {60, 40})->pngData();
    // The path is captured by value because the source stays installed after this helper has
    // returned.
    device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary,
                                   [file](device::ImagePicker::Answer answer) { answer(file); });
    driver_.tap(*screen_->cameraButton());
    ASSERT_TRUE(driver_.pressActionSheetButton("相册"));
    ASSERT_TRUE(test::pumpMainUntil([&] { return screen_->chosenImage() != nullptr; }));
  }

  // Members are destroyed in reverse order, so the servers declared first outlive the screen that
  // talks to them.
  test::FakeAppServer server_;
  test::FakeUploadHost host_;
  AppDelegate app_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> navigation_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  std::shared_ptr<ReportViewController> screen_;
  ui::UiTestDriver driver_;
};

}  // namespace

TEST(ReportLengthTest, AChineseCharacterCountsOneAndTwoLatinLettersCountOne) {
  struct Case {
    std::string text;
    int64_t length;
  };
  // An odd Latin letter rounds up: 19 letters make 9.5 and count 10, a single one counts 1, and
  // "举a" makes 1.5 and counts 2.
  for (const Case& c : {Case{repeated("举", 9), 9}, Case{repeated("a", 20), 10}, Case{repeated("a", 19), 10},
                        Case{repeated("a", 1), 1}, Case{"", 0}, Case{"举a", 2}})
    EXPECT_EQ(ReportViewController::unicodeLengthOfString(c.text), c.length) << c.text;
}

TEST_F(ReportViewControllerTest, TheChecksComeInOrderAndTheNetworkFirst) {
  EXPECT_EQ(screen_->baseTitleLabel->text(), "举报");
  EXPECT_EQ(screen_->textView()->pLabel()->text(), "至少输入10个字");
  // The one-character text is too short as well, so getting the network message proves which check
  // runs first.
  app_.reach->setStatusForTesting(io::NetworkStatus::NotReachable);
  type("短");
  EXPECT_EQ(submitted(), "请求数据失败，请检查网络");
  app_.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);

  type(repeated("举", 9));
  EXPECT_EQ(submitted(), "至少输入10个字");
  // Blanks and line ends at the ends and inside do not count.
  type("  " + repeated("举", 5) + "\n\r" + repeated("举", 4) + "\n ");
  // Nine characters count here. Were the six blanks and line ends counted, even at half each, the
  // sum would be 12 and the length check would pass.
  EXPECT_EQ(submitted(), "至少输入10个字");
  // Ten is the least length accepted, so the missing picture is now what stops the report.
  type(repeated("举", 10));
  EXPECT_EQ(submitted(), "需要添加一张举报证据截图");
  choosePicture();
  // One over the limit of 120, with a picture already chosen so that its absence cannot be the
  // answer.
  type(repeated("举", 121));
  EXPECT_EQ(submitted(), "请将字符控制在120个以内");
  // The wait gives a request wrongly sent by a refused submission time to show up.
  driver_.wait(1);
  EXPECT_TRUE(host_.uploads().empty());
  EXPECT_TRUE(server_.requests("313").empty());
}

TEST_F(ReportViewControllerTest, ThePictureIsUploadedThenReportedOnce) {
  server_.answer("222", Answer::entity({{"uploadToken", "up-token"}, {"expireSeconds", 3600}}));
  server_.answerOnce("313", Answer::entity(""));
  choosePicture();
  EXPECT_TRUE(std::filesystem::exists(ReportViewController::pictureFilePath()));
  // The 19 letters count 10, just enough without the line end. The content is still expected with
  // the line end in it, so trimming serves the count only.
  const std::string reason = repeated("a", 19) + "\n";
  type(reason);
  screen_->submit();
  EXPECT_TRUE(screen_->isOnClick());
  // A second tap while the report runs sends nothing more.
  screen_->submit();
  // The upload is awaited first because the report carries the uploaded picture's key.
  ASSERT_TRUE(host_.waitForUploads(1));
  ASSERT_TRUE(server_.waitForRequests("313", 1));
  const Json params = server_.requests("313")[0].params();
  EXPECT_EQ(params["content"], reason);
  EXPECT_EQ(params["type"], "group");
  EXPECT_EQ(params["typeInfo"], "g-42");
  EXPECT_EQ(params["img"], host_.uploads()[0].fields.at("key"));
  // The screen leaves the stack by itself once the report is answered. Counting after that gives
  // the second tap its chance to show as an extra request.
  ASSERT_TRUE(test::pumpMainUntil([&] { return navigation_->topViewController() != screen_.get(); }));
  EXPECT_EQ(host_.uploads().size(), 1u);
  EXPECT_EQ(server_.requests("313").size(), 1u);
  EXPECT_FALSE(screen_->isOnClick());
}

}  // namespace report_view_controller_test

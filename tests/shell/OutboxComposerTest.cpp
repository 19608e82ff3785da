// The desktop's text messages: the composer shows where a message goes and writes it to the
// outbox file only when the user says so.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/Folders.h"
#include "base/RunLoop.h"
#include "desktop/OutboxComposer.h"
#include "device/MessageComposer.h"
#include "ui/AlertView.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace outbox_composer_test {

namespace {

using device::MessageComposeResult;

// Takes a message from the composer through its alert to the outbox file and back. The fixture
// presents a composer with a fixed recipient and text, a test presses one of the alert's buttons,
// and draining the loops brings the result to this delegate. Results are kept as a list, so a
// second report of the same message would fail the comparison. The file is then read back to see
// what was written.
struct Finished : device::MessageComposerDelegate {
  std::vector<MessageComposeResult> results;
  void messageComposeDidFinish(device::MessageComposer&, MessageComposeResult result) override {
    results.push_back(result);
  }
};

// A file that does not exist reads as empty text, so callers cannot tell it from an empty file.
std::string outboxText() {
  std::ifstream in(base::Folders::home() / device::MessageComposer::kOutboxFile);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class OutboxComposerTest : public ::testing::Test {
 protected:
  // The file is removed beforehand too, so that a message left by an interrupted run is not taken
  // for this one's.
  void SetUp() override {
    window_->setRootViewController(std::make_shared<ui::ViewController>());
    window_->makeKeyAndVisible();
    std::filesystem::remove(base::Folders::home() / device::MessageComposer::kOutboxFile);
    desktop::OutboxComposer::install();
  }
  void TearDown() override {
    // The sender is set through a static call and would outlast the fixture.
    device::MessageComposer::setSender(nullptr);
    std::filesystem::remove(base::Folders::home() / device::MessageComposer::kOutboxFile);
    window_->setHidden(true);
  }
  // The caller keeps the returned composer, so it stays alive while the alert is up and can be
  // asked afterwards whether it is still presenting.
  std::shared_ptr<device::MessageComposer> present(const std::shared_ptr<Finished>& finished) {
    auto composer = std::make_shared<device::MessageComposer>();
    composer->setRecipients({"13900000009"});
    composer->setBody("来Zorvi找我");
    composer->setDelegate(finished);
    EXPECT_TRUE(composer->present());
    return composer;
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UiTestDriver driver_;
};

TEST_F(OutboxComposerTest, TheAlertSaysWhereTheMessageGoesAndWritingItFinishesAsSent) {
  auto finished = std::make_shared<Finished>();
  auto composer = present(finished);
  ui::AlertView* alert = ui::AlertView::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "短信");
  EXPECT_NE(alert->message().find("发件箱"), std::string::npos);
  EXPECT_NE(alert->message().find("13900000009"), std::string::npos);
  EXPECT_NE(alert->message().find("来Zorvi找我"), std::string::npos);
  EXPECT_TRUE(outboxText().empty()) << "nothing is written before the user says so";

  ASSERT_TRUE(driver_.pressAlertButton("写入发件箱"));
  // Results and file are looked at only once the loops have run what the button press posted.
  base::drainAllLoops();
  EXPECT_EQ(finished->results, std::vector<MessageComposeResult>{MessageComposeResult::Sent});
  // One JSON object on a line ended by a newline, with body before recipients, Chinese text
  // unescaped, and an array even for a single number.
  EXPECT_EQ(outboxText(), "{\"body\":\"来Zorvi找我\",\"recipients\":[\"13900000009\"]}\n");
  EXPECT_FALSE(composer->isPresenting());
}

TEST_F(OutboxComposerTest, CancellingWritesNothing) {
  auto finished = std::make_shared<Finished>();
  auto composer = present(finished);
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  base::drainAllLoops();
  // Cancelling is reported as well, exactly once, so the delegate hears of either choice.
  EXPECT_EQ(finished->results, std::vector<MessageComposeResult>{MessageComposeResult::Cancelled});
  EXPECT_TRUE(outboxText().empty());
}

}  // namespace

}  // namespace outbox_composer_test

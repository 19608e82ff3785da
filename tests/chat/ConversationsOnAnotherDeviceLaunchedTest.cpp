// A user's conversations follow him to another device: 晨风's program on one device takes 夜雨's
// one-to-one texts and a text of hers in 周末开黑群; then 晨风 starts the program on a new device,
// an empty home, and finds both conversations in the messages tab with the texts inside; and back
// on the first device, which signs in again, each text still shows once.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "base/UserDefaults.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInServers.h"
#include "support/ProcessReset.h"
#include "support/TestEnvironment.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"

namespace conversations_on_another_device_launched_test {

namespace {

namespace fs = std::filesystem;

using test::LaunchedApp;
using test::OtherUser;

// The demo world's 周末开黑群.
constexpr const char* kGroupId = "500";
constexpr const char* kGroupName = "周末开黑群";
const std::vector<std::string> kPrivateTexts = {"新设备上也要看到这句", "还有这一句"};
constexpr const char* kGroupText = "群里的话换了设备也在";

class ConversationsOnAnotherDeviceLaunchedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stateFolder_ = made("zorvi-stand-ins-devices-XXXXXX");
    firstDevice_ = made("zorvi-first-device-XXXXXX");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(stateFolder_, ignored);
    fs::remove_all(firstDevice_, ignored);
  }

  static fs::path made(const std::string& name) {
    std::string pattern = (fs::temp_directory_path() / name).string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
  }

  // The device goes: what its home holds (files and user defaults) is put aside.
  void putTheDeviceAside() {
    base::UserDefaults::standard().synchronize();
    fs::copy(test::temporaryHome(), firstDevice_,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  // Another device: the process as a case starts, with an empty home, the clock where it was.
  static void takeANewDevice() {
    const double now = test::clock().now();
    test::resetProcessState();
    test::clock().restartAt(now);
  }
  // The device put aside comes back, with what its home held.
  void takeTheFirstDeviceBack() {
    takeANewDevice();
    fs::copy(firstDevice_, test::temporaryHome(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    base::UserDefaults& defaults = base::UserDefaults::standard();
    const base::Json saved = base::UserDefaults(defaults.file()).dictionaryRepresentation();
    for (const auto& [key, value] : saved.items()) defaults.setObject(key, value);
  }

  // Whether the stand-ins still wait for a receipt of the user's for a message holding the text.
  static bool waitsForItsReceipt(LaunchedApp& app, const std::string& text) {
    for (const auto& kept : app.servers().keeper().kept(app.user().userId))
      if (kept.text(serving::msg::kBody).find(text) != std::string::npos) return true;
    return false;
  }

  // How many visible views show exactly the text.
  static int timesShown(const std::string& text) {
    int count = 0;
    for (const std::string& shown : LaunchedApp::visibleTexts()) count += shown == text ? 1 : 0;
    return count;
  }

  // Opens the conversation of the row and expects each text once in it; back on the list after.
  static void expectEachOnceIn(LaunchedApp& app, const std::string& row, const std::vector<std::string>& texts) {
    SCOPED_TRACE(row);
    ASSERT_NE(app.openChatFromMessagesTab(row), nullptr)
        << "no conversation row " << row << ": " << ::testing::PrintToString(LaunchedApp::visibleTexts());
    for (const std::string& text : texts) {
      EXPECT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(text); }))
          << "the chat does not show " << text << ": " << ::testing::PrintToString(LaunchedApp::visibleTexts());
      EXPECT_EQ(timesShown(text), 1) << text << ": " << ::testing::PrintToString(LaunchedApp::visibleTexts());
    }
    EXPECT_TRUE(app.pressEscape());
  }

  fs::path stateFolder_;
  fs::path firstDevice_;
};

TEST_F(ConversationsOnAnotherDeviceLaunchedTest, ANewDeviceShowsTheChatsTheFirstOneTookAndTheFirstStillShowsEachOnce) {
  LaunchedApp::Options options;
  options.stateFolder = stateFolder_;
  {
    LaunchedApp first(options);
    ASSERT_TRUE(first.launched());
    for (const std::string& text : kPrivateTexts) ASSERT_TRUE(first.otherWrites(text)) << text;
    ASSERT_NE(first.other().sendText(OtherUser::group(kGroupId), kGroupText), "");
    expectEachOnceIn(first, test::demoUserB().name, kPrivateTexts);
    expectEachOnceIn(first, kGroupName, {kGroupText});
    // Their receipts have reached the stand-ins.
    ASSERT_TRUE(first.waitUntil([&] {
      for (const std::string& text : kPrivateTexts)
        if (waitsForItsReceipt(first, text)) return false;
      return !waitsForItsReceipt(first, kGroupText);
    }));
  }
  putTheDeviceAside();

  takeANewDevice();
  {
    LaunchedApp second(options);
    ASSERT_TRUE(second.launched());
    expectEachOnceIn(second, test::demoUserB().name, kPrivateTexts);
    expectEachOnceIn(second, kGroupName, {kGroupText});
  }

  takeTheFirstDeviceBack();
  LaunchedApp firstAgain(options);
  ASSERT_TRUE(firstAgain.launched());
  // What the first device had is handed over to its new session too, and taken as what it has.
  firstAgain.settle();
  expectEachOnceIn(firstAgain, test::demoUserB().name, kPrivateTexts);
  expectEachOnceIn(firstAgain, kGroupName, {kGroupText});
}

}  // namespace

}  // namespace conversations_on_another_device_launched_test

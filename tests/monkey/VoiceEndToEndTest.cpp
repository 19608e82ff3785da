// A voice message through the real audio path, from one program to the other: 晨风 holds the
// record button of his chat with 夜雨 while the microphone (a sound server of the test's own)
// hears a tone, and lets go; then 夜雨's program, launched on the same stand-ins, opens the chat,
// plays the message, and the tone reaches the sound server's sink. Without a sound server the
// program says that nothing could be recorded, until the notice is dismissed.

#include <cstdlib>
#include <functional>
#include <mutex>
#include <vector>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "chat/screen/CustomInputView.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/PlayVoiceCell.h"
#include "messages/MainMessageListViewController.h"
#include "messages/voice/PlayerManager.h"
#include "messages/voice/RecorderManager.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "support/ProcessReset.h"
#include "support/SoundServer.h"
#include "support/app/LaunchedApp.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Window.h"

namespace voice_end_to_end_test {

namespace {

namespace fs = std::filesystem;
using test::LaunchedApp;

constexpr double kTone = 440;

// Opens the chat with the other demo user from the messages tab; the demo world leaves none
// between the two, so without one the other writes first.
KKChatController* openChatWith(LaunchedApp& app, const test::DemoUser& other) {
  if (!app.selectTab(3) || app.frontmostAs<MainMessageListViewController>() == nullptr) {
    ADD_FAILURE() << "the messages tab did not open";
    return nullptr;
  }
  // The list refreshes at most once a second.
  app.wait(1.5);
  if (!LaunchedApp::showsText(other.name) && !app.otherWrites("你好")) {
    ADD_FAILURE() << other.name << " never wrote";
    return nullptr;
  }
  if (!app.waitUntil([&] { return LaunchedApp::showsText(other.name); })) {
    ADD_FAILURE() << "no conversation with " << other.name;
    return nullptr;
  }
  if (!app.tapText(other.name)) return nullptr;
  return app.frontmostAs<KKChatController>();
}

ui::Point middleOf(const ui::View& view) {
  const ui::Rect frame = view.convertRectToView(view.bounds(), nullptr);
  return {frame.midX(), frame.midY()};
}

// The voice rows that show, last one last.
std::vector<PlayVoiceCell*> visibleVoiceRows() {
  std::vector<PlayVoiceCell*> rows;
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    if (auto* row = dynamic_cast<PlayVoiceCell*>(&view); row != nullptr && LaunchedApp::isVisible(*row))
      rows.push_back(row);
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  for (ui::Window* window : ui::Window::windows()) walk(*window);
  return rows;
}

// The stand-ins' state folder the two launches share.
class SharedStandIns {
 public:
  SharedStandIns() {
    std::string pattern = (fs::temp_directory_path() / "zorvi-voice-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
  }
  ~SharedStandIns() {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }
  const fs::path& folder() const { return folder_; }

 private:
  fs::path folder_;
};

TEST(VoiceEndToEndTest, AVoiceRecordedInOneProgramIsPlayedInTheOther) {
  test::SoundServer sound;
  ASSERT_TRUE(sound.running()) << sound.failure();
  SharedStandIns standIns;
  ASSERT_FALSE(standIns.folder().empty());

  // 晨风 records two seconds of the tone and sends them.
  std::string sentKey;
  {
    LaunchedApp::Options options;
    options.stateFolder = standIns.folder();
    LaunchedApp app(options);
    ASSERT_TRUE(app.launched());
    std::mutex sentMutex;
    app.servers().chat().setRelayedHandler([&](const serving::StandInChatServer::Relayed& relayed) {
      const auto payload = base::parseJson(relayed.payload);
      if (relayed.sender != test::demoUserA().userId || !payload || !payload->is_object()) return;
      std::lock_guard lock(sentMutex);
      if (payload->value("type", "") == "audio") sentKey = payload->value("messageid", "");
    });
    KKChatController* chat = openChatWith(app, test::demoUserB());
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(app.tap(*chat->audioBtn));
    ASSERT_TRUE(chat->custview && LaunchedApp::isVisible(*chat->custview->RecordImageView));

    sound.feedTone(kTone);
    const ui::Point button = middleOf(*chat->custview->RecordImageView);
    app.touchDown(button);
    app.settle();
    ASSERT_TRUE(RecorderManager::sharedManager().isRecording()) << "the press did not start a recording";
    // The microphone's sound arrives at its own pace: the file grows past its first pages.
    const std::string file = RecorderManager::sharedManager().filename();
    ASSERT_TRUE(app.waitUntil([&] {
      std::error_code error;
      return fs::file_size(file, error) > 4000 && !error;
    })) << "the recording never got the microphone's sound";
    app.wait(2);
    app.touchUp(button);
    // The bar ends the recording a moment after the finger lifts.
    app.wait(1);
    ASSERT_TRUE(app.waitUntil([&] {
      std::lock_guard lock(sentMutex);
      return !sentKey.empty();
    })) << "the voice message never reached the chat server";
    app.servers().chat().setRelayedHandler(nullptr);
    sound.stopFeeding();
  }
  // Everything of 晨风's program goes, as between two runs of the program.
  test::resetProcessState();

  // 夜雨's program gets the message at sign-in and plays it.
  LaunchedApp::Options options;
  options.stateFolder = standIns.folder();
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openChatWith(app, test::demoUserA()), nullptr);
  ASSERT_TRUE(app.waitUntil([] { return !visibleVoiceRows().empty(); })) << "no voice row shows";
  ASSERT_TRUE(sound.listen());
  PlayVoiceCell* row = visibleVoiceRows().back();
  app.tap(middleOf(*row->voiceImageView()));
  EXPECT_TRUE(sound.waitForTone(kTone, 0.5)) << "the tone " << sentKey << " never reached the sink";
  PlayerManager::sharedManager().stopPlaying();
  app.settle();
}

TEST(VoiceEndToEndTest, WithoutASoundServerTheRecordButtonSaysSoUntilDismissed) {
  // A server address where none listens, for this case only.
  struct NoSoundServer {
    NoSoundServer() {
      const fs::path nowhere = fs::temp_directory_path() / "zorvi-no-sound-server";
      setenv("PULSE_SERVER", ("unix:" + nowhere.string()).c_str(), 1);
    }
    ~NoSoundServer() { unsetenv("PULSE_SERVER"); }
  } noSoundServer;
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  KKChatController* chat = openChatWith(app, test::demoUserB());
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.tap(*chat->audioBtn));
  const ui::Point button = middleOf(*chat->custview->RecordImageView);
  app.touchDown(button);
  app.settle();
  app.wait(1);
  app.touchUp(button);
  app.settle();
  // Long after the press, the notice is still there, and goes when dismissed.
  app.wait(10);
  ASSERT_NE(LaunchedApp::alert(), nullptr) << "nothing says the recording failed";
  EXPECT_EQ(LaunchedApp::alert()->title(), "录音失败");
  EXPECT_FALSE(RecorderManager::sharedManager().isRecording());
  ASSERT_TRUE(app.tapText("确定"));
  EXPECT_EQ(LaunchedApp::alert(), nullptr);
  EXPECT_NE(app.frontmostAs<KKChatController>(), nullptr);
}

}  // namespace

}  // namespace voice_end_to_end_test

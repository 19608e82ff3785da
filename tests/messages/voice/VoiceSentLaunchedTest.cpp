// A voice message recorded in the chat goes up to cloud storage as a whole voice file: the header
// and comment pages, then the audio pages with their granule positions, and its last page, since
// the receiver plays what the storage holds. Driven in the program launched on the stand-ins, the
// chat opened from the messages tab, the hold-to-talk button held with the window's touches and
// the microphone a sound server of the test's own that hears a tone.

#include <filesystem>
#include <mutex>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "chat/screen/CustomInputView.h"
#include "chat/screen/KKChatController.h"
#include "messages/MainMessageListViewController.h"
#include "messages/voice/OggPages.h"
#include "messages/voice/RecorderManager.h"
#include "serving/CloudStorage.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "support/SoundServer.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace voice_sent_launched_test {

namespace {

using test::LaunchedApp;
using voicetest::int32At;

ui::Point middleOf(const ui::View& view) {
  const ui::Rect frame = view.convertRectToView(view.bounds(), nullptr);
  return {frame.midX(), frame.midY()};
}

TEST(VoiceSentLaunchedTest, AHeldRecordingGoesUpAsAWholeVoiceFile) {
  test::SoundServer sound;
  ASSERT_TRUE(sound.running()) << sound.failure();
  sound.feedTone(440);
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  std::mutex mutex;
  std::string voiceKey;
  app.servers().chat().setRelayedHandler([&](const serving::StandInChatServer::Relayed& relayed) {
    if (relayed.payload.find("\"audio\"") == std::string::npos) return;
    std::lock_guard lock(mutex);
    // The payload names the file's key in cloud storage.
    voiceKey = base::parseJson(relayed.payload, false).value_or(base::Json()).value("messageid", "");
  });
  auto sentKey = [&] {
    std::lock_guard lock(mutex);
    return voiceKey;
  };

  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_NE(app.frontmostAs<MainMessageListViewController>(), nullptr);
  const std::string other = test::demoUserB().name;
  ASSERT_TRUE(app.otherWrites("在吗"));
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(other); }));
  ASSERT_TRUE(app.tapText(other));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.tap(*chat->audioBtn));

  // Held until the writer has put a few pages of the tone on disk, and long enough by the clock.
  const ui::Point press = middleOf(*chat->custview->RecordImageView);
  app.touchDown(press);
  app.settle();
  ASSERT_TRUE(RecorderManager::sharedManager().isRecording()) << "the press did not start a recording";
  const std::string recording = RecorderManager::sharedManager().filename();
  const std::filesystem::path recordingPath(recording);
  EXPECT_EQ(recordingPath.parent_path().filename(), "voice");
  EXPECT_TRUE(std::regex_match(recordingPath.filename().string(), std::regex(R"([0-9A-F]{32}\.spx)"))) << recording;
  app.wait(2);
  ASSERT_TRUE(app.waitUntil([&] {
    app.wait(0.1);
    std::error_code error;
    const auto size = std::filesystem::file_size(recording, error);
    return !error && size > 1500;
  })) << "the recording's file does not grow: " << recording;
  app.touchUp(press);
  app.settle();
  ASSERT_TRUE(app.waitUntil([&] {
    app.wait(0.1);
    return !sentKey().empty();
  })) << "no voice message was sent";

  const std::string key = sentKey();
  EXPECT_TRUE(std::regex_match(key, std::regex(R"(audio/\d{8}/[0-9A-F]{32}\.spx)"))) << key;
  const auto bytes = app.servers().cloud().file(key);
  ASSERT_TRUE(bytes.has_value()) << "nothing stored under " << key;
  size_t rest = 0;
  const auto pages = voicetest::readOggPages(*bytes, &rest);
  EXPECT_EQ(rest, 0u) << "the file does not end on a page";
  ASSERT_GE(pages.size(), 3u);

  // The header page: the 80-byte Speex header alone, beginning the stream.
  const auto& header = pages[0];
  EXPECT_EQ(header.flags, 2);
  EXPECT_EQ(header.granulePosition, 0);
  ASSERT_EQ(header.packets.size(), 1u);
  ASSERT_EQ(header.body.size(), 80u);
  EXPECT_EQ(header.body.substr(0, 8), "Speex   ");
  EXPECT_EQ(header.body.substr(8, 20), std::string("speex-1.2beta3") + std::string(6, '\0'));
  const std::vector<std::pair<size_t, int32_t>> fields = {
      {28, 1}, {32, 80}, {36, 8000}, {40, 0}, {44, 4}, {48, 1}, {52, -1},
      {56, 160}, {60, 1}, {64, 1}, {68, 0}, {72, 0}, {76, 0}};
  for (const auto& [offset, value] : fields) EXPECT_EQ(int32At(header.body, offset), value) << "offset " << offset;

  // The comment page: a 27-byte vendor text and no user comments.
  const auto& comment = pages[1];
  ASSERT_EQ(comment.packets.size(), 1u);
  EXPECT_EQ(comment.granulePosition, 0);
  ASSERT_EQ(comment.body.size(), 27u + 8u);
  EXPECT_EQ(int32At(comment.body, 0), 27);
  EXPECT_EQ(int32At(comment.body, 31), 0);

  // The audio pages: one stream, no gaps, no end mark, and the last one there: its granule
  // position counts every frame of the file.
  size_t frames = 0;
  int64_t lastGranule = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i].serialNumber, pages[0].serialNumber);
    EXPECT_EQ(pages[i].sequenceNumber, i);
    EXPECT_EQ(pages[i].flags & 4, 0) << "page " << i << " ends the stream";
    if (i < 2) continue;
    frames += pages[i].packets.size();
    EXPECT_GT(pages[i].granulePosition, lastGranule) << "page " << i;
    lastGranule = pages[i].granulePosition;
  }
  EXPECT_LT(pages[0].serialNumber, 8888u);
  EXPECT_GE(frames, 50u) << "less than a second of the tone went up";
  EXPECT_EQ(lastGranule, static_cast<int64_t>(160 * frames)) << "the file lacks frames of its pages";

  // What went up is the whole file the writer made.
  EXPECT_EQ(*bytes, voicetest::readWholeFile(recording));

  app.servers().chat().setRelayedHandler(nullptr);
  sound.stopFeeding();
}

}  // namespace

}  // namespace voice_sent_launched_test

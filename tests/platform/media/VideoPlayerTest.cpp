// The video players: the file-backed one on the virtual clock (what preparing, playing, pausing,
// seeking, stalling and the end tell, and in which order), the addresses the device's player
// accepts, and the output volume.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "media/FileVideoPlayer.h"
#include "media/GstVideoPlayer.h"
#include "media/OutputVolume.h"
#include "media/VideoPlayer.h"
#include "support/TestEnvironment.h"

namespace video_player_test {

namespace {

namespace fs = std::filesystem;

// A short video GStreamer can read without any codec: an AVI of uncompressed 8 × 8 frames (24-bit
// bottom-up rows, blue, green, red), five frames a second.
std::string uncompressedAvi(int frames, unsigned char red, unsigned char green, unsigned char blue) {
  // A row is 8 × 3 = 24 bytes, already a multiple of four, so the rows need none of the padding
  // the bitmap format would otherwise require. A frame is 192 bytes.
  constexpr uint32_t kSide = 8;
  constexpr uint32_t kFrameBytes = kSide * kSide * 3;
  // RIFF numbers are little-endian: 200000 is written as the bytes 40 0D 03 00, in hexadecimal.
  auto u32 = [](uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
  };
  auto u16 = [](uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
  // The length counts the body without the eight bytes of identifier and length. RIFF pads odd
  // bodies to an even size; every body built here is even, so no padding is written. Keep that in
  // mind when changing the frame size.
  auto chunk = [&](const std::string& id, const std::string& body) { return id + u32(static_cast<uint32_t>(body.size())) + body; };
  // The list's type belongs to its body, so its four bytes are included in the length.
  auto list = [&](const std::string& type, const std::string& body) { return chunk("LIST", type + body); };
  const uint32_t count = static_cast<uint32_t>(frames);
  // The main header states the rate as 200000 microseconds a frame, which must agree with the 5
  // frames a second in the stream header below. The flag 0x10 announces the index written at the
  // end.
  const std::string avih = u32(200000) + u32(kFrameBytes * 5) + u32(0) + u32(0x10) + u32(count) + u32(0) + u32(1) +
                           u32(kFrameBytes) + u32(kSide) + u32(kSide) + u32(0) + u32(0) + u32(0) + u32(0);
  // Rate 5 over scale 1 gives five frames a second, so a count of 5 makes a video of exactly one
  // second.
  const std::string strh = std::string("vids") + std::string("DIB ") + u32(0) + u16(0) + u16(0) + u32(0) + u32(1) +
                           u32(5) + u32(0) + u32(count) + u32(kFrameBytes) + u32(0xFFFFFFFF) + u32(0) + u16(0) +
                           u16(0) + u16(kSide) + u16(kSide);
  // A positive height in the bitmap header means rows stored from the bottom up. With frames of a
  // single colour the row order does not show.
  const std::string strf = u32(40) + u32(kSide) + u32(kSide) + u16(1) + u16(24) + u32(0) + u32(kFrameBytes) + u32(0) +
                           u32(0) + u32(0) + u32(0);
  const std::string hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
  std::string pixels;
  // Blue comes first in the file: red 200, green 40 and blue 10 are written as 10, 40, 200.
  for (uint32_t i = 0; i < kSide * kSide; ++i) pixels += std::string{static_cast<char>(blue), static_cast<char>(green), static_cast<char>(red)};
  std::string movi;
  std::string index;
  for (uint32_t i = 0; i < count; ++i) {
    // The index entry is made before the frame is appended, because it needs the frame's starting
    // place. Places are counted from the word "movi", hence the 4: the first frame is at 4, the
    // second at 4 + 200 = 204.
    index += std::string("00db") + u32(0x10) + u32(4 + static_cast<uint32_t>(movi.size())) + u32(kFrameBytes);
    movi += chunk("00db", pixels);
  }
  const std::string body = std::string("AVI ") + hdrl + list("movi", movi) + chunk("idx1", index);
  return chunk("RIFF", body);
}

// Each case gets a player and a small JSON description that stands for a video of 30 seconds with
// a 4 × 2 picture. The fixture collects the names of the player's notifications, and heard() hands
// them over in portions.
class VideoPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::Folders::ensure(folder_);
    ASSERT_TRUE(base::writeFileAtomically(video_, R"({"duration": 30, "width": 4, "height": 2, "color": [255, 0, 10]})"));
    auto& center = base::NotificationCenter::defaultCenter();
    for (const char* name : {media::VideoPlayer::kPlaybackStateDidChangeNotification,
                             media::VideoPlayer::kLoadStateDidChangeNotification,
                             media::VideoPlayer::kReadyForDisplayDidChangeNotification,
                             media::VideoPlayer::kDurationAvailableNotification}) {
      // The observer is registered for any sender, and the comparison inside keeps other players'
      // notifications out. The fixture's address is the key by which TearDown removes all four
      // registrations at once.
      center.addObserver(this, name, nullptr, [this](const base::Notification& note) {
        if (note.object == player_.get()) heard_.push_back(note.name);
      });
    }
  }
  void TearDown() override {
    // The observer goes first, because it reads player_ and heard_. Then the player is released
    // and the clock runs what is still due, before the folder disappears.
    base::NotificationCenter::defaultCenter().removeObserver(this);
    player_.reset();
    test::clock().advance(0);
    // The volume is shared by the whole process, so a changed value would reach the next case.
    media::OutputVolume::shared().resetForTesting();
    // With an error code remove_all() reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // What the player told since the last call.
  std::vector<std::string> heard() {
    // Advancing by zero delivers the notifications already due without moving the playback
    // position.
    test::clock().advance(0);
    // A moved-from vector has no specified contents, so it is cleared explicitly.
    auto all = std::move(heard_);
    heard_.clear();
    return all;
  }

  // Members are initialised in the order of declaration, and video_ is built from folder_, so this
  // one must stay first.
  fs::path folder_ = base::Folders::temporary() / "video-player";
  fs::path video_ = folder_ / "clip.json";
  std::shared_ptr<media::FileVideoPlayer> player_ = std::make_shared<media::FileVideoPlayer>();
  std::vector<std::string> heard_;
};

TEST_F(VideoPlayerTest, PreparingTellsPlayableTheLengthAndReadyInThatOrder) {
  // Setting the address loads nothing by itself: until prepareToPlay() the length is 0 and nothing
  // is told. Here it is a file URL; the next test passes a plain path.
  player_->setContentURL("file://" + video_.string());
  EXPECT_TRUE(heard().empty());
  EXPECT_EQ(player_->duration(), 0);
  player_->prepareToPlay();
  EXPECT_EQ(heard(), (std::vector<std::string>{media::VideoPlayer::kLoadStateDidChangeNotification,
                                               media::VideoPlayer::kDurationAvailableNotification,
                                               media::VideoPlayer::kReadyForDisplayDidChangeNotification}));
  EXPECT_EQ(player_->duration(), 30);
  EXPECT_EQ(player_->loadState(), media::MovieLoadStatePlayable | media::MovieLoadStatePlaythroughOK);
  EXPECT_TRUE(player_->readyForDisplay());
  const media::VideoFrame frame = player_->currentFrame();
  EXPECT_EQ(frame.width, 4);
  EXPECT_EQ(frame.height, 2);
  // The explicit length of 3 is needed because the middle byte is zero, where a plain literal
  // would end.
  EXPECT_EQ(frame.rgb.substr(0, 3), std::string("\xff\x00\x0a", 3));
  EXPECT_EQ(frame.rgb.size(), 4u * 2 * 3);
  // Preparing again tells nothing new.
  player_->prepareToPlay();
  EXPECT_TRUE(heard().empty());

  // A file that is not there, or not a description, leaves everything unknown.
  for (const std::string& address : {(folder_ / "missing.json").string(), folder_.string()}) {
    // The player still holds the good clip, so its length and picture must be dropped with the new
    // address. The second address is a folder: it exists but cannot be read as a description.
    player_->setContentURL(address);
    player_->play();
    EXPECT_TRUE(heard().empty()) << address;
    EXPECT_EQ(player_->duration(), 0);
    EXPECT_FALSE(player_->readyForDisplay());
    EXPECT_EQ(player_->playbackState(), media::MoviePlaybackState::Stopped);
    EXPECT_TRUE(player_->currentFrame().isEmpty());
  }
}

TEST_F(VideoPlayerTest, PlaybackMovesWithTheClockAndStopsAtTheEnd) {
  player_->setContentURL(video_.string());
  player_->play();  // prepares first
  // Discards what preparing and starting told, so that the check after pause() sees the pause
  // alone.
  heard();
  EXPECT_EQ(player_->playbackState(), media::MoviePlaybackState::Playing);
  test::clock().advance(10);
  EXPECT_DOUBLE_EQ(player_->currentPlaybackTime(), 10);
  player_->pause();
  EXPECT_EQ(heard(), std::vector<std::string>{media::VideoPlayer::kPlaybackStateDidChangeNotification});
  test::clock().advance(5);
  EXPECT_DOUBLE_EQ(player_->currentPlaybackTime(), 10);

  struct Seek {
    double to;
    double kept;
  };
  // While paused, a seek is kept within the clip: -4 becomes 0, 12.5 stays and 99 becomes 30.
  for (const Seek& s : {Seek{-4, 0}, Seek{12.5, 12.5}, Seek{99, 30}}) {
    player_->setCurrentPlaybackTime(s.to);
    EXPECT_DOUBLE_EQ(player_->currentPlaybackTime(), s.kept) << s.to;
  }
  player_->setCurrentPlaybackTime(25);
  player_->play();
  // A stall holds the position until the rest comes.
  test::clock().advance(1);
  player_->stall();
  test::clock().advance(3);
  // Started at 25 and played for one second; the three stalled seconds do not count.
  EXPECT_DOUBLE_EQ(player_->currentPlaybackTime(), 26);
  EXPECT_TRUE(player_->loadState() & media::MovieLoadStateStalled);
  player_->resume();
  EXPECT_FALSE(player_->loadState() & media::MovieLoadStateStalled);
  // Empties the list of what playing, stalling and resuming told, so only the end remains to be
  // heard.
  heard();
  // 26 + 3.9 = 29.9 is just short of the end. The next 0.2 s would reach 30.1, but the player
  // stops and holds the position at 30.
  test::clock().advance(3.9);
  EXPECT_EQ(player_->playbackState(), media::MoviePlaybackState::Playing);
  test::clock().advance(0.2);
  EXPECT_EQ(player_->playbackState(), media::MoviePlaybackState::Stopped);
  EXPECT_DOUBLE_EQ(player_->currentPlaybackTime(), 30);
  EXPECT_EQ(heard(), std::vector<std::string>{media::VideoPlayer::kPlaybackStateDidChangeNotification});
  // Playing again starts over.
  player_->play();
  EXPECT_DOUBLE_EQ(player_->currentPlaybackTime(), 0);
  player_->stop();
  EXPECT_EQ(player_->playbackState(), media::MoviePlaybackState::Stopped);
}

TEST_F(VideoPlayerTest, TheFactoryHandsOutTheTestsPlayersElseTheDevicesOne) {
  auto mine = std::make_shared<media::FileVideoPlayer>();
  media::VideoPlayer::setFactory([mine] { return mine; });
  EXPECT_EQ(media::VideoPlayer::create(), mine);
  // The factory is kept statically, so it is cleared here; later tests would otherwise be handed
  // this player.
  media::VideoPlayer::setFactory(nullptr);
  auto device = media::VideoPlayer::create();
  EXPECT_NE(dynamic_cast<media::GstVideoPlayer*>(device.get()), nullptr);
  // An address it may not play loads nothing.
  device->setContentURL("rtsp://camera/stream");
  // A refused address raises no error: the player simply never becomes ready and its length stays
  // 0.
  device->prepareToPlay();
  test::clock().advance(0.2);
  EXPECT_FALSE(device->readyForDisplay());
  EXPECT_EQ(device->duration(), 0);
}

TEST(GstVideoPlayerTest, AFileVideoLoadsItsLengthAndItsPicture) {
  const fs::path folder = base::Folders::temporary() / "gst-video";
  base::Folders::ensure(folder);
  const fs::path file = folder / "clip.avi";
  // Five frames at five a second give the length of 1.0 s checked below.
  ASSERT_TRUE(base::writeFileAtomically(file, uncompressedAvi(5, 200, 40, 10)));
  auto player = std::make_shared<media::GstVideoPlayer>();
  std::vector<std::string> heard;
  auto& center = base::NotificationCenter::defaultCenter();
  for (const char* name : {media::VideoPlayer::kDurationAvailableNotification,
                           media::VideoPlayer::kReadyForDisplayDidChangeNotification}) {
    // Here the sender is given at registration, so only this player is heard, and the list's
    // address serves as the key for removal.
    center.addObserver(&heard, name, player.get(), [&](const base::Notification& note) { heard.push_back(note.name); });
  }
  player->setContentURL(file.string());
  player->prepareToPlay();
  // GStreamer works on threads of its own; its messages are read on the run loop's clock.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Two clocks are at work. Advancing the virtual one reads GStreamer's messages, while the real
  // sleep gives its threads time to produce them. The limit of 20 real seconds turns a video that
  // never loads into a failed assertion instead of an endless loop.
  while (!player->readyForDisplay() && std::chrono::steady_clock::now() < limit) {
    test::clock().advance(media::GstVideoPlayer::kBusPollInterval);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Delivers notifications that became due in the last round, before their order is checked.
  test::clock().advance(0);
  ASSERT_TRUE(player->readyForDisplay());
  EXPECT_NEAR(player->duration(), 1.0, 1e-6);
  EXPECT_EQ(heard, (std::vector<std::string>{media::VideoPlayer::kDurationAvailableNotification,
                                             media::VideoPlayer::kReadyForDisplayDidChangeNotification}));
  EXPECT_TRUE(player->loadState() & media::MovieLoadStatePlayable);
  const media::VideoFrame frame = player->currentFrame();
  ASSERT_EQ(frame.width, 8);
  ASSERT_EQ(frame.height, 8);
  ASSERT_EQ(frame.rgb.size(), 8u * 8 * 3);
  // The picture comes out red first although the file stores blue first, so 200, 40, 10 also
  // proves the conversion.
  EXPECT_EQ(static_cast<unsigned char>(frame.rgb[0]), 200);
  EXPECT_EQ(static_cast<unsigned char>(frame.rgb[1]), 40);
  EXPECT_EQ(static_cast<unsigned char>(frame.rgb[2]), 10);
  player->pause();
  // Pausing a player that was prepared but never played leaves it stopped, not paused.
  EXPECT_EQ(player->playbackState(), media::MoviePlaybackState::Stopped);
  // Removed before the player and the list go, since the observer writes to the list.
  center.removeObserver(&heard);
  player.reset();
  test::clock().advance(0);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

TEST(GstVideoPlayerTest, OnlyWebAndFileAddressesArePlayed) {
  struct Case {
    std::string address;
    std::string uri;
  };
  // Web and file addresses pass unchanged, and a plain path becomes a file URL with its space
  // written as %20. For anything else, the empty address included, the answer is an empty string.
  const std::vector<Case> cases = {
      {"https://video.example.com/a.mp4", "https://video.example.com/a.mp4"},
      {"http://127.0.0.1:18960/v.mp4", "http://127.0.0.1:18960/v.mp4"},
      {"file:///tmp/a.mp4", "file:///tmp/a.mp4"},
      {"/tmp/a b.mp4", "file:///tmp/a%20b.mp4"},
      {"", ""},
      {"rtsp://camera/stream", ""},
      {"ftp://files.example.com/a.mp4", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(media::GstVideoPlayer::playableURI(c.address), c.uri) << c.address;
  }
}

TEST(OutputVolumeTest, StaysBetweenSilentAndFullAndTellsChanges) {
  auto& volume = media::OutputVolume::shared();
  int told = 0;
  const auto token = base::NotificationCenter::defaultCenter().addObserver(
      media::OutputVolume::kDidChangeNotification, [&](const base::Notification&) { ++told; });
  EXPECT_EQ(volume.volume(), 1);
  // 1.02 is cut to 1, which the volume already was, so nothing is told.
  volume.setVolume(1.02);
  EXPECT_EQ(told, 0);
  volume.setVolume(0.5);
  // -0.3 is cut to 0. That differs from 0.5, so it is the second change told.
  volume.setVolume(-0.3);
  EXPECT_EQ(volume.volume(), 0);
  EXPECT_EQ(told, 2);
  // The observer counts in a local variable, so it goes before the test ends and before the shared
  // volume is reset.
  base::NotificationCenter::defaultCenter().removeObserver(token);
  volume.resetForTesting();
}

}  // namespace

}  // namespace video_player_test

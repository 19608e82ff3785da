// Playing voice files through the file-backed sound device on the virtual clock: the player's
// pieces and its end, the player manager's callbacks, refusals, replacing one message by another
// and the earpiece switch; downloading a voice file from a fake storage host.

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "device/Proximity.h"
#include "io/HttpClient.h"
#include "media/AudioDevice.h"
#include "media/AudioSession.h"
#include "media/FileAudioDevice.h"
#include "messages/voice/AudioDownLoader.h"
#include "messages/voice/AudioDownLoaderDelegate.h"
#include "messages/voice/AudioManager.h"
#include "messages/voice/Encapsulator.h"
#include "messages/voice/OggPages.h"
#include "messages/voice/PlayerManager.h"
#include "messages/voice/PlayingDelegate.h"
#include "messages/voice/RawAudioDataPlayer.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"

namespace playback_test {

namespace {

// Keeps the callbacks as words in the order they arrive, so a test can compare the whole sequence
// and not just a count. There is no lock: the callbacks have to come on the thread that reads the
// list.
class EventLog : public PlayingDelegate {
 public:
  void playingStoped() override { events.push_back("stoped"); }
  void playingStart() override { events.push_back("start"); }
  void playingFaile() override { events.push_back("faile"); }
  std::vector<std::string> events;
};

// Gives each test its own sound device, so played pieces and started outputs are counted afresh,
// and notes the time of each playing-over notification. The player manager is shared and outlives
// the fixture, so a test should leave it with nothing playing.
class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = std::make_shared<media::FileAudioDevice>();
    media::AudioDevice::install(device_);
    token_ = base::NotificationCenter::defaultCenter().addObserver(
        RawAudioDataPlayer::kPlayingOverNotification, [this](const base::Notification&) {
          std::lock_guard lock(mutex_);
          overTimes_.push_back(base::now());
        });
  }
  // The observer holds a bare pointer to this fixture, so it has to be gone before the fixture is.
  void TearDown() override { base::NotificationCenter::defaultCenter().removeObserver(token_); }

  // A voice file of `frames` frames written by the real writer.
  std::string voiceFile(const std::string& name, size_t frames) {
    const auto folder = base::Folders::documents() / "voice";
    base::Folders::ensure(folder);
    const std::string path = (folder / name).string();
    auto writer = std::make_shared<Encapsulator>(path);
    writer->prepareForEncapsulating();
    const std::string samples = voicetest::toneSamples(frames);
    writer->inputPCMDataFromBuffer(samples.data(), static_cast<uint32_t>(samples.size()));
    writer->stopEncapsulating(false);
    // The writer does its work on run loops, so they are drained before the path is handed out;
    // otherwise a test could open a file that is still being written.
    base::drainAllLoops();
    return path;
  }

  std::vector<double> overTimes() {
    std::lock_guard lock(mutex_);
    return overTimes_;
  }

  std::shared_ptr<media::FileAudioDevice> device_;
  base::NotificationCenter::Token token_ = 0;
  std::mutex mutex_;
  std::vector<double> overTimes_;
};

// Ten frames are 3,200 bytes, which make three pieces of 1,000 and a last one of 200. That is four
// pieces, as many as the player has buffers.
TEST_F(PlaybackTest, ThePlayerPlaysThousandBytePiecesFromTheFourthFrameAndAShortLastOne) {
  RawAudioDataPlayer player;
  player.startPlay();
  base::drainAllLoops();
  EXPECT_EQ(player.emptyAudioQueueBufferIndexs(), (std::vector<int>{0, 1, 2, 3}));
  const std::string samples = voicetest::toneSamples(10);
  for (int frame = 0; frame < 10; ++frame) {
    player.inputNewDataFromBuffer(samples.data() + 320 * frame, 320);
    // Nothing is queued before the fourth frame; then a piece each time 1000 bytes are there.
    const size_t expected = frame < 3 ? 0 : frame < 6 ? 1 : frame < 9 ? 2 : 3;
    // The fourth frame brings the input to 1,280 bytes, enough for one piece; the seventh to
    // 2,240, enough for two; the tenth to 3,200, enough for three. The 200 bytes left over are not
    // taken yet.
    EXPECT_EQ(player.readedBytes(), 1000 * expected) << "after frame " << frame + 1;
  }
  base::drainAllLoops();
  // The clock has not moved, so the device has begun the first piece and no other, although three
  // are queued.
  ASSERT_EQ(device_->playedPieces().size(), 1u);
  EXPECT_EQ(device_->playedPieces()[0].bytes, samples.substr(0, 1000));
  // Until this is set the player cannot tell a short rest from samples still on their way. Setting
  // it lets the last 200 bytes go out as a short piece.
  player.setIsDataInputOver(true);
  test::clock().advance(1.0);

  const auto pieces = device_->playedPieces();
  ASSERT_EQ(pieces.size(), 4u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(pieces[i].bytes.size(), 1000u);
  EXPECT_EQ(pieces[3].bytes.size(), 200u);
  EXPECT_EQ(device_->playedBytes(), samples);
  const auto over = overTimes();
  // At 16,000 bytes a second the last 200 bytes sound for 12.5 ms, so the notification may not
  // come sooner than that after their piece began. The tiny allowance below absorbs rounding.
  ASSERT_EQ(over.size(), 1u);
  // The end comes once the short piece has been played.
  EXPECT_GE(over[0], pieces[3].time + 200.0 / 16000 - 1e-9);
}

TEST_F(PlaybackTest, ThePlayerEndsAtOnceWhenTheOutputCannotStartAndIgnoresSamplesWhenStopped) {
  device_->setOutputAvailable(false);
  RawAudioDataPlayer failed;
  failed.startPlay();
  // Nothing is drained or advanced before this check: the notification is posted from within
  // startPlay, so whoever waits for the end is not left hanging.
  EXPECT_EQ(overTimes().size(), 1u);

  device_->setOutputAvailable(true);
  RawAudioDataPlayer stopped;
  stopped.startPlay();
  stopped.stopPlay();
  const std::string samples = voicetest::toneSamples(10);
  stopped.inputNewDataFromBuffer(samples.data(), static_cast<int>(samples.size()));
  stopped.setIsDataInputOver(true);
  test::clock().advance(1.0);
  EXPECT_TRUE(device_->playedPieces().empty());
  // Still the one from the failed player. A player stopped by hand posts no end, neither from
  // stopPlay nor when its input is later declared over.
  EXPECT_EQ(overTimes().size(), 1u);
}

TEST_F(PlaybackTest, AWholeMessagePlaysThenStopsAndTheSessionFollows) {
  const std::string path = voiceFile("whole.spx", 100);  // 2 s
  auto log = std::make_shared<EventLog>();
  auto& manager = PlayerManager::sharedManager();
  manager.playAudioWithFileName(path, log);
  // The start is reported before the call returns, with the clock standing still.
  EXPECT_EQ(log->events, (std::vector<std::string>{"start"}));
  auto& session = media::AudioSession::sharedInstance();
  EXPECT_TRUE(session.isActive());
  EXPECT_EQ(session.category(), media::AudioSessionCategory::Playback);
  EXPECT_TRUE(device::Proximity::shared().isMonitoringEnabled());

  // The two steps enclose the end of the message: at 1.9 s it has to be playing still, at 2.4 s
  // the 2 s of sound are over and the stop has been told.
  test::clock().advance(1.9);
  EXPECT_EQ(log->events.size(), 1u);
  test::clock().advance(0.5);
  EXPECT_EQ(log->events, (std::vector<std::string>{"start", "stoped"}));
  // Each of the 100 frames decodes to 320 bytes, so nothing is lost at the start or in the last
  // short piece.
  EXPECT_EQ(device_->playedBytes().size(), 100u * 320);
  EXPECT_FALSE(session.isActive());
  EXPECT_FALSE(device::Proximity::shared().isMonitoringEnabled());
  // A null decapsulator is how the manager shows that nothing is playing; the next test relies on
  // the same sign.
  EXPECT_EQ(manager.decapsulator(), nullptr);
}

TEST_F(PlaybackTest, ASecondPlayStopsTheFirstWhoseEndNeverStopsTheSecond) {
  const std::string first = voiceFile("first.spx", 100);
  const std::string second = voiceFile("second.spx", 150);  // 3 s
  auto log = std::make_shared<EventLog>();
  auto& manager = PlayerManager::sharedManager();
  manager.playAudioWithFileName(first, log);
  test::clock().advance(0.5);
  manager.playAudioWithFileName(second, log);
  // The first message's stop is told before the second one's start, both within the second call,
  // so a delegate shared by two messages never sees them overlap.
  EXPECT_EQ(log->events, (std::vector<std::string>{"start", "stoped", "start"}));
  // Past the first message's own end, the second still plays.
  test::clock().advance(2.0);
  // The clock stands at 2.5 s. The first message would have ended at 2.0 s, while the second,
  // begun at 0.5 s, runs until 3.5 s; a late end of the first must not be taken for the end of the
  // second.
  EXPECT_EQ(log->events.size(), 3u);
  EXPECT_NE(manager.decapsulator(), nullptr);
  test::clock().advance(1.5);
  EXPECT_EQ(log->events, (std::vector<std::string>{"start", "stoped", "start", "stoped"}));
  // Half a second of the first, all of the second.
  const size_t played = device_->playedBytes().size();
  // Half a second is 8,000 bytes. The upper bound allows 4,000 more, the size of four 1,000-byte
  // pieces, for sound already handed to the device when the first message was stopped.
  EXPECT_GE(played, 150u * 320 + 8000);
  EXPECT_LE(played, 150u * 320 + 8000 + 4000);
}

TEST_F(PlaybackTest, RefusalsAndFilesThatCannotPlay) {
  auto log = std::make_shared<EventLog>();
  auto& manager = PlayerManager::sharedManager();
  manager.playAudioWithFileName("", log);
  // An empty name is ignored without any callback, unlike an unsuitable file name, which is
  // answered with a failure.
  EXPECT_TRUE(log->events.empty());
  manager.playAudioWithFileName("/tmp/voice.amr", log);
  // A refusal is told without a start before it, and it leaves the sensor and the sound output
  // untouched.
  EXPECT_EQ(log->events, (std::vector<std::string>{"faile"}));
  EXPECT_FALSE(device::Proximity::shared().isMonitoringEnabled());
  EXPECT_EQ(device_->outputsStarted(), 0);

  // A missing file and a file that is no voice file start, then end at once.
  const std::string noVoice = (base::Folders::documents() / "not-voice.spx").string();
  ASSERT_TRUE(base::writeFileAtomically(noVoice, std::string(5000, 'z')));
  for (const std::string& path : {std::string("/nonexistent/gone.spx"), noVoice}) {
    // The same log serves every round, so it is emptied to let each sequence be compared from its
    // beginning.
    log->events.clear();
    manager.playAudioWithFileName(path, log);
    test::clock().advance(0.1);
    // The contents are not judged before playing begins, so a bad file shows as a start and a
    // prompt stop, not as a failure. The delegate still gets its stop and can reset what it shows.
    EXPECT_EQ(log->events, (std::vector<std::string>{"start", "stoped"})) << path;
  }
  // No output: the same.
  device_->setOutputAvailable(false);
  log->events.clear();
  manager.playAudioWithFileName(voiceFile("nooutput.spx", 10), log);
  test::clock().advance(0.1);
  EXPECT_EQ(log->events, (std::vector<std::string>{"start", "stoped"}));
}

TEST_F(PlaybackTest, NearPlaysThroughTheEarpieceFarThroughTheLoudspeaker) {
  auto log = std::make_shared<EventLog>();
  auto& manager = PlayerManager::sharedManager();
  auto& session = media::AudioSession::sharedInstance();
  auto& sensor = device::Proximity::shared();
  // Before playing, the sensor is not watched.
  sensor.setProximityState(true);
  // The state set above has no effect while monitoring is off. Playing turns monitoring on, which
  // is why the same call changes the category further down.
  EXPECT_FALSE(sensor.proximityState());

  manager.playAudioWithFileName(voiceFile("ear.spx", 100), log);
  sensor.setProximityState(true);
  // The category is what the switch can be seen by: PlayAndRecord while something is near,
  // Playback once it is away again.
  EXPECT_EQ(session.category(), media::AudioSessionCategory::PlayAndRecord);
  sensor.setProximityState(false);
  EXPECT_EQ(session.category(), media::AudioSessionCategory::Playback);
  manager.stopPlaying();
  EXPECT_FALSE(sensor.isMonitoringEnabled());
  // The changes of category in between told the delegate nothing, and stopPlaying reports the stop
  // without the clock having to move.
  EXPECT_EQ(log->events, (std::vector<std::string>{"start", "stoped"}));
}

// ---- Download ----

class DownloadLog : public AudioDownLoaderDelegate {
 public:
  void fileDownLoader(AudioDownLoader& d, const std::string& data) override {
    succeeded.push_back(data);
  }
  void fileDownLoaderFailedWithError(AudioDownLoader& d, const io::HttpError& error) override {
    failed.push_back(error);
  }
  std::vector<std::string> succeeded;
  std::vector<io::HttpError> failed;
  // True for either outcome, so a wait also ends on an unexpected failure and the test's own
  // checks then show which it was.
  bool done() const { return !succeeded.empty() || !failed.empty(); }
};

// Answers requests from a map of paths and notes every path asked for, including those it answers
// with 404, so the number of paths is the number of requests. The mutex guards both, as the
// handler and the test use them.
class StorageHost {
 public:
  StorageHost()
      : server_([this](const test::HttpRequestRecord& request) {
          std::lock_guard lock(mutex_);
          paths_.push_back(request.path);
          auto found = files_.find(request.path);
          if (found == files_.end()) return test::HttpAnswer{404, "text/html", "<h1>not found</h1>"};
          return test::HttpAnswer{200, "application/octet-stream", found->second};
        }) {}
  void put(const std::string& path, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_[path] = std::move(bytes);
  }
  std::vector<std::string> paths() {
    std::lock_guard lock(mutex_);
    return paths_;
  }
  // Ends in a slash, so keys are appended without one, while the paths in put() and paths() begin
  // with it.
  std::string base() const { return server_.baseUrl() + "/"; }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::vector<std::string> paths_;
  // Declared last so that the mutex and both containers exist before a request can be handled, and
  // so that the server is destroyed first, while its handler can still use them.
  test::LoopbackHttpServer server_;
};

TEST(AudioDownLoaderTest, FetchesTheKeyFromTheBaseAddressAndKeepsItUnderItsLocalName) {
  StorageHost host;
  host.put("/audio/day/abc.spx", "voice bytes");
  auto log = std::make_shared<DownloadLog>();
  auto downLoader = AudioDownLoader::fileDownloaderWithURLString(
      host.base() + "audio/day/abc.spx", "audio/day/abc.spx", "m-1", log);
  // A download that needs the network reports nothing before the call returns; the answer arrives
  // while the main loop is pumped.
  EXPECT_TRUE(log->succeeded.empty());
  ASSERT_TRUE(test::pumpMainUntil([&] { return log->done(); }));
  ASSERT_EQ(log->succeeded, std::vector<std::string>{"voice bytes"});
  EXPECT_EQ(host.paths(), std::vector<std::string>{"/audio/day/abc.spx"});
  const auto local = base::Folders::documents() / "voice" / "audio-day-abc.spx";
  // The slashes of the key become dashes, so all files lie flat in one folder and no subfolders
  // have to be made.
  EXPECT_EQ(AudioDownLoader::getVoideFilePath("audio/day/abc.spx"), local.string());
  EXPECT_EQ(base::readFile(local).value_or(""), "voice bytes");
  EXPECT_EQ(downLoader->messageuuid(), "m-1");

  // Now the file is there: reported before the class operation returns, nothing fetched.
  auto again = std::make_shared<DownloadLog>();
  AudioDownLoader::fileDownloaderWithURLString(host.base() + "audio/day/abc.spx",
                                               "audio/day/abc.spx", "m-1", again);
  EXPECT_EQ(again->succeeded, std::vector<std::string>{"voice bytes"});
  EXPECT_EQ(host.paths().size(), 1u);
}

TEST(AudioDownLoaderTest, AnErrorStatusKeepsNothingAndAKeyOutsideTheFolderFetchesNothing) {
  StorageHost host;
  auto log = std::make_shared<DownloadLog>();
  auto downLoader = AudioDownLoader::fileDownloaderWithURLString(
      host.base() + "audio/day/missing.spx", "audio/day/missing.spx", "m-2", log);
  ASSERT_TRUE(test::pumpMainUntil([&] { return log->done(); }));
  ASSERT_EQ(log->failed.size(), 1u);
  EXPECT_EQ(log->failed[0].statusCode, 404);
  EXPECT_TRUE(log->succeeded.empty());
  // The body of the 404 answer must not be stored: a file under the local name would be taken for
  // the finished download next time.
  EXPECT_FALSE(std::filesystem::exists(base::Folders::documents() / "voice" / "audio-day-missing.spx"));

  // The length is given for the key with a zero byte, since a plain literal would end there and
  // test the harmless key "a" instead.
  for (const std::string& key : std::vector<std::string>{"..", ".", "", std::string("a\0b", 3), "a\\b"}) {
    auto refused = std::make_shared<DownloadLog>();
    AudioDownLoader::fileDownloaderWithURLString(host.base() + "x", key, "m-3", refused);
    // The refusal comes before the call returns, so no pumping is needed. An empty path from
    // getVoideFilePath marks the same keys as unusable.
    EXPECT_EQ(refused->failed.size(), 1u) << key;
    EXPECT_EQ(AudioDownLoader::getVoideFilePath(key), "");
  }
  // The one request is the missing file from above; none of the refused keys reached the host.
  EXPECT_EQ(host.paths().size(), 1u);
  EXPECT_EQ(AudioManager::singleton().changeStringWithString("a/b/c"), "a-b-c");
}

TEST(AudioDownLoaderTest, ACancelledDownloadTellsNothing) {
  StorageHost host;
  host.put("/audio/day/late.spx", "late");
  auto log = std::make_shared<DownloadLog>();
  auto downLoader = AudioDownLoader::fileDownloaderWithURLString(
      host.base() + "audio/day/late.spx", "audio/day/late.spx", "m-4", log);
  downLoader->cancelDownload();
  // The silence below proves something only after the host has had its chance to answer, so the
  // requests are seen through first.
  ASSERT_TRUE(test::answerEveryRequest());
  EXPECT_FALSE(log->done());
  EXPECT_FALSE(downLoader->isLoading());
}

}  // namespace

}  // namespace playback_test

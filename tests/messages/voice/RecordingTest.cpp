// Recording voice messages from the file-backed sound device on the virtual clock: the level
// meter, the time-out, stops that keep the sound captured so far, cancels, interruptions and
// route changes, two recordings in a row and a machine without a sound device.

#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "media/AudioDevice.h"
#include "media/AudioSession.h"
#include "media/FileAudioDevice.h"
#include "messages/voice/Encapsulator.h"
#include "messages/voice/OggPages.h"
#include "messages/voice/RecorderManager.h"
#include "messages/voice/RecordingDelegate.h"
#include "support/TestEnvironment.h"

namespace recording_test {

namespace {

// Every call in order; the file's completion arrives on the encoding thread.
class RecordLog : public RecordingDelegate {
 public:
  struct Finished {
    std::string fileName;
    double time = 0;
  };
  // The event and its details go in under one lock, so a reader that sees "finished" also finds
  // the file name and time.
  void recordingFinishedWithFileName(const std::string& fileName, double time) override {
    std::lock_guard lock(mutex_);
    events_.push_back("finished");
    finished_.push_back({fileName, time});
  }
  void recordingTimeout() override { add("timeout"); }
  void recordingStopped() override { add("stopped"); }
  void recordingFailed(const std::string& fileName) override {
    // add() takes the mutex itself and lets it go before the next line locks it again. The mutex
    // is not recursive, so calling add() with the lock held would hang.
    add("failed");
    std::lock_guard lock(mutex_);
    failedName_ = fileName;
  }
  void levelMeterChanged(float peak) override {
    std::lock_guard lock(mutex_);
    // Kept apart from the events: at twenty readings a second they would drown the sequences the
    // tests compare.
    peaks_.push_back(peak);
  }
  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<Finished> finished() {
    std::lock_guard lock(mutex_);
    return finished_;
  }
  std::vector<float> peaks() {
    std::lock_guard lock(mutex_);
    return peaks_;
  }
  std::string failedName() {
    std::lock_guard lock(mutex_);
    return failedName_;
  }

 private:
  void add(const char* event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
  }
  std::mutex mutex_;
  std::vector<std::string> events_;
  std::vector<Finished> finished_;
  std::vector<float> peaks_;
  std::string failedName_;
};

// Gives each test a fresh device and a fresh log, while the recorder is one shared object; setting
// the delegate again cuts it off from the previous test's log. A test has to end with the recorder
// stopped, or the next start is refused.
class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = std::make_shared<media::FileAudioDevice>();
    // 5,000 frames of 20 ms, more than the 90 s that the longest test records.
    device_->setCaptureSamples(voicetest::toneSamples(100 * 50));  // 100 s of sound
    media::AudioDevice::install(device_);
    RecorderManager::sharedManager().setDelegate(log_);
  }

  // Audio frames in a voice file.
  static size_t framesIn(const std::string& path) {
    size_t frames = 0;
    const auto pages = voicetest::readOggPages(voicetest::readWholeFile(path));
    // The first two pages carry the headers and no sound, so counting begins at the third; a file
    // with just those two gives 0. Each packet is one frame and is listed on the page where it
    // ends, so one that spans two pages is not counted twice.
    for (size_t i = 2; i < pages.size(); ++i) frames += pages[i].packets.size();
    return frames;
  }

  std::shared_ptr<media::FileAudioDevice> device_;
  std::shared_ptr<RecordLog> log_ = std::make_shared<RecordLog>();
};

TEST_F(RecordingTest, AStopKeepsEverySampleCapturedAndReportsTheFileWithItsTime) {
  auto& recorder = RecorderManager::sharedManager();
  recorder.startRecording();
  ASSERT_TRUE(recorder.isRecording());
  EXPECT_EQ(media::AudioSession::sharedInstance().category(),
            media::AudioSessionCategory::PlayAndRecord);
  EXPECT_TRUE(media::AudioSession::sharedInstance().isActive());
  test::clock().advance(1.3);
  recorder.stopRecording();
  // The stop is told at once, but the file is completed on the encoding thread; without draining,
  // "finished" might not be there yet.
  base::drainAllLoops();

  EXPECT_EQ(log_->events(), (std::vector<std::string>{"stopped", "finished"}));
  const auto finished = log_->finished();
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].fileName, recorder.filename());
  // The time follows the clock up to the stop and is not rounded to whole buffers, which would
  // give 1.0 or 1.5.
  EXPECT_NEAR(finished[0].time, 1.3, 1e-6);
  EXPECT_TRUE(std::regex_match(finished[0].fileName, std::regex(".*/voice/[0-9A-F]{32}\\.spx")));
  // 1.3 s is 20,800 bytes: two full half-second buffers and 4,800 bytes captured into the
  // third, all of it encoded (65 frames), not only the full buffers (50).
  EXPECT_EQ(framesIn(finished[0].fileName), 65u);
  EXPECT_FALSE(media::AudioSession::sharedInstance().isActive());
  // The capture has to be released as well as the session, or the device would go on recording for
  // nobody.
  EXPECT_EQ(device_->capturesRunning(), 0);
}

TEST_F(RecordingTest, TheLevelMeterRunsTwentyTimesASecondOnlyWhileRecording) {
  auto& recorder = RecorderManager::sharedManager();
  recorder.startRecording();
  test::clock().advance(1.0);
  const auto peaks = log_->peaks();
  // One reading every 50 ms makes 20 in a second. The count is asserted first, because the loop
  // below would pass on an empty list.
  ASSERT_EQ(peaks.size(), 20u);
  // The first reading may come before the first piece of sound; every later one follows it.
  for (size_t i = 1; i < peaks.size(); ++i) {
    EXPECT_GT(peaks[i], 0.25f) << i;
    EXPECT_LE(peaks[i], 1.0f) << i;
  }
  recorder.stopRecording();
  test::clock().advance(1.0);
  // A further second on the clock adds no reading, so the meter's timer ended with the recording.
  EXPECT_EQ(log_->peaks().size(), 20u);
}

TEST_F(RecordingTest, OneTimeoutAtSixtySecondsWhileTheRecordingGoesOn) {
  auto& recorder = RecorderManager::sharedManager();
  recorder.startRecording();
  test::clock().advance(59.9);
  // Nothing at 59.9 s; the next tenth reaches the 60 s mark exactly.
  EXPECT_TRUE(log_->events().empty());
  test::clock().advance(0.1);
  EXPECT_EQ(log_->events(), std::vector<std::string>{"timeout"});
  test::clock().advance(30);
  // The time-out is a notice and not a stop: it is not repeated, and ending the recording is left
  // to the delegate.
  EXPECT_EQ(log_->events(), std::vector<std::string>{"timeout"});
  EXPECT_TRUE(recorder.isRecording());
  recorder.stopRecording();
  base::drainAllLoops();
  EXPECT_EQ(log_->events(), (std::vector<std::string>{"timeout", "stopped", "finished"}));
  ASSERT_EQ(log_->finished().size(), 1u);
  // The reported time covers the whole 90 s and is not cut at the time-out.
  EXPECT_NEAR(log_->finished()[0].time, 90.0, 1e-6);
}

TEST_F(RecordingTest, ACancelStopsWithoutAFile) {
  auto& recorder = RecorderManager::sharedManager();
  recorder.startRecording();
  test::clock().advance(1.3);
  recorder.cancelRecording();
  base::drainAllLoops();
  // The extra second gives a timer that was left running the chance to show itself before the
  // events are compared.
  test::clock().advance(1.0);
  // A cancel still reports the stop, but no "finished" follows, so the delegate is given no file
  // to send.
  EXPECT_EQ(log_->events(), std::vector<std::string>{"stopped"});
  EXPECT_FALSE(recorder.isRecording());
}

TEST_F(RecordingTest, InterruptionsAndRouteChangesOtherThanACategoryChangeFinishTheRecording) {
  auto& recorder = RecorderManager::sharedManager();
  auto& session = media::AudioSession::sharedInstance();
  struct Case {
    const char* name;
    std::function<void()> raise;
    // True when the event has to end the recording and deliver its file, false when the recording
    // has to go on undisturbed.
    bool finishes;
  } cases[] = {
      {"interruption", [&] { session.raiseInterruption(media::AudioSessionInterruption::Begin); }, true},
      {"headphones out", [&] { session.raiseRouteChange(media::kRouteChangeReasonOldDeviceUnavailable); }, true},
      {"headphones in", [&] { session.raiseRouteChange(media::kRouteChangeReasonNewDeviceAvailable); }, true},
      {"category change", [&] { session.raiseRouteChange(media::kRouteChangeReasonCategoryChange); }, false},
      {"an interruption's end", [&] { session.raiseInterruption(media::AudioSessionInterruption::End); }, false},
  };
  for (const auto& c : cases) {
    // A log of its own for each case, so that every sequence starts empty.
    auto log = std::make_shared<RecordLog>();
    recorder.setDelegate(log);
    recorder.startRecording();
    ASSERT_TRUE(recorder.isRecording()) << c.name;
    test::clock().advance(0.5);
    c.raise();
    base::drainAllLoops();
    if (c.finishes) {
      EXPECT_EQ(log->events(), (std::vector<std::string>{"stopped", "finished"})) << c.name;
      EXPECT_FALSE(recorder.isRecording()) << c.name;
    } else {
      EXPECT_TRUE(log->events().empty()) << c.name;
      EXPECT_TRUE(recorder.isRecording()) << c.name;
      // The recording is still running here. Left alone, it would make the next case's start be
      // refused, and after the last case it would run on into the following test.
      recorder.cancelRecording();
    }
  }
}

TEST_F(RecordingTest, TwoRecordingsUseTwoNamesAndOneWriter) {
  auto& recorder = RecorderManager::sharedManager();
  recorder.startRecording();
  test::clock().advance(1.0);
  // A second start while recording is refused.
  const std::string firstName = recorder.filename();
  recorder.startRecording();
  // The refused start must not pick a new name either, since the running recording is reported
  // under this one.
  EXPECT_EQ(recorder.filename(), firstName);
  recorder.stopRecording();
  base::drainAllLoops();
  // Held to compare after the second recording: the recorder keeps one encapsulator and gives it a
  // new file each time.
  const auto writer = recorder.encapsulator();

  recorder.startRecording();
  test::clock().advance(2.0);
  recorder.stopRecording();
  base::drainAllLoops();
  const auto finished = log_->finished();
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_NE(finished[0].fileName, finished[1].fileName);
  EXPECT_EQ(recorder.encapsulator(), writer);
  // At 50 frames a second, 1 s gives 50 and 2 s give 100, so no sound of the first recording
  // slipped into the second file.
  EXPECT_EQ(framesIn(finished[0].fileName), 50u);
  EXPECT_EQ(framesIn(finished[1].fileName), 100u);
}

TEST_F(RecordingTest, ARecordingStartedRightAfterAStopLosesNothingOfTheFirst) {
  auto& recorder = RecorderManager::sharedManager();
  recorder.startRecording();
  test::clock().advance(10.0);
  recorder.stopRecording();
  // Read before the next start, which replaces the recorder's name with that of the second file.
  const std::string firstName = recorder.filename();
  // Straight on, while the first file's 500 frames may still be encoding.
  recorder.startRecording();
  // No loop has been drained since the stop, so the second start itself sees the first file
  // through to its end before it goes on.
  EXPECT_EQ(log_->finished().size(), 1u);
  // The end of the first recording switches the session off; that must not happen after the second
  // has switched it on.
  EXPECT_TRUE(media::AudioSession::sharedInstance().isActive());
  test::clock().advance(1.0);
  recorder.stopRecording();
  base::drainAllLoops();
  const auto finished = log_->finished();
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(finished[0].fileName, firstName);
  EXPECT_NEAR(finished[0].time, 10.0, 1e-6);
  // 10 s at 50 frames a second. Fewer would mean that the second start had cut off sound still
  // waiting to be encoded.
  EXPECT_EQ(framesIn(finished[0].fileName), 500u);
  EXPECT_NE(finished[1].fileName, firstName);
  EXPECT_NEAR(finished[1].time, 1.0, 1e-6);
  EXPECT_EQ(framesIn(finished[1].fileName), 50u);
}

TEST_F(RecordingTest, WithoutASoundDeviceTheStartFailsWithThePathAndNoTimerRuns) {
  device_->setCaptureAvailable(false);
  auto& recorder = RecorderManager::sharedManager();
  recorder.startRecording();
  // The failure is told within startRecording, so nothing has to be drained first.
  EXPECT_EQ(log_->events(), std::vector<std::string>{"failed"});
  EXPECT_EQ(log_->failedName(), recorder.filename());
  EXPECT_FALSE(recorder.isRecording());
  // Goes past the 60 s mark, so both a time-out and a level reading would show if their timers had
  // been started.
  test::clock().advance(61);
  EXPECT_EQ(log_->events(), std::vector<std::string>{"failed"});
  EXPECT_TRUE(log_->peaks().empty());
  // The chat screen then cancels: the stop is heard, no file is reported.
  recorder.cancelRecording();
  base::drainAllLoops();
  EXPECT_EQ(log_->events(), (std::vector<std::string>{"failed", "stopped"}));
  // Two pages are the headers alone: the writer had begun the file before the capture failed, and
  // no sound page followed.
  EXPECT_EQ(voicetest::readOggPages(voicetest::readWholeFile(log_->failedName())).size(), 2u);
}

}  // namespace

}  // namespace recording_test

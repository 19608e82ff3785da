// The new-message tone and vibration: one signal per burst, re-armed half a second after the
// last request, each on its own timer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/Clock.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "media/SystemSoundRecorder.h"
#include "messages/SoundSong.h"
#include "messages/VibrationSong.h"
#include "support/TestEnvironment.h"

namespace sound_song_test {

namespace {

using ::testing::DoubleNear;
using ::testing::Pointwise;

struct Twin {
  const char* name;
  void (*request)();
  media::SystemSoundID id;
  std::shared_ptr<base::Timer> (*timer)();
  void (*reset)();
};

const Twin kTwins[] = {
    {"SoundSong", &SoundSong::soundSong, media::kSystemSoundNewMessage,
     [] { return SoundSong::singleton().timer(); },
     [] { SoundSong::singleton().resetForTesting(); }},
    {"VibrationSong", &VibrationSong::vibrationSong, media::kSystemSoundVibrate,
     [] { return VibrationSong::singleton().timer(); },
     [] { VibrationSong::singleton().resetForTesting(); }},
};

class SoundSongTest : public ::testing::TestWithParam<Twin> {
 protected:
  std::shared_ptr<media::SystemSoundRecorder> recorder_ = media::SystemSoundRecorder::install();
  double start_ = base::now();

  // The times (after the start) of the twin's signals.
  std::vector<double> signalTimes() const {
    std::vector<double> times;
    for (const auto& signal : recorder_->signalsOf(GetParam().id)) {
      times.push_back(signal.time - start_);
    }
    return times;
  }
};

TEST_P(SoundSongTest, OneSignalPerBurstAndAgainHalfASecondAfterTheLastRequest) {
  const auto request = GetParam().request;
  request();  // the first request after start signals at once
  EXPECT_EQ(signalTimes(), std::vector<double>{0.0});

  test::clock().advance(0.2);
  request();  // 0.2 s later: nothing
  test::clock().advance(0.6);
  request();  // 0.6 s after the second: ready again
  EXPECT_THAT(signalTimes(), Pointwise(DoubleNear(1e-4), std::vector<double>{0.0, 0.8}));

  // Every request restarts the wait: requests 0.4 s apart for ten seconds give no more signals.
  // The burst keeps the one timer its first request made.
  const auto timer = GetParam().timer();
  ASSERT_NE(timer, nullptr);
  for (int i = 0; i < 25; ++i) {
    test::clock().advance(0.4);
    request();
  }
  EXPECT_EQ(signalTimes().size(), 2u);
  EXPECT_EQ(GetParam().timer().get(), timer.get()) << "a new timer for a request of the burst";
  // Once the burst ends the timer re-arms once and is gone.
  test::clock().advance(0.5);
  EXPECT_EQ(recorder_->signals().size(), 2u);
  request();
  EXPECT_EQ(signalTimes().size(), 3u);
}

TEST_P(SoundSongTest, TheTimerRunsOnTheRequestingThreadsLoop) {
  auto queue = base::Queue::createSerial("com.test.signals");
  const auto request = GetParam().request;
  queue->sync(request);
  queue->sync(request);
  EXPECT_EQ(signalTimes(), std::vector<double>{0.0});

  const auto timer = GetParam().timer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->timeInterval(), 0.5);
  EXPECT_TRUE(timer->repeats());
  EXPECT_EQ(queue->runLoop().nextFireDate(), timer->fireDate());

  test::clock().advance(0.5);
  EXPECT_FALSE(timer->isValid());
  queue->sync(request);
  EXPECT_THAT(signalTimes(), Pointwise(DoubleNear(1e-4), std::vector<double>{0.0, 0.5}));
  queue->sync(GetParam().reset);  // no timer left on the queue's loop
}

INSTANTIATE_TEST_SUITE_P(Twins, SoundSongTest, ::testing::ValuesIn(kTwins),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundAndVibrationTest, TheToneAndTheVibrationKeepTheirOwnTimers) {
  auto recorder = media::SystemSoundRecorder::install();
  SoundSong::soundSong();
  test::clock().advance(0.3);
  VibrationSong::vibrationSong();  // the vibration is ready although the tone is not
  test::clock().advance(0.3);
  SoundSong::soundSong();  // 0.6 s after the tone: ready again; the vibration's request kept none
  VibrationSong::vibrationSong();  // 0.3 s after the vibration: not ready
  const auto signals = recorder->signals();
  ASSERT_EQ(signals.size(), 3u);
  EXPECT_EQ(signals[0].id, media::kSystemSoundNewMessage);
  EXPECT_EQ(signals[1].id, media::kSystemSoundVibrate);
  EXPECT_EQ(signals[2].id, media::kSystemSoundNewMessage);
  EXPECT_NEAR(signals[2].time - signals[0].time, 0.6, 1e-4);
}

}  // namespace

}  // namespace sound_song_test

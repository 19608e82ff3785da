// Capture and output queues on the file-backed device and the virtual clock; the sound server's
// device on a machine without a sound server.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "media/AudioDevice.h"
#include "media/AudioInputQueue.h"
#include "media/AudioOutputQueue.h"
#include "media/AudioQueueBuffer.h"
#include "media/FileAudioDevice.h"
#include "media/PulseAudioDevice.h"
#include "support/TestEnvironment.h"

namespace audio_queue_test {

namespace {

// Samples counting up, so that every byte's place shows.
std::string countingSamples(size_t count) {
  // Each sample takes two bytes, so the string is twice as long as the count: 24000 samples give
  // 48000 bytes. The tests cut it with substr() at even offsets to keep samples whole.
  std::string bytes(count * 2, '\0');
  for (size_t i = 0; i < count; ++i) {
    // The modulo keeps the value within int16_t, whose largest value is 32767. Sample 19999 is
    // followed by 0 again, so a run longer than 20000 samples repeats.
    const auto sample = static_cast<int16_t>(i % 20000);
    std::memcpy(bytes.data() + 2 * i, &sample, 2);
  }
  return bytes;
}

// Each case gets its own file-backed device and steers it through device_, while the queues reach
// the same object through the installed device. Sound moves only when a test advances the virtual
// clock.
class AudioQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh device for each case keeps settings such as setCaptureAvailable(false) and the
    // counts of started captures from leaking into the next one.
    device_ = std::make_shared<media::FileAudioDevice>();
    media::AudioDevice::install(device_);
  }

  // The bytes are a copy, because the queue refills the buffer once it is enqueued again.
  struct Captured {
    std::string bytes;
    uint32_t packets = 0;
    int index = 0;
  };

  // Builds a queue in the default format and enqueues its buffers in the order of allocation,
  // before any start, so the first fill goes to index 0. The callback holds the fixture's pointer,
  // so the queue must go before the fixture does; the tests keep it as a local.
  std::unique_ptr<media::AudioInputQueue> makeInput(int buffers, uint32_t size) {
    int32_t status = -1;
    auto queue = media::AudioInputQueue::create(
        media::AudioStreamDescription{},
        [this](media::AudioInputQueue& q, media::AudioQueueBuffer& buffer, uint32_t packets) {
          std::lock_guard lock(mutex_);
          // The record is taken before the buffer goes back to the queue, since from then on its
          // contents may change.
          captured_.push_back({std::string(buffer.data(), buffer.byteSize()), packets, buffer.index()});
          if (reenqueue_) q.enqueueBuffer(&buffer);
        },
        &status);
    EXPECT_EQ(status, media::kAudioNoError);
    for (int i = 0; i < buffers; ++i) {
      auto* buffer = queue->allocateBuffer(size, &status);
      EXPECT_EQ(queue->enqueueBuffer(buffer), media::kAudioNoError);
    }
    return queue;
  }

  // Returns a copy made under the lock, so a test can compare at leisure without holding up the
  // callback.
  std::vector<Captured> captured() {
    std::lock_guard lock(mutex_);
    return captured_;
  }

  std::shared_ptr<media::FileAudioDevice> device_;
  std::mutex mutex_;
  std::vector<Captured> captured_;
  // When false, a filled buffer is not given back and the queue runs dry. The callback reads it,
  // so set it before the queue starts.
  bool reenqueue_ = true;
};

TEST_F(AudioQueueTest, CaptureFillsTheBuffersInTurnAndAStopHandsOverThePartOne) {
  const std::string source = countingSamples(8000 * 3);
  device_->setCaptureSamples(source);
  // At 8000 samples of two bytes a second, a buffer of 8000 bytes holds 4000 samples, or half a
  // second.
  auto queue = makeInput(3, 8000);
  ASSERT_EQ(queue->start(), media::kAudioNoError);
  // 1.3 s bring 20800 bytes: two full buffers, handed over at 0.5 s and 1.0 s, and 4800 bytes
  // waiting in the third.
  test::clock().advance(1.3);
  auto got = captured();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].bytes, source.substr(0, 8000));
  EXPECT_EQ(got[0].packets, 4000u);
  EXPECT_EQ(got[1].bytes, source.substr(8000, 8000));
  EXPECT_EQ(got[0].index, 0);
  EXPECT_EQ(got[1].index, 1);

  // A stop that is not immediate hands over the part-filled buffer before it returns, which is why
  // the clock need not move before the next look. Its 4800 bytes count as 2400 packets.
  ASSERT_EQ(queue->stop(false), media::kAudioNoError);
  got = captured();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].bytes, source.substr(16000, 4800));
  EXPECT_EQ(got[2].packets, 2400u);
  // The source has sound left for this second, so an unchanged count shows that the capture has
  // really ended.
  test::clock().advance(1.0);
  EXPECT_EQ(captured().size(), 3u);
  EXPECT_EQ(device_->capturesRunning(), 0);
}

TEST_F(AudioQueueTest, AnImmediateStopDropsThePartBufferAndADryQueueLosesSound) {
  device_->setCaptureSamples(countingSamples(8000 * 3));
  reenqueue_ = false;
  auto queue = makeInput(1, 8000);
  ASSERT_EQ(queue->start(), media::kAudioNoError);
  // One buffer, not given back: the second half-second has nowhere to go.
  test::clock().advance(1.2);
  // 1.2 s bring 19200 bytes. The only buffer takes the first 8000, and the other 11200 find none
  // waiting and are not kept for later.
  ASSERT_EQ(captured().size(), 1u);
  queue->stop(true);
  EXPECT_EQ(captured().size(), 1u);
}

TEST_F(AudioQueueTest, TheLevelMeterFollowsEachTwentiethOfASecond) {
  // 0.05 s at half of full scale, then 0.05 s of a quarter, then silence.
  std::string source;
  // 400 samples last 0.05 s, one meter window. Against a full scale of 32768 the levels are 0.5,
  // 0.25 and 0; the negative one shows that the meter goes by magnitude.
  for (int16_t level : {int16_t(16384), int16_t(-8192), int16_t(0)}) {
    for (int i = 0; i < 400; ++i) source.append(reinterpret_cast<const char*>(&level), 2);
  }
  device_->setCaptureSamples(source);
  auto queue = makeInput(3, 8000);
  media::AudioQueueLevelMeterState meter;
  ASSERT_EQ(queue->start(), media::kAudioNoError);
  // The first window passes with metering off, so its level of 0.5 is never reported.
  test::clock().advance(0.05);
  queue->currentLevelMeter(&meter);
  EXPECT_EQ(meter.peakPower, 0.0f);  // metering is off
  queue->setLevelMeteringEnabled(true);
  // Metering begins with the second window, hence 0.25 and then silence. Within a window every
  // sample has the same magnitude, so peak and average agree.
  const float expected[] = {0.25f, 0.0f};
  for (float peak : expected) {
    test::clock().advance(0.05);
    queue->currentLevelMeter(&meter);
    EXPECT_NEAR(meter.peakPower, peak, 0.001);
    EXPECT_NEAR(meter.averagePower, peak, 0.001);
  }
}

TEST_F(AudioQueueTest, QueuesRefuseOtherFormatsAndDevicesThatCannotStart) {
  media::AudioStreamDescription eightBit;
  eightBit.bitsPerChannel = 8;
  int32_t status = 0;
  // The format is checked at creation: the result is null and the reason is in the status.
  EXPECT_EQ(media::AudioInputQueue::create(eightBit, nullptr, &status), nullptr);
  EXPECT_EQ(status, media::kAudioUnsupportedFormat);
  EXPECT_EQ(media::AudioOutputQueue::create(eightBit, nullptr, &status), nullptr);
  EXPECT_EQ(status, media::kAudioUnsupportedFormat);

  // A missing device, unlike a wrong format, does not prevent creation; only start() reports it.
  device_->setCaptureAvailable(false);
  device_->setOutputAvailable(false);
  auto input = media::AudioInputQueue::create({}, nullptr, &status);
  EXPECT_EQ(input->start(), media::kAudioDeviceUnavailable);
  auto output = media::AudioOutputQueue::create({}, nullptr, &status);
  EXPECT_EQ(output->start(), media::kAudioDeviceUnavailable);
  EXPECT_EQ(device_->capturesStarted(), 0);
}

TEST_F(AudioQueueTest, OutputPlaysInOrderReportsEachBufferPlayedAndStopsAtOnce) {
  // The callback refers to the mutex and the list, so both are declared before the queue and
  // outlive it.
  std::mutex mutex;
  std::vector<std::pair<int, double>> played;
  int32_t status = 0;
  auto queue = media::AudioOutputQueue::create(
      {},
      [&](media::AudioOutputQueue&, media::AudioQueueBuffer& buffer) {
        std::lock_guard lock(mutex);
        played.emplace_back(buffer.index(), base::now());
      },
      &status);
  std::vector<media::AudioQueueBuffer*> buffers;
  const std::string source = countingSamples(2000);
  for (int i = 0; i < 4; ++i) {
    buffers.push_back(queue->allocateBuffer(2000, &status));
    std::memcpy(buffers[i]->data(), source.data() + 1000 * i, 1000);
    // Only the byte size set here is played, not the capacity of 2000. 1000 bytes are 500 samples,
    // or 62.5 ms.
    buffers[i]->setByteSize(1000);
  }
  // Enqueued before the start, played from it.
  queue->enqueueBuffer(buffers[0]);
  const double start = base::now();
  ASSERT_EQ(queue->start(), media::kAudioNoError);
  for (int i = 1; i < 4; ++i) queue->enqueueBuffer(buffers[i]);
  test::clock().advance(0.13);  // two pieces of 62.5 ms
  {
    // The callback takes this mutex too, so the block releases it before the clock moves again.
    std::lock_guard lock(mutex);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].first, 0);
    EXPECT_NEAR(played[0].second - start, 0.0625, 1e-6);
    EXPECT_EQ(played[1].first, 1);
    EXPECT_NEAR(played[1].second - start, 0.125, 1e-6);
  }
  // The third buffer would have ended at 0.1875 s. The stop cuts it off, and neither it nor the
  // fourth is reported as played.
  queue->stop();
  test::clock().advance(1.0);
  std::lock_guard lock(mutex);
  EXPECT_EQ(played.size(), 2u);
  const auto pieces = device_->playedPieces();
  // A piece is listed once it begins, so the interrupted third is here in full, while the fourth,
  // still waiting, never reached the device.
  ASSERT_EQ(pieces.size(), 3u);  // the third had begun when the stop came
  EXPECT_EQ(pieces[0].bytes + pieces[1].bytes + pieces[2].bytes, source.substr(0, 3000));
  EXPECT_EQ(device_->outputsRunning(), 0);
}

TEST(PulseAudioDeviceTest, WithoutASoundServerNeitherCaptureNorOutputStarts) {
  // The variable points the PulseAudio client at a socket that does not exist, so the result is
  // the same on a machine where a sound server runs. It must be set before the device connects.
  setenv("PULSE_SERVER", "unix:/nonexistent/zorvi-test-pulse", 1);
  media::PulseAudioDevice device;
  auto capture = device.makeCapture({});
  EXPECT_FALSE(capture->start(800, [](const char*, size_t) {}));
  auto output = device.makeOutput({});
  EXPECT_FALSE(output->start());
  unsetenv("PULSE_SERVER");
}

}  // namespace

}  // namespace audio_queue_test

#pragma once
// Records voice messages: sets up the audio session, runs the capture into the voice file
// writer, drives the level meter (every 0.05 s) and the 60-second limit, and reports to its
// delegate. One recording at a time; a start while one runs is refused.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "messages/voice/EncapsulatingDelegate.h"

namespace base {
class Timer;
}

class Encapsulator;
class RecordingDelegate;

class RecorderManager : public EncapsulatingDelegate {
 public:
  static constexpr double kLevelMeterInterval = 0.05;
  static constexpr double kTimeout = 60;

  static RecorderManager& sharedManager();

  RecorderManager(const RecorderManager&) = delete;
  RecorderManager& operator=(const RecorderManager&) = delete;

  std::shared_ptr<RecordingDelegate> delegate() const;
  void setDelegate(std::weak_ptr<RecordingDelegate> delegate);

  // Main thread: starts a new recording into a new file.
  void startRecording();
  // Main thread: ends the recording and keeps the file.
  void stopRecording() { stopRecording(false); }
  // Main thread: ends the recording and abandons the file.
  void cancelRecording() { stopRecording(true); }
  void stopRecording(bool cancel);

  // The writer's end (encoding thread): reports the file.
  void encapsulatingOver() override;
  // Seconds from the start to the last stop; 0 while either is missing.
  double recordedTimeInterval() const;

  void updateLevelMeter();
  void timeoutCheck();
  void audioPlayerDidFinishPlaying();

  std::string filename() const;
  const std::shared_ptr<Encapsulator>& encapsulator() const { return encapsulator_; }
  bool isRecording() const;

  // Ends a recording without a report, drops the recorder and the writer and forgets the
  // delegate, as a new process finds the manager.
  void resetForTesting();

 private:
  RecorderManager() = default;
  void setUpAudioSession();

  mutable std::mutex mutex_;  // filename_, the dates and the delegate (read on the encoding thread)
  std::string filename_;
  std::optional<double> dateStartRecording_;
  std::optional<double> dateStopRecording_;
  std::weak_ptr<RecordingDelegate> delegate_;
  std::shared_ptr<Encapsulator> encapsulator_;
  std::shared_ptr<base::Timer> timerLevelMeter_;
  std::shared_ptr<base::Timer> timerTimeout_;
};

#pragma once
// Told by the recorder of voice messages how a recording goes. All but the file's completion
// arrive on the main thread; recordingFinishedWithFileName runs on the writer's encoding thread
// and must hand its work to the main queue asynchronously (never Queue::main().sync): a start
// right after a stop waits on the main thread for the stopped file to be finished and reported.

#include <string>

class RecordingDelegate {
 public:
  virtual ~RecordingDelegate() = default;
  // The file is complete; time is the seconds between start and stop.
  virtual void recordingFinishedWithFileName(const std::string& fileName, double time) = 0;
  // 60 s have passed since the start; the recording goes on until stopped.
  virtual void recordingTimeout() = 0;
  virtual void recordingStopped() = 0;
  // The recorder could not start; the writer has begun the file at the path.
  virtual void recordingFailed(const std::string& fileName) = 0;
  // Optional: the peak level (0 to 1), every 0.05 s while recording.
  virtual void levelMeterChanged(float peakPower) {}
};

#pragma once
// A device for tests, timed on the process clock: capture reads samples from a PCM file (then
// silence) and hands each piece over once its time has passed; output logs every piece it
// plays with the time it began and reports it played once its duration has passed. Each stream
// runs on a serial queue of its own, so a virtual clock drives it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/AudioDevice.h"

namespace media {

class FileAudioDevice final : public AudioDevice, public std::enable_shared_from_this<FileAudioDevice> {
 public:
  struct PlayedPiece {
    double time = 0;  // process clock at the start of the piece
    std::string bytes;
  };

  // Capture reads these samples (raw PCM of the capture's format), then silence.
  void setCaptureSamples(std::string bytes);
  bool setCaptureFile(const std::filesystem::path& path);
  // Whether capture and output can start (true by default): false stands for a machine
  // without a sound server.
  void setCaptureAvailable(bool available);
  void setOutputAvailable(bool available);

  // Every piece played so far, in order, and their bytes joined.
  std::vector<PlayedPiece> playedPieces() const;
  std::string playedBytes() const;
  // How many captures and outputs started, and how many run now.
  int capturesStarted() const;
  int outputsStarted() const;
  int capturesRunning() const;
  int outputsRunning() const;

  std::unique_ptr<AudioCapture> makeCapture(const AudioStreamDescription& format) override;
  std::unique_ptr<AudioOutput> makeOutput(const AudioStreamDescription& format) override;

 private:
  friend class FileCapture;
  friend class FileOutput;

  mutable std::mutex mutex_;
  std::string captureSamples_;
  size_t captureOffset_ = 0;
  bool captureAvailable_ = true;
  bool outputAvailable_ = true;
  std::vector<PlayedPiece> played_;
  int capturesStarted_ = 0;
  int outputsStarted_ = 0;
  int capturesRunning_ = 0;
  int outputsRunning_ = 0;
};

}  // namespace media

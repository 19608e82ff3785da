#pragma once
// Plays raw samples (8000 Hz, mono, signed 16-bit) as they are decoded: four output buffers take
// turns playing pieces of at most 1000 bytes from a growing buffer of every sample decoded so
// far; when no more samples come and all has been played it posts "playingOver".

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/AudioStreamDescription.h"

namespace media {
class AudioOutputQueue;
class AudioQueueBuffer;
}  // namespace media

class RawAudioDataPlayer {
 public:
  static constexpr const char* kPlayingOverNotification = "playingOver";
  static constexpr int kBufferCount = 4;
  static constexpr uint32_t kBufferBytes = 2000;
  // The most a buffer plays at a time, and the least it waits for while samples still come.
  static constexpr size_t kPieceBytes = 1000;

  RawAudioDataPlayer();
  ~RawAudioDataPlayer();
  RawAudioDataPlayer(const RawAudioDataPlayer&) = delete;
  RawAudioDataPlayer& operator=(const RawAudioDataPlayer&) = delete;

  // Opens the output and starts it; when it cannot start, posts "playingOver" at once.
  void startPlay();
  // Stops the output at once; the player then ignores samples and posts nothing more.
  void stopPlay();

  // Appends decoded samples (any thread) and plays them when a buffer is idle.
  void inputNewDataFromBuffer(const void* buffer, int size);
  bool isDataInputOver() const;
  void setIsDataInputOver(bool over);

  const media::AudioStreamDescription& audioDescription() const { return audioDescription_; }
  // Every sample decoded so far, and the position of the next byte to play.
  std::string pcmData() const;
  uint64_t readedBytes() const;
  // Indexes of the buffers that are idle (not queued), in the order they became idle.
  std::vector<int> emptyAudioQueueBufferIndexs() const;

 private:
  void initAudio();
  void prepare();
  // Plays the next piece on the buffer when it is idle and enough is there; returns whether the
  // end is reached (all buffers idle, nothing left, input over). Called with synlock_ held.
  bool readPCMAndPlay(media::AudioQueueBuffer* buffer);
  void putEmptyBuffer(media::AudioQueueBuffer* buffer);
  void removeEmptyBuffer(media::AudioQueueBuffer* buffer);
  int checkUsedQueueBuffer(const media::AudioQueueBuffer* buffer) const;
  bool isIdle(const media::AudioQueueBuffer* buffer) const;
  void outputCallback(media::AudioQueueBuffer& buffer);
  void postPlayingOver();

  media::AudioStreamDescription audioDescription_;
  std::unique_ptr<media::AudioOutputQueue> audioQueue_;
  media::AudioQueueBuffer* audioQueueBuffers_[kBufferCount] = {};

  mutable std::mutex synlock_;
  std::string mPcmData_;
  uint64_t readedBytes_ = 0;
  bool isDataInputOver_ = false;
  std::vector<int> emptyAudioQueueBufferIndexs_;
  bool stopped_ = false;
  bool overPosted_ = false;
};

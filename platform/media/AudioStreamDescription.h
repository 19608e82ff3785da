#pragma once
// The sample format of capture and output: linear PCM, described as the audio queues take it.

#include <cstdint>

namespace media {

inline constexpr uint32_t kLinearPCMFormatFlagIsSignedInteger = 4;
inline constexpr uint32_t kLinearPCMFormatFlagIsPacked = 8;

struct AudioStreamDescription {
  double sampleRate = 8000.0;
  uint32_t formatFlags = kLinearPCMFormatFlagIsSignedInteger | kLinearPCMFormatFlagIsPacked;
  uint32_t bytesPerPacket = 2;
  uint32_t framesPerPacket = 1;
  uint32_t bytesPerFrame = 2;
  uint32_t channelsPerFrame = 1;
  uint32_t bitsPerChannel = 16;

  bool operator==(const AudioStreamDescription&) const = default;

  // Signed 16-bit packed samples, one or two channels, a rate the devices take (1000 to 192000
  // per second), with sizes that agree: the only format capture and output accept.
  bool isSupported() const;
  // Bytes of one second of sound.
  double bytesPerSecond() const { return sampleRate * bytesPerFrame; }
};

// Status codes of the audio queues: 0 is success.
enum AudioStatus : int32_t {
  kAudioNoError = 0,
  kAudioUnsupportedFormat = 1,  // the stream description is not one the devices play
  kAudioInvalidBuffer = 2,      // a buffer of another queue, or none
  kAudioInvalidParameter = 3,
  kAudioDeviceUnavailable = 4,  // the device could not start (no sound server)
  kAudioQueueDisposed = 5,      // the queue was disposed of
};

}  // namespace media

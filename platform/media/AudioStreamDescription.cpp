/*
 * Decides which sample formats the queues accept.
 */
#include "media/AudioStreamDescription.h"

namespace media {

bool AudioStreamDescription::isSupported() const {
  const uint32_t flags = kLinearPCMFormatFlagIsSignedInteger | kLinearPCMFormatFlagIsPacked;
  // Both flag bits must be set, but others may be too: 13 passes, since 13 & 12 is 12.
  return (formatFlags & flags) == flags && bitsPerChannel == 16 &&
         (channelsPerFrame == 1 || channelsPerFrame == 2) &&
         bytesPerFrame == 2 * channelsPerFrame && framesPerPacket == 1 &&
         bytesPerPacket == bytesPerFrame && sampleRate >= 1000 && sampleRate <= 192000;
}

}  // namespace media

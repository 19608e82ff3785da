#pragma once
// Told by a voice file reader when its playback has ended.

class Decapsulator;

class DecapsulatingDelegate {
 public:
  virtual ~DecapsulatingDelegate() = default;
  // Runs on the thread that saw the end (decoding or audio thread); `sender` is the reader.
  virtual void decapsulatingAndPlayingOver(const Decapsulator* sender) = 0;
};

#pragma once
// The narrow-band Speex encoder and decoder of the voice files, opened and closed by count: the
// first open makes both, the last close frees them.

#include <cstdint>
#include <string>

class SpeexCodec {
 public:
  // The largest packet decode() takes; a longer one decodes to nothing.
  static constexpr int kMaxPacketBytes = 200;

  SpeexCodec() = default;
  ~SpeexCodec();
  SpeexCodec(const SpeexCodec&) = delete;
  SpeexCodec& operator=(const SpeexCodec&) = delete;

  // quality 1 to 10; any other value does nothing.
  void open(int quality);
  void close();
  bool isOpen() const { return codecOpenedTimes_ > 0; }

  // One frame of encodeFrameSize() samples → its packet; "" when the codec is not open or the
  // sample count is not one frame.
  std::string encode(const int16_t* samples, int length);
  // One packet → decodeFrameSize() samples written to output; 0 (nothing written) when the codec
  // is not open or the packet is empty or longer than kMaxPacketBytes.
  int decode(const char* packet, int length, int16_t* output);

  int codecOpenedTimes() const { return codecOpenedTimes_; }
  int encodeFrameSize() const { return encodeFrameSize_; }
  int decodeFrameSize() const { return decodeFrameSize_; }

 private:
  struct Bits;
  int codecOpenedTimes_ = 0;
  int encodeFrameSize_ = 0;
  int decodeFrameSize_ = 0;
  Bits* encodeSpeexBits_ = nullptr;
  Bits* decodeSpeexBits_ = nullptr;
  void* encodeState_ = nullptr;
  void* decodeState_ = nullptr;
};

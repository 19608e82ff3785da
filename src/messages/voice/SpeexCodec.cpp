/*
 * Turns one frame of 16-bit samples into one Speex packet and a packet back into a frame. Encoder
 * and decoder have separate states and bit buffers, so the two directions can alternate; each
 * state carries over from call to call, so frames and packets must come in stream order.
 */
#include "messages/voice/SpeexCodec.h"

#include <speex/speex.h>

#include <algorithm>
#include <cstring>
#include <vector>

struct SpeexCodec::Bits {
  SpeexBits bits;
};

// One close undoes one open, so it repeats until the count is 0.
SpeexCodec::~SpeexCodec() {
  while (codecOpenedTimes_ > 0) close();
}

void SpeexCodec::open(int quality) {
  if (quality < 1 || quality > 10) return;
  // Only the first open goes on. A nested open(8) after open(4) just raises the count to 2, and
  // the quality stays 4.
  if (codecOpenedTimes_++ > 0) return;
  encodeSpeexBits_ = new Bits;
  decodeSpeexBits_ = new Bits;
  speex_bits_init(&encodeSpeexBits_->bits);
  speex_bits_init(&decodeSpeexBits_->bits);
  encodeState_ = speex_encoder_init(&speex_nb_mode);
  decodeState_ = speex_decoder_init(&speex_nb_mode);
  speex_encoder_ctl(encodeState_, SPEEX_SET_QUALITY, &quality);
  speex_encoder_ctl(encodeState_, SPEEX_GET_FRAME_SIZE, &encodeFrameSize_);
  speex_decoder_ctl(decodeState_, SPEEX_GET_FRAME_SIZE, &decodeFrameSize_);
}

void SpeexCodec::close() {
  if (codecOpenedTimes_ <= 0) return;
  if (--codecOpenedTimes_ > 0) return;
  speex_bits_destroy(&encodeSpeexBits_->bits);
  speex_bits_destroy(&decodeSpeexBits_->bits);
  speex_encoder_destroy(encodeState_);
  speex_decoder_destroy(decodeState_);
  delete encodeSpeexBits_;
  delete decodeSpeexBits_;
  encodeSpeexBits_ = decodeSpeexBits_ = nullptr;
  encodeState_ = decodeState_ = nullptr;
}

std::string SpeexCodec::encode(const int16_t* samples, int length) {
  // The frame size outlives close(), so the length check alone would not catch a closed codec.
  if (!isOpen() || samples == nullptr || length != encodeFrameSize_) return {};
  // speex_encode_int takes a writable frame.
  std::vector<spx_int16_t> frame(samples, samples + length);
  speex_bits_reset(&encodeSpeexBits_->bits);
  speex_encode_int(encodeState_, frame.data(), &encodeSpeexBits_->bits);
  // The buffer starts with one byte per sample, 160 for a narrow-band frame, and is then cut to
  // the bytes written.
  std::string packet(static_cast<size_t>(encodeFrameSize_), '\0');
  const int written =
      speex_bits_write(&encodeSpeexBits_->bits, packet.data(), encodeFrameSize_);
  packet.resize(static_cast<size_t>(std::max(0, written)));
  return packet;
}

int SpeexCodec::decode(const char* packet, int length, int16_t* output) {
  if (!isOpen() || packet == nullptr || output == nullptr || length <= 0 ||
      length > kMaxPacketBytes) {
    return 0;
  }
  char local[kMaxPacketBytes];
  // The length check above keeps this copy within local.
  std::memcpy(local, packet, static_cast<size_t>(length));
  speex_bits_read_from(&decodeSpeexBits_->bits, local, length);
  // The whole frame is written whatever the packet holds, so output needs room for
  // decodeFrameSize_ samples.
  std::fill(output, output + decodeFrameSize_, int16_t{0});
  speex_decode_int(decodeState_, &decodeSpeexBits_->bits, output);
  return decodeFrameSize_;
}

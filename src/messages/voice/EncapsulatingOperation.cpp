/*
 * Turns queued PCM frames into Speex packets, packs them into Ogg pages and hands the finished
 * pages to the writer that owns the file. writeHeaderWithComment() has to run before the first
 * audio packet, since it resets the counters and takes packets 0 and 1. main() can run many times:
 * it empties the queue and returns, keeping codec and stream for the next run, until the input is
 * drained or the work is cancelled. streamMutex_ guards the stream and the counters as they are
 * written from the caller's thread and the queue.
 */
#include "messages/voice/EncapsulatingOperation.h"

#include <ogg/ogg.h>

#include <cstring>
#include <random>
#include <vector>

#include <fmt/format.h>

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "messages/voice/Encapsulator.h"
#include "messages/voice/SpeexCodec.h"

// Defined here so that the header does not need the Ogg headers; `page` holds what the latest
// flush or page-out produced.
struct EncapsulatingOperation::OggState {
  ogg_stream_state stream{};
  ogg_page page{};
};

namespace {

// Writes little-endian whatever the machine's byte order: 160 becomes A0 00 00 00 and -1 becomes
// FF FF FF FF. The string must already reach offset + 4.
void putInt32(std::string& out, size_t offset, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  out[offset] = static_cast<char>(v & 0xff);
  out[offset + 1] = static_cast<char>((v >> 8) & 0xff);
  out[offset + 2] = static_cast<char>((v >> 16) & 0xff);
  out[offset + 3] = static_cast<char>((v >> 24) & 0xff);
}

std::string int32Bytes(int32_t value) {
  std::string bytes(4, '\0');
  putInt32(bytes, 0, value);
  return bytes;
}

// The version every file carries in its header, whatever the library's own.
constexpr const char* kSpeexVersion = "speex-1.2beta3";
constexpr size_t kVersionLength = 20;
constexpr size_t kHeaderBytes = 80;

}  // namespace

EncapsulatingOperation::EncapsulatingOperation(std::shared_ptr<Encapsulator> parent)
    : mParent_(std::move(parent)), ogg_(std::make_unique<OggState>()) {
  std::random_device random;
  serialNumber_ = static_cast<int>(static_cast<uint32_t>(random()) % 8888);
  ogg_stream_init(&ogg_->stream, serialNumber_);
}

EncapsulatingOperation::~EncapsulatingOperation() {
  ogg_stream_clear(&ogg_->stream);
  if (codec_) codec_->close();
}

bool EncapsulatingOperation::stopped() const {
  // main() releases mParent_ when it ends, so a finished operation counts as stopped too.
  return cancelled_.load() || !mParent_ || mParent_->isCanceled();
}

void EncapsulatingOperation::writeHeaderWithComment(const std::string& comment) {
  if (!mParent_) return;
  std::lock_guard lock(streamMutex_);
  mPacketCount_ = 0;
  mGranulepos_ = 0;

  const auto& info = mParent_->speexHeader();
  // The zero fill pads the version text: its 14 characters start at offset 8 and the field runs to
  // 27, just before the first integer at 28.
  std::string header(kHeaderBytes, '\0');
  std::memcpy(header.data(), "Speex   ", 8);
  std::memcpy(header.data() + 8, kSpeexVersion, std::strlen(kSpeexVersion));
  base::log::debug(
      fmt::format("size of version({}) chars array:{}", kSpeexVersion, kVersionLength));
  putInt32(header, 28, 1);                          // speex_version_id
  putInt32(header, 32, kHeaderBytes);               // header_size
  putInt32(header, 36, mParent_->sampleRate());     // rate
  putInt32(header, 40, info.mode);                  // mode (narrow band)
  putInt32(header, 44, info.modeBitstreamVersion);  // mode_bitstream_version
  putInt32(header, 48, mParent_->channels());       // nb_channels
  putInt32(header, 52, -1);                         // bitrate
  putInt32(header, 56, 160);                        // frame_size
  putInt32(header, 60, 1);                          // vbr
  putInt32(header, 64, 1);                          // frames_per_packet
  putInt32(header, 68, 0);                          // extra_headers
  putInt32(header, 72, 0);                          // reserved1
  putInt32(header, 76, 0);                          // reserved2

  ogg_packet packet{};
  packet.packet = reinterpret_cast<unsigned char*>(header.data());
  packet.bytes = static_cast<long>(header.size());
  // Marks the first packet of the stream; libogg puts the flag on the page that carries it.
  packet.b_o_s = 1;
  packet.e_o_s = 0;
  packet.granulepos = 0;
  packet.packetno = mPacketCount_++;
  ogg_stream_packetin(&ogg_->stream, &packet);
  // Flushed at once so the header has a page to itself: the reader recognises it by a page body of
  // exactly 80 bytes.
  outputAPage(true, false);
  base::log::debug("ogg header writed");

  // Layout is text length, text, then a count of zero further comments. "abc" gives 03 00 00 00,
  // 61 62 63, 00 00 00 00, so 11 bytes.
  std::string commentPacket = int32Bytes(static_cast<int32_t>(comment.size()));
  commentPacket += comment;
  commentPacket += int32Bytes(0);
  packet = ogg_packet{};
  packet.packet = reinterpret_cast<unsigned char*>(commentPacket.data());
  packet.bytes = static_cast<long>(commentPacket.size());
  packet.granulepos = 0;
  packet.packetno = mPacketCount_++;
  ogg_stream_packetin(&ogg_->stream, &packet);
  outputAPage(true, false);
  base::log::debug("ogg comment writed");
}

void EncapsulatingOperation::main() {
  if (finished_.load()) return;
  // A local owner keeps the writer alive to the end of this call, although mParent_ is released
  // below.
  std::shared_ptr<Encapsulator> parent = mParent_;
  if (!parent) return;
  // The codec is opened on the first run only; later runs go on with the same encoder.
  if (!started_) {
    started_ = true;
    codec_ = std::make_unique<SpeexCodec>();
    codec_->open(kQuality);
  }
  bool ended = false;
  std::string frame;
  std::vector<int16_t> samples(kFrameSamples);
  while (!stopped()) {
    if (parent->takeFirstPCMData(frame)) {
      std::memcpy(samples.data(), frame.data(), std::min(frame.size(), samples.size() * 2));
      const std::string packet =
          codec_->encode(samples.data(), static_cast<int>(frame.size() / 2));
      inputOggPacketFromSpeexData(packet);
      continue;
    }
    // An empty queue alone does not end the recording, as frames may still be on their way; only a
    // drained input does.
    if (parent->isInputDrained()) ended = true;
    break;
  }
  if (!ended && !stopped()) return;  // more frames will come: the writer runs us again

  codec_->close();
  // Checked again because a cancel may arrive after the loop; then neither the last page nor the
  // notification goes out.
  if (!stopped()) {
    {
      // The lock covers just the last page. It is free again before the post, so an observer that
      // calls back into a locking method does not deadlock.
      std::lock_guard lock(streamMutex_);
      outputAPage(false, true);
    }
    base::NotificationCenter::defaultCenter().post(Encapsulator::kEncapsulatingOverNotification,
                                                   this);
  }
  finished_.store(true);
  // Lets go of the writer, so the two do not keep each other alive once the work is done.
  mParent_.reset();
}

void EncapsulatingOperation::inputOggPacketFromSpeexData(const std::string& data) {
  std::lock_guard lock(streamMutex_);
  // The position counts samples up to the end of this packet: the first audio packet, number 2,
  // carries 160 and the next one 320.
  mGranulepos_ += kFrameSamples;
  ogg_packet packet{};
  // The cast only satisfies libogg's type: ogg_stream_packetin() copies the bytes, so `data` is
  // neither changed nor needed afterwards.
  packet.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(data.data()));
  packet.bytes = static_cast<long>(data.size());
  packet.granulepos = mGranulepos_;
  packet.packetno = mPacketCount_++;
  ogg_stream_packetin(&ogg_->stream, &packet);
  checkPageSufficient();
}

void EncapsulatingOperation::checkPageSufficient() { outputAPage(false, false); }

void EncapsulatingOperation::outputAPage(bool flush, bool endOfSteam) {
  // Called with streamMutex_ held.
  auto writePage = [this] {
    // Header and body point into memory owned by the stream and hold only until its next call, so
    // they are copied into one string right away.
    std::string page(reinterpret_cast<const char*>(ogg_->page.header),
                     static_cast<size_t>(ogg_->page.header_len));
    page.append(reinterpret_cast<const char*>(ogg_->page.body),
                static_cast<size_t>(ogg_->page.body_len));
    writeDataToFile(page);
  };
  if (flush || endOfSteam) {
    // Everything still pending goes out; after the last page-out check that is one page.
    while (ogg_stream_flush(&ogg_->stream, &ogg_->page) != 0) {
      writePage();
      // A plain flush writes one page at most; at the end the loop goes on until nothing is
      // pending.
      if (!endOfSteam) break;
    }
    if (endOfSteam) base::log::debug("end of stream");
    return;
  }
  // Gives a page only when libogg has gathered enough for one; otherwise the packets stay pending
  // for a later call or the final flush.
  if (ogg_stream_pageout(&ogg_->stream, &ogg_->page) != 0) {
    base::log::debug("page out");
    writePage();
  }
}

void EncapsulatingOperation::writeDataToFile(const std::string& bytes) {
  if (mParent_) mParent_->appendToFile(*this, bytes);
}

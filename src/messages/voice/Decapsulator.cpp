/*
 * Plays an Ogg/Speex voice file by decoding it in the background while the player already runs.
 * play() starts the player, reads the file on the calling thread and queues
 * convertOggToPCMWithData(), which feeds samples through packetDecoded(). When the player posts
 * its end, playingingOver() passes it on to the delegate. isPlaying_ is the stop signal between
 * threads, and player_ is reached through its locked accessors because caller and queue both use
 * it.
 */
#include "messages/voice/Decapsulator.h"

#include <ogg/ogg.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "base/Folders.h"
#include "base/Log.h"
#include "base/Queue.h"
#include "messages/voice/DecapsulatingDelegate.h"
#include "messages/voice/RawAudioDataPlayer.h"
#include "messages/voice/SpeexCodec.h"

namespace {

constexpr int kQuality = 2;

// A page is taken as the header when its body is the 80-byte header packet; the stream then
// follows that page's serial number.
bool readOggHeaderToStreamState(ogg_stream_state* stream, ogg_page* page) {
  if (page->body_len != static_cast<long>(Decapsulator::kHeaderPacketBytes)) return false;
  // The stream was set up with serial 0, and libogg refuses pages whose serial differs from the
  // stream's, so without this the audio pages would fail in ogg_stream_pagein().
  ogg_stream_reset_serialno(stream, ogg_page_serialno(page));
  return true;
}

}  // namespace

Decapsulator::Decapsulator(std::string fileName) : mFileName_(std::move(fileName)) {
  std::error_code error;
  // Only logged: the object stays usable, and play() on it then walks over no bytes.
  if (!std::filesystem::is_regular_file(mFileName_, error)) {
    base::log::line(fmt::format("要播放的文件不存在:{}", mFileName_));
  }
}

Decapsulator::~Decapsulator() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<RawAudioDataPlayer> Decapsulator::player() const {
  std::lock_guard lock(playerMutex_);
  // Returns a copy of the shared pointer, so the player stays alive for the caller even if
  // setPlayer() replaces it right after the unlock.
  return player_;
}

void Decapsulator::setPlayer(std::shared_ptr<RawAudioDataPlayer> player) {
  std::lock_guard lock(playerMutex_);
  player_ = std::move(player);
}

void Decapsulator::play() {
  // Set before the walk is queued, because the walk tests this flag before its first chunk.
  isPlaying_.store(true);
  auto current = player();
  if (!current) {
    current = std::make_shared<RawAudioDataPlayer>();
    setPlayer(current);
    std::weak_ptr<Decapsulator> weak = weak_from_this();
    // Observes just the player made here, once; a second play() reuses both, so one end is not
    // reported twice. The weak pointer keeps the notification centre from owning the reader.
    base::NotificationCenter::defaultCenter().addObserver(
        this, RawAudioDataPlayer::kPlayingOverNotification, current.get(),
        [weak](const base::Notification& notification) {
          if (auto self = weak.lock()) self->playingingOver(notification);
        });
  }
  current->startPlay();

  // A missing, unreadable or oversized file reads as no bytes: the walk ends at once.
  std::string bytes;
  std::error_code error;
  const auto size = std::filesystem::file_size(mFileName_, error);
  // The size is checked before reading to keep a huge file out of memory, and again afterwards in
  // case the file grew in between.
  if (!error && size <= kMaxFileBytes) {
    if (auto content = base::readFile(mFileName_); content && content->size() <= kMaxFileBytes) {
      bytes = std::move(*content);
    }
  }
  // The queued task owns the reader, so releasing it elsewhere cannot destroy it in the middle of
  // the walk.
  auto self = shared_from_this();
  base::Queue::global().async(
      [self, bytes = std::move(bytes)] { self->convertOggToPCMWithData(bytes); });
}

void Decapsulator::stopPlaying() {
  isPlaying_.store(false);
  if (auto current = player()) current->stopPlay();
}

void Decapsulator::packetDecoded(const int16_t* samples, int size) {
  if (auto current = player()) current->inputNewDataFromBuffer(samples, size);
}

void Decapsulator::playingingOver(const base::Notification&) {
  if (auto* delegate = delegate_.load()) delegate->decapsulatingAndPlayingOver(this);
}

void Decapsulator::error(std::string_view text) {
  base::log::line(fmt::format("error:{}", text));
}

size_t Decapsulator::convertOggToPCMWithData(std::string_view data) {
  if (data.size() > kMaxFileBytes) data = {};
  const size_t oggByteSize = data.size();
  packetNo_ = 0;
  ogg_sync_state sync;
  ogg_stream_state stream;
  ogg_sync_init(&sync);
  ogg_stream_init(&stream, 0);
  int64_t pageNo = 0;
  size_t readedBytes = 0;
  size_t produced = 0;
  bool ended = false;
  SpeexCodec codec;
  int16_t samples[320];

  while (!ended && isPlaying_.load()) {
    // A 10000-byte file is fed as 4096, 4096 and 1808 bytes. The short chunk marks the end; a file
    // of exactly 8192 bytes needs a third round with 0 bytes to get there.
    const size_t byteSizeToRead = std::min(kChunkBytes, oggByteSize - readedBytes);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(kChunkBytes));
    if (buffer != nullptr && byteSizeToRead > 0) {
      std::memcpy(buffer, data.data() + readedBytes, byteSizeToRead);
    }
    readedBytes += byteSizeToRead;
    base::log::debug(fmt::format("byteSizeToRead = {}, oggByteSize = {}, readedBytes = {}",
                                byteSizeToRead, oggByteSize, readedBytes));
    if (buffer == nullptr || ogg_sync_wrote(&sync, static_cast<long>(byteSizeToRead)) != 0) {
      error(
          "error:the number of bytes written overflows the internal storage of the "
          "ogg_sync_state struct or an internal error occurred.");
      break;
    }
    for (;;) {
      base::log::debug("to decode a page which was synced and returned");
      ogg_page page;
      const int result = ogg_sync_pageout(&sync, &page);
      if (result == 0) break;
      // Negative means libogg skipped bytes while searching for a page start; asking again
      // continues from there, whereas 0 asks for more data.
      if (result < 0) {
        error("stream has not yet captured sync");
        continue;
      }
      // packetNo_ doubles as the state of the walk: 0 waits for the header page and skips all
      // others, 1 takes the next page as the comment, and from 2 on pages carry audio.
      if (packetNo_ == 0) {
        base::log::debug("it's the header page, check the header later");
        if (readOggHeaderToStreamState(&stream, &page)) {
          stream.packetno = packetNo_;
          ++packetNo_;
          ++pageNo;
        }
        continue;
      }
      if (packetNo_ == 1) {
        base::log::debug("it's the comment");
        stream.packetno = packetNo_;
        ++packetNo_;
        ++pageNo;
        continue;
      }
      // libogg compares this with the number inside the page to notice gaps. The header and
      // comment pages were counted without entering the stream, so the first audio page is
      // expected to be number 2.
      stream.pageno = static_cast<long>(pageNo);
      if (ogg_stream_pagein(&stream, &page) != 0) {
        error("ogg_stream_pagein failure");
        ended = true;
        break;
      }
      ++pageNo;
      codec.open(kQuality);
      ogg_packet packet;
      // A packet that continues on the next page stays in the stream until that page has been fed
      // in.
      while (ogg_stream_packetout(&stream, &packet) == 1) {
        ++packetNo_;
        // Past the limit the remaining packets of the page are taken out but not decoded.
        if (produced >= kMaxSampleBytes) continue;
        const int count = codec.decode(reinterpret_cast<const char*>(packet.packet),
                                       static_cast<int>(packet.bytes), samples);
        if (count <= 0) continue;
        // Samples are two bytes each, so 160 samples make 320 bytes; the last piece is cut so that
        // the total does not pass kMaxSampleBytes.
        const int bytes = static_cast<int>(
            std::min<size_t>(static_cast<size_t>(count) * 2, kMaxSampleBytes - produced));
        packetDecoded(samples, bytes);
        produced += static_cast<size_t>(bytes);
      }
      codec.close();
      if (produced >= kMaxSampleBytes) {
        ended = true;
        break;
      }
    }
    if (ended) break;
    base::log::debug("not enough to decode a page or error");
    if (byteSizeToRead < kChunkBytes) break;
  }

  // Reached from each way out of the loop, be it end of data, stop, failure or limit, so the
  // player learns in every case that its input is over.
  if (auto current = player()) current->setIsDataInputOver(true);
  base::log::debug(fmt::format("decode ogg to pcm: {} -> {}", oggByteSize, produced));
  ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
  return produced;
}

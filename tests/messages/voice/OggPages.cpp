/*
 * Cuts a byte string into Ogg pages by plain offset arithmetic and, in the other direction, has
 * libogg assemble packets into page bytes. The parser takes the 32-bit header fields through
 * int32At and carries an unfinished packet from one page to the next, so it has to meet the pages
 * in file order. The remaining helpers make sound samples and load files, and no function here
 * keeps state between calls.
 */
#include "messages/voice/OggPages.h"

#include <ogg/ogg.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace voicetest {

int32_t int32At(const std::string& bytes, size_t offset) {
  uint32_t v = 0;
  // Goes from the highest byte down, so the first byte ends up lowest. at() throws when the four
  // bytes run past the end.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes.at(offset + i));
  return static_cast<int32_t>(v);
}

std::vector<OggPage> readOggPages(const std::string& bytes, size_t* rest) {
  std::vector<OggPage> pages;
  size_t at = 0;
  std::string pending;
  while (at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0) {
    const auto segments = static_cast<uint8_t>(bytes[at + 26]);
    if (at + 27 + segments > bytes.size()) break;
    size_t bodySize = 0;
    for (size_t i = 0; i < segments; ++i) bodySize += static_cast<uint8_t>(bytes[at + 27 + i]);
    const size_t headerSize = 27 + segments;
    if (at + headerSize + bodySize > bytes.size()) break;
    OggPage page;
    page.flags = static_cast<uint8_t>(bytes[at + 5]);
    uint64_t granule = 0;
    for (int i = 7; i >= 0; --i) granule = (granule << 8) | static_cast<uint8_t>(bytes[at + 6 + i]);
    page.granulePosition = static_cast<int64_t>(granule);
    page.serialNumber = static_cast<uint32_t>(int32At(bytes, at + 14));
    page.sequenceNumber = static_cast<uint32_t>(int32At(bytes, at + 18));
    page.body = bytes.substr(at + headerSize, bodySize);
    page.raw = bytes.substr(at, headerSize + bodySize);
    size_t offset = 0;
    for (size_t i = 0; i < segments; ++i) {
      const auto lace = static_cast<uint8_t>(bytes[at + 27 + i]);
      pending += page.body.substr(offset, lace);
      offset += lace;
      // A lacing value below 255 ends a packet: 300 bytes are laced as 255 and 45, exactly 255
      // bytes as 255 and 0. If the table ends on 255, the bytes stay in pending for the next page.
      if (lace < 255) {
        page.packets.push_back(pending);
        pending.clear();
      }
    }
    pages.push_back(std::move(page));
    at += headerSize + bodySize;
  }
  if (rest) *rest = bytes.size() - at;
  return pages;
}

std::string makeOggPage(int serial, int64_t sequence, const std::vector<std::string>& packets,
                        int64_t granule, bool beginning) {
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  stream.pageno = static_cast<long>(sequence);
  for (size_t i = 0; i < packets.size(); ++i) {
    ogg_packet packet{};
    // libogg wants a non-const pointer, hence the copy; packetin copies the bytes again, so this
    // one may go at the end of the pass.
    std::string data = packets[i];
    packet.packet = reinterpret_cast<unsigned char*>(data.data());
    packet.bytes = static_cast<long>(data.size());
    packet.b_o_s = beginning && i == 0;
    packet.granulepos = granule;
    packet.packetno = static_cast<int64_t>(i);
    ogg_stream_packetin(&stream, &packet);
  }
  std::string out;
  ogg_page page;
  // Flushing forces out pages that are not full, and long packets may need several. The page
  // points into the stream's own memory, so its bytes are taken before the next flush or the
  // clear.
  while (ogg_stream_flush(&stream, &page) != 0) {
    out.append(reinterpret_cast<const char*>(page.header), page.header_len);
    out.append(reinterpret_cast<const char*>(page.body), page.body_len);
  }
  ogg_stream_clear(&stream);
  return out;
}

std::string toneSamples(size_t frames) {
  // A frame is 160 samples of two bytes, hence 320. The two sines add up to at most 11,000, well
  // inside 16 bits.
  std::string bytes(frames * 320, '\0');
  for (size_t i = 0; i < frames * 160; ++i) {
    const auto sample = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.2) +
                                             3000 * std::sin(static_cast<double>(i) * 0.031));
    std::memcpy(bytes.data() + 2 * i, &sample, 2);
  }
  return bytes;
}

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace voicetest

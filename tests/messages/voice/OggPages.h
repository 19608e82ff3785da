#pragma once
// Reads the pages of an Ogg file on its own (not through libogg), to check what a writer put
// on disk: each page's header fields and its packets as the lacing values cut them.

#include <cstdint>
#include <string>
#include <vector>

namespace voicetest {

struct OggPage {
  uint8_t flags = 0;  // 1 continued, 2 beginning of stream, 4 end of stream
  int64_t granulePosition = 0;
  uint32_t serialNumber = 0;
  uint32_t sequenceNumber = 0;
  std::string body;
  // Complete packets that end on this page (a packet continued from an earlier page counts on
  // the page where it ends).
  std::vector<std::string> packets;
  std::string raw;  // the whole page as written
};

// The pages of the bytes in order; stops at the first byte that does not begin a whole page
// and sets *rest to the bytes left over.
std::vector<OggPage> readOggPages(const std::string& bytes, size_t* rest = nullptr);

// Little-endian 32-bit integer at the offset.
int32_t int32At(const std::string& bytes, size_t offset);

// A page of one stream holding the packets, made with libogg (for files the tests assemble).
std::string makeOggPage(int serial, int64_t sequence, const std::vector<std::string>& packets,
                        int64_t granule, bool beginning = false);

// n frames of a test tone (160 samples each), as raw bytes.
std::string toneSamples(size_t frames);

std::string readWholeFile(const std::string& path);

}  // namespace voicetest

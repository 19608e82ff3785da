/*
 * Checks the chat frame codec, where a frame is a ten-byte header holding type and body size,
 * followed by the body. The first two tests hold the header functions to the generated protobuf
 * Bound, encoding and decoding. The rest feed encoded bytes to a ChatFrameDecoder with append()
 * and take frames out with next() or nextView() until nothing comes back. That result means either
 * that more bytes are needed or that the stream is broken; isBroken() tells the two apart, and
 * pendingSize() shows what is still held.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chat/WireBytes.h"
#include "chat/transport/ChatFrame.h"
#include "chat/transport/ZorviRoot.pb.h"

namespace chat_frame_test {

namespace {

using test::bytesFromHex;
using test::hexOf;

// A header is two protobuf fields of one tag byte and four little-endian bytes: 0D is field 1 and
// 15 is field 2, both fixed 32-bit. Size 300 is 0x12C, so it goes out as 2C 01 00 00. The fixed
// width keeps the header at ten bytes whatever the values, negative ones included.
TEST(ChatFrameHeader, IsTheTenBytesOfABoundWithBothFields) {
  struct Case {
    int32_t type;
    int32_t size;
    const char* hex;
  };
  const std::vector<Case> cases = {
      {4, 4, "0D 04 00 00 00 15 04 00 00 00"},
      {3, 28, "0D 03 00 00 00 15 1C 00 00 00"},
      {2, 35, "0D 02 00 00 00 15 23 00 00 00"},
      {3, 300, "0D 03 00 00 00 15 2C 01 00 00"},
      {1, 0, "0D 01 00 00 00 15 00 00 00 00"},
      {-1, INT32_MAX, "0D FF FF FF FF 15 FF FF FF 7F"},
      {INT32_MIN, 16 * 1024 * 1024, "0D 00 00 00 80 15 00 00 00 01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    const std::string header = encodeChatFrameHeader({c.type, c.size});
    EXPECT_EQ(hexOf(header), c.hex);

    // Both setters are called even for zero, which marks the field present, so the {1, 0} case
    // still writes four zero bytes for the size.
    zorvi::chat::Bound bound;
    bound.set_type(c.type);
    bound.set_size(c.size);
    EXPECT_EQ(hexOf(bound.SerializeAsString()), c.hex);

    EXPECT_EQ(decodeChatFrameHeader(header), (ChatFrameHeader{c.type, c.size}));
  }
  // The size counts the body alone: 2 for "ab", although the frame is twelve bytes long.
  EXPECT_EQ(hexOf(encodeChatFrame(4, "ab")), "0D 04 00 00 00 15 02 00 00 00 61 62");
}

// The reader takes ten bytes as a header exactly when the generated Bound parses them.
TEST(ChatFrameHeader, DecodesWhatABoundParsesAndNothingElse) {
  const std::vector<const char*> inputs = {
      "0D 03 00 00 00 15 1C 00 00 00",  // the usual order
      "15 1C 00 00 00 0D 03 00 00 00",  // size first
      "0D 03 00 00 00 0D 04 00 00 00",  // type twice, no size
      "15 03 00 00 00 15 04 00 00 00",  // size twice, no type
      "0C 03 00 00 00 15 1C 00 00 00",  // wrong first tag
      "0D 03 00 00 00 16 1C 00 00 00",  // wrong second tag
      "00 00 00 00 00 00 00 00 00 00",
      "08 03 10 1C 00 00 00 00 00 00",  // varint fields and a zero tag
  };
  for (const char* hex : inputs) {
    SCOPED_TRACE(hex);
    const std::string bytes = bytesFromHex(hex);
    zorvi::chat::Bound bound;
    const bool parsed = bound.ParseFromString(bytes);
    const auto decoded = decodeChatFrameHeader(bytes);
    // The expected outcome comes from the generated parser, not from the table. Stopping here on a
    // mismatch also keeps the dereference below from touching an empty optional.
    ASSERT_EQ(decoded.has_value(), parsed);
    if (parsed) {
      EXPECT_EQ(*decoded, (ChatFrameHeader{bound.type(), bound.size()}));
    }
  }
  // Nine bytes are refused although both tags are in place.
  EXPECT_FALSE(decodeChatFrameHeader(bytesFromHex("0D 03 00 00 00 15 1C 00 00")));
}

class ChatFrameDecoderTest : public ::testing::Test {
 protected:
  // A message frame, a frame of an unknown type, an empty heartbeat and another message.
  const std::vector<ChatFrame> frames_ = {
      {3, "first message"},
      {9, "unknown"},
      {4, ""},
      {3, std::string(300, 'x')},
  };

  // With ten header bytes each, the frames take 23, 17, 10 and 310 bytes, so they end at offsets
  // 23, 40, 50 and 360.
  std::string stream() const {
    std::string bytes;
    for (const ChatFrame& frame : frames_) bytes += encodeChatFrame(frame.type, frame.body);
    return bytes;
  }

  // Empties the decoder of complete frames. An unfinished tail stays inside it, so tests can call
  // this after each append and join the results.
  static std::vector<ChatFrame> drain(ChatFrameDecoder& decoder) {
    std::vector<ChatFrame> out;
    while (auto frame = decoder.next()) out.push_back(std::move(*frame));
    return out;
  }
};

TEST_F(ChatFrameDecoderTest, JoinedFramesComeOutInOrderWithUnknownTypesPassedUp) {
  ChatFrameDecoder decoder;
  decoder.append(stream());
  EXPECT_EQ(drain(decoder), frames_);
  EXPECT_EQ(decoder.pendingSize(), 0u);
  EXPECT_FALSE(decoder.isBroken());
}

TEST_F(ChatFrameDecoderTest, AnySplitIntoTwoReadsGivesTheSameFrames) {
  const std::string bytes = stream();
  // Cuts 0 and 360 are included, where one of the two reads is empty. Draining between the reads
  // makes the decoder stop at the cut, be it in a header or a body, and resume from what it kept.
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    ChatFrameDecoder decoder;
    decoder.append(std::string_view(bytes).substr(0, cut));
    std::vector<ChatFrame> seen = drain(decoder);
    decoder.append(std::string_view(bytes).substr(cut));
    for (ChatFrame& frame : drain(decoder)) seen.push_back(std::move(frame));
    ASSERT_EQ(seen, frames_);
    ASSERT_EQ(decoder.pendingSize(), 0u);
  }
}

// A reader that decodes each body where it lies, before asking for the next frame, sees what
// next() gives, whatever the reads: the bytes of frames handed out stay put until that call.
TEST_F(ChatFrameDecoderTest, ViewsShowEachFrameUntilTheNextCall) {
  const std::string bytes = stream();
  // Reads the stream in pieces, cycling through the lengths. The list must hold a non-zero length,
  // or the position would never advance. A length running past the end is clamped by substr, and
  // the overshooting position then ends the loop. Each body is copied before nextView() is called
  // again, because the view does not outlive that call.
  auto readInPieces = [&](const std::vector<size_t>& lengths) {
    ChatFrameDecoder decoder;
    std::vector<ChatFrame> seen;
    size_t at = 0;
    for (size_t i = 0; at < bytes.size(); ++i) {
      const size_t length = lengths[i % lengths.size()];
      decoder.append(std::string_view(bytes).substr(at, length));
      at += length;
      while (auto frame = decoder.nextView()) seen.push_back({frame->type, std::string(frame->body)});
    }
    EXPECT_EQ(decoder.pendingSize(), 0u);
    return seen;
  };
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    ASSERT_EQ(readInPieces({cut, bytes.size()}), frames_);
  }
  for (const std::vector<size_t>& lengths :
       std::vector<std::vector<size_t>>{{1}, {7}, {10}, {23}, {3, 300}, {bytes.size()}}) {
    SCOPED_TRACE(lengths.front());
    ASSERT_EQ(readInPieces(lengths), frames_);
  }
}

TEST_F(ChatFrameDecoderTest, OneByteReadsDeliverEachFrameWithItsLastByte) {
  const std::string bytes = stream();
  ChatFrameDecoder decoder;
  std::vector<ChatFrame> seen;
  std::vector<size_t> deliveredAt;
  // Records how many bytes had been appended when each frame came out, hence i + 1.
  for (size_t i = 0; i < bytes.size(); ++i) {
    decoder.append(bytes.substr(i, 1));
    for (ChatFrame& frame : drain(decoder)) {
      seen.push_back(std::move(frame));
      deliveredAt.push_back(i + 1);
    }
  }
  EXPECT_EQ(seen, frames_);
  // Works out the same offsets from the frames: 23, 40, 50 and 360. The empty heartbeat has to
  // appear at 50, with the last byte of its header, without waiting for a byte of the next frame.
  std::vector<size_t> frameEnds;
  size_t end = 0;
  for (const ChatFrame& frame : frames_)
    frameEnds.push_back(end += kChatFrameHeaderSize + frame.body.size());
  EXPECT_EQ(deliveredAt, frameEnds);
}

TEST_F(ChatFrameDecoderTest, AReadEndingInsideAHeaderIsKeptUntilTheRestArrives) {
  const std::string first = encodeChatFrame(3, "one");
  const std::string second = encodeChatFrame(4, "two");
  ChatFrameDecoder decoder;
  // Seven bytes are the type field (5), the size tag (1) and the first of four size bytes, so the
  // cut falls inside the size itself.
  decoder.append(first + second.substr(0, 7));
  EXPECT_EQ(drain(decoder), (std::vector<ChatFrame>{{3, "one"}}));
  EXPECT_EQ(decoder.pendingSize(), 7u);
  EXPECT_FALSE(decoder.isBroken());
  decoder.append(second.substr(7));
  EXPECT_EQ(drain(decoder), (std::vector<ChatFrame>{{4, "two"}}));
}

TEST_F(ChatFrameDecoderTest, BadHeadersBreakTheStreamBeforeTheBodyIsWaitedFor) {
  struct Case {
    const char* name;
    std::string header;
  };
  const std::vector<Case> cases = {
      {"size -1", encodeChatFrameHeader({3, -1})},
      {"size 16 MiB + 1", encodeChatFrameHeader({3, kChatFrameMaxBodySize + 1})},
      {"largest size", encodeChatFrameHeader({3, INT32_MAX})},
      {"smallest size", encodeChatFrameHeader({3, INT32_MIN})},
      {"wrong tags", bytesFromHex("0A 03 00 00 00 12 03 00 00 00")},
      {"type tag twice", bytesFromHex("0D 03 00 00 00 0D 03 00 00 00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChatFrameDecoder decoder;
    decoder.append(encodeChatFrame(3, "before"));
    decoder.append(c.header);
    // The good frame ahead of the bad header is still delivered; the break shows when drain() asks
    // for the one after it.
    EXPECT_EQ(drain(decoder), (std::vector<ChatFrame>{{3, "before"}}));
    EXPECT_TRUE(decoder.isBroken());
    EXPECT_EQ(decoder.pendingSize(), 0u);
    // Nothing after the broken header is held or decoded, even well-formed frames.
    decoder.append(std::string(4096, 'b') + encodeChatFrame(3, "after"));
    EXPECT_EQ(decoder.pendingSize(), 0u);
    EXPECT_FALSE(decoder.next());

    // reset() is what makes a broken decoder usable again, with the next byte taken as the start
    // of a header.
    decoder.reset();
    decoder.append(encodeChatFrame(4, "fresh"));
    EXPECT_EQ(drain(decoder), (std::vector<ChatFrame>{{4, "fresh"}}));
  }
}

TEST_F(ChatFrameDecoderTest, SixteenMebibytesIsTheLargestBodyAccepted) {
  ChatFrameDecoder decoder;
  // The limit itself is allowed: no frame yet, but not broken either, unlike the limit plus one in
  // the test above.
  decoder.append(encodeChatFrameHeader({3, kChatFrameMaxBodySize}));
  EXPECT_FALSE(decoder.next());
  EXPECT_FALSE(decoder.isBroken());
  const std::string body(kChatFrameMaxBodySize, 'z');
  decoder.append(body.substr(0, body.size() / 2));
  EXPECT_FALSE(decoder.next());
  decoder.append(body.substr(body.size() / 2));
  const auto frame = decoder.next();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->type, 3);
  // Compared inside EXPECT_TRUE so that a failure does not print two 16 MiB strings.
  EXPECT_TRUE(frame->body == body);
}

}  // namespace

}  // namespace chat_frame_test

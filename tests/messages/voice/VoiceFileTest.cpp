// The voice file as the writer puts it on disk (header and comment pages byte for byte, granule
// positions, pages, the end), the codec's opening rules and the reading walk over good and bad
// files.

#include <atomic>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "messages/voice/Decapsulator.h"
#include "messages/voice/EncapsulatingDelegate.h"
#include "messages/voice/EncapsulatingOperation.h"
#include "messages/voice/Encapsulator.h"
#include "messages/voice/OggPages.h"
#include "messages/voice/SpeexCodec.h"

namespace voice_file_test {

namespace {

using voicetest::OggPage;

class CountingDelegate : public EncapsulatingDelegate {
 public:
  void encapsulatingOver() override { ++count; }
  std::atomic<int> count{0};
};

class VoiceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    token_ = base::NotificationCenter::defaultCenter().addObserver(
        Encapsulator::kEncapsulatingOverNotification,
        [this](const base::Notification&) { ++notices_; });
  }
  void TearDown() override { base::NotificationCenter::defaultCenter().removeObserver(token_); }

  // Records `samples` in pieces of `piece` bytes and stops (or cancels); waits for the
  // writer's queue.
  std::string record(Encapsulator& writer, const std::string& samples, size_t piece,
                     bool cancel = false) {
    writer.prepareForEncapsulating();
    for (size_t at = 0; at < samples.size(); at += piece) {
      const size_t n = std::min(piece, samples.size() - at);
      writer.inputPCMDataFromBuffer(samples.data() + at, static_cast<uint32_t>(n));
    }
    if (cancel) writer.stopEncapsulating(true);
    writer.stopEncapsulating(false);
    base::drainAllLoops();
    return voicetest::readWholeFile(writer.mFileName());
  }

  std::string pathNamed(const std::string& name) {
    const auto folder = base::Folders::documents() / "voice";
    base::Folders::ensure(folder);
    return (folder / name).string();
  }

  base::NotificationCenter::Token token_ = 0;
  std::atomic<int> notices_{0};
};

std::string expectedHeaderPacket() {
  std::string header("Speex   speex-1.2beta3", 22);
  header.append(6, '\0');
  for (int32_t v : {1, 80, 8000, 0, 4, 1, -1, 160, 1, 1, 0, 0, 0}) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) header.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
  }
  return header;
}

TEST_F(VoiceFileTest, FiveHundredFramesMakeTheFileOfTheFormat) {
  auto delegate = std::make_shared<CountingDelegate>();
  const std::string path = pathNamed("five-hundred.spx");
  auto writer = std::make_shared<Encapsulator>(path);
  writer->setDelegete(delegate.get());
  // 500 frames and a tail of 100 bytes, in pieces that do not fall on frame boundaries.
  const std::string samples = voicetest::toneSamples(500) + std::string(100, '\x11');
  const std::string file = record(*writer, samples, 1000);

  size_t rest = 1;
  const std::vector<OggPage> pages = voicetest::readOggPages(file, &rest);
  ASSERT_EQ(rest, 0u);
  ASSERT_GE(pages.size(), 3u);

  // Page 0: the header packet alone, beginning of stream.
  EXPECT_EQ(pages[0].body, expectedHeaderPacket());
  ASSERT_EQ(pages[0].packets.size(), 1u);
  EXPECT_EQ(pages[0].flags, 2);
  EXPECT_EQ(pages[0].granulePosition, 0);
  EXPECT_LT(pages[0].serialNumber, 8888u);
  // Page 1: the comment packet alone: vendor length 27, vendor text, no comments.
  ASSERT_EQ(pages[1].packets.size(), 1u);
  EXPECT_EQ(pages[1].body.size(), 35u);
  EXPECT_EQ(voicetest::int32At(pages[1].body, 0), 27);
  EXPECT_EQ(pages[1].body.substr(4, 27), Encapsulator::kVendorText);
  EXPECT_EQ(voicetest::int32At(pages[1].body, 31), 0);
  EXPECT_EQ(pages[1].flags, 0);
  EXPECT_EQ(pages[1].granulePosition, 0);

  // Audio pages: consecutive sequence numbers, one serial, no end-of-stream flag, and each
  // page's granule position the samples of every audio packet up to its end.
  SpeexCodec codec;
  codec.open(2);
  int16_t decoded[160];
  size_t packets = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i].sequenceNumber, i);
    EXPECT_EQ(pages[i].serialNumber, pages[0].serialNumber);
    EXPECT_EQ(pages[i].flags & 4, 0) << "page " << i;
    if (i < 2) continue;
    EXPECT_EQ(pages[i].flags & 1, 0) << "page " << i;
    for (const auto& packet : pages[i].packets) {
      ++packets;
      EXPECT_EQ(codec.decode(packet.data(), static_cast<int>(packet.size()), decoded), 160);
    }
    EXPECT_EQ(pages[i].granulePosition, static_cast<int64_t>(160 * packets)) << "page " << i;
  }
  // The 100-byte tail is not encoded.
  EXPECT_EQ(packets, 500u);
  EXPECT_EQ(pages.back().granulePosition, 80000);
  EXPECT_EQ(delegate->count.load(), 1);
  EXPECT_EQ(notices_.load(), 1);
}

TEST_F(VoiceFileTest, ACancelLeavesNoLastPageAndTheNextRecordingEndsNormally) {
  auto delegate = std::make_shared<CountingDelegate>();
  const std::string first = pathNamed("first.spx");
  auto writer = std::make_shared<Encapsulator>(first);
  writer->setDelegete(delegate.get());

  // 100 frames fill no page of their own: only the last page would hold them.
  const std::string cancelled = record(*writer, voicetest::toneSamples(100), 3200, true);
  EXPECT_EQ(voicetest::readOggPages(cancelled).size(), 2u);
  EXPECT_TRUE(writer->isCanceled());
  EXPECT_EQ(delegate->count.load(), 0);
  EXPECT_EQ(notices_.load(), 0);

  // The same writer records into a second file; the cancel is cleared.
  const std::string second = pathNamed("second.spx");
  writer->resetWithFileName(second);
  const std::string finished = record(*writer, voicetest::toneSamples(100), 3200);
  const auto pages = voicetest::readOggPages(finished);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[2].packets.size(), 100u);
  EXPECT_EQ(pages[2].granulePosition, 16000);
  EXPECT_EQ(delegate->count.load(), 1);
  // The first file keeps what it had.
  EXPECT_EQ(voicetest::readWholeFile(first), cancelled);
}

TEST_F(VoiceFileTest, ANewRecordingRightAfterAStopLetsTheStoppedFileFinishFirst) {
  auto delegate = std::make_shared<CountingDelegate>();
  const std::string first = pathNamed("stopped.spx");
  auto writer = std::make_shared<Encapsulator>(first);
  writer->setDelegete(delegate.get());
  writer->prepareForEncapsulating();
  const std::string samples = voicetest::toneSamples(500);
  writer->inputPCMDataFromBuffer(samples.data(), static_cast<uint32_t>(samples.size()));
  writer->stopEncapsulating(false);
  // No wait: the 500 frames are still being encoded when the next recording begins.
  const std::string second = pathNamed("next.spx");
  writer->resetWithFileName(second);
  EXPECT_EQ(delegate->count.load(), 1);
  size_t frames = 0;
  const auto pages = voicetest::readOggPages(voicetest::readWholeFile(first));
  for (size_t i = 2; i < pages.size(); ++i) frames += pages[i].packets.size();
  EXPECT_EQ(frames, 500u);
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages.back().granulePosition, 80000);

  // A cancelled one is not waited for and stays without its last page.
  const std::string cancelled = record(*writer, voicetest::toneSamples(100), 3200, true);
  writer->resetWithFileName(pathNamed("after-cancel.spx"));
  EXPECT_EQ(voicetest::readOggPages(cancelled).size(), 2u);
  EXPECT_EQ(delegate->count.load(), 1);
  base::drainAllLoops();
}

TEST_F(VoiceFileTest, AStopBeforeTheFirstFrameGivesHeaderAndCommentAndTheEnd) {
  auto delegate = std::make_shared<CountingDelegate>();
  auto writer = std::make_shared<Encapsulator>(pathNamed("short.spx"));
  writer->setDelegete(delegate.get());
  const std::string file = record(*writer, std::string(319, '\x01'), 319);
  EXPECT_EQ(voicetest::readOggPages(file).size(), 2u);
  EXPECT_EQ(delegate->count.load(), 1);
  // Samples after the stop are dropped.
  const std::string more = voicetest::toneSamples(10);
  writer->inputPCMDataFromBuffer(more.data(), static_cast<uint32_t>(more.size()));
  EXPECT_EQ(writer->pendingFrameCount(), 0u);
}

TEST_F(VoiceFileTest, TheWriterDeletesAnOldFileAndNamesNewOnesInTheVoiceFolder) {
  const std::string path = pathNamed("old.spx");
  ASSERT_TRUE(base::writeFileAtomically(path, "old bytes"));
  auto writer = std::make_shared<Encapsulator>(path);
  EXPECT_FALSE(std::filesystem::exists(path));

  const std::string a = Encapsulator::defaultFileName();
  const std::string b = Encapsulator::defaultFileName();
  EXPECT_NE(a, b);
  const std::regex name(".*/Documents/voice/[0-9A-F]{32}\\.spx");
  EXPECT_TRUE(std::regex_match(a, name)) << a;
  EXPECT_TRUE(std::filesystem::is_directory(base::Folders::documents() / "voice"));
}

TEST(SpeexCodecTest, OpensOnlyForQualitiesOneToTenAndCountsOpens) {
  const std::string frame = voicetest::toneSamples(1);
  const auto* samples = reinterpret_cast<const int16_t*>(frame.data());
  int16_t out[160];
  for (int quality : {0, 11, -1}) {
    SpeexCodec codec;
    codec.open(quality);
    EXPECT_FALSE(codec.isOpen()) << quality;
    EXPECT_EQ(codec.encode(samples, 160), "");
    EXPECT_EQ(codec.decode("abc", 3, out), 0);
  }
  SpeexCodec codec;
  codec.open(2);
  codec.open(2);
  codec.close();
  const std::string packet = codec.encode(samples, 160);
  ASSERT_FALSE(packet.empty());
  EXPECT_LE(packet.size(), 160u);
  EXPECT_EQ(codec.decode(packet.data(), static_cast<int>(packet.size()), out), 160);
  // Not one frame, an empty packet, one over 200 bytes: nothing.
  EXPECT_EQ(codec.encode(samples, 159), "");
  EXPECT_EQ(codec.decode(packet.data(), 0, out), 0);
  const std::string big(201, '\x55');
  EXPECT_EQ(codec.decode(big.data(), 201, out), 0);
  codec.close();
  EXPECT_FALSE(codec.isOpen());
  EXPECT_EQ(codec.decode(packet.data(), static_cast<int>(packet.size()), out), 0);
  codec.close();  // closing a closed codec releases nothing
  EXPECT_EQ(codec.codecOpenedTimes(), 0);
}

// ---- The reading walk ----

class ReadingWalkTest : public VoiceFileTest {
 protected:
  std::string writtenFile(size_t frames) {
    auto writer = std::make_shared<Encapsulator>(pathNamed("walk.spx"));
    return record(*writer, voicetest::toneSamples(frames), 8000);
  }
  size_t walk(const std::string& bytes) {
    auto reader = std::make_shared<Decapsulator>(pathNamed("unused.spx"));
    reader->setIsPlaying(true);
    return reader->convertOggToPCMWithData(bytes);
  }
};

TEST_F(ReadingWalkTest, DecodesEveryFrameOfGoodAndDamagedFiles) {
  const std::string good = writtenFile(500);
  const auto pages = voicetest::readOggPages(good);
  ASSERT_GE(pages.size(), 3u);
  const int serial = static_cast<int>(pages[0].serialNumber);
  std::string audioPages;
  for (size_t i = 2; i < pages.size(); ++i) audioPages += pages[i].raw;

  // A lone audio packet over 200 bytes, beside a normal one.
  const std::string oneFrame = pages[2].packets.at(0);
  const std::string oversized =
      pages[0].raw + pages[1].raw +
      voicetest::makeOggPage(serial, 2, {std::string(201, '\x33'), oneFrame}, 320);

  struct Case {
    const char* name;
    std::string bytes;
    size_t sampleBytes;
  } cases[] = {
      {"the writer's file", good, 500 * 320},
      // Pages before an 80-byte one are skipped; the page after it is the comment.
      {"a page of 10 bytes first",
       voicetest::makeOggPage(serial, 0, {std::string(10, 'x')}, 0, true) + good, 500 * 320},
      {"the header page missing", pages[1].raw + audioPages, 0},
      {"a packet over 200 bytes", oversized, 320},
      {"nothing", "", 0},
      {"bytes that are no Ogg", std::string(9000, '\x7f'), 0},
      // Whole pages before the cut decode; the cut page does not.
      {"the last page cut short", good.substr(0, good.size() - 10),
       (500 - pages.back().packets.size()) * 320},
  };
  for (const auto& c : cases) EXPECT_EQ(walk(c.bytes), c.sampleBytes) << c.name;
}

TEST_F(ReadingWalkTest, ReadsNoFileOverOneMebibyteAndStopsAtTwoMinutesOfSamples) {
  // 122 s of sound: decoding stops at 120 s.
  const std::string longFile = writtenFile(6100);
  EXPECT_EQ(walk(longFile), Decapsulator::kMaxSampleBytes);

  std::string padded = writtenFile(50);
  padded.append(Decapsulator::kMaxFileBytes + 1 - padded.size(), '\0');
  EXPECT_EQ(walk(padded), 0u);
  padded.pop_back();
  EXPECT_EQ(walk(padded), 50u * 320);
}

}  // namespace

}  // namespace voice_file_test

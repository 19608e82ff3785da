#pragma once
// Encodes one recording: writes the header and comment pages, then, on its writer's queue,
// encodes every pending frame into an audio packet and writes each page as soon as it is
// complete; when the input has ended, writes the last page and posts "EncapsulatingOver".

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class Encapsulator;
class SpeexCodec;

class EncapsulatingOperation : public std::enable_shared_from_this<EncapsulatingOperation> {
 public:
  // Quality of the narrow-band encoder.
  static constexpr int kQuality = 2;
  static constexpr int kFrameSamples = 160;

  // initWithParent: a new stream with a random serial number (0 to 8887).
  explicit EncapsulatingOperation(std::shared_ptr<Encapsulator> parent);
  ~EncapsulatingOperation();
  EncapsulatingOperation(const EncapsulatingOperation&) = delete;
  EncapsulatingOperation& operator=(const EncapsulatingOperation&) = delete;

  // The encoding loop, run on the writer's queue whenever frames or the end arrive: encodes every
  // pending frame; once the input has ended writes the last page and posts the end. A cancelled
  // operation (or writer) ends without writing anything more.
  void main();

  // Pages 0 and 1: the 80-byte header packet and the comment packet with the vendor text.
  void writeHeaderWithComment(const std::string& comment);
  // The next audio packet (granule position += 160), then a finished page if there is one.
  void inputOggPacketFromSpeexData(const std::string& data);
  void checkPageSufficient();
  // flush or end: forces the pending packets onto a page; otherwise writes a finished page.
  void outputAPage(bool flush, bool endOfSteam);
  void writeDataToFile(const std::string& bytes);

  void cancel() { cancelled_.store(true); }
  bool isCancelled() const { return cancelled_.load(); }
  bool isFinished() const { return finished_.load(); }

  int serialNumber() const { return serialNumber_; }
  int64_t mPacketCount() const { return mPacketCount_; }
  int64_t mGranulepos() const { return mGranulepos_; }

 private:
  friend class Encapsulator;
  struct OggState;
  bool stopped() const;

  std::shared_ptr<Encapsulator> mParent_;
  std::unique_ptr<OggState> ogg_;
  std::unique_ptr<SpeexCodec> codec_;
  int serialNumber_ = 0;
  int64_t mPacketCount_ = 0;
  int64_t mGranulepos_ = 0;
  // The stream state: the header pages are written on the caller's thread, the rest on the queue.
  std::mutex streamMutex_;
  bool started_ = false;
  std::atomic<bool> finished_{false};
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> scheduled_{false};
};

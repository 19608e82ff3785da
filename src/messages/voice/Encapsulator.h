#pragma once
// The voice file writer: takes raw samples (8000 Hz, mono, signed 16-bit) while the user still
// speaks, cuts them into 160-sample frames and has its encoding operation write them as Speex
// in Ogg, page by page, to its file. One writer serves every recording in turn.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "base/NotificationCenter.h"

namespace base {
class Queue;
}

class EncapsulatingDelegate;
class EncapsulatingOperation;

class Encapsulator : public std::enable_shared_from_this<Encapsulator> {
 public:
  static constexpr const char* kEncapsulatingOverNotification = "EncapsulatingOver";
  // Bytes of one frame: 160 samples.
  static constexpr size_t kFrameBytes = 320;
  // The vendor text of every file's comment packet (27 ASCII bytes).
  static constexpr const char* kVendorText = "Encoded with Speex 1.2beta3";

  // The fields of the Speex header packet as the library fills them for narrow band.
  struct SpeexHeaderRecord {
    std::string speexVersion;
    int32_t speexVersionId = 0;
    int32_t headerSize = 0;
    int32_t rate = 0;
    int32_t mode = 0;
    int32_t modeBitstreamVersion = 0;
    int32_t nbChannels = 0;
    int32_t bitrate = 0;
    int32_t frameSize = 0;
    int32_t vbr = 0;
    int32_t framesPerPacket = 0;
  };

  // The path of a new voice file: Documents/voice (created when missing) / <32 hex>.spx.
  static std::string defaultFileName();

  // The writer for the path (initWithFileName:); deletes a file already there. Always owned by a
  // shared pointer.
  explicit Encapsulator(std::string fileName);
  ~Encapsulator();
  Encapsulator(const Encapsulator&) = delete;
  Encapsulator& operator=(const Encapsulator&) = delete;

  std::string mFileName() const;

  // Prepares the writer for a new recording into another file. A stopped recording whose file
  // is still being finished is finished first (its last page written and reported); any other
  // running operation ends without writing anything more. A file already at the path is
  // deleted, the buffers emptied.
  void resetWithFileName(const std::string& fileName);
  // Waits until a stopped, not cancelled recording's file is complete and reported; returns at
  // once when none is being finished.
  void finishStoppedRecording();
  // Starts a recording: a new encoding operation writes the header and comment pages at once.
  void prepareForEncapsulating();
  // Accepts raw samples (any thread); dropped unless a recording accepts samples.
  void inputPCMDataFromBuffer(const void* buffer, uint32_t size);
  // No more samples come. A cancel also abandons the file: no last page, no end notice. A cancel
  // stays until the next prepareForEncapsulating().
  void stopEncapsulating(bool cancel);
  // The end of a file (the operation's notification): tells the delegate.
  void encapsulatingOver(const base::Notification& notification);

  void setMode(int mode, int sampleRate, int channels, int frames, bool vbr);
  int mode() const { return mode_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  int nframes() const { return nframes_; }
  bool vbr() const { return vbr_; }
  const SpeexHeaderRecord& speexHeader() const { return speexHeader_; }

  bool moreDataInputing() const { return moreDataInputing_.load(); }
  bool isCanceled() const { return isCanceled_.load(); }

  // Not retained; the owner clears it.
  EncapsulatingDelegate* delegete() const { return delegete_.load(); }
  void setDelegete(EncapsulatingDelegate* delegate) { delegete_.store(delegate); }

  // For the operation: takes the oldest pending frame; false when none is pending.
  bool takeFirstPCMData(std::string& frame);
  // For the operation: no frame pending and no more samples coming.
  bool isInputDrained() const;
  // For the operation: puts the bytes in the page buffer and appends the buffer to the current
  // file, unless the operation was let go meanwhile (then nothing is written).
  void appendToFile(const EncapsulatingOperation& operation, const std::string& bytes);
  // Frames waiting to be encoded.
  size_t pendingFrameCount() const;

 private:
  friend class EncapsulatingOperation;
  void scheduleEncoding();
  void cancelOperations();

  mutable std::mutex fileMutex_;
  std::string mFileName_;

  int mode_ = 0;
  int sampleRate_ = 8000;
  int channels_ = 1;
  int nframes_ = 1;
  bool vbr_ = true;
  SpeexHeaderRecord speexHeader_;

  std::atomic<bool> moreDataInputing_{false};
  std::atomic<bool> isCanceled_{false};

  // The lock of tempData_ and pcmDatas_ (and of the switch of moreDataInputing_).
  mutable std::mutex pcmMutex_;
  std::string tempData_;
  std::deque<std::string> pcmDatas_;

  // The page buffer; guarded by fileMutex_.
  std::string bufferData_;

  std::shared_ptr<base::Queue> operationQueue_;
  mutable std::mutex operationMutex_;
  std::shared_ptr<EncapsulatingOperation> encapsulationOperation_;

  std::atomic<EncapsulatingDelegate*> delegete_{nullptr};
};

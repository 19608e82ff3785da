/*
 * Sits between the thread that delivers samples and the serial queue that encodes them. Samples
 * gather in tempData_, whole frames move to pcmDatas_, and the current EncapsulatingOperation
 * takes them from there and hands finished pages back to appendToFile(). Separate locks guard the
 * samples, the file and the operation pointer, and the pointer is copied out under its lock before
 * another lock is taken. A recording runs from prepareForEncapsulating() through
 * inputPCMDataFromBuffer() to stopEncapsulating(); resetWithFileName() belongs between recordings.
 */
#include "messages/voice/Encapsulator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <speex/speex.h>
#include <speex/speex_header.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/Queue.h"
#include "messages/voice/EncapsulatingDelegate.h"
#include "messages/voice/EncapsulatingOperation.h"

namespace {

// The error_code overload keeps a missing file or a failed removal from throwing; the outcome is
// ignored.
void removeFileAt(const std::string& path) {
  std::error_code error;
  std::filesystem::remove(path, error);
}

}  // namespace

std::string Encapsulator::defaultFileName() {
  const auto folder = base::Folders::documents() / "voice";
  base::Folders::ensure(folder);
  return (folder / fmt::format("{}.spx", GameCommon::shareGameCommon().uuid())).string();
}

Encapsulator::Encapsulator(std::string fileName) : mFileName_(std::move(fileName)) {
  removeFileAt(mFileName_);
  base::NotificationCenter::defaultCenter().addObserver(
      this, kEncapsulatingOverNotification, nullptr,
      [this](const base::Notification& notification) { encapsulatingOver(notification); });
  // Must precede speex_init_header(), which is given sampleRate_ and channels_.
  setMode(0, 8000, 1, 1, true);
  SpeexHeader header;
  speex_init_header(&header, sampleRate_, channels_, &speex_nb_mode);
  // The version is a fixed-size char array, so the length is bounded in case no terminator is
  // found within it.
  speexHeader_.speexVersion.assign(header.speex_version,
                                   strnlen(header.speex_version, SPEEX_HEADER_VERSION_LENGTH));
  speexHeader_.speexVersionId = header.speex_version_id;
  speexHeader_.headerSize = header.header_size;
  speexHeader_.rate = header.rate;
  speexHeader_.mode = header.mode;
  speexHeader_.modeBitstreamVersion = header.mode_bitstream_version;
  speexHeader_.nbChannels = header.nb_channels;
  speexHeader_.bitrate = header.bitrate;
  speexHeader_.frameSize = header.frame_size;
  speexHeader_.vbr = header.vbr;
  speexHeader_.framesPerPacket = header.frames_per_packet;
  operationQueue_ = base::Queue::createSerial("voice.encapsulating");
}

Encapsulator::~Encapsulator() {
  // The registered handler captures this, so it is removed before the members go.
  base::NotificationCenter::defaultCenter().removeObserver(this);
  cancelOperations();
}

// Returns a copy made under the lock, because resetWithFileName() may replace the path meanwhile.
std::string Encapsulator::mFileName() const {
  std::lock_guard lock(fileMutex_);
  return mFileName_;
}

void Encapsulator::setMode(int mode, int sampleRate, int channels, int frames, bool vbr) {
  mode_ = mode;
  sampleRate_ = sampleRate;
  channels_ = channels;
  nframes_ = frames;
  vbr_ = vbr;
}

void Encapsulator::cancelOperations() {
  std::shared_ptr<EncapsulatingOperation> operation;
  {
    std::lock_guard lock(operationMutex_);
    operation = encapsulationOperation_;
  }
  if (!operation) return;
  {
    // Under the file lock: a page being written finishes first, none follows.
    std::lock_guard lock(fileMutex_);
    operation->cancel();
  }
  // Let it run once more to end and let go of this writer.
  if (operationQueue_ && !operation->scheduled_.exchange(true)) {
    // When a run is already queued, the exchange above adds no second one: the queued run comes
    // after the cancel and serves the same purpose.
    operationQueue_->async([operation] {
      operation->scheduled_.store(false);
      operation->main();
    });
  }
}

// Must not wait when called from the encoding queue itself: a sync there would wait for the very
// task it runs in, hence the isCurrent() test.
void Encapsulator::finishStoppedRecording() {
  std::shared_ptr<EncapsulatingOperation> operation;
  {
    std::lock_guard lock(operationMutex_);
    operation = encapsulationOperation_;
  }
  if (!operation || operation->isCancelled() || isCanceled_.load()) return;
  {
    std::lock_guard lock(pcmMutex_);
    if (moreDataInputing_.load()) return;  // still recording: nothing is being finished
  }
  // The stop scheduled the operation, which runs until its frames are encoded and the last page
  // is written; the queue is serial, so an empty task after it waits for exactly that.
  if (operationQueue_ && !operationQueue_->isCurrent()) operationQueue_->sync([] {});
}

void Encapsulator::resetWithFileName(const std::string& fileName) {
  // The previous file would otherwise lose its last frames and never be reported.
  finishStoppedRecording();
  // Cancelling takes fileMutex_, and appendToFile() tests for the cancel under that lock, so the
  // old operation cannot write a page to the new path set below.
  cancelOperations();
  {
    std::lock_guard lock(fileMutex_);
    mFileName_ = fileName;
    removeFileAt(mFileName_);
    bufferData_.clear();
  }
  std::lock_guard lock(pcmMutex_);
  // Drops a partial frame too, or its bytes would lead the next recording and shift its samples.
  tempData_.clear();
  pcmDatas_.clear();
}

void Encapsulator::prepareForEncapsulating() {
  // At most one operation works for a writer.
  cancelOperations();
  {
    std::lock_guard lock(pcmMutex_);
    // Opened before the operation exists; otherwise its first run could find isInputDrained() true
    // and take the recording for finished.
    moreDataInputing_.store(true);
  }
  isCanceled_.store(false);
  // shared_from_this() needs a shared_ptr owner and throws without one.
  auto operation = std::make_shared<EncapsulatingOperation>(shared_from_this());
  {
    std::lock_guard lock(operationMutex_);
    encapsulationOperation_ = operation;
  }
  // The file is only appended to, so the header is written before the first encoding run is
  // scheduled here.
  operation->writeHeaderWithComment(kVendorText);
  scheduleEncoding();
}

// Many calls collapse into one queued run, because only the caller that turns scheduled_ from
// false to true posts a task.
void Encapsulator::scheduleEncoding() {
  std::shared_ptr<EncapsulatingOperation> operation;
  {
    std::lock_guard lock(operationMutex_);
    operation = encapsulationOperation_;
  }
  if (!operation || operation->scheduled_.exchange(true)) return;
  operationQueue_->async([operation] {
    // Cleared before main() rather than after it, so a frame that arrives during the run can queue
    // another run instead of being left waiting.
    operation->scheduled_.store(false);
    operation->main();
  });
}

void Encapsulator::inputPCMDataFromBuffer(const void* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  bool added = false;
  {
    std::lock_guard lock(pcmMutex_);
    // Tested under the lock that stopEncapsulating() takes to clear the flag, so no sample enters
    // after a stop.
    if (!moreDataInputing_.load()) return;
    tempData_.append(static_cast<const char*>(buffer), size);
    size_t offset = 0;
    // With nothing left over, 500 bytes give one frame and leave 180; another 500 make 680, which
    // gives two frames and leaves 40.
    while (tempData_.size() - offset >= kFrameBytes) {
      pcmDatas_.push_back(tempData_.substr(offset, kFrameBytes));
      offset += kFrameBytes;
      added = true;
    }
    tempData_.erase(0, offset);
  }
  if (added) scheduleEncoding();
}

void Encapsulator::stopEncapsulating(bool cancel) {
  {
    std::lock_guard lock(pcmMutex_);
    moreDataInputing_.store(false);
  }
  // A cancel is sticky: a later stopEncapsulating(false) does not turn it into a normal stop.
  if (!isCanceled_.load()) isCanceled_.store(cancel);
  // Scheduled even without a new frame, so that the operation gets a run in which it can see that
  // the input has ended.
  scheduleEncoding();
}

bool Encapsulator::takeFirstPCMData(std::string& frame) {
  std::lock_guard lock(pcmMutex_);
  if (pcmDatas_.empty()) return false;
  frame = std::move(pcmDatas_.front());
  pcmDatas_.pop_front();
  return true;
}

// Flag and queue are read under one lock. Once true, the result holds until the next
// prepareForEncapsulating(), since frames are added only while the flag is set.
bool Encapsulator::isInputDrained() const {
  std::lock_guard lock(pcmMutex_);
  return !moreDataInputing_.load() && pcmDatas_.empty();
}

size_t Encapsulator::pendingFrameCount() const {
  std::lock_guard lock(pcmMutex_);
  return pcmDatas_.size();
}

void Encapsulator::appendToFile(const EncapsulatingOperation& operation, const std::string& bytes) {
  std::lock_guard lock(fileMutex_);
  if (operation.isCancelled()) return;
  bufferData_ += bytes;
  // O_APPEND puts the page at the end although the file is reopened for each call. The mode given
  // here counts only when the file is created, so fchmod() also sets owner-only access on an
  // existing one.
  const int fd = ::open(mFileName_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::fchmod(fd, 0600);
    const char* data = bufferData_.data();
    size_t left = bufferData_.size();
    // write() may take only part: if 1500 of 4000 bytes go out, the next round starts at byte 1500
    // with 2500 left. An interrupted call is repeated; another error ends the loop.
    while (left > 0) {
      const ssize_t written = ::write(fd, data, left);
      if (written < 0) {
        if (errno == EINTR) continue;
        break;
      }
      data += written;
      left -= static_cast<size_t>(written);
    }
    ::close(fd);
  }
  bufferData_.clear();
}

void Encapsulator::encapsulatingOver(const base::Notification& notification) {
  {
    // Only the end of this writer's own operation.
    std::lock_guard lock(operationMutex_);
    if (notification.object == nullptr || notification.object != encapsulationOperation_.get()) {
      return;
    }
  }
  base::log::debug(fmt::format("encapsulatingOver by <Encapsulator: {}>",
                              static_cast<const void*>(this)));
  // Called with operationMutex_ released, so the delegate may start another recording, which takes
  // that lock.
  if (auto* delegate = delegete()) delegate->encapsulatingOver();
}

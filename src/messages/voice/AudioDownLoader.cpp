/*
 * Gets the bytes of a voice file, from disk when it is there and through one shared HTTP client
 * otherwise. startDownload() picks the way: an existing file is read and reported before it
 * returns, while a download reports later from its completion handler, which reads the stored file
 * back. connection_ ties the steps together: it names the download in progress, and clearing or
 * replacing it is what makes late callbacks fall silent.
 */
#include "messages/voice/AudioDownLoader.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "io/HttpClient.h"
#include "messages/voice/AudioDownLoaderDelegate.h"
#include "messages/voice/AudioManager.h"

namespace {

// One client for every voice download; its answers arrive on the main queue.
io::HttpClient& voiceClient() {
  // Allocated once and not deleted, so no static destructor takes the client away from a download
  // still running at exit.
  static io::HttpClient* client = new io::HttpClient;
  return *client;
}

}  // namespace

std::shared_ptr<AudioDownLoader> AudioDownLoader::fileDownloaderWithURLString(
    const std::string& urlStr, const std::string& messageId, const std::string& messageuuid,
    std::weak_ptr<AudioDownLoaderDelegate> delegate, uint64_t tag) {
  auto downLoader =
      std::make_shared<AudioDownLoader>(urlStr, messageId, messageuuid, std::move(delegate), tag);
  // Must come after make_shared: startDownload() calls shared_from_this(), which throws when no
  // shared pointer owns the object yet, as in the constructor.
  downLoader->startDownload();
  return downLoader;
}

AudioDownLoader::AudioDownLoader(std::string urlStr, std::string messageId,
                                 std::string messageuuid,
                                 std::weak_ptr<AudioDownLoaderDelegate> delegate, uint64_t tag)
    : urlStr_(std::move(urlStr)),
      messageId_(std::move(messageId)),
      messageuuid_(std::move(messageuuid)),
      tag_(tag),
      delegate_(std::move(delegate)) {}

AudioDownLoader::~AudioDownLoader() { cancelDownload(); }

std::string AudioDownLoader::getVoideFilePath(const std::string& key) {
  // The key is first converted by GameCommon. The check before the download and the read after it
  // both come through here, so they agree on the file.
  return AudioManager::voiceFilePathForKey(GameCommon::getNewStringWithId(key));
}

bool AudioDownLoader::isFileExist(const std::string& path) {
  std::error_code error;
  // The error_code overload makes a failed lookup count as "not there" instead of throwing.
  return !path.empty() && std::filesystem::exists(path, error);
}

void AudioDownLoader::startDownload() {
  if (urlStr_.empty()) return;
  const std::string path = getVoideFilePath(messageId_);
  if (path.empty()) {
    base::log::warn("voice key names no file in the voice folder; nothing fetched");
    io::HttpError error;
    error.code = io::HttpErrorCode::InvalidRequest;
    error.text = "the voice key names no file in the voice folder";
    if (auto listener = delegate_.lock()) listener->fileDownLoaderFailedWithError(*this, error);
    return;
  }
  if (isFileExist(path)) {
    // A file that exists but cannot be read is reported as empty data through the success call.
    receivedData_ = base::readFile(path).value_or(std::string());
    if (auto listener = delegate_.lock()) listener->fileDownLoader(*this, receivedData_);
    return;
  }
  receivedData_.clear();
  // Drops an earlier download first, so that its completion no longer matches connection_ and one
  // downloader follows one download at a time.
  cancelDownload();
  // The downloaded body is written beside the file and moved over it on a 2xx answer.
  AudioManager::singleton().isHaveThisFolderWithFilePath(AudioManager::voiceFolder());
  lengthLogged_ = false;
  auto self = shared_from_this();
  // The progress handler holds only a weak reference; ownership during the download rests with the
  // completion handler alone.
  std::weak_ptr<AudioDownLoader> weak = self;
  connection_ = voiceClient().download(
      urlStr_, path,
      [weak](int64_t done, int64_t total) {
        auto downLoader = weak.lock();
        // An empty connection_ means cancelled or already completed, so late progress is dropped.
        if (!downLoader || !downLoader->connection_) return;
        if (!downLoader->lengthLogged_) {
          downLoader->lengthLogged_ = true;
          base::log::debug(fmt::format("{}", total));
        }
        if (auto listener = downLoader->delegate_.lock()) {
          listener->fileDownLoaderProgress(*downLoader, 0.0);
        }
      },
      // The running download keeps the downloader alive.
      [self](const io::HttpOperationRef& operation, const std::optional<io::HttpError>& error) {
        // If download A is replaced by B, connection_ holds B when A's answer arrives, and A is
        // ignored; after a cancel it is null and matches no operation.
        if (self->connection_ != operation) return;  // cancelled or replaced
        // Cleared before the delegate is told, so isLoading() is already false inside the callback
        // and the delegate can start another download from there.
        self->connection_.reset();
        if (error) {
          if (auto listener = self->delegate_.lock()) {
            listener->fileDownLoaderFailedWithError(*self, *error);
          }
          return;
        }
        const std::string path = getVoideFilePath(self->messageId_);
        AudioManager::singleton().isHaveThisFolderWithFilePath(AudioManager::voiceFolder());
        self->receivedData_ = base::readFile(path).value_or(std::string());
        if (auto listener = self->delegate_.lock()) {
          listener->fileDownLoader(*self, self->receivedData_);
        }
      });
}

void AudioDownLoader::cancelDownload() {
  if (!connection_) return;
  // connection_ is emptied before cancel() is called: should the completion run during that call,
  // it finds no match and tells the delegate nothing.
  auto connection = std::move(connection_);
  connection_.reset();
  connection->cancel();
}

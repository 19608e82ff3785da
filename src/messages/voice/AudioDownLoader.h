#pragma once
// Fetches the voice file of a message into the voice folder under a name made from its key,
// unless it is already there; tells its delegate on the main thread. A download is kept only
// when the answer's status is 2xx.

#include <cstdint>
#include <memory>
#include <string>

namespace io {
class HttpOperation;
}

class AudioDownLoaderDelegate;

class AudioDownLoader : public std::enable_shared_from_this<AudioDownLoader> {
 public:
  // A downloader that has already started; its delegate may hear of an existing file before
  // this returns.
  static std::shared_ptr<AudioDownLoader> fileDownloaderWithURLString(
      const std::string& urlStr, const std::string& messageId, const std::string& messageuuid,
      std::weak_ptr<AudioDownLoaderDelegate> delegate, uint64_t tag = 0);

  // initWithURLString:MessageId:MessageUuid:delegate:tag:; not started.
  AudioDownLoader(std::string urlStr, std::string messageId, std::string messageuuid,
                  std::weak_ptr<AudioDownLoaderDelegate> delegate, uint64_t tag = 0);
  ~AudioDownLoader();
  AudioDownLoader(const AudioDownLoader&) = delete;
  AudioDownLoader& operator=(const AudioDownLoader&) = delete;

  // Reports a file already there at once; otherwise downloads it. An address that is empty does
  // nothing; a key that names no plain file in the voice folder fails at once, fetching nothing.
  void startDownload();
  // Stops the download; the delegate hears nothing more of it.
  void cancelDownload();

  // The local voice file of a key: Documents/voice/<key with "/" made "-">; "" when the key names
  // no plain file there.
  static std::string getVoideFilePath(const std::string& key);
  static bool isFileExist(const std::string& path);

  const std::string& urlStr() const { return urlStr_; }
  const std::string& messageId() const { return messageId_; }
  const std::string& messageuuid() const { return messageuuid_; }
  uint64_t tag() const { return tag_; }
  bool needCache = false;
  std::shared_ptr<AudioDownLoaderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AudioDownLoaderDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::string& receivedData() const { return receivedData_; }
  bool isLoading() const { return connection_ != nullptr; }

 private:
  std::string urlStr_;
  std::string messageId_;
  std::string messageuuid_;
  uint64_t tag_ = 0;
  std::weak_ptr<AudioDownLoaderDelegate> delegate_;
  std::string receivedData_;
  std::shared_ptr<io::HttpOperation> connection_;
  bool lengthLogged_ = false;
};

#pragma once
// Loads pictures from addresses: from the memory cache (MImageCache), else from the disk cache
// (Library/Caches/images, one file per address named by the address's digest), else over HTTP
// into the disk cache; then decoded and kept in memory. Results arrive on the main queue; a load
// can be cancelled, and a cancelled load reports nothing.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace io {
class HttpClient;
class HttpOperation;
}  // namespace io
namespace ui {
class Image;
}

class MImageDownloader {
 public:
  // The picture, or nullptr when it could not be had (bad address, failed download, not a picture).
  using Completion = std::function<void(const std::shared_ptr<ui::Image>& image)>;
  // Where a picture came from.
  enum class CacheType { None, Disk, Memory };
  // What a load ends with: the picture, or the failure (kEmptyAddressError for no address, the
  // answer's status for a refused download, 0 for any other failure).
  struct Result {
    std::shared_ptr<ui::Image> image;
    CacheType cacheType = CacheType::None;
    std::optional<int64_t> errorCode;
    std::string url;
  };
  using Finished = std::function<void(const Result& result)>;
  // Bytes received and expected (-1 while the size is not known), on the main queue.
  using Progress = std::function<void(int64_t received, int64_t expected)>;
  static constexpr int64_t kEmptyAddressError = -1;

  // One load; cancel() stops its transfer and its report.
  class Load {
   public:
    void cancel();
    bool isCancelled() const { return cancelled_; }
    const std::string& url() const { return url_; }

   private:
    friend class MImageDownloader;
    std::string url_;
    bool cancelled_ = false;
    std::shared_ptr<io::HttpOperation> operation_;
  };

  static MImageDownloader& sharedDownloader();
  // Library/Caches/images/<SHA-1 of the address>.
  static std::filesystem::path cacheFileForURL(const std::string& url);

  MImageDownloader(const MImageDownloader&) = delete;
  MImageDownloader& operator=(const MImageDownloader&) = delete;
  ~MImageDownloader();

  // Main thread. The completion runs later on the main queue, never inside this call.
  std::shared_ptr<Load> loadImage(const std::string& url, Completion completion);
  // The same load with the bytes' progress (downloads only) and the full result.
  std::shared_ptr<Load> loadImage(const std::string& url, Progress progress, Finished finished);
  // The picture of an address kept in memory or in the disk store, without any download;
  // nullptr when neither holds it.
  static std::shared_ptr<ui::Image> diskImageForURL(const std::string& url);

 private:
  MImageDownloader();
  static void finish(const std::shared_ptr<Load>& load, const Finished& finished, Result result);
  static std::shared_ptr<ui::Image> decodeFile(const std::string& url, const std::filesystem::path& file);

  std::unique_ptr<io::HttpClient> client_;
};

/*
 * Answers a picture request from the nearest store: memory first, then the file kept for the
 * address, then a download that writes that file. A decoded file goes into the memory cache on its
 * way out, so the next request can stop at the first step. The Load handed to the caller is shared
 * with the callbacks, and its cancelled flag is checked before a report goes out. Results known at
 * once are posted to the main run loop, while a download reports from its own completion.
 */
#include "media/MImageDownloader.h"

#include <system_error>

#include "base/Digest.h"
#include "base/Folders.h"
#include "base/RunLoop.h"
#include "base/Uuid.h"
#include "io/HttpClient.h"
#include "app/MImageCache.h"
#include "ui/Image.h"

// The flag goes up before the operation is told, so a callback that runs during the cancel already
// finds the load cancelled.
void MImageDownloader::Load::cancel() {
  cancelled_ = true;
  if (operation_) operation_->cancel();
  operation_.reset();
}

// The instance is never deleted, so code that runs at program exit can still reach it.
MImageDownloader& MImageDownloader::sharedDownloader() {
  static MImageDownloader* instance = new MImageDownloader();
  return *instance;
}

MImageDownloader::MImageDownloader() : client_(std::make_unique<io::HttpClient>()) {}

MImageDownloader::~MImageDownloader() = default;

std::filesystem::path MImageDownloader::cacheFileForURL(const std::string& url) {
  return base::Folders::caches() / "images" / base::sha1Hex(url);
}

// The load holds the operation, and the operation's callbacks capture the load. Letting go of the
// operation here unties the two once the load has ended.
void MImageDownloader::finish(const std::shared_ptr<Load>& load, const Finished& finished, Result result) {
  load->operation_.reset();
  if (load->cancelled_ || !finished) return;
  finished(result);
}

std::shared_ptr<ui::Image> MImageDownloader::decodeFile(const std::string& url, const std::filesystem::path& file) {
  auto image = ui::Image::fromFile(file);
  if (!image || image->isEmpty()) {
    // Not a picture: not kept, so that a later load asks again.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return nullptr;
  }
  MImageCache::sharedImageCache().storeImage(url, image);
  return image;
}

std::shared_ptr<MImageDownloader::Load> MImageDownloader::loadImage(const std::string& url, Completion completion) {
  return loadImage(url, nullptr, [completion](const Result& result) {
    if (completion) completion(result.image);
  });
}

std::shared_ptr<MImageDownloader::Load> MImageDownloader::loadImage(const std::string& url, Progress progress,
                                                                    Finished finished) {
  auto load = std::make_shared<Load>();
  load->url_ = url;
  // Even a result known at once goes through the run loop, so the caller holds the Load before the
  // report comes and can still cancel it.
  auto post = [load, finished](Result result) {
    base::RunLoop::main().post([load, finished, result] { finish(load, finished, result); });
  };
  if (url.empty()) {
    post(Result{nullptr, CacheType::None, kEmptyAddressError, url});
    return load;
  }
  if (auto kept = MImageCache::sharedImageCache().cachedImage(url)) {
    post(Result{kept, CacheType::Memory, std::nullopt, url});
    return load;
  }
  const std::filesystem::path file = cacheFileForURL(url);
  std::error_code error;
  // The error-code form makes a failing check count as no file instead of throwing. A file that
  // does not decode is deleted by decodeFile, and the load goes on to the download.
  if (std::filesystem::is_regular_file(file, error)) {
    if (auto image = decodeFile(url, file)) {
      post(Result{image, CacheType::Disk, std::nullopt, url});
      return load;
    }
  }
  base::Folders::ensure(file.parent_path());
  // Each download writes a file of its own and moves it into place whole, so that two loads of
  // one address at once never write into the same file.
  const std::filesystem::path part = file.string() + "." + base::uuidHex32() + ".part";
  io::HttpClient::Progress onProgress;
  if (progress) {
    onProgress = [load, progress](int64_t done, int64_t total) {
      if (!load->cancelled_) progress(done, total);
    };
  }
  load->operation_ = client_->download(
      url, part, onProgress,
      [load, finished, url, file, part](const io::HttpOperationRef&, const std::optional<io::HttpError>& failure) {
        std::error_code moved;
        // After a successful move the part file's name is gone and the remove below finds nothing;
        // after a failure it clears away what was written.
        if (!failure) std::filesystem::rename(part, file, moved);
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        // The file has already been moved into place, so a transfer that finished despite the
        // cancel still serves later loads.
        if (load->cancelled_) return;
        Result result{nullptr, CacheType::None, std::nullopt, url};
        if (failure) {
          result.errorCode = failure->statusCode;
        } else if (moved || !(result.image = decodeFile(url, file))) {
          result.errorCode = 0;
        }
        finish(load, finished, result);
      });
  return load;
}

// Reads and decodes in the calling thread, before returning.
std::shared_ptr<ui::Image> MImageDownloader::diskImageForURL(const std::string& url) {
  if (url.empty()) return nullptr;
  if (auto kept = MImageCache::sharedImageCache().cachedImage(url)) return kept;
  const std::filesystem::path file = cacheFileForURL(url);
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return nullptr;
  return decodeFile(url, file);
}

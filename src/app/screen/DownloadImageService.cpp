/*
 * Fetches launch pictures over HTTP and remembers, per game, which one is stored. A start notes
 * the key and game, checks that they can form a file name, turns the key into an address and hands
 * the transfer to the client; on success the completion writes the key to the user defaults under
 * the game's entry. The mutex guards the key, game and task, because callers may read them while a
 * completion clears the task on the client's callback queue.
 */
#include "app/screen/DownloadImageService.h"

#include <fmt/format.h>

#include "app/screen/OpenImageManager.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/Queue.h"
#include "base/UserDefaults.h"
#include "io/HttpClient.h"
#include "net/ImageService.h"

// Created on first use and not deleted, so a completion that captured this still finds the object
// while the program exits.
DownloadImageService& DownloadImageService::singleton() {
  static DownloadImageService* instance = new DownloadImageService();
  return *instance;
}

DownloadImageService::DownloadImageService()
    : queue_(base::Queue::createSerial("com.zorvi.launchimage")), client_(std::make_unique<io::HttpClient>()) {
  client_->setCallbackQueue(*queue_);
}

std::optional<std::filesystem::path> DownloadImageService::pictureFile(const std::string& imageId,
                                                                       const std::string& gameId) {
  // Both parts come from the server: each must be a plain name on its own.
  if (!base::isSafeFileName(imageId) || !base::isSafeFileName(gameId)) return std::nullopt;
  // Key "abc" and game "2" give abc__2.jpg, so one game's pictures under different keys do not
  // overwrite each other.
  return base::safeJoin(base::Folders::documents(), fmt::format("{}__{}.jpg", imageId, gameId));
}

std::string DownloadImageService::imageId() const {
  std::lock_guard lock(mutex_);
  return imageId_;
}

std::string DownloadImageService::gameId() const {
  std::lock_guard lock(mutex_);
  return gameId_;
}

bool DownloadImageService::isDownloading() const {
  std::lock_guard lock(mutex_);
  return task_ != nullptr;
}

void DownloadImageService::startDownload(const std::string& imageId, const std::string& gameId) {
  {
    std::lock_guard lock(mutex_);
    imageId_ = imageId;
    gameId_ = gameId;
  }
  const std::optional<std::filesystem::path> destination = pictureFile(imageId, gameId);
  if (!destination) {
    base::log::line(fmt::format("启动图名称无效: {}", imageId));
    return;
  }
  const ImageUrl address = ImageService::getImageUrl4(imageId);
  if (!address) return;
  base::Folders::ensure(base::Folders::documents());

  // The key and game travel with the download: a later start must not rename this one's file.
  // The lock is held until the task is kept, so its completion (on the download queue) finds it.
  std::lock_guard lock(mutex_);
  task_ = client_->download(
      *address, *destination, nullptr,
      [this, imageId, gameId](const io::HttpOperationRef& finished, const std::optional<io::HttpError>& error) {
        didFinishDownloading(imageId, gameId, !error, error ? error->text : std::string());
        std::lock_guard lock(mutex_);
        // A later start may have put its own task here, so an older completion must clear the
        // field only when it still holds that same task.
        if (task_ == finished) task_.reset();
      });
}

void DownloadImageService::didFinishDownloading(const std::string& imageId, const std::string& gameId,
                                                bool succeeded, const std::string& errorText) {
  if (!succeeded) {
    base::log::line(fmt::format("启动图下载失败: {}", errorText));
    return;
  }
  base::UserDefaults& defaults = base::UserDefaults::standard();
  // Reached only after a successful download; after a failure the game's former key stays
  // recorded.
  defaults.setString(OpenImageManager::pictureKeyFor(gameId), imageId);
  defaults.synchronize();
}

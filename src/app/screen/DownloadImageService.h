#pragma once
// Downloads a game's launch picture into the documents folder and records its key once the file
// is in place. The outcome is handled on the download's own queue, not the main one.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace base {
class Queue;
}
namespace io {
class HttpClient;
class HttpOperation;
}  // namespace io

class DownloadImageService {
 public:
  static DownloadImageService& singleton();

  DownloadImageService(const DownloadImageService&) = delete;
  DownloadImageService& operator=(const DownloadImageService&) = delete;

  // Starts downloading the full picture of the key for the game. A key or game id that cannot
  // name a file inside the documents folder, or a key without a valid address, starts nothing.
  void startDownload(const std::string& imageId, const std::string& gameId);

  // The picture file of a key and game: Documents/"<key>__<game id>.jpg"; nullopt when the
  // name would not stay inside the folder.
  static std::optional<std::filesystem::path> pictureFile(const std::string& imageId,
                                                          const std::string& gameId);

  // The key and game of the latest download, and whether one is running.
  std::string imageId() const;
  std::string gameId() const;
  bool isDownloading() const;

 private:
  DownloadImageService();

  // Records the picture key of the game once its file is stored; runs on the download queue.
  void didFinishDownloading(const std::string& imageId, const std::string& gameId,
                            bool succeeded, const std::string& errorText);

  mutable std::mutex mutex_;
  std::shared_ptr<base::Queue> queue_;
  std::unique_ptr<io::HttpClient> client_;
  std::shared_ptr<io::HttpOperation> task_;
  std::string imageId_;
  std::string gameId_;
};

#pragma once
// The album picker's shared photo library: the picture files it read for the last choice, kept
// until its owner is done with them.

#include <filesystem>
#include <mutex>
#include <vector>

class PhotoLibraryHelper {
 public:
  static PhotoLibraryHelper& sharedPhotoLibraryHelper();

  PhotoLibraryHelper(const PhotoLibraryHelper&) = delete;
  PhotoLibraryHelper& operator=(const PhotoLibraryHelper&) = delete;

  // Remembers the files of a choice (in the order chosen).
  void keep(const std::vector<std::filesystem::path>& pictures);
  std::vector<std::filesystem::path> cachedPictures() const;
  // Drops what it keeps.
  void clearData();

 private:
  PhotoLibraryHelper() = default;

  mutable std::mutex mutex_;
  std::vector<std::filesystem::path> pictures_;
};

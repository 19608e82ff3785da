#include "media/PhotoLibraryHelper.h"

PhotoLibraryHelper& PhotoLibraryHelper::sharedPhotoLibraryHelper() {
  static PhotoLibraryHelper helper;
  return helper;
}

void PhotoLibraryHelper::keep(const std::vector<std::filesystem::path>& pictures) {
  std::lock_guard lock(mutex_);
  pictures_.insert(pictures_.end(), pictures.begin(), pictures.end());
}

std::vector<std::filesystem::path> PhotoLibraryHelper::cachedPictures() const {
  std::lock_guard lock(mutex_);
  return pictures_;
}

void PhotoLibraryHelper::clearData() {
  std::lock_guard lock(mutex_);
  pictures_.clear();
}

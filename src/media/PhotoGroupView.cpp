#include "media/PhotoGroupView.h"

#include <mutex>

namespace {
std::mutex photoGroupViewMutex;
PhotoGroupView::Shown photoGroupViewShown;
}  // namespace

void PhotoGroupView::showImages(const std::vector<std::string>& images,
                                const std::vector<std::shared_ptr<ui::ImageView>>& imageviews,
                                int64_t index) {
  std::lock_guard lock(photoGroupViewMutex);
  photoGroupViewShown = {images, imageviews.size(), index};
}

PhotoGroupView::Shown PhotoGroupView::lastShown() {
  std::lock_guard lock(photoGroupViewMutex);
  return photoGroupViewShown;
}

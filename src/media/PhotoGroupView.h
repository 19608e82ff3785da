#pragma once
// The full-screen picture browser over a container: the picture of the view it was opened from,
// loaded at full size on a dark background; a tap closes it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/PhotoGroupItem.h"
#include "ui/View.h"

namespace ui {
class ImageView;
}

class PhotoGroupView : public ui::View {
 public:
  explicit PhotoGroupView(std::vector<PhotoGroupItem> groupItems);

  const std::vector<PhotoGroupItem>& groupItems() const { return groupItems_; }
  bool blurEffectBackground() const { return blurEffectBackground_; }
  void setBlurEffectBackground(bool blur) { blurEffectBackground_ = blur; }
  // The index of the picture shown (that of the view it was opened from; 0 when none matches).
  size_t currentPage() const { return currentPage_; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

  void presentFromImageView(const std::shared_ptr<ui::ImageView>& fromView, ui::View& container,
                            bool animated, std::function<void()> completion);
  void dismiss();

  // Opens the browser over the key window on the picture at `index` of the picture keys, each
  // shown in the view of the same index (where there is one); nothing when the index is outside.
  static void showImages(const std::vector<std::string>& images,
                         const std::vector<std::shared_ptr<ui::ImageView>>& imageviews,
                         int64_t index);

 private:
  std::vector<PhotoGroupItem> groupItems_;
  bool blurEffectBackground_ = true;
  size_t currentPage_ = 0;
  std::shared_ptr<ui::ImageView> imageView_;
};

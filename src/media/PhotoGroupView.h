#pragma once
// The zooming picture browser over a row of pictures. For now it keeps what it was last asked
// to show: the picture keys, how many picture views they came from and the index tapped.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ImageView;
}

class PhotoGroupView {
 public:
  static void showImages(const std::vector<std::string>& images,
                         const std::vector<std::shared_ptr<ui::ImageView>>& imageviews,
                         int64_t index);

  struct Shown {
    std::vector<std::string> images;
    size_t imageViews = 0;
    int64_t index = 0;
  };
  static Shown lastShown();
};

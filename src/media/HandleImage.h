#pragma once
// Fits pictures onto canvases: the chat background is drawn centred on a canvas of the screen's
// proportions.

#include <memory>
#include <string>

#include "ui/Geometry.h"

namespace ui {
class Image;
}

class HandleImage {
 public:
  // A landscape picture narrower than the canvas, or a portrait or square one lower than it,
  // comes back unchanged. Any other is scaled to the canvas height (landscape) or width
  // (portrait, square), centred on a new picture of the canvas size, the overflow cut off.
  // Nothing in gives nothing out.
  static std::shared_ptr<ui::Image> image(const std::shared_ptr<ui::Image>& image,
                                          ui::Size centerInSize);
  // A new picture of exactly the size, filled by the picture scaled by the larger of the two
  // ratios and centred, the overflow cut off; no picture gives a blank canvas.
  static std::shared_ptr<ui::Image> image2(const std::shared_ptr<ui::Image>& image,
                                           ui::Size centerInSize);
  // A picture's JPEG data for upload: a long picture (width / height at most 0.4 or at least
  // 2.5) unscaled, any other scaled so that its longer side is at most 1280 points (1136 on
  // screens 320 points wide); quality 1. Empty for no picture.
  static std::string handleImage(const std::shared_ptr<ui::Image>& image);
};

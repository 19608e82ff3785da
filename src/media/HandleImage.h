#pragma once
// Turns pictures into what the app uploads and draws: the upload rule (long pictures go up whole
// at full quality, all others reduced to a longer side of 1280 points, 1136 on 320-point screens,
// at quality 0.33), thumbnails cropped into a canvas, and plain redraws. No state: any thread.
// Every redraw goes into a new bitmap of one pixel per point.

#include <memory>
#include <string>

#include "ui/Geometry.h"

namespace ui {
class Image;
}

class HandleImage {
 public:
  // JPEG data for upload; empty for no picture.
  static std::string handleImage(const std::shared_ptr<ui::Image>& image);
  // The upload's factor: limit 1280 on screens wider than 320 points, else 1136.
  static double calculateScaleByImage(const std::shared_ptr<ui::Image>& image);
  // limit ÷ the longer side when either side exceeds the limit, else 1 (never enlarges).
  static double calculateScaleByImage(const std::shared_ptr<ui::Image>& image, double refer);
  // Redrawn at size × factor (a factor of 1 still redraws).
  static std::shared_ptr<ui::Image> handleImage(const std::shared_ptr<ui::Image>& image, double toScale);
  // Width ÷ height at most 0.4 or at least 2.5, the ratio taken in single precision.
  static bool isLongPicture(const std::shared_ptr<ui::Image>& image);
  // A landscape picture narrower than the canvas, or a portrait or square one lower than it,
  // comes back unchanged. Any other is scaled to the canvas height (landscape) or width
  // (portrait, square), centred on a new picture of the canvas size, the overflow cut off.
  static std::shared_ptr<ui::Image> image(const std::shared_ptr<ui::Image>& image, ui::Size centerInSize);
  // Scaled to cover the canvas (enlarged when smaller), centred, the overflow cut off.
  static std::shared_ptr<ui::Image> image2(const std::shared_ptr<ui::Image>& image, ui::Size centerInSize);
  // Redrawn at most targetSizeX wide, keeping its proportions; targetSizeY takes no part.
  static std::shared_ptr<ui::Image> compressImage(const std::shared_ptr<ui::Image>& image, double targetSizeX,
                                                  double targetSizeY);
};

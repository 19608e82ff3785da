/*
 * Scales, crops and encodes pictures by redrawing them onto new canvases. The one-argument
 * handleImage() chains the steps for JPEG output: long pictures are encoded at their own size,
 * others are first reduced by calculateScaleByImage(). The remaining functions return pictures:
 * two centred crops and a reduction to a given width. Unusable input gives an empty result, a
 * scale of 1 or, in the crops, the picture itself.
 */
#include "media/HandleImage.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/Log.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace {

// Guards the divisions by width and height in the functions below.
bool handleImageUsable(const std::shared_ptr<ui::Image>& image) {
  return image && !image->isEmpty() && image->size().width > 0 && image->size().height > 0;
}

// A canvas of one pixel per point with the picture drawn into the rectangle.
std::shared_ptr<ui::Image> handleImageRedraw(const ui::Image& image, ui::Size canvas, const ui::Rect& rect) {
  // Whatever falls outside the canvas is cut off; the crops rely on this by passing rectangles
  // with negative origins.
  auto context = ui::GraphicsContext::makeImageContext(canvas, 1);
  context->drawImage(image, rect);
  return context->makeImage();
}

}  // namespace

std::string HandleImage::handleImage(const std::shared_ptr<ui::Image>& image) {
  if (!handleImageUsable(image)) return {};
  // Scaling by the longer side would ruin a strip: 1000 × 10000 reduced to 1280 high would be only
  // 128 wide.
  if (isLongPicture(image)) return image->jpegData(1.0);
  auto redrawn = handleImage(image, calculateScaleByImage(image));
  if (!redrawn) return {};
  // The doubled braces print literal ones around the two numbers.
  base::log::debug(fmt::format("imageSize--->>{{{}, {}}}", redrawn->size().width, redrawn->size().height));
  return redrawn->jpegData(0.33);
}

double HandleImage::calculateScaleByImage(const std::shared_ptr<ui::Image>& image) {
  return calculateScaleByImage(image, ui::Screen::main().size().width > 320 ? 1280 : 1136);
}

double HandleImage::calculateScaleByImage(const std::shared_ptr<ui::Image>& image, double refer) {
  if (!handleImageUsable(image)) return 1;
  const ui::Size size = image->size();
  // Only reached when a side exceeds refer, so the factor stays below 1 and nothing is enlarged.
  if (size.height > refer || size.width > refer) return refer / std::max(size.width, size.height);
  return 1;
}

std::shared_ptr<ui::Image> HandleImage::handleImage(const std::shared_ptr<ui::Image>& image, double toScale) {
  if (!handleImageUsable(image)) return nullptr;
  // Whole pixels: 3000 × 2000 at 1280 ÷ 3000 comes out 1280 × 853.
  const ui::Size size{std::round(image->size().width * toScale), std::round(image->size().height * toScale)};
  // A very thin picture can round to 0 on its short side, which leaves nothing to draw.
  if (size.width < 1 || size.height < 1) return nullptr;
  return handleImageRedraw(*image, size, ui::Rect::make(0, 0, size.width, size.height));
}

bool HandleImage::isLongPicture(const std::shared_ptr<ui::Image>& image) {
  if (!handleImageUsable(image)) return false;
  const float ratio = static_cast<float>(image->size().width / image->size().height);
  // 1000 × 400 gives exactly 2.5 and counts as long. 400 × 1000 does not: 0.4 as a float is
  // slightly above the double 0.4 it is compared with.
  return ratio >= 2.5f || static_cast<double>(ratio) <= 0.4;
}

std::shared_ptr<ui::Image> HandleImage::image(const std::shared_ptr<ui::Image>& image, ui::Size centerInSize) {
  if (!image) return nullptr;
  if (!handleImageUsable(image) || centerInSize.width < 1 || centerInSize.height < 1) return image;
  const ui::Size size = image->size();
  float factor = 0;
  float x = 0;
  float y = 0;
  if (size.width > size.height) {
    // Only the longer side is compared; a picture shorter than the target there is returned
    // unscaled.
    if (size.width < centerInSize.width) return image;
    factor = static_cast<float>(centerInSize.height / size.height);
    // 800 × 600 into 100 × 100 is scaled to about 133 × 100 and drawn from x = -16.7, losing equal
    // strips left and right.
    x = static_cast<float>((centerInSize.width - size.width * factor) / 2);
  } else {
    if (size.height < centerInSize.height) return image;
    factor = static_cast<float>(centerInSize.width / size.width);
    y = static_cast<float>((centerInSize.height - size.height * factor) / 2);
  }
  return handleImageRedraw(*image, centerInSize,
                           ui::Rect::make(x, y, size.width * factor, size.height * factor));
}

std::shared_ptr<ui::Image> HandleImage::image2(const std::shared_ptr<ui::Image>& image, ui::Size centerInSize) {
  if (!image) return nullptr;
  if (!handleImageUsable(image) || centerInSize.width < 1 || centerInSize.height < 1) return image;
  const ui::Size size = image->size();
  const float a = static_cast<float>(centerInSize.height / size.height);
  const float b = static_cast<float>(centerInSize.width / size.width);
  // The larger factor makes the picture cover the whole canvas. 800 × 600 into 300 × 100 compares
  // 0.167 with 0.375, becomes 300 × 225 and starts at y = -62.5. Small pictures are enlarged.
  const float factor = a > b ? a : b;
  const double x = a > b ? (centerInSize.width - size.width * a) / 2 : 0;
  const double y = a > b ? 0 : (centerInSize.height - size.height * b) / 2;
  return handleImageRedraw(*image, centerInSize,
                           ui::Rect::make(x, y, size.width * factor, size.height * factor));
}

std::shared_ptr<ui::Image> HandleImage::compressImage(const std::shared_ptr<ui::Image>& image, double targetSizeX,
                                                      double /*targetSizeY*/) {
  if (!handleImageUsable(image)) return nullptr;
  float width = static_cast<float>(image->size().width);
  float height = static_cast<float>(image->size().height);
  if (width > targetSizeX) {
    // The height must be computed before the width is overwritten: 2000 × 1000 at 500 gives 250,
    // then 500. Narrower pictures keep their size but are still redrawn.
    height = static_cast<float>(height * (targetSizeX / width));
    width = static_cast<float>(targetSizeX);
  }
  base::log::debug(fmt::format("{:f}=={:f}", width, height));
  if (width < 1 || height < 1) return nullptr;
  return handleImageRedraw(*image, {width, height}, ui::Rect::make(0, 0, width, height));
}

#include "media/HandleImage.h"

#include <algorithm>

#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Screen.h"

std::shared_ptr<ui::Image> HandleImage::image(const std::shared_ptr<ui::Image>& image,
                                              ui::Size centerInSize) {
  if (!image) return nullptr;
  const ui::Size size = image->size();
  if (size.width <= 0 || size.height <= 0 || centerInSize.width <= 0 ||
      centerInSize.height <= 0) {
    return image;
  }
  const bool landscape = size.width > size.height;
  if (landscape ? size.width < centerInSize.width : size.height < centerInSize.height) {
    return image;
  }
  // Landscape: as high as the canvas; portrait and square: as wide as the canvas.
  const double factor =
      landscape ? centerInSize.height / size.height : centerInSize.width / size.width;
  const double width = size.width * factor;
  const double height = size.height * factor;
  auto context = ui::GraphicsContext::makeImageContext(centerInSize, image->scale());
  context->drawImage(*image, ui::Rect::make((centerInSize.width - width) / 2,
                                            (centerInSize.height - height) / 2, width, height));
  return context->makeImage();
}

std::shared_ptr<ui::Image> HandleImage::image2(const std::shared_ptr<ui::Image>& image,
                                               ui::Size centerInSize) {
  auto context = ui::GraphicsContext::makeImageContext(centerInSize, image ? image->scale() : 2);
  if (image && !image->isEmpty() && image->size().width > 0 && image->size().height > 0) {
    const ui::Size size = image->size();
    const double factor =
        std::max(centerInSize.width / size.width, centerInSize.height / size.height);
    const double width = size.width * factor;
    const double height = size.height * factor;
    context->drawImage(*image, ui::Rect::make((centerInSize.width - width) / 2,
                                              (centerInSize.height - height) / 2, width, height));
  }
  return context->makeImage();
}

std::string HandleImage::handleImage(const std::shared_ptr<ui::Image>& image) {
  if (!image || image->isEmpty()) return {};
  const ui::Size size = image->size();
  const double ratio = size.width / size.height;
  if (ratio <= 0.4 || ratio >= 2.5) return image->jpegData(1.0);
  const double limit = ui::Screen::main().size().width == 320 ? 1136 : 1280;
  const double longer = std::max(size.width, size.height);
  if (longer <= limit) return image->jpegData(1.0);
  const double factor = limit / longer;
  return image->scaledToSize({size.width * factor, size.height * factor})->jpegData(1.0);
}

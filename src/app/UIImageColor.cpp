/*
 * Draws into an off-screen context and returns the result as an image. For a tint the colour is
 * filled first and the picture drawn over it, which makes the colour the destination and the
 * picture the source of the blend. The shorter overloads only choose a size or a blend mode.
 */
#include "app/UIImageColor.h"

#include "ui/Color.h"
#include "ui/DrawingTypes.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Screen.h"

std::shared_ptr<ui::Image> UIImageColor::imageFromContextWithColor(const ui::Color& color, ui::Size size) {
  auto context = ui::GraphicsContext::makeImageContext(size, ui::Screen::main().scale(), /*opaque=*/false);
  context->setFillColor(color);
  context->fillRect(ui::Rect{{0, 0}, size});
  return context->makeImage();
}

std::shared_ptr<ui::Image> UIImageColor::imageFromContextWithColor(const ui::Color& color) {
  return imageFromContextWithColor(color, ui::Size{1, 1});
}

std::shared_ptr<ui::Image> UIImageColor::imageWithTintColor(const ui::Image& image, const ui::Color& color,
                                                            ui::BlendMode blendMode) {
  const ui::Size size = image.size();
  const ui::Rect bounds{{0, 0}, size};
  auto context = ui::GraphicsContext::makeImageContext(size, ui::Screen::main().scale(), /*opaque=*/false);
  context->setFillColor(color);
  context->fillRect(bounds);
  context->drawImage(image, bounds, blendMode, 1.0);
  // Other modes can leave colour outside the picture's shape. DestinationIn multiplies what is
  // drawn by the picture's alpha, so the fill vanishes where that is 0. A second DestinationIn
  // pass would apply the alpha twice, turning an edge of 0.5 into 0.25.
  if (blendMode != ui::BlendMode::DestinationIn)
    context->drawImage(image, bounds, ui::BlendMode::DestinationIn, 1.0);
  return context->makeImage();
}

std::shared_ptr<ui::Image> UIImageColor::imageWithTintColor(const ui::Image& image, const ui::Color& color) {
  return imageWithTintColor(image, color, ui::BlendMode::DestinationIn);
}

std::shared_ptr<ui::Image> UIImageColor::imageWithGradientTintColor(const ui::Image& image, const ui::Color& color) {
  return imageWithTintColor(image, color, ui::BlendMode::Overlay);
}

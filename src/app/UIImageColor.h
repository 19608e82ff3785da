#pragma once
// Images made from a colour: plain fills and tinted copies of a picture that keep its
// transparency. UIImageTint names the same operations.

#include <memory>

namespace ui {
class Image;
struct Color;
struct Size;
enum class BlendMode;
}  // namespace ui

class UIImageColor {
 public:
  // A size in points (1 × 1 when not given) filled with the colour, at the screen's scale, not
  // opaque.
  static std::shared_ptr<ui::Image> imageFromContextWithColor(const ui::Color& color, ui::Size size);
  static std::shared_ptr<ui::Image> imageFromContextWithColor(const ui::Color& color);

  // The colour fills the image's size, the image is drawn over it with the blend mode, then (for
  // modes other than DestinationIn) once more with DestinationIn so the result keeps the image's
  // transparency. At the screen's scale, not opaque.
  static std::shared_ptr<ui::Image> imageWithTintColor(const ui::Image& image, const ui::Color& color,
                                                       ui::BlendMode blendMode);
  // The image's shape in the flat colour.
  static std::shared_ptr<ui::Image> imageWithTintColor(const ui::Image& image, const ui::Color& color);
  // The colour over the image's shading (Overlay), cut to its shape.
  static std::shared_ptr<ui::Image> imageWithGradientTintColor(const ui::Image& image, const ui::Color& color);
};

using UIImageTint = UIImageColor;

#pragma once
// An image: premultiplied pixels with a scale (pixels per point), decoded from resources, files
// or bytes, or drawn. Images are immutable and shared; operations make new images. A
// stretchable image keeps its cap insets unscaled when drawn larger.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "ui/Color.h"
#include "ui/DrawingTypes.h"
#include "ui/Geometry.h"

namespace ui {

namespace detail {
struct ImagePixels;  // the pixel surface, defined where cairo is included
}

enum class ImageResizingMode { Stretch, Tile };

class Image {
 public:
  // An empty image (size 0).
  static std::shared_ptr<Image> empty();
  // A picture of the installed resources by name ("bubble", "bubble.png", "icons/x"): the "@2x"
  // file is preferred, then the plain one, then "@3x"; ".png" is tried when the name has no
  // extension. Decoded images are kept by name. A missing resource gives an empty image.
  static std::shared_ptr<Image> named(std::string_view name);
  // A file; "@2x"/"@3x" before the extension sets the scale. Empty when unreadable.
  static std::shared_ptr<Image> fromFile(const std::filesystem::path& path);
  // PNG, JPEG or GIF (first frame) bytes. Empty when they do not decode.
  static std::shared_ptr<Image> fromBytes(std::string_view bytes, double scale = 1);
  // A colour filling a size in points.
  static std::shared_ptr<Image> solidColor(Color color, Size size, double scale = 1);

  // Use the factories; an Image made directly is empty.
  Image() = default;
  Image(std::shared_ptr<const detail::ImagePixels> pixels, double scale);

  bool isEmpty() const;
  // Size in points: pixels / scale.
  Size size() const;
  double scale() const { return scale_; }
  int pixelWidth() const;
  int pixelHeight() const;
  // The colour of a pixel (not premultiplied); clear outside the image.
  Color pixelColor(int x, int y) const;

  // ---- Stretching ----
  EdgeInsets capInsets() const { return capInsets_; }
  ImageResizingMode resizingMode() const { return resizingMode_; }
  bool isStretchable() const { return stretchable_; }
  // The same pixels with cap insets (points): drawn larger, the caps keep their size and the
  // middle stretches (or tiles).
  std::shared_ptr<Image> resizable(EdgeInsets capInsets,
                                   ImageResizingMode mode = ImageResizingMode::Stretch) const;
  // Caps of leftCapWidth on the left and width - leftCapWidth - 1 on the right (a one-point
  // middle column), likewise vertically; with a zero cap the whole width (height) stretches.
  std::shared_ptr<Image> stretchable(double leftCapWidth, double topCapHeight) const;
  double leftCapWidth() const { return leftCapWidth_; }
  double topCapHeight() const { return topCapHeight_; }

  // ---- New images ----
  // The pixels scaled to a size in points, keeping the scale.
  std::shared_ptr<Image> scaledToSize(Size size) const;
  // A part of the image (in points), clamped to it.
  std::shared_ptr<Image> cropped(const Rect& rect) const;
  // Scaled to cover the size and cropped around the centre.
  std::shared_ptr<Image> aspectFill(Size size) const;
  // Scaled to fit inside the size, keeping the aspect ratio (the result is smaller on one side).
  std::shared_ptr<Image> aspectFit(Size size) const;
  // A tint: the colour fills the image's size, the image is drawn over it with the blend mode,
  // and the result keeps the image's alpha. DestinationIn gives the colour in the image's
  // shape; Multiply darkens the image by the colour; Overlay keeps its shading.
  std::shared_ptr<Image> tinted(Color color, BlendMode mode = BlendMode::DestinationIn) const;
  // The same pixels with another scale (and so another size in points).
  std::shared_ptr<Image> withScale(double scale) const;

  // ---- Encoding ----
  // JPEG with a quality from 0 to 1 (transparency goes onto white); empty for an empty image.
  std::string jpegData(double quality) const;
  std::string pngData() const;

  const std::shared_ptr<const detail::ImagePixels>& pixels() const { return pixels_; }

 private:
  std::shared_ptr<const detail::ImagePixels> pixels_;
  double scale_ = 1;
  bool stretchable_ = false;
  EdgeInsets capInsets_;
  ImageResizingMode resizingMode_ = ImageResizingMode::Stretch;
  double leftCapWidth_ = 0;
  double topCapHeight_ = 0;
};

}  // namespace ui

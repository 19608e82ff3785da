#include "serving/CloudPictures.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace serving {

namespace {

struct CloudPixbufUnref {
  void operator()(GdkPixbuf* pixbuf) const {
    if (pixbuf) g_object_unref(pixbuf);
  }
};
using CloudPixbuf = std::unique_ptr<GdkPixbuf, CloudPixbufUnref>;

constexpr int kCloudMaxDrawnSide = 1024;

// A scaled copy; sides of at least 1.
CloudPixbuf cloudScaled(GdkPixbuf* source, double scale) {
  const int width = std::max(1, static_cast<int>(std::lround(gdk_pixbuf_get_width(source) * scale)));
  const int height =
      std::max(1, static_cast<int>(std::lround(gdk_pixbuf_get_height(source) * scale)));
  return CloudPixbuf(gdk_pixbuf_scale_simple(source, width, height, GDK_INTERP_BILINEAR));
}

// The picture encoded as PNG, or as JPEG at quality 85; nullopt when encoding fails.
std::optional<std::string> cloudEncoded(GdkPixbuf* picture, bool png) {
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  const gboolean saved =
      png ? gdk_pixbuf_save_to_buffer(picture, &buffer, &size, "png", &error, nullptr)
          : gdk_pixbuf_save_to_buffer(picture, &buffer, &size, "jpeg", &error, "quality", "85",
                                      nullptr);
  if (error) g_error_free(error);
  if (!saved || !buffer) return std::nullopt;
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

}  // namespace

std::optional<CloudPictureInfo> cloudPictureInfo(const std::filesystem::path& file) {
  int width = 0;
  int height = 0;
  GdkPixbufFormat* format = gdk_pixbuf_get_file_info(file.c_str(), &width, &height);
  if (!format || width <= 0 || height <= 0) return std::nullopt;
  gchar* name = gdk_pixbuf_format_get_name(format);
  CloudPictureInfo info{width, height, name ? name : ""};
  g_free(name);
  return info;
}

std::optional<std::string> cloudPictureResized(const std::filesystem::path& file, int mode,
                                               std::optional<int> width,
                                               std::optional<int> height, int maxSide) {
  const std::optional<CloudPictureInfo> info = cloudPictureInfo(file);
  if (!info || info->width > maxSide || info->height > maxSide) return std::nullopt;
  if ((width && *width <= 0) || (height && *height <= 0)) return std::nullopt;
  GError* error = nullptr;
  CloudPixbuf source(gdk_pixbuf_new_from_file(file.c_str(), &error));
  if (error) g_error_free(error);
  if (!source) return std::nullopt;
  {
    // Turned as the picture says it is to be shown.
    CloudPixbuf turned(gdk_pixbuf_apply_embedded_orientation(source.get()));
    if (turned) source = std::move(turned);
  }
  const double sourceWidth = gdk_pixbuf_get_width(source.get());
  const double sourceHeight = gdk_pixbuf_get_height(source.get());
  if (sourceWidth > maxSide || sourceHeight > maxSide) return std::nullopt;
  CloudPixbuf result;
  if (mode == 1) {
    // Exactly w × h: the middle part of the picture with those proportions, then scaled. Cutting
    // first keeps every picture made no larger than the source or the result.
    const int outWidth = std::min(maxSide, width.value_or(height.value_or(0)));
    const int outHeight = std::min(maxSide, height.value_or(width.value_or(0)));
    if (outWidth <= 0 || outHeight <= 0) return std::nullopt;
    const double scale = std::max(outWidth / sourceWidth, outHeight / sourceHeight);
    const int cutWidth =
        std::clamp(static_cast<int>(std::lround(outWidth / scale)), 1, static_cast<int>(sourceWidth));
    const int cutHeight = std::clamp(static_cast<int>(std::lround(outHeight / scale)), 1,
                                     static_cast<int>(sourceHeight));
    CloudPixbuf middle(gdk_pixbuf_new_subpixbuf(
        source.get(), (static_cast<int>(sourceWidth) - cutWidth) / 2,
        (static_cast<int>(sourceHeight) - cutHeight) / 2, cutWidth, cutHeight));
    if (!middle) return std::nullopt;
    result.reset(gdk_pixbuf_scale_simple(middle.get(), outWidth, outHeight, GDK_INTERP_BILINEAR));
  } else {
    double scale = 1;
    if (mode == 3) {
      // Covers the sides named, but grows no side beyond the bound.
      scale = 0;
      if (width) scale = std::max(scale, *width / sourceWidth);
      if (height) scale = std::max(scale, *height / sourceHeight);
      if (!width && !height) scale = 1;
      scale = std::min({scale, maxSide / sourceWidth, maxSide / sourceHeight});
    } else {
      // Inside the sides named, never larger than the picture.
      if (width) scale = std::min(scale, *width / sourceWidth);
      if (height) scale = std::min(scale, *height / sourceHeight);
    }
    result = cloudScaled(source.get(), scale);
  }
  if (!result) return std::nullopt;
  if (gdk_pixbuf_get_width(result.get()) > maxSide || gdk_pixbuf_get_height(result.get()) > maxSide)
    return std::nullopt;

  // JPEG stays JPEG; every other format (which may hold transparency) becomes PNG.
  return cloudEncoded(result.get(), info->format != "jpeg");
}

std::optional<std::string> cloudDrawnPicture(int side, unsigned color) {
  if (side < 8 || side > kCloudMaxDrawnSide) return std::nullopt;
  CloudPixbuf picture(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, side, side));
  if (!picture) return std::nullopt;
  const int stride = gdk_pixbuf_get_rowstride(picture.get());
  guchar* pixels = gdk_pixbuf_get_pixels(picture.get());
  const int red = static_cast<int>((color >> 16) & 0xFF);
  const int green = static_cast<int>((color >> 8) & 0xFF);
  const int blue = static_cast<int>(color & 0xFF);
  auto lighter = [](int channel) { return channel + (255 - channel) * 3 / 5; };
  const double s = side;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double dx = x - s / 2;
      const double headY = y - s * 0.38;
      const double bodyY = y - s * 0.98;
      const bool head = dx * dx + headY * headY <= (s * 0.18) * (s * 0.18);
      const bool body = dx * dx / ((s * 0.34) * (s * 0.34)) +
                            bodyY * bodyY / ((s * 0.36) * (s * 0.36)) <=
                        1.0;
      guchar* pixel = pixels + y * stride + x * 3;
      const bool figure = head || body;
      pixel[0] = static_cast<guchar>(figure ? lighter(red) : red);
      pixel[1] = static_cast<guchar>(figure ? lighter(green) : green);
      pixel[2] = static_cast<guchar>(figure ? lighter(blue) : blue);
    }
  }
  return cloudEncoded(picture.get(), /*png=*/true);
}

}  // namespace serving

namespace serving {

std::optional<std::string> cloudDrawnCharacter(int side, unsigned color) {
  if (side < 8 || side > kCloudMaxDrawnSide) return std::nullopt;
  CloudPixbuf picture(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, side, side));
  if (!picture) return std::nullopt;
  const int stride = gdk_pixbuf_get_rowstride(picture.get());
  guchar* pixels = gdk_pixbuf_get_pixels(picture.get());
  const int channels[3] = {static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                           static_cast<int>(color & 0xFF)};
  auto lighter = [](int channel) { return channel + (255 - channel) * 3 / 5; };
  auto darker = [](int channel) { return channel * 3 / 5; };
  const double s = side;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double dx = x - s / 2;
      const double headY = y - s * 0.42;
      const double bodyY = y - s * 1.0;
      // A helmeted head with a crest, its visor's slit, and armoured shoulders.
      const bool head = dx * dx + headY * headY <= (s * 0.17) * (s * 0.17);
      const bool crest = y >= s * 0.12 && y <= s * 0.27 && std::abs(dx) <= (y - s * 0.12) * 0.45;
      const bool visor = std::abs(y - s * 0.44) <= s * 0.025 && std::abs(dx) <= s * 0.11;
      const bool body =
          dx * dx / ((s * 0.38) * (s * 0.38)) + bodyY * bodyY / ((s * 0.34) * (s * 0.34)) <= 1.0;
      const bool seam = body && std::abs(dx) <= s * 0.012;
      guchar* pixel = pixels + y * stride + x * 3;
      for (int c = 0; c < 3; ++c) {
        int value = channels[c];
        if (head || crest || body) value = lighter(value);
        if (visor || seam) value = darker(channels[c]);
        pixel[c] = static_cast<guchar>(value);
      }
    }
  }
  return cloudEncoded(picture.get(), /*png=*/true);
}

}  // namespace serving

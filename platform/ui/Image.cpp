/*
 * Decodes, transforms and encodes pictures held as premultiplied ARGB32 cairo surfaces. File or
 * memory bytes go through gdk-pixbuf into a surface, and wrap hands that surface to a shared
 * ImagePixels, which releases it at the end. Operations leave their source unchanged: those that
 * alter pixels draw into a new surface, while those that alter only scale or caps share the same
 * pixels. Sizes in points are pixels divided by the scale. Failures give an empty image rather
 * than a null pointer, and the encoders then return an empty string.
 */
#include "ui/Image.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "base/Folders.h"
#include "ui/CairoSupport.h"

namespace ui {
namespace {

cairo_surface_t* newSurface(int width, int height) {
  // Negative sizes become 0, since cairo answers a negative size with an error surface.
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 0), std::max(height, 0));
}

std::shared_ptr<Image> wrap(cairo_surface_t* surface, double scale) {
  // Finishes pending drawing before others read the pixels. The caller's reference passes to
  // ImagePixels, so callers must not destroy the surface afterwards.
  cairo_surface_flush(surface);
  return std::make_shared<Image>(std::make_shared<detail::ImagePixels>(surface), scale);
}

// Straight RGB(A) bytes to premultiplied native-endian ARGB32.
cairo_surface_t* surfaceFromPixbuf(const GdkPixbuf* pixbuf) {
  int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
  int channels = gdk_pixbuf_get_n_channels(pixbuf), rowstride = gdk_pixbuf_get_rowstride(pixbuf);
  bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  const guint8* source = gdk_pixbuf_read_pixels(pixbuf);
  cairo_surface_t* surface = newSurface(width, height);
  // Cairo requires a flush before its pixels are written directly and mark_dirty afterwards, or it
  // may work from stale contents.
  cairo_surface_flush(surface);
  unsigned char* target = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    // Both sides pad their rows, each in its own way, so every row start is computed from its own
    // stride. The cast keeps the product from overflowing an int in large pictures.
    const guint8* in = source + static_cast<ptrdiff_t>(y) * rowstride;
    auto* out = reinterpret_cast<uint32_t*>(target + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x, in += channels) {
      uint32_t a = alpha ? in[3] : 255;
      // Adding 127 rounds to the nearest value: 100 at alpha 130 is 13000 / 255 = 50.98 and
      // becomes 51, where plain division gives 50. The result never exceeds the alpha, as
      // premultiplied pixels require.
      uint32_t r = (in[0] * a + 127) / 255, g = (in[1] * a + 127) / 255, b = (in[2] * a + 127) / 255;
      out[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// Premultiplied ARGB32 to straight RGB (over white) or RGBA bytes.
GdkPixbuf* pixbufFromSurface(cairo_surface_t* surface, bool overWhite) {
  cairo_surface_flush(surface);
  int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, !overWhite, 8, width, height);
  if (!pixbuf) return nullptr;
  int channels = gdk_pixbuf_get_n_channels(pixbuf), rowstride = gdk_pixbuf_get_rowstride(pixbuf);
  guint8* target = gdk_pixbuf_get_pixels(pixbuf);
  const unsigned char* source = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* in = reinterpret_cast<const uint32_t*>(source + static_cast<ptrdiff_t>(y) * stride);
    guint8* out = target + static_cast<ptrdiff_t>(y) * rowstride;
    for (int x = 0; x < width; ++x, out += channels) {
      uint32_t pixel = in[x];
      uint32_t a = pixel >> 24, r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
      if (overWhite) {
        // The colour is already multiplied by alpha, so only white's share is added:
        // half-transparent red (a 128, r 128, g 0) gives 128 + 127 = 255 for red and 127 for
        // green.
        out[0] = static_cast<guint8>(r + 255 - a);
        out[1] = static_cast<guint8>(g + 255 - a);
        out[2] = static_cast<guint8>(b + 255 - a);
      } else {
        out[0] = static_cast<guint8>(a ? (r * 255 + a / 2) / a : 0);
        out[1] = static_cast<guint8>(a ? (g * 255 + a / 2) / a : 0);
        out[2] = static_cast<guint8>(a ? (b * 255 + a / 2) / a : 0);
        out[3] = static_cast<guint8>(a);
      }
    }
  }
  return pixbuf;
}

double scaleOfFileName(const std::filesystem::path& path) {
  std::string stem = path.stem().string();
  auto ends = [&](std::string_view suffix) {
    return stem.size() >= suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  return ends("@3x") ? 3 : ends("@2x") ? 2 : 1;
}

// Draws the surface's pixels scaled into a new surface of the given pixel size.
cairo_surface_t* resample(cairo_surface_t* source, int width, int height, double sx, double sy,
                          double dx, double dy) {
  cairo_surface_t* target = newSurface(width, height);
  cairo_t* cr = cairo_create(target);
  // Translating before scaling keeps dx and dy in target pixels: a source pixel x lands at x * sx
  // + dx.
  cairo_translate(cr, dx, dy);
  cairo_scale(cr, sx, sy);
  cairo_set_source_surface(cr, source, 0, 0);
  // Repeats the edge pixels outwards; otherwise the filter would mix transparency into the
  // borders.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  return target;
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  // Cairo may deliver the file in several pieces, so each is appended.
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Image::Image(std::shared_ptr<const detail::ImagePixels> pixels, double scale)
    : pixels_(std::move(pixels)), scale_(scale > 0 ? scale : 1) {}

std::shared_ptr<Image> Image::empty() { return std::make_shared<Image>(); }

std::shared_ptr<Image> Image::named(std::string_view name) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<Image>, std::less<>> cache;
  {
    // The lock covers only the lookup, not the reading and decoding below. Two threads may
    // therefore load the same name at once; emplace keeps the first result and the other thread
    // still returns its own.
    std::lock_guard lock(mutex);
    auto found = cache.find(name);
    if (found != cache.end()) return found->second;
  }
  std::filesystem::path relative(std::string{name});
  for (const auto& part : relative) {
    // Names have to stay below the resource folder, so absolute paths and steps upwards are
    // refused.
    if (part == ".." || part.is_absolute() || part == "/") return empty();
  }
  // A name ending in a slash, such as "icons/", has no file part.
  if (name.empty() || relative.filename().empty()) return empty();

  std::filesystem::path folder = base::Folders::resources() / relative.parent_path();
  std::string stem = relative.stem().string();
  std::string extension = relative.extension().string();
  std::vector<std::string> extensions;
  if (extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".gif") {
    extensions = {extension};
  } else {
    stem = relative.filename().string();  // "a.b" without a picture extension is a plain name
    extensions = {".png", ".jpg"};
  }
  std::vector<std::filesystem::path> candidates;
  for (const std::string& ext : extensions) {
    if (scaleOfFileName(stem + ext) > 1) {
      candidates.push_back(folder / (stem + ext));
      continue;
    }
    candidates.push_back(folder / (stem + "@2x" + ext));
    candidates.push_back(folder / (stem + ext));
    candidates.push_back(folder / (stem + "@3x" + ext));
  }
  std::shared_ptr<Image> image;
  for (const auto& candidate : candidates) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(candidate, error)) continue;
    image = fromFile(candidate);
    // A file that exists but cannot be decoded comes back empty, and the next candidate gets its
    // turn.
    if (!image->isEmpty()) break;
  }
  // Misses are not cached, so a later call looks at the disk again.
  if (!image || image->isEmpty()) return empty();
  std::lock_guard lock(mutex);
  cache.emplace(std::string(name), image);
  return image;
}

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& path) {
  std::optional<std::string> bytes = base::readFile(path);
  if (!bytes) return empty();
  return fromBytes(*bytes, scaleOfFileName(path));
}

std::shared_ptr<Image> Image::fromBytes(std::string_view bytes, double scale) {
  if (bytes.empty()) return empty();
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
  // Closed even when writing failed, because the loader has to be closed before its last reference
  // goes. Closing also finishes the decoding and can itself fail.
  bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  // The loader owns this pixbuf, so it must be converted before the loader is released below.
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  std::shared_ptr<Image> image = empty();
  if (pixbuf) {
    // JPEG photos carry their rotation as a tag.
    GdkPixbuf* oriented = gdk_pixbuf_apply_embedded_orientation(pixbuf);
    image = wrap(surfaceFromPixbuf(oriented ? oriented : pixbuf), scale);
    if (oriented) g_object_unref(oriented);
  }
  g_object_unref(loader);
  return image;
}

std::shared_ptr<Image> Image::solidColor(Color color, Size size, double scale) {
  if (scale <= 0) scale = 1;
  // Part of a pixel counts as a whole one, but the small subtraction absorbs floating-point noise:
  // 20.0000000001 gives 20, while 20.5 gives 21.
  int width = static_cast<int>(std::ceil(size.width * scale - 1e-9));
  int height = static_cast<int>(std::ceil(size.height * scale - 1e-9));
  if (width <= 0 || height <= 0) return empty();
  cairo_surface_t* surface = newSurface(width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return wrap(surface, scale);
}

bool Image::isEmpty() const { return pixelWidth() == 0 || pixelHeight() == 0; }

int Image::pixelWidth() const { return pixels_ ? cairo_image_surface_get_width(pixels_->surface) : 0; }

int Image::pixelHeight() const { return pixels_ ? cairo_image_surface_get_height(pixels_->surface) : 0; }

// A picture of 90 by 60 pixels at scale 3 measures 30 by 20 points.
Size Image::size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }

Color Image::pixelColor(int x, int y) const {
  // Coordinates are in pixels, not points. An empty image has no valid position, so this check
  // also guards the null pixels below.
  if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return Color::clear();
  cairo_surface_t* surface = pixels_->surface;
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  uint32_t pixel = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface))[x];
  double a = (pixel >> 24) / 255.0;
  if (a <= 0) return Color::clear();
  // Dividing by alpha undoes the premultiplication: 64 at alpha 128 gives 0.5. The cap holds
  // components that exceed their alpha at 1.
  auto component = [&](int shift) { return std::min(1.0, ((pixel >> shift) & 0xff) / 255.0 / a); };
  return {component(16), component(8), component(0), a};
}

std::shared_ptr<Image> Image::resizable(EdgeInsets capInsets, ImageResizingMode mode) const {
  // The copy shares the pixels and leaves this image as it was.
  auto image = std::make_shared<Image>(*this);
  image->stretchable_ = true;
  image->capInsets_ = capInsets;
  image->resizingMode_ = mode;
  return image;
}

std::shared_ptr<Image> Image::stretchable(double leftCapWidth, double topCapHeight) const {
  Size points = size();
  EdgeInsets caps;
  if (leftCapWidth > 0) {
    caps.left = leftCapWidth;
    // Leaves one point between the caps to stretch: width 30 with a left cap of 14 gives a right
    // cap of 15. A cap of 0 leaves both sides at 0, so the whole axis stretches.
    caps.right = std::max(0.0, points.width - leftCapWidth - 1);
  }
  if (topCapHeight > 0) {
    caps.top = topCapHeight;
    caps.bottom = std::max(0.0, points.height - topCapHeight - 1);
  }
  auto image = resizable(caps);
  image->leftCapWidth_ = leftCapWidth;
  image->topCapHeight_ = topCapHeight;
  return image;
}

std::shared_ptr<Image> Image::scaledToSize(Size target) const {
  int width = static_cast<int>(std::lround(target.width * scale_));
  int height = static_cast<int>(std::lround(target.height * scale_));
  if (isEmpty() || width <= 0 || height <= 0) return empty();
  // The factors come from the rounded pixel size, so the picture fills the new surface exactly. At
  // scale 2 a width of 33.3 points becomes 67 pixels, and the result reports 33.5 points.
  return wrap(resample(pixels_->surface, width, height, double(width) / pixelWidth(),
                       double(height) / pixelHeight(), 0, 0),
              scale_);
}

std::shared_ptr<Image> Image::cropped(const Rect& rect) const {
  if (isEmpty()) return empty();
  // Parts of the rectangle outside the picture are cut off, so the result can be smaller than
  // asked.
  Rect pixels = Rect::make(rect.x() * scale_, rect.y() * scale_, rect.width() * scale_, rect.height() * scale_)
                    .integral()
                    .intersection(Rect::make(0, 0, pixelWidth(), pixelHeight()));
  if (pixels.isEmpty()) return empty();
  int width = static_cast<int>(pixels.width()), height = static_cast<int>(pixels.height());
  // No scaling, only a shift that brings the crop's corner to the origin.
  return wrap(resample(pixels_->surface, width, height, 1, 1, -pixels.x(), -pixels.y()), scale_);
}

std::shared_ptr<Image> Image::aspectFill(Size target) const {
  int width = static_cast<int>(std::lround(target.width * scale_));
  int height = static_cast<int>(std::lround(target.height * scale_));
  if (isEmpty() || width <= 0 || height <= 0) return empty();
  // The larger factor covers the target and the overflow is cut evenly on both sides. 200 by 100
  // pixels into 100 by 100 takes factor 1 and an offset of (100 - 200) / 2 = -50.
  double factor = std::max(double(width) / pixelWidth(), double(height) / pixelHeight());
  return wrap(resample(pixels_->surface, width, height, factor, factor,
                       (width - pixelWidth() * factor) / 2, (height - pixelHeight() * factor) / 2),
              scale_);
}

std::shared_ptr<Image> Image::aspectFit(Size target) const {
  if (isEmpty() || target.width <= 0 || target.height <= 0) return empty();
  Size points = size();
  // The smaller factor keeps the whole picture visible. The result is not padded to the target:
  // 200 by 100 points into 100 by 100 gives 100 by 50.
  double factor = std::min(target.width / points.width, target.height / points.height);
  return scaledToSize({points.width * factor, points.height * factor});
}

std::shared_ptr<Image> Image::tinted(Color color, BlendMode mode) const {
  if (isEmpty()) return empty();
  cairo_surface_t* surface = newSurface(pixelWidth(), pixelHeight());
  cairo_t* cr = cairo_create(surface);
  // The colour goes down first and the picture is blended onto it, so the mode sees the colour as
  // its destination.
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
  cairo_paint(cr);
  cairo_set_source_surface(cr, pixels_->surface, 0, 0);
  cairo_set_operator(cr, detail::cairoOperator(mode));
  cairo_paint(cr);
  // Cuts the result to the picture's own shape, as the colour filled the whole surface.
  // DestinationIn has already done that, and a second pass would apply the alpha twice, turning
  // 0.5 into 0.25.
  if (mode != BlendMode::DestinationIn) {
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  auto image = wrap(surface, scale_);
  // wrap returns a plain image, so the stretching settings are carried over by hand.
  image->stretchable_ = stretchable_;
  image->capInsets_ = capInsets_;
  image->resizingMode_ = resizingMode_;
  image->leftCapWidth_ = leftCapWidth_;
  image->topCapHeight_ = topCapHeight_;
  return image;
}

std::shared_ptr<Image> Image::withScale(double scale) const {
  auto image = std::make_shared<Image>(pixels_, scale);
  return image;
}

std::string Image::jpegData(double quality) const {
  std::string bytes;
  if (isEmpty()) return bytes;
  // JPEG has no transparency, so the picture is laid over white.
  GdkPixbuf* pixbuf = pixbufFromSurface(pixels_->surface, true);
  if (!pixbuf) return bytes;
  // The encoder takes its quality as text from 0 to 100: 0.85 becomes "85", and values above 1
  // become "100".
  std::string q = std::to_string(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
  gchar* buffer = nullptr;
  gsize size = 0;
  if (gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality", q.c_str(), nullptr)) {
    bytes.assign(buffer, size);
  }
  // The buffer is still null when saving failed, which g_free accepts.
  g_free(buffer);
  g_object_unref(pixbuf);
  return bytes;
}

std::string Image::pngData() const {
  std::string bytes;
  if (isEmpty()) return bytes;
  cairo_surface_flush(pixels_->surface);
  if (cairo_surface_write_to_png_stream(pixels_->surface, appendToString, &bytes) != CAIRO_STATUS_SUCCESS) {
    // Drops the pieces written before the failure, so callers never get half a file.
    bytes.clear();
  }
  return bytes;
}

namespace detail {

ImagePixels::~ImagePixels() {
  // Releases only the cache's own references; a copy handed out by resampled lives on until its
  // receiver destroys it.
  for (const Copy& copy : copies_) cairo_surface_destroy(copy.surface);
  cairo_surface_destroy(surface);
}

cairo_surface_t* ImagePixels::resampled(int width, int height) const {
  // Enough for the sizes one picture is shown at on a screen (a list's icon, its detail view).
  constexpr size_t kKept = 4;
  // Bounds the memory of the cache: one copy at this limit takes 4096 * 4096 * 4 bytes, or 64 MiB.
  // Larger requests get null, and the caller has to manage without a copy.
  constexpr int kLargest = 4096;
  if (!surface || width <= 0 || height <= 0 || width > kLargest || height > kLargest) return nullptr;
  // Held while scaling too, so threads asking for the same size make it only once.
  std::lock_guard lock(mutex_);
  for (const Copy& copy : copies_) {
    // The caller gets a reference of its own and must destroy it. A later eviction then cannot
    // pull the surface away.
    if (copy.width == width && copy.height == height) return cairo_surface_reference(copy.surface);
  }
  cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(made);
    return nullptr;
  }
  // The same filtering as painting the picture scaled onto a canvas, pixel for pixel.
  cairo_t* cr = cairo_create(made);
  cairo_scale(cr, double(width) / cairo_image_surface_get_width(surface),
              double(height) / cairo_image_surface_get_height(surface));
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  // The copy made longest ago goes first; being found again does not renew its place.
  if (copies_.size() == kKept) {
    cairo_surface_destroy(copies_.front().surface);
    copies_.erase(copies_.begin());
  }
  copies_.push_back({width, height, made});
  return cairo_surface_reference(made);
}

cairo_surface_t* surfaceOf(const Image& image) {
  // Borrowed: the surface lives only as long as the image's pixels do, and the caller must not
  // destroy it.
  return image.isEmpty() ? nullptr : image.pixels()->surface;
}

std::shared_ptr<Image> imageFromSurface(cairo_surface_t* surface, double scale) {
  if (!surface) return Image::empty();
  // Takes over the caller's reference. The pixel code here reads 32-bit ARGB directly, so other
  // kinds of surface are first painted into one.
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    cairo_surface_t* converted = nullptr;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_t* probe = cairo_create(surface);
    // Not every surface type can tell its size, but the clip of a fresh context covers its whole
    // area.
    cairo_clip_extents(probe, &x0, &y0, &x1, &y1);
    cairo_destroy(probe);
    converted = newSurface(static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
    cairo_t* cr = cairo_create(converted);
    // The area may not start at 0, so its corner is shifted to the new surface's origin.
    cairo_set_source_surface(cr, surface, -x0, -y0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    surface = converted;
  }
  return wrap(surface, scale);
}

}  // namespace detail
}  // namespace ui

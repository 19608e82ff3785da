#include "serving/CloudPictures.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace serving {

namespace {

struct CloudPixbufUnref {
  void operator()(GdkPixbuf* pixbuf) const {
    if (pixbuf) g_object_unref(pixbuf);
  }
};
using CloudPixbuf = std::unique_ptr<GdkPixbuf, CloudPixbufUnref>;

// A decoder of one format; closed before it goes, also when its picture was given up.
class CloudLoader {
 public:
  explicit CloudLoader(const std::string& format) {
    GError* error = nullptr;
    loader_ = gdk_pixbuf_loader_new_with_type(format.c_str(), &error);
    if (error) g_error_free(error);
  }
  ~CloudLoader() {
    if (!loader_) return;
    if (!closed_) close();
    g_object_unref(loader_);
  }
  CloudLoader(const CloudLoader&) = delete;
  CloudLoader& operator=(const CloudLoader&) = delete;

  GdkPixbufLoader* get() const { return loader_; }
  bool write(std::string_view bytes) {
    GError* error = nullptr;
    const gboolean written = gdk_pixbuf_loader_write(
        loader_, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
    if (error) g_error_free(error);
    return written;
  }
  bool close() {
    closed_ = true;
    GError* error = nullptr;
    const gboolean closed = gdk_pixbuf_loader_close(loader_, &error);
    if (error) g_error_free(error);
    return closed;
  }

 private:
  GdkPixbufLoader* loader_ = nullptr;
  bool closed_ = false;
};

constexpr int kCloudMaxDrawnSide = 1024;
// The bytes a decoder is given at a time; the deadline is looked at between them.
constexpr size_t kCloudDecodeStep = 64 * 1024;
// A kept file is read whole only up to this size (cloud storage keeps none larger).
constexpr uintmax_t kCloudMaxPictureFile = 32 * 1024 * 1024;

int cloudBigEndian16(std::string_view bytes, size_t at) {
  return (static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1]);
}

// The sides a picture's head names: PNG's header chunk, GIF's logical screen, the frame of the
// first JPEG frame marker; nothing when the head is cut or not of its format.
std::optional<std::pair<int, int>> cloudHeadSize(std::string_view bytes, const std::string& format) {
  if (format == "png") {
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    auto big32 = [&](size_t at) {
      uint64_t value = 0;
      for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
      return value;
    };
    const uint64_t width = big32(16);
    const uint64_t height = big32(20);
    // Beyond any bound: told as a size no picture is allowed.
    if (width > 1'000'000 || height > 1'000'000) return std::make_pair(1'000'000, 1'000'000);
    return std::make_pair(static_cast<int>(width), static_cast<int>(height));
  }
  if (format == "gif") {
    if (bytes.size() < 10) return std::nullopt;
    auto little16 = [&](size_t at) {
      return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    return std::make_pair(little16(6), little16(8));
  }
  // JPEG: markers from the start of image on, each segment skipped by its length, up to a frame.
  size_t at = 2;
  while (at + 4 <= bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
    const auto marker = static_cast<unsigned char>(bytes[at + 1]);
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
    const int length = cloudBigEndian16(bytes, at + 2);
    if (length < 2) return std::nullopt;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > bytes.size() || length < 7) return std::nullopt;
      return std::make_pair(cloudBigEndian16(bytes, at + 7), cloudBigEndian16(bytes, at + 5));
    }
    at += 2 + static_cast<size_t>(length);
  }
  return std::nullopt;
}

// The file's bytes, when it is no larger than any kept picture.
std::optional<std::string> cloudPictureBytes(const std::filesystem::path& file) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size > kCloudMaxPictureFile) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  if (static_cast<uintmax_t>(in.gcount()) != size) return std::nullopt;
  return bytes;
}

std::optional<CloudPictureInfo> cloudInfoOf(std::string_view bytes) {
  const std::optional<std::string> format = cloudPictureFormat(bytes);
  if (!format) return std::nullopt;
  const auto size = cloudHeadSize(bytes, *format);
  if (!size || size->first <= 0 || size->second <= 0) return std::nullopt;
  return CloudPictureInfo{size->first, size->second, *format};
}

// The picture decoded by the decoder of its own format, a piece at a time; nothing when it fails
// or the deadline passes first. A GIF gives its first frame.
CloudPixbuf cloudDecoded(std::string_view bytes, const std::string& format,
                         std::chrono::steady_clock::time_point deadline) {
  CloudLoader loader(format);
  if (!loader.get()) return nullptr;
  for (size_t at = 0; at < bytes.size(); at += kCloudDecodeStep) {
    if (std::chrono::steady_clock::now() >= deadline) return nullptr;
    if (!loader.write(bytes.substr(at, kCloudDecodeStep))) return nullptr;
  }
  if (std::chrono::steady_clock::now() >= deadline || !loader.close()) return nullptr;
  GdkPixbuf* picture = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!picture) return nullptr;
  g_object_ref(picture);
  return CloudPixbuf(picture);
}

// A whole number in [1, limit] written in decimal digits alone.
std::optional<int> cloudSide(std::string_view text, int limit) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > limit) return std::nullopt;
  return value;
}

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

std::optional<std::string> cloudPictureFormat(std::string_view head) {
  if (head.substr(0, 3) == "\xFF\xD8\xFF") return "jpeg";
  if (head.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8)) return "png";
  if (head.substr(0, 6) == "GIF87a" || head.substr(0, 6) == "GIF89a") return "gif";
  return std::nullopt;
}

std::optional<CloudPictureRequest> cloudPictureRequest(std::string_view query, int maxSide) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t slash = query.find('/', start);
    fields.push_back(query.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (fields.size() < 2 || fields[0] != "imageView2" || fields.size() % 2 != 0) return std::nullopt;
  CloudPictureRequest request;
  if (fields[1] == "0") {
    request.mode = 0;
  } else if (const std::optional<int> mode = cloudSide(fields[1], 5)) {
    request.mode = *mode;
  } else {
    return std::nullopt;
  }
  for (size_t i = 2; i + 1 < fields.size(); i += 2) {
    const std::optional<int> side = cloudSide(fields[i + 1], maxSide);
    if (!side) return std::nullopt;
    if (fields[i] == "w") {
      request.width = side;
    } else if (fields[i] == "h") {
      request.height = side;
    } else {
      return std::nullopt;
    }
  }
  return request;
}

std::optional<CloudPictureInfo> cloudPictureInfo(const std::filesystem::path& file) {
  // The head alone says the size: the largest a JPEG's markers before its frame may take.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string head(256 * 1024, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  return cloudInfoOf(head);
}

std::optional<std::string> cloudPictureResized(const std::filesystem::path& file,
                                               const CloudPictureRequest& request, int maxSide,
                                               std::chrono::steady_clock::time_point deadline) {
  const std::optional<int> width = request.width;
  const std::optional<int> height = request.height;
  const int mode = request.mode;
  if ((width && *width <= 0) || (height && *height <= 0)) return std::nullopt;
  const std::optional<std::string> bytes = cloudPictureBytes(file);
  if (!bytes) return std::nullopt;
  // Nothing but the three formats reaches a decoder, and only within the bound its head names.
  const std::optional<CloudPictureInfo> info = cloudInfoOf(*bytes);
  if (!info || info->width > maxSide || info->height > maxSide) return std::nullopt;
  CloudPixbuf source = cloudDecoded(*bytes, info->format, deadline);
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

namespace {

// A width × height picture, as PNG, whose every pixel `paint` sets from its place and the
// colour's red, green and blue.
template <class Paint>
std::optional<std::string> cloudPainted(int width, int height, unsigned color, Paint&& paint) {
  if (width < 8 || width > kCloudMaxDrawnSide || height < 8 || height > kCloudMaxDrawnSide) return std::nullopt;
  CloudPixbuf picture(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height));
  if (!picture) return std::nullopt;
  const int stride = gdk_pixbuf_get_rowstride(picture.get());
  guchar* pixels = gdk_pixbuf_get_pixels(picture.get());
  const int channels[3] = {static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                           static_cast<int>(color & 0xFF)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) paint(x, y, channels, pixels + y * stride + x * 3);
  return cloudEncoded(picture.get(), /*png=*/true);
}

// The square one.
template <class Paint>
std::optional<std::string> cloudPainted(int side, unsigned color, Paint&& paint) {
  return cloudPainted(side, side, color, std::forward<Paint>(paint));
}

}  // namespace

std::optional<std::string> cloudDrawnCharacter(int side, unsigned color) {
  auto lighter = [](int channel) { return channel + (255 - channel) * 3 / 5; };
  auto darker = [](int channel) { return channel * 3 / 5; };
  const double s = side;
  return cloudPainted(side, color, [&](int x, int y, const int channels[3], guchar* pixel) {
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
    for (int c = 0; c < 3; ++c) {
      int value = channels[c];
      if (head || crest || body) value = lighter(value);
      if (visor || seam) value = darker(channels[c]);
      pixel[c] = static_cast<guchar>(value);
    }
  });
}

}  // namespace serving

namespace serving {

namespace {

// A channel lightened for a figure's shape, and nearly white for its brightest part.
int lighter(int channel) { return channel + (255 - channel) * 3 / 5; }
int brightest(int channel) { return channel + (255 - channel) * 9 / 10; }

}  // namespace

std::optional<std::string> cloudDrawnIcon(int side, unsigned color, bool round) {
  const double s = side;
  return cloudPainted(side, color, [&](int x, int y, const int channels[3], guchar* pixel) {
    const double dx = std::abs(x - s / 2);
    const double dy = std::abs(y - s / 2);
    bool shape = false;
    bool core = false;
    if (round) {
      const double r = std::sqrt(dx * dx + dy * dy);
      shape = r >= s * 0.26 && r <= s * 0.38;
      core = r <= s * 0.14;
    } else {
      // A gem: a diamond, its upper facet brighter.
      shape = dx / (s * 0.32) + dy / (s * 0.38) <= 1.0;
      core = shape && y < s / 2 && dx / (s * 0.16) + (s / 2 - y) / (s * 0.19) <= 1.0;
    }
    for (int c = 0; c < 3; ++c) {
      int value = channels[c];
      if (shape) value = lighter(value);
      if (core) value = brightest(channels[c]);
      pixel[c] = static_cast<guchar>(value);
    }
  });
}

}  // namespace serving

namespace serving {

namespace {

// Where a point lies on a crest of radius `r` centred at its offset (dx, dy): a shield with a
// square top and a pointed foot, and a five-pointed star in it.
struct CrestPart {
  bool shield = false;
  bool star = false;
};

CrestPart crestAt(double dx, double dy, double r) {
  CrestPart part;
  part.shield = std::abs(dx) <= r * 0.8 && dy >= -r && (dy <= 0 || std::abs(dx) / (r * 0.8) + dy / r <= 1.0);
  const double sy = dy + r * 0.1;
  const double angle = std::atan2(sy, dx) + std::numbers::pi / 2;
  const double spoke = std::abs(std::remainder(angle, 2 * std::numbers::pi / 5)) / (std::numbers::pi / 5);
  const double reach = r * (0.22 + 0.28 * (1 - spoke));
  part.star = std::sqrt(dx * dx + sy * sy) <= reach;
  return part;
}

}  // namespace

std::optional<std::string> cloudDrawnTitle(int width, int height, unsigned color) {
  const double w = width;
  const double h = height;
  // The crest stands in the right third, where the title's card shows the picture.
  const double cx = w * 0.84;
  const double cy = h * 0.5;
  const double r = h * 0.3;
  return cloudPainted(width, height, color, [&](int x, int y, const int channels[3], guchar* pixel) {
    const CrestPart crest = crestAt(x - cx, y - cy, r);
    // The field darkens towards the left, where the card's panel lies over it.
    const double shade = 0.55 + 0.45 * x / w;
    for (int c = 0; c < 3; ++c) {
      int value = static_cast<int>(channels[c] * shade);
      if (crest.shield) value = lighter(channels[c]);
      if (crest.star) value = brightest(channels[c]);
      pixel[c] = static_cast<guchar>(value);
    }
  });
}

std::optional<std::string> cloudDrawnLaunch(int width, int height, unsigned color) {
  const double w = width;
  const double h = height;
  const double cx = w * 0.5;
  const double cy = h * 0.4;
  const double r = w * 0.3;
  return cloudPainted(width, height, color, [&](int x, int y, const int channels[3], guchar* pixel) {
    const CrestPart crest = crestAt(x - cx, y - cy, r);
    // Lighter at the top, the colour itself at the foot.
    const double lift = 0.35 * (1 - y / h);
    for (int c = 0; c < 3; ++c) {
      int value = static_cast<int>(channels[c] + (255 - channels[c]) * lift);
      if (crest.shield) value = lighter(channels[c]);
      if (crest.star) value = brightest(channels[c]);
      pixel[c] = static_cast<guchar>(value);
    }
  });
}

}  // namespace serving

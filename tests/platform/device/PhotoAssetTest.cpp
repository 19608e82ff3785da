// A photo of the library: its thumbnail and screen-sized picture are fitted inside their sides,
// never enlarged, and stand upright as the camera meant them, also when a large picture is
// decoded straight at the fitted size.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Folders.h"
#include "device/PhotoLibrary.h"
#include "support/TestEnvironment.h"

namespace photo_asset_test {

namespace {

namespace fs = std::filesystem;
using device::PhotoAsset;

// A JPEG of width × height, red on its left half and blue on its right; with an orientation the
// file says it must be turned (6: a quarter turn clockwise) to stand upright.
fs::path photo(const std::string& name, int width, int height, int orientation = 0) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  gdk_pixbuf_fill(pixbuf, 0x0000ffff);
  GdkPixbuf* left = gdk_pixbuf_new_subpixbuf(pixbuf, 0, 0, width / 2, height);
  gdk_pixbuf_fill(left, 0xff0000ff);
  g_object_unref(left);
  gchar* buffer = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality", "90", nullptr));
  g_object_unref(pixbuf);
  std::string bytes(buffer, size);
  g_free(buffer);
  if (orientation != 0) {
    // An Exif segment right after the start of the image: a big-endian TIFF header and one
    // directory entry, Orientation (0x0112), a SHORT of the given value.
    const std::string exif = std::string("\xFF\xE1\x00\x22", 4) + std::string("Exif\0\0", 6) +
                             std::string("MM\x00\x2A\x00\x00\x00\x08", 8) + std::string("\x00\x01", 2) +
                             std::string("\x01\x12\x00\x03\x00\x00\x00\x01", 8) +
                             std::string{'\x00', static_cast<char>(orientation), '\x00', '\x00'} +
                             std::string("\x00\x00\x00\x00", 4);
    bytes.insert(2, exif);
  }
  const fs::path file = test::temporaryHome() / "photo-assets" / name;
  base::Folders::ensure(file.parent_path());
  EXPECT_TRUE(base::writeFileAtomically(file, bytes));
  return file;
}

struct Decoded {
  int width = 0;
  int height = 0;
  // Whether the middle of the top right quarter is red (else blue).
  bool redTopRight = false;
  // Whether the middle of the bottom left quarter is red.
  bool redBottomLeft = false;
};

Decoded decode(const std::string& bytes) {
  Decoded decoded;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  const bool read = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr) &&
                    gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* pixbuf = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf) {
    decoded.width = gdk_pixbuf_get_width(pixbuf);
    decoded.height = gdk_pixbuf_get_height(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const auto red = [&](int x, int y) {
      const guchar* p = pixels + y * stride + x * channels;
      return p[0] > 128 && p[2] < 128;
    };
    decoded.redTopRight = red(decoded.width * 3 / 4, decoded.height / 4);
    decoded.redBottomLeft = red(decoded.width / 4, decoded.height * 3 / 4);
  }
  g_object_unref(loader);
  return decoded;
}

TEST(PhotoAssetTest, PicturesAreFittedInsideTheirSidesUprightAndNeverEnlarged) {
  struct Case {
    const char* name;
    int width, height, orientation;
    bool thumbnail;  // else the screen-sized picture
    int expectWidth, expectHeight;
    // Red on the left before turning: turned a quarter clockwise, it is on top.
    bool redTopRight, redBottomLeft;
  };
  const std::vector<Case> cases = {
      {"a camera photo", 2400, 1800, 0, true, 256, 192, false, true},
      {"a camera photo taken upright", 2400, 1800, 6, true, 192, 256, true, false},
      {"its screen-sized picture", 2400, 1800, 6, false, 852, 1136, true, false},
      {"a small picture", 120, 80, 0, true, 120, 80, false, true},
      {"a small picture taken upright", 120, 80, 6, true, 80, 120, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PhotoAsset asset(photo(std::string(c.name) + ".jpg", c.width, c.height, c.orientation));
    const Decoded decoded = decode(c.thumbnail ? asset.aspectRatioThumbnail() : asset.fullScreenImage());
    EXPECT_NEAR(decoded.width, c.expectWidth, 1);
    EXPECT_NEAR(decoded.height, c.expectHeight, 1);
    EXPECT_EQ(decoded.redTopRight, c.redTopRight);
    EXPECT_EQ(decoded.redBottomLeft, c.redBottomLeft);
  }
  // What does not decode has no picture.
  const fs::path broken = test::temporaryHome() / "photo-assets" / "broken.jpg";
  ASSERT_TRUE(base::writeFileAtomically(broken, "not a picture"));
  EXPECT_TRUE(PhotoAsset(broken).aspectRatioThumbnail().empty());
  std::error_code ignored;
  fs::remove_all(test::temporaryHome() / "photo-assets", ignored);
}

}  // namespace

}  // namespace photo_asset_test

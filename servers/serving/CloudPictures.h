#pragma once
// The cloud storage stand-in's picture work, on gdk-pixbuf: a kept picture's size and format,
// and the picture at another size.

#include <filesystem>
#include <optional>
#include <string>

namespace serving {

struct CloudPictureInfo {
  int width = 0;
  int height = 0;
  // "jpeg", "png", "gif", ...
  std::string format;
};

// The picture's size and format without decoding it; nothing when it is not a picture.
std::optional<CloudPictureInfo> cloudPictureInfo(const std::filesystem::path& file);

// The picture resized as "imageView2/<mode>/w/<width>/h/<height>" asks, encoded in its own
// format when JPEG, else as PNG; nothing when it cannot be decoded.
std::optional<std::string> cloudPictureResized(const std::filesystem::path& file, int mode,
                                               int width, int height);

}  // namespace serving

namespace serving {

// A square PNG of the given side for the demo world: a head-and-shoulders figure in a lighter
// shade on a field of the colour (0xRRGGBB).
std::optional<std::string> cloudDrawnPicture(int side, unsigned color);

}  // namespace serving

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

// The picture resized as "imageView2/<mode>/w/<width>/h/<height>" asks (either side may be left
// out), encoded in its own format when JPEG, else as PNG; nothing when it cannot be decoded or
// is larger than `maxSide` a side. Mode 1 gives exactly w × h (a side left out is the other),
// cut from the middle of the picture before it is scaled; mode 3 covers w × h keeping the
// proportions; the other modes fit inside w × h and never enlarge. No picture made on the way,
// and no result, is larger than `maxSide` a side: mode 3 stops growing there.
std::optional<std::string> cloudPictureResized(const std::filesystem::path& file, int mode,
                                               std::optional<int> width,
                                               std::optional<int> height, int maxSide);

}  // namespace serving

namespace serving {

// A square PNG of the given side for the demo world: a head-and-shoulders figure in a lighter
// shade on a field of the colour (0xRRGGBB).
std::optional<std::string> cloudDrawnPicture(int side, unsigned color);

}  // namespace serving

namespace serving {

// A square PNG of a game character's portrait for the demo world: a figure in a crested helmet
// with a visor and armoured shoulders, in a lighter shade on a field of the colour (0xRRGGBB).
std::optional<std::string> cloudDrawnCharacter(int side, unsigned color);

}  // namespace serving

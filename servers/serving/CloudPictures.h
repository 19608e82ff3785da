#pragma once
// The cloud storage stand-in's picture work, on gdk-pixbuf: a kept picture's size and format,
// and the picture at another size. Only the formats the program sends are read (JPEG, PNG and
// GIF), known by their first bytes, each through its own decoder; any other file is refused
// before a decoder sees it. Decoding one picture is bounded in time, and in memory by its sides.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace serving {

struct CloudPictureInfo {
  int width = 0;
  int height = 0;
  // "jpeg", "png" or "gif".
  std::string format;
};

// What "imageView2/<mode>/w/<width>/h/<height>" asks (either side may be left out).
struct CloudPictureRequest {
  int mode = 0;
  std::optional<int> width;
  std::optional<int> height;
};

// The format the bytes begin with: "jpeg", "png" or "gif"; nothing for anything else.
std::optional<std::string> cloudPictureFormat(std::string_view head);

// The request of a query; nothing when it is not of that form, its mode is not 0 to 5 or a side
// is not a whole number from 1 to `maxSide`.
std::optional<CloudPictureRequest> cloudPictureRequest(std::string_view query, int maxSide);

// The picture's size and format from its head, without decoding its pixels; nothing when it is
// not a JPEG, PNG or GIF.
std::optional<CloudPictureInfo> cloudPictureInfo(const std::filesystem::path& file);

// The picture resized as asked, encoded in its own format when JPEG, else as PNG (a GIF gives
// its first frame); nothing when it is not a JPEG, PNG or GIF, cannot be decoded, is larger than
// `maxSide` a side or is still decoding at `deadline`. Mode 1 gives exactly w × h (a side left
// out is the other), cut from the middle of the picture before it is scaled; mode 3 covers
// w × h keeping the proportions; the other modes fit inside w × h and never enlarge. No picture
// made on the way, and no result, is larger than `maxSide` a side: mode 3 stops growing there.
std::optional<std::string> cloudPictureResized(const std::filesystem::path& file,
                                               const CloudPictureRequest& request, int maxSide,
                                               std::chrono::steady_clock::time_point deadline);

// A square PNG of the given side for the demo world: a head-and-shoulders figure in a lighter
// shade on a field of the colour (0xRRGGBB).
std::optional<std::string> cloudDrawnPicture(int side, unsigned color);

}  // namespace serving

namespace serving {

// A square PNG of a game character's portrait for the demo world: a figure in a crested helmet
// with a visor and armoured shoulders, in a lighter shade on a field of the colour (0xRRGGBB).
std::optional<std::string> cloudDrawnCharacter(int side, unsigned color);

// A square PNG of a game's small icon for the demo world: a lighter cut gem on a field of the
// colour (0xRRGGBB), or with `round` a lighter ring around a bright core (a spell).
std::optional<std::string> cloudDrawnIcon(int side, unsigned color, bool round);

// A landscape PNG of a title's picture for the demo world: a field of the colour, darker towards
// the left, with a lighter shield bearing a bright star in its right third.
std::optional<std::string> cloudDrawnTitle(int width, int height, unsigned color);

// A portrait PNG of a game's launch picture for the demo world: a field of the colour, lighter
// towards the top, with a lighter shield bearing a bright star in its upper half.
std::optional<std::string> cloudDrawnLaunch(int width, int height, unsigned color);

}  // namespace serving

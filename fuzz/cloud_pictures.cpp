// Fuzzes the cloud storage's picture requests: the size a query asks for, and a kept file read as
// a picture and resized. The input is the query, a line feed, then the file's bytes. A query read
// stays within its bounds; a file that is no JPEG, PNG or GIF has no size and is never resized; a
// resized picture is itself a picture no larger than the bound.

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "serving/CloudPictures.h"

namespace {

// Small, so that a run tries many pictures.
constexpr int kBound = 256;

const std::filesystem::path& pictureFile() {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("fuzz-cloud-picture-" + std::to_string(::getpid()));
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string_view query = input.substr(0, newline);
  const std::string_view bytes = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

  const auto request = serving::cloudPictureRequest(query, kBound);
  if (request) {
    if (request->mode < 0 || request->mode > 5) std::abort();
    if (request->width && (*request->width < 1 || *request->width > kBound)) std::abort();
    if (request->height && (*request->height < 1 || *request->height > kBound)) std::abort();
  }
  {
    std::ofstream out(pictureFile(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const bool picture = serving::cloudPictureFormat(bytes).has_value();
  const auto info = serving::cloudPictureInfo(pictureFile());
  if (info && !picture) std::abort();
  const auto resized = serving::cloudPictureResized(pictureFile(), request.value_or(serving::CloudPictureRequest{}),
                                                    kBound, std::chrono::steady_clock::now() + std::chrono::seconds(2));
  if (resized) {
    if (!picture || !info || info->width > kBound || info->height > kBound) std::abort();
    const auto made = serving::cloudPictureFormat(*resized);
    if (!made || (*made != "png" && *made != "jpeg")) std::abort();
  }
  std::error_code ignored;
  std::filesystem::remove(pictureFile(), ignored);
  return 0;
}

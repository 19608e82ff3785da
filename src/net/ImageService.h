#pragma once
// Picture addresses: turns cloud-storage keys (one, or several joined by ",") into the addresses
// of full pictures and of thumbnails made by the storage's image-view processing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"

// An address value: nullopt stands for nil (a text that is not a valid address gives nil).
using ImageUrl = std::optional<std::string>;

class ImageService {
 public:
  // The cloud-storage download base address (the argument is ignored).
  static std::string getBaseImageUrl(const base::Json& ignored = nullptr);
  // The base address followed by the trimmed text of the id; not escaped. A missing id (null)
  // gives the base address alone.
  static std::string getImgUrl(const base::Json& imageId);
  // The full picture's address, not escaped: nil when that text is not a valid address.
  static ImageUrl getImageUrl4(const base::Json& imageId);
  // The escaped address of the width × height thumbnail (mode 1).
  static ImageUrl getImageUrl(const base::Json& imageId, int64_t width, int64_t height);
  static std::string getImageUrlString(const base::Json& imageId, int64_t width, int64_t height);
  // The 80 × 80 thumbnail.
  static ImageUrl getImageUrl2(const base::Json& imageId);
  // The square thumbnail of the width.
  static ImageUrl getImageUrl3(const base::Json& imageId, int64_t width);
  // The given address with "?imageView2/<mode>/w/<width>/h/<height>" appended, escaped.
  static ImageUrl getImageUrlWithImageStr(std::string_view address, int64_t mode, int64_t width,
                                          int64_t height);
  static std::string getImageUrlStringWithImageStr(std::string_view address, int64_t mode,
                                                   int64_t width, int64_t height);

  // The keys of a list (allUrl off: the elements as they are, untrimmed) or their addresses
  // (allUrl on: square thumbnails of the width, full pictures when the width is below 1; nil
  // addresses are left out). Empty elements are skipped.
  static std::vector<std::string> getHeardImgId(const base::Json& list, int64_t width, bool allUrl);
  static std::vector<std::string> getImageIds(const base::Json& list);
  static std::vector<std::string> getImageIds2(const base::Json& list, int64_t width);
  static std::vector<std::string> getImageIds3(const base::Json& list);
  // The first key of the list, or nil.
  static std::optional<std::string> getImageOneId(const base::Json& list);
  // The full-picture text of the first key, or nil.
  static std::optional<std::string> getImageString(const base::Json& list);
  // The first address of getImageIds2, or nil.
  static ImageUrl getImageStr(const base::Json& list, int64_t width);
  static ImageUrl getImageStr2(const base::Json& list);

  // Percent escaping of an address: letters, digits, "-._~" and the address separators
  // ":/?#[]@!$&'()*+,;=" stay; every other byte (spaces, non-ASCII, "%", quotes) becomes %XX.
  static std::string escapeAddress(std::string_view address);
  // Whether the text can stand as an address: not empty, only the characters above, and every
  // "%" followed by two hexadecimal digits.
  static bool isValidAddress(std::string_view address);
};

/*
 * Builds picture addresses in layers: the base address and an id give the full picture, and a
 * "?imageView2/..." query added to that gives a thumbnail. Thumbnail texts are percent-escaped
 * before the validity check, while full-picture texts are checked as they are. The list methods go
 * through one splitter, which returns either raw keys or finished addresses, and the
 * single-picture methods take the first element of its result. Nothing is kept between calls.
 */
#include "net/ImageService.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/TempData.h"

namespace {

// "%" is left out on purpose: escapeAddress must turn it into "%25", and isValidAddress accepts it
// only as the start of a %XX group.
bool isAddressChar(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

// Works byte by byte, so a multi-byte UTF-8 character becomes several groups. A non-empty result
// satisfies isValidAddress.
std::string ImageService::escapeAddress(std::string_view address) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(address.size());
  for (const char ch : address) {
    // Without the unsigned cast a byte above 0x7F could be negative and index outside kHex. Byte
    // 0xE4 gives 14 and 4, so "%E4".
    const auto c = static_cast<unsigned char>(ch);
    if (isAddressChar(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

bool ImageService::isValidAddress(std::string_view address) {
  if (address.empty()) return false;
  for (size_t i = 0; i < address.size(); ++i) {
    const char ch = address[i];
    if (ch == '%') {
      // Both digits must lie inside the text: "%4" has size 2 and fails at i = 0, while "%41" has
      // size 3 and goes on.
      if (i + 2 >= address.size()) return false;
      if (!isHex(address[i + 1]) || !isHex(address[i + 2])) return false;
      i += 2;
    } else if (!isAddressChar(static_cast<unsigned char>(ch))) {
      return false;
    }
  }
  return true;
}

std::string ImageService::getBaseImageUrl(const base::Json&) {
  return TempData::sharedInstance().qiniuUrl;
}

std::string ImageService::getImgUrl(const base::Json& imageId) {
  return getBaseImageUrl() + GameCommon::getNewStringWithId(imageId).value_or("");
}

// Nothing is escaped here, so an id with an inner space or a non-ASCII character gives nil,
// although the thumbnail methods would accept the same id.
ImageUrl ImageService::getImageUrl4(const base::Json& imageId) {
  std::string address = getImgUrl(imageId);
  if (!isValidAddress(address)) return std::nullopt;
  return address;
}

std::string ImageService::getImageUrlString(const base::Json& imageId, int64_t width, int64_t height) {
  return escapeAddress(fmt::format("{}{}{}{}{}", getImgUrl(imageId), "?imageView2/1/w/", width, "/h/", height));
}

ImageUrl ImageService::getImageUrl(const base::Json& imageId, int64_t width, int64_t height) {
  std::string address = getImageUrlString(imageId, width, height);
  if (!isValidAddress(address)) return std::nullopt;
  return address;
}

ImageUrl ImageService::getImageUrl2(const base::Json& imageId) { return getImageUrl(imageId, 80, 80); }

ImageUrl ImageService::getImageUrl3(const base::Json& imageId, int64_t width) {
  return getImageUrl(imageId, width, width);
}

// The address is used without the base in front. It must not be escaped yet, because an existing
// "%20" would come out as "%2520".
std::string ImageService::getImageUrlStringWithImageStr(std::string_view address, int64_t mode,
                                                        int64_t width, int64_t height) {
  return escapeAddress(fmt::format("{}?imageView2/{}/w/{}/h/{}", address, mode, width, height));
}

ImageUrl ImageService::getImageUrlWithImageStr(std::string_view address, int64_t mode, int64_t width,
                                               int64_t height) {
  std::string escaped = getImageUrlStringWithImageStr(address, mode, width, height);
  if (!isValidAddress(escaped)) return std::nullopt;
  return escaped;
}

// With allUrl off the width has no effect.
std::vector<std::string> ImageService::getHeardImgId(const base::Json& list, int64_t width, bool allUrl) {
  std::vector<std::string> result;
  if (GameCommon::isEmtity(list)) return result;
  const std::string text = list.is_string() ? list.get<std::string>() : GameCommon::getNewStringWithId(list).value_or("");

  auto add = [&](const std::string& id) {
    if (!allUrl) {
      result.push_back(id);
      return;
    }
    // A width of 0 or less selects the full picture, which is how getImageIds3 and getImageStr2
    // ask for it.
    const ImageUrl address = width < 1 ? getImageUrl4(id) : getImageUrl3(id, width);
    if (address) result.push_back(*address);
  };

  if (text.find(',') == std::string::npos) {
    add(text);
    return result;
  }
  size_t start = 0;
  // start may equal the size after a trailing comma; substr then gives an empty element, which is
  // skipped. "a,,b" yields "a", skips the empty middle and ends with "b".
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string element = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!GameCommon::isEmtity(element)) add(element);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return result;
}

std::vector<std::string> ImageService::getImageIds(const base::Json& list) { return getHeardImgId(list, 0, false); }

std::vector<std::string> ImageService::getImageIds2(const base::Json& list, int64_t width) {
  return getHeardImgId(list, width, true);
}

std::vector<std::string> ImageService::getImageIds3(const base::Json& list) { return getImageIds2(list, 0); }

std::optional<std::string> ImageService::getImageOneId(const base::Json& list) {
  std::vector<std::string> ids = getImageIds(list);
  if (ids.empty()) return std::nullopt;
  return ids.front();
}

std::optional<std::string> ImageService::getImageString(const base::Json& list) {
  std::optional<std::string> first = getImageOneId(list);
  if (!first) return std::nullopt;
  return getImgUrl(*first);
}

// Invalid addresses are already dropped, so with a width below 1 this can be the address of a
// later key, unlike getImageString, which stays with the first key.
ImageUrl ImageService::getImageStr(const base::Json& list, int64_t width) {
  std::vector<std::string> addresses = getImageIds2(list, width);
  if (addresses.empty()) return std::nullopt;
  return addresses.front();
}

ImageUrl ImageService::getImageStr2(const base::Json& list) { return getImageStr(list, 0); }

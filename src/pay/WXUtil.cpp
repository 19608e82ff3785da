#include "pay/WXUtil.h"

#include "base/Digest.h"

std::string WXUtil::md5(const std::string& text) {
  std::string digest = base::md5Hex(text);
  for (char& c : digest)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return digest;
}

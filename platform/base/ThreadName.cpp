#include "base/ThreadName.h"

#include <pthread.h>

#include <algorithm>

namespace base {

namespace {
constexpr size_t kKeptBytes = 15;
}

void nameThisThread(const std::string& name) {
  size_t length = std::min(name.size(), kKeptBytes);
  // A cut inside a character moves back to the character's first byte.
  if (length < name.size()) {
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  }
  pthread_setname_np(pthread_self(), name.substr(0, length).c_str());
}

std::string thisThreadName() {
  char name[kKeptBytes + 1] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return {};
  return name;
}

}  // namespace base

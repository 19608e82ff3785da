/*
 * Holds one process-wide lookup behind a mutex and forwards each query to it.
 */
#include "store/UserDirectory.h"

#include <mutex>

namespace {

std::mutex& lookupMutex() {
  static std::mutex mutex;
  return mutex;
}

UserDirectory::Lookup& connectedLookup() {
  static UserDirectory::Lookup lookup;
  return lookup;
}

}  // namespace

void UserDirectory::setLookup(Lookup lookup) {
  std::lock_guard lock(lookupMutex());
  connectedLookup() = std::move(lookup);
}

base::Json UserDirectory::user(const std::string& userId) {
  Lookup lookup;
  {
    // The lookup is copied under the lock and called after its release, so a lookup may itself
    // call setLookup without deadlock.
    std::lock_guard lock(lookupMutex());
    lookup = connectedLookup();
  }
  return lookup ? lookup(userId) : base::Json(nullptr);
}

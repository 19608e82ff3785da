/*
 * Counts each emptying request, even when no clearer is set to act.
 */
#include "ui/URLCache.h"

namespace ui {

URLCache& URLCache::sharedURLCache() {
  static URLCache cache;
  return cache;
}

void URLCache::removeAllCachedResponses() {
  ++removals_;
  if (clearer_) clearer_();
}

}  // namespace ui

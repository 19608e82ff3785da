#pragma once
// The responses the program's web pages keep, shared by every web view: the installed engine
// empties its own cache through the clearer it sets; the scripted pages keep none. The emptyings
// are counted, so that callers can be tested without an engine. Main thread.

#include <cstdint>
#include <functional>

namespace ui {

class URLCache {
 public:
  static URLCache& sharedURLCache();

  void removeAllCachedResponses();
  // How often the cache was emptied since the process began.
  int64_t removals() const { return removals_; }
  // What empties the engine's cache; an empty one when no engine is installed.
  void setClearer(std::function<void()> clearer) { clearer_ = std::move(clearer); }

 private:
  URLCache() = default;

  std::function<void()> clearer_;
  int64_t removals_ = 0;
};

}  // namespace ui

#include "chat/transport/ReceiptsSent.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace {

struct Remembered {
  std::mutex mutex;
  // Oldest first. The server acknowledges in the order it was sent to, so the one taken is
  // mostly at the front.
  std::deque<std::string> ids;
};

Remembered& remembered() {
  static auto* state = new Remembered;
  return *state;
}

}  // namespace

void ReceiptsSent::note(const std::string& msgId) {
  if (msgId.empty()) return;
  Remembered& state = remembered();
  std::lock_guard lock(state.mutex);
  state.ids.push_back(msgId);
  if (state.ids.size() > kRemembered) state.ids.pop_front();
}

bool ReceiptsSent::take(const std::string& msgId) {
  if (msgId.empty()) return false;
  Remembered& state = remembered();
  std::lock_guard lock(state.mutex);
  const auto found = std::find(state.ids.begin(), state.ids.end(), msgId);
  if (found == state.ids.end()) return false;
  state.ids.erase(found);
  return true;
}

void ReceiptsSent::resetForTesting() {
  Remembered& state = remembered();
  std::lock_guard lock(state.mutex);
  state.ids.clear();
}

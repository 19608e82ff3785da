#include "chat/transport/ReceiptsSent.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace {

struct Remembered {
  std::mutex mutex;
  // The ids in the order they were noted, oldest first; an id acknowledged leaves the front once
  // every older one has gone too (the server acknowledges in the order it was sent to).
  std::deque<std::string> order;
  // How many notes of each id wait for their acknowledgement.
  std::unordered_map<std::string, int> waiting;
};

Remembered& remembered() {
  static auto* state = new Remembered;
  return *state;
}

void forgetOne(Remembered& state, const std::string& msgId) {
  const auto found = state.waiting.find(msgId);
  if (found != state.waiting.end() && --found->second <= 0) state.waiting.erase(found);
}

}  // namespace

void ReceiptsSent::note(const std::string& msgId) {
  if (msgId.empty()) return;
  Remembered& state = remembered();
  std::lock_guard lock(state.mutex);
  state.order.push_back(msgId);
  ++state.waiting[msgId];
  if (state.order.size() > kRemembered) {
    forgetOne(state, state.order.front());
    state.order.pop_front();
  }
}

bool ReceiptsSent::take(const std::string& msgId) {
  if (msgId.empty()) return false;
  Remembered& state = remembered();
  std::lock_guard lock(state.mutex);
  if (state.waiting.count(msgId) == 0) return false;
  forgetOne(state, msgId);
  while (!state.order.empty() && state.waiting.count(state.order.front()) == 0) state.order.pop_front();
  return true;
}

void ReceiptsSent::resetForTesting() {
  Remembered& state = remembered();
  std::lock_guard lock(state.mutex);
  state.order.clear();
  state.waiting.clear();
}

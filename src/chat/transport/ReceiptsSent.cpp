#include "chat/transport/ReceiptsSent.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct Remembered {
  std::mutex mutex;
  // Every note by its number, oldest first: the id and the note's number, which only grows. An
  // entry whose note was acknowledged stays until every older one has gone too (the server
  // acknowledges in the order it was sent to), so that the bound counts in the order of sending.
  std::deque<std::pair<std::string, uint64_t>> order;
  // The numbers of the notes of each id that wait for their acknowledgement, oldest first. An
  // acknowledgement takes the oldest; an entry leaving at the bound takes its own note only, so
  // an id noted again after an acknowledgement out of turn keeps its newer note.
  std::unordered_map<std::string, std::vector<uint64_t>> waiting;
  uint64_t nextNumber = 0;
};

Remembered& remembered() {
  static auto* state = new Remembered;
  return *state;
}

// Whether the entry still waits: its note is the oldest waiting of its id (every older note of
// the id left before it).
bool stillWaiting(const Remembered& state, const std::pair<std::string, uint64_t>& entry) {
  const auto found = state.waiting.find(entry.first);
  return found != state.waiting.end() && found->second.front() == entry.second;
}

void takeOldestOf(Remembered& state, const std::string& msgId) {
  const auto found = state.waiting.find(msgId);
  if (found == state.waiting.end()) return;
  found->second.erase(found->second.begin());
  if (found->second.empty()) state.waiting.erase(found);
}

void dropAcknowledgedFront(Remembered& state) {
  while (!state.order.empty() && !stillWaiting(state, state.order.front())) state.order.pop_front();
}

}  // namespace

void ReceiptsSent::note(const std::string& msgId) {
  if (msgId.empty()) return;
  Remembered& state = remembered();
  std::lock_guard lock(state.mutex);
  const uint64_t number = state.nextNumber++;
  state.order.emplace_back(msgId, number);
  state.waiting[msgId].push_back(number);
  if (state.order.size() > kRemembered) {
    if (stillWaiting(state, state.order.front())) takeOldestOf(state, state.order.front().first);
    state.order.pop_front();
    dropAcknowledgedFront(state);
  }
}

bool ReceiptsSent::take(const std::string& msgId) {
  if (msgId.empty()) return false;
  Remembered& state = remembered();
  std::lock_guard lock(state.mutex);
  if (state.waiting.count(msgId) == 0) return false;
  takeOldestOf(state, msgId);
  dropAcknowledgedFront(state);
  return true;
}

void ReceiptsSent::resetForTesting() {
  Remembered& state = remembered();
  std::lock_guard lock(state.mutex);
  state.order.clear();
  state.waiting.clear();
}

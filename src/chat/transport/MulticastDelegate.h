#pragma once
// A list of listeners, each with the queue its callbacks run on. A call is forwarded to every
// listener asynchronously on its queue, in order of addition. Not thread-safe: its owner uses it
// from one queue.

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/Queue.h"

template <class Delegate>
class MulticastDelegate {
 public:
  using Call = std::function<void(Delegate&)>;

  // A listener with its queue, held for one pass; `delegate` stays valid while `hold` is kept.
  struct Target {
    std::shared_ptr<Delegate> hold;
    Delegate* delegate = nullptr;
    base::Queue* queue = nullptr;
  };

  // Held weakly: a listener that has gone away is skipped and dropped. A missing listener or
  // queue is not added; the same pair added twice is called twice.
  void add(const std::shared_ptr<Delegate>& delegate, base::Queue* queue) {
    if (!delegate || !queue) return;
    entries_.push_back(Entry{delegate, nullptr, nullptr, queue});
  }
  // Not owned: the listener calls remove() before it goes away. Calls already queued for it are
  // then dropped.
  void add(Delegate* delegate, base::Queue* queue) {
    if (!delegate || !queue) return;
    entries_.push_back(
        Entry{{}, delegate, std::make_shared<std::atomic<bool>>(true), queue});
  }
  void remove(Delegate* delegate) {
    std::erase_if(entries_, [&](const Entry& entry) {
      if (entry.raw != delegate && entry.weak.lock().get() != delegate) return false;
      if (entry.alive) entry.alive->store(false);
      return true;
    });
  }

  // The listeners share one copy of the call (it may hold a whole element that they only read),
  // which goes when the last of them has run.
  void invoke(Call call) { invoke(std::move(call), nullptr); }
  // The same for the listeners for which `hears` holds (all of them when it is empty), asked
  // here, on the owner's queue.
  void invoke(Call call, const std::function<bool(const Delegate&)>& hears) {
    prune();
    if (entries_.empty()) return;
    std::shared_ptr<const Call> shared;
    for (const Entry& entry : entries_) {
      if (hears) {
        const Delegate* listener = entry.raw;
        std::shared_ptr<Delegate> held;
        if (!listener) {
          held = entry.weak.lock();
          listener = held.get();
        }
        if (!listener || !hears(*listener)) continue;
      }
      if (!shared) shared = std::make_shared<const Call>(std::move(call));
      if (entry.raw) {
        entry.queue->async([raw = entry.raw, alive = entry.alive, shared] {
          if (alive->load()) (*shared)(*raw);
        });
      } else {
        entry.queue->async([weak = entry.weak, shared] {
          if (auto delegate = weak.lock()) (*shared)(*delegate);
        });
      }
    }
  }

  // The listeners for which `accepts` holds, in order of addition.
  std::vector<Target> targets(const std::function<bool(const Delegate&)>& accepts) {
    prune();
    std::vector<Target> result;
    for (const Entry& entry : entries_) {
      Target target;
      if (entry.raw) {
        target.delegate = entry.raw;
      } else {
        target.hold = entry.weak.lock();
        target.delegate = target.hold.get();
      }
      if (!target.delegate || !accepts(*target.delegate)) continue;
      target.queue = entry.queue;
      result.push_back(std::move(target));
    }
    return result;
  }
  // Whether `accepts` holds for a listener still there. The stream asks it for every message it
  // sends and receives: the test is called as it is, and gone listeners are only skipped here
  // (invoke() and targets() drop them).
  template <class Accepts>
  bool any(const Accepts& accepts) const {
    for (const Entry& entry : entries_) {
      if (entry.raw) {
        if (accepts(*entry.raw)) return true;
      } else if (auto held = entry.weak.lock(); held && accepts(*held)) {
        return true;
      }
    }
    return false;
  }

  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<Delegate> weak;
    Delegate* raw = nullptr;
    std::shared_ptr<std::atomic<bool>> alive;
    base::Queue* queue = nullptr;
  };

  void prune() {
    std::erase_if(entries_, [](const Entry& entry) { return !entry.raw && entry.weak.expired(); });
  }

  std::vector<Entry> entries_;
};

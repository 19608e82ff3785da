#include "base/PostsTogether.h"

#include <utility>
#include <vector>

#include "base/RunLoop.h"

namespace base {

namespace {

using Task = std::function<void()>;

// What one queue's loop is given when the scope ends.
struct Held {
  std::shared_ptr<RunLoop> loop;
  std::vector<Task> tasks;
};

struct ThreadState {
  int depth = 0;
  // In the order each loop was first given a task; a scope rarely holds for more than two.
  std::vector<Held> held;
};

ThreadState& state() {
  thread_local ThreadState instance;
  return instance;
}

}  // namespace

PostsTogether::PostsTogether() { ++state().depth; }

PostsTogether::~PostsTogether() {
  handOver();
  --state().depth;
}

bool PostsTogether::hold(const std::shared_ptr<RunLoop>& loop, Task& task) {
  ThreadState& s = state();
  if (s.depth == 0) return false;
  for (Held& held : s.held) {
    if (held.loop == loop) {
      held.tasks.push_back(std::move(task));
      return true;
    }
  }
  s.held.push_back({loop, {}});
  s.held.back().tasks.push_back(std::move(task));
  return true;
}

void PostsTogether::handOver() {
  ThreadState& s = state();
  // Taken out first: a loop's post may run code that gives this thread more to hold.
  std::vector<Held> held = std::move(s.held);
  s.held.clear();
  for (Held& each : held) {
    if (each.tasks.size() == 1) {
      each.loop->post(std::move(each.tasks.front()));
      continue;
    }
    each.loop->post([tasks = std::move(each.tasks)]() mutable {
      // Each task lets go of what it holds once it has run, before the next one starts.
      for (Task& task : tasks) {
        Task run = std::move(task);
        run();
      }
    });
  }
}

}  // namespace base

#pragma once
// While one lives on a thread, the tasks that thread gives to queues with async() wait, and leave
// when it ends: one task for each queue, which runs them in the order they were given. A burst of
// work (a batch of messages and their follow-ups) then wakes each queue once rather than once a
// task. Scopes nest; each one's end hands over everything held so far. A sync() on the thread
// hands over what is held before it runs, so nothing given earlier runs after it.

#include <functional>
#include <memory>

namespace base {

class RunLoop;

class PostsTogether {
 public:
  PostsTogether();
  ~PostsTogether();
  PostsTogether(const PostsTogether&) = delete;
  PostsTogether& operator=(const PostsTogether&) = delete;

  // Keeps the task for `loop` when the calling thread is inside a scope; false (the task
  // untouched) when it is not.
  static bool hold(const std::shared_ptr<RunLoop>& loop, std::function<void()>& task);
  // Hands over what the calling thread holds now.
  static void handOver();
};

}  // namespace base

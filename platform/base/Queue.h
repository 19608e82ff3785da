#pragma once
// Dispatch queues: the main queue, named serial queues with a thread each, and one global
// concurrent queue. async / sync / after; sync on the queue one is already on runs inline.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace base {

class RunLoop;

class Queue {
 public:
  using Task = std::function<void()>;

  static Queue& main();
  static Queue& global();
  // A new serial queue with its own thread and run loop.
  static std::shared_ptr<Queue> createSerial(std::string label);
  // The queue the calling thread runs, or nullptr.
  static Queue* current();

  ~Queue();
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;

  const std::string& label() const { return label_; }
  bool isCurrent() const;

  void async(Task task);
  // Runs the task and waits for it; runs it inline when already on this queue.
  void sync(Task task);
  // Runs the task after `seconds` on the process clock.
  void after(double seconds, Task task);

  // How many tasks it runs at once: 1 for the main and serial queues, its workers for the global one.
  size_t concurrency() const { return workers_.empty() ? 1 : workers_.size(); }
  // The loop that runs this queue's work (for the global queue, its first worker).
  RunLoop& runLoop();

 private:
  struct Worker;
  Queue(std::string label, size_t threads, bool isMain);
  // The loop the next task goes to (the main loop, or the workers' in turn).
  const std::shared_ptr<RunLoop>& nextLoop();

  std::string label_;
  bool isMain_ = false;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::atomic<size_t> next_ = 0;
};

}  // namespace base

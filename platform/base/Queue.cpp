/*
 * Runs tasks on run loops: the main queue has no workers and borrows the main loop, while the
 * other queues own threads that each drive one loop. async() picks a loop through nextLoop() and
 * either leaves the task with PostsTogether or posts it at once. sync() runs inline on its own
 * queue, and otherwise posts and blocks.
 */
#include "base/Queue.h"

#include <algorithm>
#include <future>
#include <thread>

#include "base/PostsTogether.h"
#include "base/RunLoop.h"
#include "base/ThreadName.h"
#include "base/Timer.h"

namespace base {

namespace {
thread_local Queue* tCurrentQueue = nullptr;
}

struct Queue::Worker {
  std::shared_ptr<RunLoop> loop = std::make_shared<RunLoop>();
  std::thread thread;
};

Queue::Queue(std::string label, size_t threads, bool isMain)
    : label_(std::move(label)), isMain_(isMain) {
  for (size_t i = 0; i < threads; ++i) {
    auto worker = std::make_unique<Worker>();
    // The thread's lambda captures this shared pointer, so the loop outlives the Worker when the
    // destructor detaches the thread.
    auto loop = worker->loop;
    loop->markDriven();
    worker->thread = std::thread([this, loop] {
      nameThisThread(label_);
      tCurrentQueue = this;
      loop->run();
    });
    workers_.push_back(std::move(worker));
  }
}

Queue::~Queue() {
  for (auto& worker : workers_) {
    worker->loop->stop();
    if (worker->thread.get_id() == std::this_thread::get_id()) {
      // The last owner let go from inside one of our own tasks: the thread ends on its own and
      // keeps its loop alive until then.
      worker->thread.detach();
    } else if (worker->thread.joinable()) {
      worker->thread.join();
    }
  }
}

Queue& Queue::main() {
  static Queue* queue = new Queue("main", 0, true);
  return *queue;
}

Queue& Queue::global() {
  static Queue* queue = [] {
    // hardware_concurrency() may return 0, which gives 2 workers; 16 cores give 8.
    const unsigned cores = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    return new Queue("global", cores, false);
  }();
  return *queue;
}

std::shared_ptr<Queue> Queue::createSerial(std::string label) {
  return std::shared_ptr<Queue>(new Queue(std::move(label), 1, false));
}

Queue* Queue::current() {
  if (tCurrentQueue != nullptr) return tCurrentQueue;
  if (RunLoop::main().isCurrent()) return &main();
  return nullptr;
}

bool Queue::isCurrent() const {
  if (isMain_) return RunLoop::main().isCurrent();
  // True on each worker of the global queue, so sync() called from one of them runs inline.
  return tCurrentQueue == this;
}

RunLoop& Queue::runLoop() {
  if (isMain_) return RunLoop::main();
  return *workers_.front()->loop;
}

const std::shared_ptr<RunLoop>& Queue::nextLoop() {
  if (isMain_) {
    // The main loop lives as long as the process: held without owning it.
    static const std::shared_ptr<RunLoop> mainLoop(std::shared_ptr<RunLoop>(), &RunLoop::main());
    return mainLoop;
  }
  // With four workers, successive calls pick 0, 1, 2, 3, then 0 again.
  const size_t index = workers_.size() == 1 ? 0 : (next_++ % workers_.size());
  return workers_[index]->loop;
}

void Queue::async(Task task) {
  const std::shared_ptr<RunLoop>& loop = nextLoop();
  if (!PostsTogether::hold(loop, task)) loop->post(std::move(task));
}

void Queue::sync(Task task) {
  if (isCurrent()) {
    task();
    return;
  }
  // What this thread gave to queues earlier runs before the task.
  PostsTogether::handOver();
  std::promise<void> done;
  auto finished = done.get_future();
  // Capturing by reference works because the wait below keeps this frame alive until the task has
  // run.
  nextLoop()->post([&task, &done] {
    task();
    done.set_value();
  });
  finished.wait();
}

void Queue::after(double seconds, Task task) {
  // The timer uses runLoop(), so delayed tasks on the global queue take no turns among its
  // workers.
  Timer::scheduled(seconds, false, [task = std::move(task)](Timer&) { task(); }, &runLoop());
}

}  // namespace base

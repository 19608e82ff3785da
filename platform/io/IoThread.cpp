#include "io/IoThread.h"

#include <cstdlib>
#include <thread>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <openssl/ssl.h>

#include "base/ThreadName.h"

namespace io {

namespace {

struct Runner {
  asio::io_context context;
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(context);
  std::thread thread;
};

// Never destroyed: sockets owned by static objects may still be torn down after exit begins.
// The thread is stopped and joined at exit, before the statics made earlier are destroyed.
// The TLS library keeps state for each thread that uses it (its error queue, its random
// generator) and frees it when the thread ends, but only until its own clean-up at exit; it is
// set up first so that its clean-up is registered first and runs after this thread is joined.
Runner& runner() {
  static Runner* instance = [] {
    OPENSSL_init_ssl(0, nullptr);
    auto* made = new Runner;
    made->thread = std::thread([made] {
      base::nameThisThread("io");
      made->context.run();
    });
    std::atexit([] {
      Runner& r = runner();
      r.context.stop();
      if (r.thread.get_id() == std::this_thread::get_id()) {
        r.thread.detach();
      } else if (r.thread.joinable()) {
        r.thread.join();
      }
    });
    return made;
  }();
  return *instance;
}

}  // namespace

asio::io_context& IoThread::context() { return runner().context; }

bool IoThread::isCurrent() { return runner().thread.get_id() == std::this_thread::get_id(); }

}  // namespace io

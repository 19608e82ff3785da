#include "support/LoopbackHttpServer.h"

#include <thread>

#include "base/RunLoop.h"

namespace test {

bool pumpMainUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    if (!base::RunLoop::main().runOnce()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace test

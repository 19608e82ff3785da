/*
 * Waits for real network work by running the main loop in small turns against a fixed deadline,
 * sleeping a millisecond when a turn finds nothing to do.
 */
#include "support/LoopbackHttpServer.h"

#include <algorithm>
#include <thread>

#include "base/RunLoop.h"
#include "io/HttpClient.h"

namespace test {

bool pumpMainUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    if (!base::RunLoop::main().runOnce()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool answerEveryRequest(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A spent limit is clamped to zero, which still checks the condition once.
    if (!pumpMainUntil([] { return io::HttpClient::transfersInFlight() == 0; },
                       std::max(left, std::chrono::milliseconds(0))))
      return false;
    base::drainAllLoops();
    // Handlers run by the drain may have sent new requests, so the count is read again.
    if (io::HttpClient::transfersInFlight() == 0) return true;
  }
}

}  // namespace test

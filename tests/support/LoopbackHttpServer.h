#pragma once
// The loopback HTTP server of the serving library, under the tests' names, and the wait that
// pumps the main run loop while real sockets work.

#include <chrono>
#include <functional>

#include "serving/LoopbackHttpServer.h"

namespace test {

using serving::HttpAnswer;
using serving::HttpRequestRecord;
using serving::LoopbackHttpServer;

// Pumps the main run loop until the condition holds or the real-time limit passes; returns the
// condition's last value. For waits on real sockets only.
bool pumpMainUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

}  // namespace test

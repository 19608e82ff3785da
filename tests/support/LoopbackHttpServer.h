#pragma once
// The loopback HTTP server of the serving library, under the tests' names, and the wait that
// pumps the main run loop while real sockets work.

#include <chrono>
#include <functional>

#include "serving/LoopbackHttpServer.h"

namespace test {

using serving::AnswerGate;
using serving::HttpAnswer;
using serving::HttpRequestRecord;
using serving::LoopbackHttpServer;

// Pumps the main run loop until the condition holds or the real-time limit passes; returns the
// condition's last value. For waits on real sockets only. The limit only ends a broken test: it
// is generous for a machine much busier than it has cores.
bool pumpMainUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(60000));

// Waits until every request of the process's HTTP clients has been answered and its answer
// handled on the main queue, requests those answers send in turn included. Requests travel side
// by side, so a later request's answer can come before an earlier one's: this waits on the
// clients' own count, not on a request sent last. Returns false when the limit passed.
bool answerEveryRequest(std::chrono::milliseconds limit = std::chrono::milliseconds(60000));

}  // namespace test

#pragma once
// The application server of the tests: the serving library's scripted server (answers by request
// code from what each test scripts, records every request), with waits that are real but bounded
// and pump the main run loop meanwhile.

#include <chrono>
#include <string>

#include "serving/ScriptedAppServer.h"
#include "support/LoopbackHttpServer.h"

namespace test {

class FakeAppServer : public serving::ScriptedAppServer {
 public:
  // Generous for slow machines; a wait ends as soon as its condition holds.
  static constexpr std::chrono::milliseconds kWaitLimit{60000};

  // Until `count` requests (of the code, when given) have arrived.
  bool waitForRequests(size_t count, std::chrono::milliseconds limit = kWaitLimit) const;
  bool waitForRequests(const std::string& code, size_t count,
                       std::chrono::milliseconds limit = kWaitLimit) const;
};

}  // namespace test

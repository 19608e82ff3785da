/*
 * Counts the recorded requests again while the main loop is pumped, so requests the app sends from
 * that loop can arrive during the wait.
 */
#include "support/FakeAppServer.h"

namespace test {

bool FakeAppServer::waitForRequests(size_t count, std::chrono::milliseconds limit) const {
  return pumpMainUntil([&] { return requests().size() >= count; }, limit);
}

bool FakeAppServer::waitForRequests(const std::string& code, size_t count,
                                    std::chrono::milliseconds limit) const {
  return pumpMainUntil([&] { return requests(code).size() >= count; }, limit);
}

}  // namespace test

#pragma once
// Looks up the service records (DNS SRV) of a service name, such as "_xmpp-client._tcp.example",
// and reports them, or why there are none, once on the caller's queue. The interface lets a
// client take a double in tests; DnsSrvResolver asks the real DNS.

#include <cstdint>
#include <string>
#include <vector>

namespace base {
class Queue;
}

namespace io {

// One record: where the service runs and how eager the client should be to try it.
struct SrvRecord {
  std::string target;
  uint16_t port = 0;
  uint16_t priority = 0;
  uint16_t weight = 0;

  bool operator==(const SrvRecord&) const = default;
};

enum class SrvErrorCode {
  NotFound,   // the name has no service records (or says the service is not offered)
  TimedOut,   // no answer within the look-up's time-out
  Failed,     // the look-up could not be made or its answer could not be read
};

struct SrvError {
  SrvErrorCode code = SrvErrorCode::Failed;
  std::string text;
};

class SrvResolver;

class SrvResolverDelegate {
 public:
  virtual ~SrvResolverDelegate() = default;
  // The records in the order to try them (priority first, weight deciding within a priority).
  virtual void srvResolverDidResolve(SrvResolver& sender, const std::vector<SrvRecord>& records) {}
  virtual void srvResolverDidFail(SrvResolver& sender, const SrvError& error) {}
};

class SrvResolver {
 public:
  virtual ~SrvResolver() = default;

  // Starts the look-up. Exactly one of the delegate's callbacks follows on `queue`, at the
  // latest `timeoutSeconds` later on the process clock (a negative time-out waits for as long as
  // the DNS takes), unless stop() comes first. One look-up per resolver; the queue and the
  // delegate must stay valid until the report or stop().
  virtual void start(const std::string& serviceName, double timeoutSeconds,
                     SrvResolverDelegate* delegate, base::Queue* queue) = 0;
  // Ends the look-up: nothing is reported after this returns, when called on the delegate's
  // queue (from another thread, a report already running may still finish).
  virtual void stop() = 0;
};

}  // namespace io

#pragma once
// The one gateway of requests to the application server. The HTTP side is not wired yet: a
// request goes to a replaceable transport, and without one it fails at once.

#include <functional>
#include <mutex>

#include "base/Json.h"

class RequestForResultManager {
 public:
  using Success = std::function<void(const base::Json& entity)>;
  using Failure = std::function<void(const base::Json& error)>;
  // Carries one complete request envelope to the server and reports the answer's entity or an
  // error dictionary through exactly one of the two callbacks, on any thread.
  using Transport = std::function<void(const base::Json& envelope, Success, Failure)>;

  static RequestForResultManager& singleton();

  RequestForResultManager(const RequestForResultManager&) = delete;
  RequestForResultManager& operator=(const RequestForResultManager&) = delete;

  // Sends a complete request dictionary (common device fields, "userid", "method", "token").
  // The callbacks run on the main queue. Without a transport the failure comes at once with
  // {"errorcode": "-1", "message": ...}.
  void requestResult(const base::Json& dict, Success success, Failure failure);

  // Replaces the transport (an empty function removes it).
  void setTransportForTesting(Transport transport);

 private:
  RequestForResultManager() = default;

  std::mutex mutex_;
  Transport transport_;
};

#pragma once
// One request to an application server (the stand-ins') as the program sends it, through its own
// request sender, waited for while the main run loop runs.

#include <memory>
#include <string>

#include "base/Json.h"

namespace test {

// What one request came back with.
struct AppReply {
  bool done = false;
  bool ok = false;
  base::Json entity;
  // The failure value: {"failMessage", "failErrorCode"}, or the transport's.
  base::Json error;

  // "failErrorCode" as text, "" for a success or a transport failure.
  std::string errorCode() const;
};

// Sends the request as the program builds its envelopes (the common device fields, "method",
// "params" and, when given, the top-level "token", then the `extra` keys) to the server's request
// address and waits (real time, bounded) for its end; a request that never ends is a test failure.
// As callAppServer, without waiting: the reply is filled in (done) once its answer was handled on
// the main queue, for a test that moves the clock while the server holds an answer.
std::shared_ptr<AppReply> sendToAppServer(const std::string& baseUrl, const std::string& code,
                                          const base::Json& params = base::Json::object(),
                                          const std::string& token = "",
                                          const base::Json& extra = base::Json::object());

AppReply callAppServer(const std::string& baseUrl, const std::string& code,
                       const base::Json& params = base::Json::object(), const std::string& token = "",
                       const base::Json& extra = base::Json::object());

}  // namespace test

#pragma once
// The application stand-in's table from request code to handler. Each subsystem adds its codes
// from a file of its own (AccountRequests, ChatRequests, CloudRequests, ...). A code nobody added
// fails with "404" and "暂不支持该请求"; a code that needs a session, asked without a token the
// accounts issued, fails with the expired session's "100001" and reaches no handler.

#include <functional>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>

#include "base/Json.h"

namespace serving {

class AccountBook;
struct AppRequest;

class RequestTable {
 public:
  // The error code of a request the server does not serve.
  static constexpr const char* kUnknownRequestCode = "404";
  // A session token this server did not issue (or one that ended).
  static constexpr const char* kExpiredSessionCode = "100001";
  // A refusal (wrong password, number taken, wrong SMS code ...), with a message as the entity.
  static constexpr const char* kRefusedCode = "1";

  enum class Access {
    // Asked before sign-in too (first open, sign-in, registration, upload tokens ...).
    Open,
    // Only with the envelope's "token" of a session; the handler gets its user.
    Session,
  };
  // The whole answer: {"errorcode", "entity"}. `userId` is the session's user ("" for an open
  // code asked without a valid session).
  using Handler = std::function<base::Json(const AppRequest& request, const std::string& userId)>;

  explicit RequestTable(AccountBook& accounts) : accounts_(accounts) {}

  // A second handler for a code replaces the first (a subsystem's own answer).
  void add(const std::string& code, Access access, Handler handler);
  bool serves(const std::string& code) const;
  // The handler the code has now (empty when none), so that a later one can pass some requests on.
  Handler handler(const std::string& code) const;
  base::Json answer(const AppRequest& request) const;

  static base::Json ok(base::Json entity = "");
  static base::Json fail(const std::string& code, const std::string& message);
  static base::Json refused(const std::string& message);
  static base::Json expiredSession();

 private:
  struct Entry {
    Access access = Access::Session;
    Handler handler;
  };
  AccountBook& accounts_;
  // Codes are added while the server already answers (the stand-ins add theirs one after
  // another); each answer reads its entry under the lock and runs it outside.
  mutable std::shared_mutex mutex_;
  std::map<std::string, Entry> entries_;
};

}  // namespace serving

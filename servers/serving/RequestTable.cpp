/*
 * Keeps one handler for each request code and answers in a fixed order: the entry, the token's
 * user, the access check, then the handler, whose result is returned as it is. An unserved code or
 * a missing session ends with an error answer before a handler runs.
 */
#include "serving/RequestTable.h"

#include "base/Log.h"
#include "base/LogBounds.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"

namespace serving {

void RequestTable::add(const std::string& code, Access access, Handler handler) {
  std::unique_lock lock(mutex_);
  entries_[code] = Entry{access, std::move(handler)};
}

bool RequestTable::serves(const std::string& code) const {
  std::shared_lock lock(mutex_);
  return entries_.count(code) != 0;
}

RequestTable::Handler RequestTable::handler(const std::string& code) const {
  std::shared_lock lock(mutex_);
  const auto found = entries_.find(code);
  return found == entries_.end() ? Handler() : found->second.handler;
}

base::Json RequestTable::answer(const AppRequest& request) const {
  const std::string code = request.code();
  // The entry is copied, so a handler replaced meanwhile stays whole until this call ends, and a
  // handler may itself call add().
  Entry entry;
  {
    std::shared_lock lock(mutex_);
    const auto found = entries_.find(code);
    if (found != entries_.end()) entry = found->second;
  }
  // A code not found leaves the default entry with its empty handler, so this one test covers
  // both.
  if (!entry.handler) {
    base::log::info("app server: request \"" + base::log::shortened(code) + "\" is not served");
    return fail(kUnknownRequestCode, "暂不支持该请求");
  }
  // Looked up for open codes too, which get the user when there is one.
  const std::optional<std::string> user = accounts_.userOfToken(request.token());
  if (entry.access == Access::Session && !user) {
    base::log::info("app server: request \"" + base::log::shortened(code) +
                    "\" without a valid session");
    return expiredSession();
  }
  return entry.handler(request, user.value_or(""));
}

base::Json RequestTable::ok(base::Json entity) {
  return base::Json{{"errorcode", "0"}, {"entity", std::move(entity)}};
}

base::Json RequestTable::fail(const std::string& code, const std::string& message) {
  return base::Json{{"errorcode", code}, {"entity", message}};
}

base::Json RequestTable::refused(const std::string& message) {
  return fail(kRefusedCode, message);
}

base::Json RequestTable::expiredSession() { return fail(kExpiredSessionCode, "登录已过期"); }

}  // namespace serving

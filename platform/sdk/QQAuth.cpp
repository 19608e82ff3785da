/*
 * Registers an application id with the shared QQ object on construction and passes permission
 * requests on to it, remembering which were asked for. authorize() must succeed once before
 * incrementalAuth() will do anything.
 */
#include "sdk/QQAuth.h"

#include <algorithm>

#include "sdk/QQ.h"

namespace sdk {

QQAuth::QQAuth(const std::string& appId, Delegate* delegate) : appId_(appId), delegate_(delegate) {
  QQ::shared().registerApp(appId_);
}

bool QQAuth::authorize(const std::vector<std::string>& permissions) {
  // If another id has been registered since, this object no longer speaks for the program and
  // refuses.
  if (appId_.empty() || permissions.empty() || QQ::shared().appId() != appId_) return false;
  if (!QQ::shared().requestAuth(permissions)) return false;
  for (const auto& permission : permissions) {
    // Asking for a, b and then b, c leaves a, b, c.
    if (std::find(permissions_.begin(), permissions_.end(), permission) == permissions_.end()) {
      permissions_.push_back(permission);
    }
  }
  return true;
}

bool QQAuth::incrementalAuth(const std::vector<std::string>& permissions) {
  if (permissions_.empty()) return false;
  return authorize(permissions);
}

}  // namespace sdk

/*
 * Builds one envelope from the common fields plus the stored user id and token and hands it to
 * RequestForResultManager, where the outcome is only logged.
 */
#include "net/ReconnectMessage.h"

#include "app/GameCommon.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"

ReconnectMessage& ReconnectMessage::singleton() {
  static ReconnectMessage instance;
  return instance;
}

void ReconnectMessage::sendDeviceToken() {
  GameCommon& common = GameCommon::shareGameCommon();
  const std::string token = common.deviceToken();
  if (GameCommon::isEmtity(token)) return;
  const auto& defaults = base::UserDefaults::standard();
  base::Json envelope = common.getNetCommomDic();
  envelope["userid"] = defaults.stringForKey("MyUserId").value_or("");
  envelope["method"] = RequestCode::kReportDeviceToken;
  envelope["token"] = defaults.stringForKey("MyToken").value_or("");
  envelope["params"] = base::Json{{"deviceToken", token}, {"appType", "production"}};
  // The overload taking a ready envelope is used, so the request goes out even with an empty
  // "token"; the request-code overload would refuse it. The empty owner keeps it out of
  // RequestTaskService.
  RequestForResultManager::singleton().requestResult(
      envelope, nullptr,
      [](const io::HttpOperationRef&, const base::Json&) { base::log::debug("sendDeviceTokenSuccess"); },
      [](const io::HttpOperationRef&, const base::Json&) { base::log::info("deviceToken fail"); }, "");
}

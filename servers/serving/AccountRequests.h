#pragma once
// The accounts' requests of the application stand-in: the first-open settings and game list,
// sign-in, registration (with SMS codes handed to the owner instead of sent), password recovery,
// the user record, the expired-session message and the device's push token.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "base/Json.h"
#include "serving/AppSettings.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
struct AppRequest;

class AccountRequests {
 public:
  // How long an SMS code stays good.
  static constexpr std::chrono::minutes kSmsCodeLife{10};
  // Called with each SMS code made (area code, phone number, code), on the server's thread.
  using SmsSink = std::function<void(const std::string& areaCode, const std::string& phone,
                                     const std::string& code)>;

  AccountRequests(AccountBook& accounts, const AppSettings& settings, SmsSink sms);

  void addTo(RequestTable& table);

  // The user-info dictionary of request "201" for the user (null when there is no such user).
  base::Json userInfo(const std::string& userId);
  // The entity of a successful sign-in or registration, with a new session token.
  base::Json signedInEntity(const std::string& userId);

 private:
  base::Json firstOpen(const AppRequest& request);
  base::Json gameList(const AppRequest& request);
  base::Json signIn(const AppRequest& request);
  base::Json numberFree(const AppRequest& request);
  base::Json sendSmsCode(const AppRequest& request);
  base::Json checkSmsCode(const AppRequest& request);
  base::Json registerAccount(const AppRequest& request);
  base::Json resetPassword(const AppRequest& request);
  base::Json userRecord(const AppRequest& request);
  base::Json expiredSessionMessage(const AppRequest& request);

  // Whether the code last sent to the number is `code` and still good; `consume` ends it.
  bool smsCodeMatches(const std::string& areaCode, const std::string& phone,
                      const std::string& code, bool consume);
  bool registrationNeedsSms() const;

  struct SmsCode {
    std::string code;
    std::chrono::steady_clock::time_point expires;
  };

  AccountBook& accounts_;
  const AppSettings& settings_;
  SmsSink sms_;
  std::mutex mutex_;
  std::map<std::string, SmsCode> smsCodes_;
};

}  // namespace serving

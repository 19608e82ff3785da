#pragma once
// The stand-in application server: answers the requests a first run needs by request code, from
// the accounts of the AccountBook and the settings of the resources. Sign-in, registration (with
// SMS codes handed to the owner instead of sent), password recovery, the user record, the
// first-open settings and game list, and the chat server's address. Every other code fails with
// a non-zero error code that is not the expired session's.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/Json.h"

namespace serving {

class AccountBook;
class LoopbackHttpServer;
struct AppRequest;
struct HttpAnswer;
struct HttpRequestRecord;

class StandInAppServer {
 public:
  static constexpr const char* kRequestPath = "/gravon/request";
  // The error code of a request the server does not serve.
  static constexpr const char* kUnknownRequestCode = "404";
  // A refusal (wrong password, number taken, wrong SMS code ...), with a message as the entity.
  static constexpr const char* kRefusedCode = "1";
  // A session token this server did not issue (or one that ended).
  static constexpr const char* kExpiredSessionCode = "100001";
  // How long an SMS code stays good.
  static constexpr std::chrono::minutes kSmsCodeLife{10};

  struct Settings {
    // The first-open fields: "registerNeedMsg", "clientUpdate", "clientUpdateUrl",
    // "clientMustUpdate", "sayhellolist".
    base::Json firstOpen = base::Json::object();
    // {"gamelist_millis": ..., "gamelist": [...]}
    base::Json games = base::Json::object();
    // The chat server: "127.0.0.1:<port>" and its domain without "@".
    std::string chatAddress;
    std::string chatDomain;
  };
  // Called with each SMS code made (area code, phone number, code), on the server's thread.
  using SmsSink = std::function<void(const std::string& areaCode, const std::string& phone,
                                     const std::string& code)>;

  // Listens on 127.0.0.1:port (0: a port the system chooses); throws std::system_error when the
  // port cannot be taken.
  StandInAppServer(AccountBook& accounts, Settings settings, SmsSink sms, uint16_t port = 0);
  ~StandInAppServer();
  StandInAppServer(const StandInAppServer&) = delete;
  StandInAppServer& operator=(const StandInAppServer&) = delete;

  uint16_t port() const;
  // "http://127.0.0.1:<port>"
  std::string baseUrl() const;

  // The user-info dictionary of request "201" for the user (null when there is no such user).
  base::Json userInfo(const std::string& userId);
  // The entity of a successful sign-in or registration, with a new session token.
  base::Json signedInEntity(const std::string& userId);

 private:
  HttpAnswer respond(const HttpRequestRecord& record);
  base::Json answer(const AppRequest& request);

  base::Json firstOpen(const AppRequest& request);
  base::Json gameList(const AppRequest& request);
  base::Json signIn(const AppRequest& request);
  base::Json numberFree(const AppRequest& request);
  base::Json sendSmsCode(const AppRequest& request);
  base::Json checkSmsCode(const AppRequest& request);
  base::Json registerAccount(const AppRequest& request);
  base::Json resetPassword(const AppRequest& request);
  base::Json userRecord(const AppRequest& request);
  base::Json chatAddress(const AppRequest& request);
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
  Settings settings_;
  SmsSink sms_;
  std::mutex mutex_;
  std::map<std::string, SmsCode> smsCodes_;
  // Last: it goes first, so no request is answered by a half-destroyed server.
  std::unique_ptr<LoopbackHttpServer> server_;
};

}  // namespace serving

#pragma once
// The accounts' requests of the application stand-in: the first-open settings and game list,
// sign-in (wrong passwords bounded per number and per address), registration (with SMS codes
// handed to the owner instead of sent), password recovery, the user record, the expired-session
// message and the device's push token.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "base/Json.h"
#include "serving/AppSettings.h"
#include "serving/GuessLimiter.h"
#include "serving/RequestPace.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class CloudStorage;
class ServingStore;
struct AppRequest;

class AccountRequests {
 public:
  // How long an SMS code stays good.
  static constexpr std::chrono::minutes kSmsCodeLife{10};
  // Wrong tries after which a code is void, right or not.
  static constexpr int kSmsWrongTries = 5;
  // Requests that make or check a number's code (sending, checking, registering, resetting
  // the password) within a window, per number; more are refused until the window moves on.
  static constexpr int kSmsRequestsPerWindow = 12;
  static constexpr std::chrono::minutes kSmsRequestWindow{10};
  // Requests that tell whether a number has an account, per address: numbers cannot be tried at
  // pace, and a busy address (every client of a machine shares one) is slowed, never shut out.
  // The bare check ("105", the first step of a registration) has a pace of its own, apart from
  // the flows a user needs (sending a code, registering, resetting the password: "112", "323",
  // "138"). Past its burst each is answered late, in its turn, rather than refused (a turn
  // further off than the client's patience is refused still: only a client that asks many at
  // once meets it); what else refuses a flow is the number's own code window.
  static constexpr double kNumberChecksAtOnce = 30;
  static constexpr double kSecondsEachNumberCheck = 10;
  static constexpr double kLongestNumberCheckWait = 20;
  static constexpr double kAccountFlowsAtOnce = 30;
  static constexpr double kSecondsEachAccountFlow = 10;
  static constexpr double kLongestAccountFlowWait = 20;
  // Wrong passwords at sign-in, per account (the number however it is spelt): three free, then a
  // wait that doubles from a second, and after ten a lock of fifteen minutes. A locked number is
  // refused even the right password. Per address, twenty free over all numbers, then the same
  // doubling wait for every number tried from it, up to the longest wait of a number's own and
  // never a lock: guesses spread over many numbers slow down, and a user with a typo of his own
  // waits no longer than his number's own waits. A number its own tries let try now is not
  // refused by the address's wait: its tries from the address are answered in turns, one every
  // few seconds, each at most a few seconds late, so that one who guesses over fresh numbers is
  // held to that pace and a user's first sign-in from the machine waits a few seconds at most.
  static constexpr double kSecondsEachHeldSignIn = 5;
  static constexpr double kLongestHeldSignIn = 10;
  static GuessLimiter::Policy numberGuesses();
  static GuessLimiter::Policy addressGuesses();
  // Called with each SMS code made (area code, phone number, code), on the server's thread.
  using SmsSink = std::function<void(const std::string& areaCode, const std::string& phone,
                                     const std::string& code)>;

  // What another user's record shows of the user: never the number, nor a user name that is
  // the number (`phone` is the account's number).
  static void hideContactDetails(base::Json& user, const std::string& phone);
  // The user's (`userId`) characters as every answer names them, the same records as his list of
  // characters: the realm also as "simpleRealm", which the program reads, the figures of their
  // records (`store`) where they name none, and the fields they leave unnamed.
  static base::Json answeredCharacters(ServingStore& store, base::Json characters, const std::string& userId);

  AccountRequests(AccountBook& accounts, const AppSettings& settings, SmsSink sms);

  // Keeps the games' icons in the cloud storage under the keys the game list names ("img"),
  // each read from <iconFolder>/<game id>.png; once per state folder (one made before included).
  static void seedGameIconsOnce(ServingStore& store, CloudStorage& cloud, const base::Json& games,
                                const std::filesystem::path& iconFolder);

  void addTo(RequestTable& table);

  // The user-info dictionary of request "201" for the user (null when there is no such user).
  base::Json userInfo(const std::string& userId);
  // The entity of a successful sign-in or registration, with a new session token: the user's
  // own page as "201" gives it him (the program keeps the whole entity as his record), with the
  // session, the chat server and the say-hello list.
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
  // `asker`: the signed-in user who asks; another user's record leaves out his phone number.
  base::Json userRecord(const AppRequest& request, const std::string& asker);
  base::Json expiredSessionMessage(const AppRequest& request);
  // The entity "201" answers the user about himself; userInfo when no page is served.
  base::Json ownUserPage(const std::string& userId);

  // Whether the code last sent to the number is `code` and still good; `consume` ends it.
  bool smsCodeMatches(const std::string& areaCode, const std::string& phone,
                      const std::string& code, bool consume);
  bool registrationNeedsSms() const;
  // Counts a request about the number's code; false when the number has had its share.
  bool smsRequestAllowed(const std::string& areaCode, const std::string& phone);
  // Counts a request of the request's address in a lane (`lane`, `pace`): within the address's
  // pace it is answered at once, past it in its turn (the request's answer waits); false, with
  // the refusal logged, when there is no turn for it (see turnOf).
  bool turnTaken(const AppRequest& request, const char* lane, RequestPace& pace, double longestWait);
  // One of the flows a user needs, or a bare check of a number, from the request's address.
  bool accountFlowTaken(const AppRequest& request);
  bool numberCheckTaken(const AppRequest& request);
  // A turn of the request's address at the pace (`lane` names it), the time it comes; nothing
  // when it would come later than `longestWait` from now, or when the same device (the
  // envelope's "sn") already waits for a turn of the lane from the address: one client asking
  // many at once holds one place in the line, and leaves the others to the address's other users.
  std::optional<double> turnOf(const AppRequest& request, const char* lane, RequestPace& pace, double longestWait);
  // Whether the number (an account key) signed in with its right password from the request's
  // address before.
  bool signedInHereBefore(const AppRequest& request, const std::string& number);
  // Drops codes past their life and windows that ended (under mutex_).
  void pruneSmsLocked(std::chrono::steady_clock::time_point now);

  struct SmsCode {
    std::string code;
    std::chrono::steady_clock::time_point expires;
    int wrongTries = 0;
  };
  struct SmsWindow {
    std::chrono::steady_clock::time_point start;
    int requests = 0;
  };

  AccountBook& accounts_;
  const AppSettings& settings_;
  // The table this was added to, whose "201" (as the profiles serve it) a sign-in answers with.
  RequestTable* table_ = nullptr;
  SmsSink sms_;
  std::mutex mutex_;
  std::map<std::string, SmsCode> smsCodes_;
  std::map<std::string, SmsWindow> smsWindows_;
  RequestPace numberChecks_{kNumberChecksAtOnce, kSecondsEachNumberCheck};
  RequestPace accountFlows_{kAccountFlowsAtOnce, kSecondsEachAccountFlow};
  // The turns of sign-ins held by their address's wait, per address.
  RequestPace heldSignIns_{1, kSecondsEachHeldSignIn};
  // The turn each device waits for ("lane\naddress\ndevice", under mutex_).
  std::map<std::string, double> waitingTurns_;
  GuessLimiter numberGuesses_{numberGuesses()};
  GuessLimiter addressGuesses_{addressGuesses()};
  // The numbers that signed in with their right password from each address ("address\nnumber",
  // under mutex_): the address's guesses over other numbers do not slow them.
  std::set<std::string> signedInFrom_;
};

}  // namespace serving

/*
 * Answers the app's account requests: first open, game list, sign-in, number checks, SMS codes,
 * registration, password reset and user records. addTo enters the methods in a request table under
 * their codes; they read and change accounts through the AccountBook and answer with
 * RequestTable::ok or refused. SMS codes, their request windows, waiting turns and the pairs of
 * address and number that signed in are shared between requests and guarded by mutex_. Handlers
 * that tell whether a number is registered or test a secret go through a limiter or pace first,
 * and a session token is issued after the password check or the creation of the account has
 * succeeded.
 */
#include "serving/AccountRequests.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <openssl/rand.h>

#include "base/Folders.h"
#include "base/Log.h"
#include "base/LogBounds.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/CharacterRequests.h"
#include "serving/CloudStorage.h"
#include "serving/FieldReader.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

constexpr const char* kGameIconsMark = "game icons";
// Both bounds are inclusive, count UTF-16 units, and hold for registration and reset alike. The
// refusal text there spells out 6-16, so it has to change together with them.
constexpr size_t kAccountsMinPasswordLength = 6;
constexpr const char* kSmsTooOften = "操作过于频繁，请稍后再试";
constexpr size_t kAccountsMaxPasswordLength = 16;

// The length as the program counts it: UTF-16 code units (a character beyond the basic plane
// counts two).
size_t accountsCharacterCount(const std::string& text) {
  size_t count = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // In UTF-8 the bytes 10xxxxxx continue a character and are skipped, so only first bytes count.
    // A first byte from F0 up starts a four-byte character, which UTF-16 writes as two units. The
    // bytes 61, E7 8E A9, F0 9F 98 80 thus give 1 + 1 + 2 = 4.
    if ((byte & 0xC0) != 0x80) count += byte >= 0xF0 ? 2 : 1;
  }
  return count;
}

// The key under which codes and request windows are kept, so that spellings of one number meet:
// "+86" and "138 0000 1234" give "86|13800001234". An empty area code leaves the part before the
// bar empty.
std::string accountsSmsKey(const std::string& areaCode, const std::string& phone) {
  std::string key;
  for (const char c : areaCode)
    if (c != ' ' && c != '+') key.push_back(c);
  key.push_back('|');
  for (const char c : phone)
    if (c != ' ') key.push_back(c);
  return key;
}

// Six random decimal digits as text, or an empty string when the random source fails; the caller
// has to test for that before storing a code.
std::string accountsNewSmsCode() {
  unsigned char bytes[4];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  // The bytes are widened before the shift, as a byte promoted to int and shifted by 24 could run
  // into the sign bit.
  const uint32_t value = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) |
                         (uint32_t{bytes[2]} << 8) | bytes[3];
  // The remainder may have fewer than six digits and is padded on the left: 1000042 leaves 42,
  // which becomes "000042". It is below 1000000, so 6 - code.size() cannot go below zero.
  std::string code = std::to_string(value % 1000000);
  return std::string(6 - code.size(), '0') + code;
}

// Whether the number can be a mobile number of the area: in mainland China ("+86") 11 digits
// beginning with 1; elsewhere digits only, at least 5 and with the area's code at most 15 (the
// longest international number). Spaces do not count.
bool accountsIsMobileNumber(const std::string& phone, const std::string& areaCode) {
  std::string number;
  for (const char c : phone)
    if (c != ' ') number.push_back(c);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  std::string code;
  for (const char c : areaCode)
    if (c >= '0' && c <= '9') code.push_back(c);
  // An area code without any digit counts as mainland China. For other areas both lengths add up:
  // with "+44" a number of 13 digits still passes (15 in all), one of 14 does not.
  if (code.empty() || code == "86") return number.size() == 11 && number.front() == '1';
  return number.size() >= 5 && number.size() + code.size() <= 15;
}

constexpr const char* kNoMobileNumber = "手机号格式不正确";

}  // namespace

AccountRequests::AccountRequests(AccountBook& accounts, const AppSettings& settings, SmsSink sms)
    : accounts_(accounts), settings_(settings), sms_(std::move(sms)) {}

// The mark is taken before the work, so the icons are gone through once even when some fail. A
// game without id or image key is passed over; an icon file that cannot be read, or that the cloud
// does not take, is logged and the loop goes on.
void AccountRequests::seedGameIconsOnce(ServingStore& store, CloudStorage& cloud, const base::Json& games,
                                        const std::filesystem::path& iconFolder) {
  if (!store.takeMark(kGameIconsMark)) return;
  for (const auto& game : games.value("gamelist", base::Json::array())) {
    const std::string id = game.value("id", "");
    const std::string key = game.value("img", "");
    if (id.empty() || key.empty()) continue;
    const std::optional<std::string> bytes = base::readFile(iconFolder / (id + ".png"));
    if (!bytes || !cloud.put(key, *bytes)) base::log::line("no icon kept for game " + id);
  }
}

void AccountRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  // Kept because ownUserPage later asks this table for its handler of "201"; the table must
  // therefore outlive the use of this object. The handlers in turn hold this object's address, so
  // it must stay in place while the table can call them.
  table_ = &table;
  // Turns a method that needs only the request into the table's handler form by dropping the
  // asker's id. "201" is written out below because userRecord needs that id.
  auto handler = [this](base::Json (AccountRequests::*method)(const AppRequest&)) {
    return [this, method](const AppRequest& request, const std::string&) {
      return (this->*method)(request);
    };
  };
  table.add("389", Access::Open, handler(&AccountRequests::firstOpen));
  table.add("391", Access::Open, handler(&AccountRequests::gameList));
  table.add("200", Access::Open, handler(&AccountRequests::signIn));
  table.add("105", Access::Open, handler(&AccountRequests::numberFree));
  table.add("112", Access::Open, handler(&AccountRequests::sendSmsCode));
  table.add("113", Access::Open, handler(&AccountRequests::checkSmsCode));
  table.add("323", Access::Open, handler(&AccountRequests::registerAccount));
  table.add("138", Access::Open, handler(&AccountRequests::resetPassword));
  table.add("201", Access::Session, [this](const AppRequest& request, const std::string& asker) {
    return userRecord(request, asker);
  });
  table.add("141", Access::Open, handler(&AccountRequests::expiredSessionMessage));
  // The device's push token, also sent with nobody signed in: taken; the stand-ins send no
  // pushes.
  table.add("140", Access::Open,
            [](const AppRequest&, const std::string&) { return RequestTable::ok(); });
}

// A missing setting means that registration goes without a code; only a value that reads as "1"
// asks for one.
bool AccountRequests::registrationNeedsSms() const {
  const auto found = settings_.firstOpen.find("registerNeedMsg");
  return found != settings_.firstOpen.end() && FieldReader::paramText(*found) == "1";
}

// Builds a user's page from the stored account alone, or gives a JSON null when there is no such
// user; callers test is_object() before using it.
base::Json AccountRequests::userInfo(const std::string& userId) {
  const auto account = accounts_.findByUserId(userId);
  if (!account) return nullptr;
  std::string gameIds;
  for (const auto& character : account->characters) {
    const std::string gameId = character.is_object() && character.contains("gameid")
                                   ? FieldReader::paramText(character["gameid"])
                                   : std::string();
    // Both sides are wrapped in commas so that whole ids are compared: with "12" in the list,
    // ",1," is not found in ",12,", and 1 is still added. Characters with the game ids 1, 12, 1
    // give "1,12".
    if (gameId.empty() || ("," + gameIds + ",").find("," + gameId + ",") != std::string::npos)
      continue;
    gameIds += (gameIds.empty() ? "" : ",") + gameId;
  }
  base::Json user = account->user;
  // The record's own "gameids" stays when it has one; the page's top-level "gameids" is in either
  // case the list worked out from the characters.
  if (!user.contains("gameids")) user["gameids"] = gameIds;
  auto field = [&user](const char* key, const char* fallback) {
    return user.contains(key) ? user[key] : base::Json(fallback);
  };
  return base::Json{{"user", user},
                    {"characters", answeredCharacters(accounts_.store(), account->characters, userId)},
                    {"title", base::Json::array()},
                    {"latestDynamicMsg", base::Json::object()},
                    {"gameids", gameIds},
                    {"groupNum", "0"},
                    {"groupList", base::Json::array()},
                    {"zannum", field("zannum", "0")},
                    {"fansnum", field("fansnum", "0")},
                    {"shiptype", ""},
                    {"level", field("level", "1")},
                    {"experience", field("experience", "0")},
                    {"baseExperience", field("baseExperience", "0")},
                    {"needExperience", field("needExperience", "0")}};
}

// Goes through the table instead of calling userRecord, so whichever handler the table gives for
// "201" makes the page here too. The user is passed as his own asker, which keeps his contact
// details in the answer. Without a table or handler, or when the answer is an error or has no
// entity object, the page comes from userInfo.
base::Json AccountRequests::ownUserPage(const std::string& userId) {
  if (const RequestTable::Handler page = table_ ? table_->handler("201") : RequestTable::Handler()) {
    AppRequest request;
    request.envelope = base::Json{{"method", "201"}, {"params", {{"userid", userId}}}};
    const base::Json answer = page(request, userId);
    if (FieldReader::field(answer, "errorcode") == "0" && answer.contains("entity") &&
        answer["entity"].is_object())
      return answer["entity"];
  }
  return userInfo(userId);
}

// Each call issues a new session token, so call it only once the user has proved who he is or his
// account was just made. Gives a JSON null when the account cannot be found.
base::Json AccountRequests::signedInEntity(const std::string& userId) {
  const auto account = accounts_.findByUserId(userId);
  if (!account) return nullptr;
  const base::Json sayHello = settings_.firstOpen.contains("sayhellolist")
                                  ? settings_.firstOpen["sayhellolist"]
                                  : base::Json("");
  // The program stores a sign-in's entity whole as the user's record: without his counts, games
  // and titles it would keep them empty.
  base::Json entity = ownUserPage(userId);
  if (!entity.is_object()) entity = base::Json::object();
  // Written over the finished page, as are the keys below: whatever the page's handler put under
  // these names, the new token, the chat server and the account's own characters are what the
  // program receives.
  entity["token"] = {{"userid", userId}, {"token", accounts_.issueToken(userId)}};
  if (!entity.contains("user") || !entity["user"].is_object()) entity["user"] = account->user;
  entity["chatServer"] = {{"address", settings_.chatAddress}, {"name", "@" + settings_.chatDomain}};
  entity["characters"] = answeredCharacters(accounts_.store(), account->characters, userId);
  entity["sayhellolist"] = sayHello;
  return entity;
}

base::Json AccountRequests::firstOpen(const AppRequest& request) {
  base::Json entity = base::Json::object();
  // Looking the token up counts as a use of the session, so opening the app keeps it alive. A
  // token that opens nothing is no error here: the answer then lacks the user's page and says
  // "false" in tokenValid.
  const std::optional<std::string> user = accounts_.userOfToken(request.param("token"));
  if (user) {
    // The program stores the record that rides along as the user's own, whole, as it does a
    // sign-in's: it is his page, with his latest post, titles and counts, not the bare account.
    const base::Json info = ownUserPage(*user);
    if (info.is_object()) entity = info;
  }
  // The order decides who wins on equal names: settings replace what the page brought, and the
  // fixed keys after the loop replace the settings.
  for (const auto& [key, value] : settings_.firstOpen.items()) entity[key] = value;
  entity["qiniuUrl"] = settings_.cloudDownloadUrl;
  entity["tokenValid"] = user ? "true" : "false";
  entity["gamelist_update"] = true;
  entity["gamelist"] = settings_.games.value("gamelist", base::Json::array());
  entity["gamelist_millis"] = settings_.games.value("gamelist_millis", "");
  return RequestTable::ok(std::move(entity));
}

base::Json AccountRequests::gameList(const AppRequest&) {
  base::Json entity = {{"gamelist_update", true},
                       {"gamelist", settings_.games.value("gamelist", base::Json::array())},
                       {"gamelist_millis", settings_.games.value("gamelist_millis", "")}};
  if (settings_.firstOpen.contains("registerNeedMsg"))
    entity["registerNeedMsg"] = settings_.firstOpen["registerNeedMsg"];
  return RequestTable::ok(std::move(entity));
}

GuessLimiter::Policy AccountRequests::numberGuesses() { return {}; }

// An address gets 20 free tries, as many users may share it. The lock threshold is the largest
// int, so in practice wrong tries from an address lead to waits and not to a lock.
GuessLimiter::Policy AccountRequests::addressGuesses() {
  GuessLimiter::Policy policy;
  policy.freeTries = 20;
  policy.lockTries = std::numeric_limits<int>::max();
  return policy;
}

// The waits are looked at before the password, and a try refused for waiting is not counted as a
// failure: only a password that was really checked reaches failed(). Hammering during a wait thus
// does not lengthen it.
base::Json AccountRequests::signIn(const AppRequest& request) {
  // Counted for the account the number names, however it is spelt.
  const std::string number = AccountBook::accountKey(request.param("username"), request.param("areaCode"));
  const std::string address = "address " + request.peer;
  GuessLimiter::Wait wait = numberGuesses_.waitFor(number);
  // Every client of a machine shares its address: its guesses over many numbers slow every try
  // from it at a number that never signed in from there, but never longer than a number's own
  // longest wait, so that one who guesses locks nobody else out; a user who signed in from the
  // address before is held by his own number's tries alone, however long the guessing goes on.
  // A number its own tries let try now is answered in its turn instead (a few seconds late at
  // most): the guessing keeps that pace, and a first sign-in from the machine goes through.
  if (const GuessLimiter::Wait byAddress = addressGuesses_.waitFor(address);
      !signedInHereBefore(request, number) && !wait.locked && byAddress.seconds > wait.seconds) {
    // A turn is asked for only when the number itself has no wait. With a number wait of 0 and an
    // address wait of 30, a turn leaves wait at 0: the password is checked at once and only the
    // answer is held back. With a number wait of 5, or when no turn is to be had, the try is
    // refused below.
    const std::optional<double> turn =
        wait.seconds == 0 ? turnOf(request, "sign-in", heldSignIns_, kLongestHeldSignIn) : std::nullopt;
    if (turn) {
      request.answerNotBefore = *turn;
    } else {
      // Cut to the longest delay a number can earn by itself, and marked as not locked so that the
      // refusal speaks of seconds.
      wait = {std::min(byAddress.seconds, numberGuesses().longestDelaySeconds), false};
    }
  }
  if (wait.locked) {
    base::log::info("app server: 200 sign-in refused: too many wrong passwords, locked");
    // Rounded up, so that the time told is not too short: 61 seconds are told as 2 minutes, and
    // 0.3 seconds further below as 1 second.
    const auto minutes = static_cast<int64_t>(std::ceil(wait.seconds / 60));
    return RequestTable::refused("密码错误次数过多，请" + std::to_string(minutes) + "分钟后再试");
  }
  if (wait.seconds > 0) {
    base::log::info("app server: 200 sign-in refused: wrong passwords, waiting");
    const auto seconds = static_cast<int64_t>(std::ceil(wait.seconds));
    return RequestTable::refused("尝试过于频繁，请" + std::to_string(seconds) + "秒后再试");
  }
  const auto account = accounts_.checkPassword(request.param("username"), request.param("areaCode"),
                                               request.param("password"));
  if (!account) {
    // An unknown number and a wrong password take the same path, so neither the text nor the
    // counting tells them apart.
    numberGuesses_.failed(number);
    addressGuesses_.failed(address);
    base::log::info("app server: 200 sign-in refused");
    return RequestTable::refused("手机号或密码错误");
  }
  // Only the number is told of the success. The address keeps its count, or one known password
  // would wipe out the guesses made from there at other numbers.
  numberGuesses_.succeeded(number);
  {
    std::lock_guard lock(mutex_);
    // Held only for the numbers whose passwords were given: an address cannot grow it by guessing.
    signedInFrom_.insert(address + "\n" + number);
  }
  base::log::info("app server: 200 user " + account->userId + " signed in");
  return RequestTable::ok(signedInEntity(account->userId));
}

// The text must be put together exactly as signIn stores it, with the number in the form of
// AccountBook::accountKey; any other spelling would not be found.
bool AccountRequests::signedInHereBefore(const AppRequest& request, const std::string& number) {
  std::lock_guard lock(mutex_);
  return signedInFrom_.count("address " + request.peer + "\n" + number) != 0;
}

// Gives the moment, on the clock of base::now(), at which the request may be answered, or nothing
// when its device still waits for an earlier turn in the same lane or the pace has none within
// longestWait. Requests without an "sn" from one address count as one device.
std::optional<double> AccountRequests::turnOf(const AppRequest& request, const char* lane, RequestPace& pace,
                                              double longestWait) {
  const std::string address = "address " + request.peer;
  const std::string device = request.envelope.is_object() && request.envelope.contains("sn")
                                 ? FieldReader::paramText(request.envelope["sn"])
                                 : std::string();
  const std::string key = std::string(lane) + "\n" + address + "\n" + device;
  const double now = base::now();
  std::lock_guard lock(mutex_);
  // With a turn noted for 103, a second request at 101 gets nothing, while one at 103 may ask
  // again.
  if (const auto found = waitingTurns_.find(key); found != waitingTurns_.end() && found->second > now)
    return std::nullopt;
  const std::optional<double> turn = pace.turn(address, longestWait);
  // Only a turn still to come is noted; one that may be answered now blocks nothing. Turns already
  // past are cleared out when the map has reached its limit, which spares a full pass on each
  // request.
  if (turn && *turn > now) {
    if (waitingTurns_.size() >= RequestPace::kMaxKeys)
      std::erase_if(waitingTurns_, [now](const auto& entry) { return entry.second <= now; });
    waitingTurns_[key] = *turn;
  }
  return turn;
}

// On success the handler does its work right away and only the answer is dated; nothing sleeps
// here. On false the caller has to send the refusal itself.
bool AccountRequests::turnTaken(const AppRequest& request, const char* lane, RequestPace& pace, double longestWait) {
  const std::optional<double> turn = turnOf(request, lane, pace, longestWait);
  if (!turn) {
    base::log::info("app server: " + base::log::shortened(request.code()) + " refused: too many " + lane +
                    "s at once from one address");
    return false;
  }
  request.answerNotBefore = *turn;
  return true;
}

// One pace for sending codes, registering and resetting, so these steps draw on the same turns of
// an address. Number checks have a pace of their own below and use none of them.
bool AccountRequests::accountFlowTaken(const AppRequest& request) {
  return turnTaken(request, "flow", accountFlows_, kLongestAccountFlowWait);
}

bool AccountRequests::numberCheckTaken(const AppRequest& request) {
  return turnTaken(request, "check", numberChecks_, kLongestNumberCheckWait);
}

// The form of the number is tested first, so a mistyped one costs no turn. The lookup comes after
// the turn, because its answer tells whether a number is registered.
base::Json AccountRequests::numberFree(const AppRequest& request) {
  if (request.param("username").empty()) return RequestTable::refused("请输入手机号");
  if (!accountsIsMobileNumber(request.param("username"), request.param("areaCode")))
    return RequestTable::refused(kNoMobileNumber);
  if (!numberCheckTaken(request)) return RequestTable::refused(kSmsTooOften);
  if (accounts_.find(request.param("username"), request.param("areaCode")))
    return RequestTable::refused("该手机号已注册");
  return RequestTable::ok();
}

base::Json AccountRequests::sendSmsCode(const AppRequest& request) {
  const std::string phone = request.param("phoneNum");
  const std::string areaCode = request.param("areaCode");
  const std::string type = request.param("type");
  if (phone.empty()) return RequestTable::refused("请输入手机号");
  // A reset asked for a number that signed in from this address before tells the address nothing
  // new: only the number's own code window bounds it.
  const bool ownReset = type == "findpwd" && signedInHereBefore(request, AccountBook::accountKey(phone, areaCode));
  if (!ownReset && !accountFlowTaken(request)) return RequestTable::refused(kSmsTooOften);
  // Looked up only after the pace, as the refusals below reveal whether the number has an account.
  const bool registered = accounts_.find(phone, areaCode).has_value();
  if (type == "register" && registered) return RequestTable::refused("该手机号已注册");
  if (type == "findpwd" && !registered) return RequestTable::refused("该手机号尚未注册");
  if (type != "register" && type != "findpwd") return RequestTable::refused("验证码类型无效");
  // Tested for new numbers only: a reset has already found its account, whatever form the number
  // has.
  if (type == "register" && !accountsIsMobileNumber(phone, areaCode)) return RequestTable::refused(kNoMobileNumber);
  // Last of the tests, so that requests refused above do not use up the number's window.
  if (!smsRequestAllowed(areaCode, phone)) return RequestTable::refused(kSmsTooOften);
  const std::string code = accountsNewSmsCode();
  if (code.empty()) return RequestTable::refused("验证码发送失败");
  {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    pruneSmsLocked(now);
    // Takes the place of an earlier code for the number, so only the latest one matches.
    smsCodes_[accountsSmsKey(areaCode, phone)] = SmsCode{code, now + kSmsCodeLife};
  }
  base::log::info("app server: 112 an SMS code (" + type + ") was made");
  // Called after the lock is released, so a slow sink does not hold up other requests that need
  // mutex_.
  if (sms_) sms_(areaCode, phone, code);
  return RequestTable::ok();
}

// Tests a code and, with `consume`, uses it up. checkSmsCode passes false because the same code
// must still work in the registration or reset that follows; those pass true, so one code serves
// one change.
bool AccountRequests::smsCodeMatches(const std::string& areaCode, const std::string& phone,
                                      const std::string& code, bool consume) {
  std::lock_guard lock(mutex_);
  const auto found = smsCodes_.find(accountsSmsKey(areaCode, phone));
  if (found == smsCodes_.end()) return false;
  if (std::chrono::steady_clock::now() > found->second.expires) {
    smsCodes_.erase(found);
    return false;
  }
  if (found->second.code != code) {
    // A code may be guessed wrong only so often; then it is void and a new one must be sent.
    if (++found->second.wrongTries >= kSmsWrongTries) smsCodes_.erase(found);
    return false;
  }
  if (consume) smsCodes_.erase(found);
  return true;
}

// Counts requests in a fixed window that starts with the first one. Sending, checking, and
// registering or resetting by code share it, so a full round takes three. A refused request
// neither counts nor moves the start, and the number is free again once the window has run out.
bool AccountRequests::smsRequestAllowed(const std::string& areaCode, const std::string& phone) {
  std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  SmsWindow& window = smsWindows_[accountsSmsKey(areaCode, phone)];
  // A number seen for the first time has just been entered by operator[] with no requests; it gets
  // its start time here, the same way as a window that has run out.
  if (window.requests == 0 || now - window.start >= kSmsRequestWindow) window = SmsWindow{now, 0};
  if (window.requests >= kSmsRequestsPerWindow) {
    base::log::info("app server: too many SMS code requests for one number; refused");
    return false;
  }
  ++window.requests;
  return true;
}

// The caller must hold mutex_. Dropping these entries changes no answer: an expired code would be
// refused anyway, and smsRequestAllowed would start an ended window afresh.
void AccountRequests::pruneSmsLocked(std::chrono::steady_clock::time_point now) {
  std::erase_if(smsCodes_, [now](const auto& entry) { return now > entry.second.expires; });
  std::erase_if(smsWindows_, [now](const auto& entry) {
    return now - entry.second.start >= kSmsRequestWindow;
  });
}

base::Json AccountRequests::checkSmsCode(const AppRequest& request) {
  // Counted before the comparison, so guesses at a code are bounded by the number's window as well
  // as by the code's own wrong tries.
  if (!smsRequestAllowed(request.param("areaCode"), request.param("phoneNum")))
    return RequestTable::refused(kSmsTooOften);
  if (!smsCodeMatches(request.param("areaCode"), request.param("phoneNum"), request.param("xcode"),
                      false))
    return RequestTable::refused("验证码错误");
  return RequestTable::ok();
}

base::Json AccountRequests::registerAccount(const AppRequest& request) {
  const std::string phone = request.param("username");
  const std::string areaCode = request.param("areaCode");
  const std::string password = request.param("password");
  if (phone.empty()) return RequestTable::refused("请输入手机号");
  if (!accountsIsMobileNumber(phone, areaCode)) return RequestTable::refused(kNoMobileNumber);
  const size_t length = accountsCharacterCount(password);
  if (length < kAccountsMinPasswordLength || length > kAccountsMaxPasswordLength) return RequestTable::refused("密码需为6-16位");
  if (!accountFlowTaken(request)) return RequestTable::refused(kSmsTooOften);
  // Comes before the code is tested, so a number that is already taken does not use up its code.
  if (accounts_.find(phone, areaCode)) return RequestTable::refused("该手机号已注册");
  if (registrationNeedsSms() && !smsRequestAllowed(areaCode, phone))
    return RequestTable::refused(kSmsTooOften);
  // Uses the code up; it has to be the last test before the account is made, or a later refusal
  // would cost the user his code.
  if (registrationNeedsSms() && !smsCodeMatches(areaCode, phone, request.param("xcode"), true))
    return RequestTable::refused("验证码错误");
  std::string trimmed;
  for (const char c : phone)
    if (c != ' ') trimmed.push_back(c);
  const std::string gender = request.param("gender") == "0" ? "0" : "1";
  // The nickname ends in the last four digits of the number: 13800001234 becomes "玩家1234". Levels
  // and counts are stored as text, the form in which userInfo gives its defaults.
  base::Json user = {
      {"username", trimmed},
      {"nickname", "玩家" + trimmed.substr(trimmed.size() > 4 ? trimmed.size() - 4 : 0)},
      {"phoneNumber", trimmed},
      {"gender", gender},
      {"img", request.param("img")},
      {"signature", ""},
      {"city", ""},
      {"active", "2"},
      {"level", "1"},
      {"experience", "0"},
      {"baseExperience", "0"},
      {"needExperience", "100"}};
  // Two registrations of one number may both have passed the lookup above; create gives nothing
  // when the number is taken, and that decides.
  const auto account = accounts_.create(phone, areaCode, password, std::move(user));
  if (!account) return RequestTable::refused("该手机号已注册");
  base::log::info("app server: 323 user " + account->userId + " registered");
  base::Json entity = signedInEntity(account->userId);
  entity["gravonUser"] = account->user;
  return RequestTable::ok(std::move(entity));
}

base::Json AccountRequests::resetPassword(const AppRequest& request) {
  const std::string phone = request.param("phoneNum");
  const std::string areaCode = request.param("areaCode");
  const std::string password = request.param("password");
  const size_t length = accountsCharacterCount(password);
  if (length < kAccountsMinPasswordLength || length > kAccountsMaxPasswordLength) return RequestTable::refused("密码需为6-16位");
  // For a number that signed in from this address the second test is not run, so no turn is used.
  // The number's window and the code below still apply to it.
  if (!signedInHereBefore(request, AccountBook::accountKey(phone, areaCode)) &&
      !accountFlowTaken(request))
    return RequestTable::refused(kSmsTooOften);
  if (!accounts_.find(phone, areaCode)) return RequestTable::refused("该手机号尚未注册");
  if (!smsRequestAllowed(areaCode, phone)) return RequestTable::refused(kSmsTooOften);
  // The code is spent here, before the password is set; if that fails, a new code is needed.
  if (!smsCodeMatches(areaCode, phone, request.param("xcode"), true)) return RequestTable::refused("验证码错误");
  if (!accounts_.setPassword(phone, areaCode, password)) return RequestTable::refused("密码修改失败");
  base::log::info("app server: 138 a password was reset; the account's sessions ended");
  return RequestTable::ok();
}

// Changes the record in place, so it must be given a copy meant for the answer.
void AccountRequests::hideContactDetails(base::Json& user, const std::string& phone) {
  if (!user.is_object()) return;
  user.erase("phoneNumber");
  user.erase("phone");
  const std::string name = FieldReader::paramText(user.value("username", base::Json()));
  std::string digits;
  for (const char c : name)
    if (c >= '0' && c <= '9') digits.push_back(c);
  // Compared by digits alone, so punctuation and an area code do not hide the number: "+86
  // 138-0000-1234" gives 8613800001234, which contains 13800001234. An empty phone is ruled out
  // first, since an empty string is found in any text and would remove each user name.
  if (!phone.empty() && digits.find(phone) != std::string::npos) user.erase("username");
}

base::Json AccountRequests::userRecord(const AppRequest& request, const std::string& asker) {
  const std::string userId = request.param("userid");
  base::Json info = userInfo(userId);
  if (!info.is_object()) return RequestTable::refused("用户不存在");
  if (userId != asker) {
    // Another user's record shows what a profile shows: never the number, nor a user name
    // that is the number.
    const auto account = accounts_.findByUserId(userId);
    // Works on the page built by userInfo, not on the stored account. If the account has gone in
    // the meantime, the phone is empty and only the two number fields are removed.
    hideContactDetails(info["user"], account ? account->phone : std::string());
  }
  return RequestTable::ok(info);
}

base::Json AccountRequests::expiredSessionMessage(const AppRequest&) {
  return RequestTable::ok("您的登录已过期，请重新登录");
}

// Takes the list by value, so the additions appear in the answer and the stored characters stay as
// they are. Anything but an array becomes an empty one.
base::Json AccountRequests::answeredCharacters(ServingStore& store, base::Json characters, const std::string& userId) {
  if (!characters.is_array()) return base::Json::array();
  int sort = 0;
  for (auto& character : characters) {
    if (!character.is_object()) continue;
    // Counts from 1 and only objects: in a list of object, text, object the two objects get 1 and
    // 2, and the text stays where it is, untouched.
    ++sort;
    if (!character.contains("simpleRealm") && character.contains("realm"))
      character["simpleRealm"] = character["realm"];
    CharacterRequests::addFigures(store, character);
    CharacterRequests::fillUnnamedFields(character, userId, sort);
  }
  return characters;
}

}  // namespace serving

#include "serving/StandInAppServer.h"

#include <openssl/rand.h>

#include "base/Log.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/LoopbackHttpServer.h"

namespace serving {

namespace {

constexpr size_t kMinPasswordLength = 6;
constexpr size_t kMaxPasswordLength = 16;

base::Json ok(base::Json entity = "") {
  return base::Json{{"errorcode", "0"}, {"entity", std::move(entity)}};
}

base::Json fail(const std::string& code, const std::string& message) {
  return base::Json{{"errorcode", code}, {"entity", message}};
}

base::Json refused(const std::string& message) {
  return fail(StandInAppServer::kRefusedCode, message);
}

// The length as the program counts it: UTF-16 code units (a character beyond the basic plane
// counts two).
size_t characterCount(const std::string& text) {
  size_t count = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) count += byte >= 0xF0 ? 2 : 1;
  }
  return count;
}

std::string smsKey(const std::string& areaCode, const std::string& phone) {
  std::string key;
  for (const char c : areaCode)
    if (c != ' ' && c != '+') key.push_back(c);
  key.push_back('|');
  for (const char c : phone)
    if (c != ' ') key.push_back(c);
  return key;
}

std::string newSmsCode() {
  unsigned char bytes[4];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  const uint32_t value = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) |
                         (uint32_t{bytes[2]} << 8) | bytes[3];
  std::string code = std::to_string(value % 1000000);
  return std::string(6 - code.size(), '0') + code;
}

std::string textOf(const base::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number() || value.is_boolean()) return value.dump();
  return {};
}

}  // namespace

StandInAppServer::StandInAppServer(AccountBook& accounts, Settings settings, SmsSink sms,
                                   uint16_t port)
    : accounts_(accounts), settings_(std::move(settings)), sms_(std::move(sms)) {
  server_ = std::make_unique<LoopbackHttpServer>(
      [this](const HttpRequestRecord& record) { return respond(record); }, port);
}

StandInAppServer::~StandInAppServer() { server_.reset(); }

uint16_t StandInAppServer::port() const { return server_->port(); }
std::string StandInAppServer::baseUrl() const { return server_->baseUrl(); }

HttpAnswer StandInAppServer::respond(const HttpRequestRecord& record) {
  if (record.method != "POST" || record.path != kRequestPath)
    return HttpAnswer{404, "text/plain;charset=UTF-8", "not found"};
  const AppRequest request = AppRequest::fromRecord(record);
  base::Json whole;
  try {
    whole = answer(request);
  } catch (const std::exception& error) {
    // A request shaped unlike the program's (a value of another kind) is refused, not a crash.
    base::log::warn(std::string("app server: request \"") + base::log::escaped(request.code()) +
                    "\" could not be answered: " + error.what());
    whole = refused("请求无效");
  }
  return HttpAnswer{200, "application/json;charset=UTF-8", base::toJsonText(whole)};
}

base::Json StandInAppServer::answer(const AppRequest& request) {
  const std::string code = request.code();
  if (code == "389") return firstOpen(request);
  if (code == "391") return gameList(request);
  if (code == "200") return signIn(request);
  if (code == "105") return numberFree(request);
  if (code == "112") return sendSmsCode(request);
  if (code == "113") return checkSmsCode(request);
  if (code == "323") return registerAccount(request);
  if (code == "138") return resetPassword(request);
  if (code == "201") return userRecord(request);
  if (code == "116") return chatAddress(request);
  if (code == "141") return expiredSessionMessage(request);
  // The device's push token: taken; the stand-ins send no pushes.
  if (code == "140") return ok();
  base::log::info("app server: request \"" + base::log::escaped(code) + "\" is not served");
  return fail(kUnknownRequestCode, "暂不支持该请求");
}

bool StandInAppServer::registrationNeedsSms() const {
  const auto found = settings_.firstOpen.find("registerNeedMsg");
  return found != settings_.firstOpen.end() && textOf(*found) == "1";
}

base::Json StandInAppServer::userInfo(const std::string& userId) {
  const auto account = accounts_.findByUserId(userId);
  if (!account) return nullptr;
  std::string gameIds;
  for (const auto& character : account->characters) {
    const std::string gameId = character.is_object() && character.contains("gameid")
                                   ? textOf(character["gameid"])
                                   : std::string();
    if (gameId.empty() || ("," + gameIds + ",").find("," + gameId + ",") != std::string::npos)
      continue;
    gameIds += (gameIds.empty() ? "" : ",") + gameId;
  }
  base::Json user = account->user;
  if (!user.contains("gameids")) user["gameids"] = gameIds;
  auto field = [&user](const char* key, const char* fallback) {
    return user.contains(key) ? user[key] : base::Json(fallback);
  };
  return base::Json{{"user", user},
                    {"characters", account->characters},
                    {"title", base::Json::array()},
                    {"latestDynamicMsg", base::Json::object()},
                    {"gameids", gameIds},
                    {"groupNum", "0"},
                    {"groupList", base::Json::array()},
                    {"zannum", "0"},
                    {"fansnum", "0"},
                    {"shiptype", ""},
                    {"level", field("level", "1")},
                    {"experience", field("experience", "0")},
                    {"baseExperience", field("baseExperience", "0")},
                    {"needExperience", field("needExperience", "0")}};
}

base::Json StandInAppServer::signedInEntity(const std::string& userId) {
  const auto account = accounts_.findByUserId(userId);
  if (!account) return nullptr;
  const base::Json sayHello = settings_.firstOpen.contains("sayhellolist")
                                  ? settings_.firstOpen["sayhellolist"]
                                  : base::Json("");
  return base::Json{
      {"token", {{"userid", userId}, {"token", accounts_.issueToken(userId)}}},
      {"user", account->user},
      {"chatServer", {{"address", settings_.chatAddress}, {"name", "@" + settings_.chatDomain}}},
      {"characters", account->characters},
      {"sayhellolist", sayHello}};
}

base::Json StandInAppServer::firstOpen(const AppRequest& request) {
  base::Json entity = base::Json::object();
  const std::optional<std::string> user = accounts_.userOfToken(request.param("token"));
  if (user) {
    const base::Json info = userInfo(*user);
    if (info.is_object()) entity = info;
  }
  for (const auto& [key, value] : settings_.firstOpen.items()) entity[key] = value;
  entity["qiniuUrl"] = baseUrl() + "/files/";
  entity["tokenValid"] = user ? "true" : "false";
  entity["gamelist_update"] = true;
  entity["gamelist"] = settings_.games.value("gamelist", base::Json::array());
  entity["gamelist_millis"] = settings_.games.value("gamelist_millis", "");
  return ok(std::move(entity));
}

base::Json StandInAppServer::gameList(const AppRequest&) {
  base::Json entity = {{"gamelist_update", true},
                       {"gamelist", settings_.games.value("gamelist", base::Json::array())},
                       {"gamelist_millis", settings_.games.value("gamelist_millis", "")}};
  if (settings_.firstOpen.contains("registerNeedMsg"))
    entity["registerNeedMsg"] = settings_.firstOpen["registerNeedMsg"];
  return ok(std::move(entity));
}

base::Json StandInAppServer::signIn(const AppRequest& request) {
  const auto account = accounts_.checkPassword(request.param("username"), request.param("areaCode"),
                                               request.param("password"));
  if (!account) {
    base::log::info("app server: 200 sign-in refused");
    return refused("手机号或密码错误");
  }
  base::log::info("app server: 200 user " + account->userId + " signed in");
  return ok(signedInEntity(account->userId));
}

base::Json StandInAppServer::numberFree(const AppRequest& request) {
  if (request.param("username").empty()) return refused("请输入手机号");
  if (accounts_.find(request.param("username"), request.param("areaCode")))
    return refused("该手机号已注册");
  return ok();
}

base::Json StandInAppServer::sendSmsCode(const AppRequest& request) {
  const std::string phone = request.param("phoneNum");
  const std::string areaCode = request.param("areaCode");
  const std::string type = request.param("type");
  if (phone.empty()) return refused("请输入手机号");
  const bool registered = accounts_.find(phone, areaCode).has_value();
  if (type == "register" && registered) return refused("该手机号已注册");
  if (type == "findpwd" && !registered) return refused("该手机号尚未注册");
  if (type != "register" && type != "findpwd") return refused("验证码类型无效");
  const std::string code = newSmsCode();
  if (code.empty()) return refused("验证码发送失败");
  {
    std::lock_guard lock(mutex_);
    smsCodes_[smsKey(areaCode, phone)] =
        SmsCode{code, std::chrono::steady_clock::now() + kSmsCodeLife};
  }
  base::log::info("app server: 112 an SMS code (" + type + ") was made");
  if (sms_) sms_(areaCode, phone, code);
  return ok();
}

bool StandInAppServer::smsCodeMatches(const std::string& areaCode, const std::string& phone,
                                      const std::string& code, bool consume) {
  std::lock_guard lock(mutex_);
  const auto found = smsCodes_.find(smsKey(areaCode, phone));
  if (found == smsCodes_.end()) return false;
  if (std::chrono::steady_clock::now() > found->second.expires) {
    smsCodes_.erase(found);
    return false;
  }
  if (found->second.code != code) return false;
  if (consume) smsCodes_.erase(found);
  return true;
}

base::Json StandInAppServer::checkSmsCode(const AppRequest& request) {
  if (!smsCodeMatches(request.param("areaCode"), request.param("phoneNum"), request.param("xcode"),
                      false))
    return refused("验证码错误");
  return ok();
}

base::Json StandInAppServer::registerAccount(const AppRequest& request) {
  const std::string phone = request.param("username");
  const std::string areaCode = request.param("areaCode");
  const std::string password = request.param("password");
  if (phone.empty()) return refused("请输入手机号");
  const size_t length = characterCount(password);
  if (length < kMinPasswordLength || length > kMaxPasswordLength) return refused("密码需为6-16位");
  if (accounts_.find(phone, areaCode)) return refused("该手机号已注册");
  if (registrationNeedsSms() && !smsCodeMatches(areaCode, phone, request.param("xcode"), true))
    return refused("验证码错误");
  std::string trimmed;
  for (const char c : phone)
    if (c != ' ') trimmed.push_back(c);
  const std::string gender = request.param("gender") == "0" ? "0" : "1";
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
  const auto account = accounts_.create(phone, areaCode, password, std::move(user));
  if (!account) return refused("该手机号已注册");
  base::log::info("app server: 323 user " + account->userId + " registered");
  base::Json entity = signedInEntity(account->userId);
  entity["gravonUser"] = account->user;
  return ok(std::move(entity));
}

base::Json StandInAppServer::resetPassword(const AppRequest& request) {
  const std::string phone = request.param("phoneNum");
  const std::string areaCode = request.param("areaCode");
  const std::string password = request.param("password");
  const size_t length = characterCount(password);
  if (length < kMinPasswordLength || length > kMaxPasswordLength) return refused("密码需为6-16位");
  if (!accounts_.find(phone, areaCode)) return refused("该手机号尚未注册");
  if (!smsCodeMatches(areaCode, phone, request.param("xcode"), true)) return refused("验证码错误");
  if (!accounts_.setPassword(phone, areaCode, password)) return refused("密码修改失败");
  base::log::info("app server: 138 a password was reset; the account's sessions ended");
  return ok();
}

base::Json StandInAppServer::userRecord(const AppRequest& request) {
  if (!accounts_.userOfToken(request.token())) return fail(kExpiredSessionCode, "登录已过期");
  const base::Json info = userInfo(request.param("userid"));
  if (!info.is_object()) return refused("用户不存在");
  return ok(info);
}

base::Json StandInAppServer::chatAddress(const AppRequest& request) {
  const std::optional<std::string> user = accounts_.userOfToken(request.token());
  const std::string claimed = request.envelope.is_object() && request.envelope.contains("userid")
                                  ? textOf(request.envelope["userid"])
                                  : std::string();
  if (!user || *user != claimed) return fail(kExpiredSessionCode, "登录已过期");
  return ok(base::Json{{"address", settings_.chatAddress}, {"name", "@" + settings_.chatDomain}});
}

base::Json StandInAppServer::expiredSessionMessage(const AppRequest&) {
  return ok("您的登录已过期，请重新登录");
}

}  // namespace serving

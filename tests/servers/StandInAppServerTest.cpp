// The stand-in application server answers what a first run asks, through the program's own
// request sender: registration with SMS codes, sign-in, sessions, the user record, the settings
// and game list, the chat address and password recovery; other codes fail without ending the
// session; accounts and sessions survive a restart; neither the log nor the state folder holds a
// password or a session token.

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Folders.h"
#include "servers/StandInFixture.h"
#include "serving/AppRequest.h"
#include "serving/CloudStorage.h"
#include "serving/LoopbackHttpServer.h"
#include "serving/RequestTable.h"
#include "serving/StandInChatServer.h"

namespace stand_in_app_server_test {

namespace {

using base::Json;

// An account the servers already hold when a test starts: the tests sign in with it without
// registering, and its sessions belong to user id 10001.
constexpr const char* kDemoA = "13800000001";
constexpr const char* kDemoAPassword = "zorvi-a1";
// A number that is free until registerNewAccount takes it. Tests that never call that helper rely
// on it staying unregistered.
constexpr const char* kNewPhone = "13900000009";
// Seven characters that take fifteen bytes in UTF-8, so it fits the 6 to 16 rule either way, and
// it sends text beyond ASCII through the request and the sign-in.
constexpr const char* kNewPassword = "新的密码abc";

// The helpers run the account steps in the order the server wants them and return what a later
// request needs. Everything goes through call(), so a test sees a refusal as a Reply with ok false
// and an error, while servers_ and stateFolder_ let it look behind the answers.
class StandInAppServerTest : public test::StandInTest {
 protected:
  // Registers kNewPhone through the SMS steps; the entity of "323".
  Json registerNewAccount() {
    // The steps are checked with EXPECT because gtest's ASSERT returns without a value, which a
    // function returning Json does not allow. A failed step is therefore reported and the helper
    // still goes on to the next.
    const Json number = {{"username", kNewPhone}, {"areaCode", "+86"}};
    EXPECT_TRUE(call("105", number).ok);
    EXPECT_TRUE(
        call("112", {{"phoneNum", kNewPhone}, {"areaCode", "+86"}, {"type", "register"}}).ok);
    // A code belongs to an area and a number together, so both are needed to look it up.
    const std::string code = smsCode("+86", kNewPhone);
    EXPECT_EQ(code.size(), 6u);
    // Checking a code does not spend it: the same code must still be good for "323" below.
    const Reply checked =
        call("113", {{"phoneNum", kNewPhone}, {"areaCode", "+86"}, {"xcode", code}});
    EXPECT_TRUE(checked.ok);
    // This step creates the account and signs it in at once, so the entity already holds a token
    // and callers need no separate "200".
    const Reply made = call("323", {{"username", kNewPhone},
                                    {"img", ""},
                                    {"password", kNewPassword},
                                    {"areaCode", "+86"},
                                    {"gender", "1"},
                                    {"xcode", code},
                                    {"inviterUserid", ""},
                                    {"deviceToken", ""},
                                    {"appType", "production"}});
    EXPECT_TRUE(made.ok) << made.error;
    return made.entity;
  }

  // Gives "" when the server refuses. A test that needs the session must check for that before
  // using the result, since a request sent with "" as its token counts as one with nobody signed
  // in.
  std::string signIn(const std::string& phone, const std::string& password) {
    const Reply reply = call("200", {{"username", phone},
                                     {"password", password},
                                     {"areaCode", "+86"},
                                     {"deviceToken", ""},
                                     {"appType", "production"}});
    if (!reply.ok) return "";
    return GameCommon::fieldText(reply.entity["token"], "token");
  }

  // Built from the port the running server reports, so the expected address depends on no fixed
  // port number.
  std::string chatAddress() const { return "127.0.0.1:" + std::to_string(servers_->chat().port()); }
};

// Follows one account from the free number to its second session. The entity of "323" must already
// be complete (token, chat address, user record), and a later sign-in must give a session that
// works just as well.
TEST_F(StandInAppServerTest, ARegistrationRunsThroughItsStepsAndSignsTheUserIn) {
  // The code checks refuse a wrong code, and the number is taken once registered.
  const Json entity = registerNewAccount();
  const std::string userId = GameCommon::fieldText(entity["token"], "userid");
  const std::string token = GameCommon::fieldText(entity["token"], "token");
  EXPECT_FALSE(userId.empty());
  EXPECT_GE(token.size(), 32u);
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ(entity["chatServer"], (Json{{"address", chatAddress()}, {"name", "@chat.zorvi"}}));
  EXPECT_EQ(GameCommon::fieldText(entity["gravonUser"], "userid"), userId);
  EXPECT_EQ(GameCommon::fieldText(entity["gravonUser"], "gender"), "1");
  EXPECT_EQ(GameCommon::fieldText(entity["user"], "active"), "2");

  const Reply taken = call("105", {{"username", kNewPhone}, {"areaCode", "+86"}});
  EXPECT_FALSE(taken.ok);
  EXPECT_EQ(taken.errorCode(), "1");
  EXPECT_EQ(taken.error["failMessage"], "该手机号已注册");
  // The code was used up by the account.
  const Reply reused = call(
      "113", {{"phoneNum", kNewPhone}, {"areaCode", "+86"}, {"xcode", smsCode("+86", kNewPhone)}});
  // The same check passed inside registerNewAccount, and "323" is the one request that has carried
  // the code since.
  EXPECT_FALSE(reused.ok);

  // The new account signs in; its session opens the chat address and its user record.
  const std::string again = signIn(kNewPhone, kNewPassword);
  ASSERT_FALSE(again.empty());
  // Each sign-in gets a token of its own rather than the account's earlier one again.
  EXPECT_NE(again, token);
  // The user id goes in call()'s extra fields here, not among the params as it does for "201".
  const Reply chat = call("116", {}, again, {{"userid", userId}});
  ASSERT_TRUE(chat.ok) << chat.error;
  EXPECT_EQ(chat.entity, (Json{{"address", chatAddress()}, {"name", "@chat.zorvi"}}));
  const Reply record = call("201", {{"userid", userId}}, again);
  ASSERT_TRUE(record.ok) << record.error;
  // The registration sent no nickname, so the server made one from the last four digits of the
  // number: 13900000009 gives 0009.
  EXPECT_EQ(GameCommon::fieldText(record.entity["user"], "nickname"), "玩家0009");
}

// Each case must fail with its exact message and change nothing. The cases lean on one another for
// that: kNewPhone has to stay unregistered to the end, or the recovery code and the unknown number
// would get other answers.
TEST_F(StandInAppServerTest, RegistrationRefusesWhatTheRealServerRefuses) {
  ASSERT_TRUE(call("112", {{"phoneNum", kNewPhone}, {"areaCode", "+86"}, {"type", "register"}}).ok);
  // Fetched before the table is built, because several cases quote the right code in order to fail
  // for another reason.
  const std::string code = smsCode("+86", kNewPhone);
  // A well-formed code that is certain to be wrong: normally 000000, and 000001 in the one case
  // where 000000 is the code that was issued.
  const std::string wrong = code == "000000" ? "000001" : "000000";
  struct Case {
    std::string what;
    std::string code;
    Json params;
    std::string message;
  };
  // Where a request has a single fault, the rest of it is valid, so the message names that fault.
  // The 13-digit "323" carries a code issued for another number and must still be told about the
  // number, which shows that the format is judged before the code. The password 123456 is the
  // shortest length allowed, so there only the code can be at fault.
  const std::vector<Case> cases = {
      {"a demo number", "105", {{"username", kDemoA}, {"areaCode", "+86"}}, "该手机号已注册"},
      {"a code for a taken number",
       "112",
       {{"phoneNum", kDemoA}, {"areaCode", "+86"}, {"type", "register"}},
       "该手机号已注册"},
      {"a recovery code for a free number",
       "112",
       {{"phoneNum", kNewPhone}, {"areaCode", "+86"}, {"type", "findpwd"}},
       "该手机号尚未注册"},
      {"a wrong code",
       "113",
       {{"phoneNum", kNewPhone}, {"areaCode", "+86"}, {"xcode", wrong}},
       "验证码错误"},
      {"the right code for another area",
       "113",
       {{"phoneNum", kNewPhone}, {"areaCode", "+852"}, {"xcode", code}},
       "验证码错误"},
      {"a short password",
       "323",
       {{"username", kNewPhone}, {"password", "12345"}, {"areaCode", "+86"}, {"xcode", code}},
       "密码需为6-16位"},
      {"a password of 17",
       "323",
       {{"username", kNewPhone},
        {"password", std::string(17, 'a')},
        {"areaCode", "+86"},
        {"xcode", code}},
       "密码需为6-16位"},
      {"a wrong code at the end",
       "323",
       {{"username", kNewPhone}, {"password", "123456"}, {"areaCode", "+86"}, {"xcode", wrong}},
       "验证码错误"},
      {"a number of 13 digits", "105", {{"username", "1380000000912"}, {"areaCode", "+86"}}, "手机号格式不正确"},
      {"a code for a number of 13 digits",
       "112",
       {{"phoneNum", "1380000000912"}, {"areaCode", "+86"}, {"type", "register"}},
       "手机号格式不正确"},
      {"an account of a number of 13 digits",
       "323",
       {{"username", "1380000000912"}, {"password", "123456"}, {"areaCode", "+86"}, {"xcode", code}},
       "手机号格式不正确"},
      {"a number of letters", "105", {{"username", "138abc00001"}, {"areaCode", "+852"}}, "手机号格式不正确"},
      {"a number too long for its area", "105", {{"username", "1234567890123"}, {"areaCode", "+852"}}, "手机号格式不正确"},
      {"a wrong password",
       "200",
       {{"username", kDemoA}, {"password", "zorvi-a2"}, {"areaCode", "+86"}},
       "手机号或密码错误"},
      {"an unknown number",
       "200",
       {{"username", kNewPhone}, {"password", "123456"}, {"areaCode", "+86"}},
       "手机号或密码错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Reply reply = call(c.code, c.params);
    EXPECT_FALSE(reply.ok);
    // "1" is an ordinary refusal of what was asked. A missing session answers "100001" and a code
    // that is not served "404", as the tests below expect.
    EXPECT_EQ(reply.errorCode(), "1");
    EXPECT_EQ(reply.error["failMessage"], c.message);
  }
  // None of the refusals used the code up.
  EXPECT_TRUE(call("113", {{"phoneNum", kNewPhone}, {"areaCode", "+86"}, {"xcode", code}}).ok);
}

TEST_F(StandInAppServerTest, TheFirstOpenAnswerChecksTheTokenAndCarriesTheSettings) {
  const std::string token = signIn(kDemoA, kDemoAPassword);
  ASSERT_FALSE(token.empty());
  // Posted before the first "389", so that the user's page has a latest post to compare further
  // down.
  ASSERT_TRUE(call("184", {{"msg", "今天上分了"}}, token).ok);
  struct Case {
    std::string what;
    std::string token;
    // The answer gives tokenValid as text, not as a boolean, unlike gamelist_update.
    std::string valid;
  };
  const std::vector<Case> cases = {
      {"an issued token", token, "true"},
      {"nobody signed in", "", "false"},
      {"a token it never issued", "0123456789abcdef0123456789abcdef0123456789abcdef", "false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Reply reply = call("389", {{"gamelist_millis", ""}, {"token", c.token}});
    // A bad token does not make this request fail: the answer is ok, and tokenValid alone tells
    // that there is no session.
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.entity["tokenValid"], c.valid);
    EXPECT_EQ(reply.entity["registerNeedMsg"], "1");
    EXPECT_EQ(reply.entity["qiniuUrl"], servers_->cloud().downloadUrl());
    EXPECT_EQ(reply.entity["gamelist_update"], true);
    // Asserted rather than expected because the next line reads element 0.
    ASSERT_EQ(reply.entity["gamelist"].size(), 2u);
    EXPECT_EQ(reply.entity["gamelist"][0]["id"], "1");
    // The signed-in user's record rides along only for a valid token.
    EXPECT_EQ(reply.entity.contains("user"), c.valid == "true");
  }
  const Reply valid = call("389", {{"gamelist_millis", ""}, {"token", token}});
  EXPECT_EQ(GameCommon::fieldText(valid.entity["user"], "userid"), "10001");
  EXPECT_EQ(valid.entity["characters"][0]["name"], "晨风剑客");
  // It is his page, as "201" answers it: the personal settings show its latest post.
  const Reply page = call("201", {{"userid", "10001"}}, token);
  ASSERT_TRUE(page.ok);
  EXPECT_EQ(GameCommon::fieldText(valid.entity["latestDynamicMsg"], "msg"), "今天上分了");
  // Compared with the answer of "201" instead of a literal, so the two requests cannot drift apart
  // in what they say of the same user.
  EXPECT_EQ(valid.entity["latestDynamicMsg"], page.entity["latestDynamicMsg"]);
  EXPECT_EQ(valid.entity["title"], page.entity["title"]);
  EXPECT_EQ(valid.entity["groupNum"], page.entity["groupNum"]);

  const Reply games = call("391", {}, token);
  ASSERT_TRUE(games.ok);
  // Both requests must hand out the same list with the same time stamp, whichever of them the
  // program asks.
  EXPECT_EQ(games.entity["gamelist"], valid.entity["gamelist"]);
  EXPECT_EQ(games.entity["gamelist_millis"], valid.entity["gamelist_millis"]);
}

TEST_F(StandInAppServerTest, EveryListedGameHasItsIconInTheCloudStorageOncePerFolder) {
  // Sent without a token: the game list is open to a program nobody has signed in to.
  const Reply games = call("391");
  ASSERT_TRUE(games.ok);
  ASSERT_FALSE(games.entity["gamelist"].empty());
  const std::filesystem::path icons = base::Folders::resources() / "servers" / "game-icons";
  std::vector<std::string> keys;
  for (const auto& game : games.entity["gamelist"]) {
    const std::string id = GameCommon::fieldText(game, "id");
    const std::string key = GameCommon::fieldText(game, "img");
    SCOPED_TRACE(id);
    ASSERT_FALSE(key.empty());
    const std::optional<std::string> kept = servers_->cloud().file(key);
    ASSERT_TRUE(kept.has_value());
    // The first four bytes of every PNG file. The hex escape ends before the P, which is not a hex
    // digit.
    EXPECT_EQ(kept->substr(0, 4), "\x89PNG");
    // Both sides are optionals and kept is known to hold a value, so a missing resource file fails
    // the comparison instead of passing as empty.
    EXPECT_EQ(kept, base::readFile(icons / (id + ".png")));
    keys.push_back(key);
  }
  // A folder seeded once is left as it is at the next start.
  std::filesystem::remove(stateFolder_ / "cloud" / keys.front());
  // The running server misses the file at once. Checking this before the restart makes the next
  // check speak of the restart alone.
  ASSERT_FALSE(servers_->cloud().file(keys.front()).has_value());
  restart();
  EXPECT_FALSE(servers_->cloud().file(keys.front()).has_value());
  // The untouched icon is still there, so the store itself came through the restart. This needs at
  // least two games with different keys, or front and back would be the same file.
  EXPECT_TRUE(servers_->cloud().file(keys.back()).has_value());
}

TEST_F(StandInAppServerTest, SessionsOpenOnlyWhatTheirOwnUserMayOpen) {
  const std::string token = signIn(kDemoA, kDemoAPassword);
  ASSERT_FALSE(token.empty());
  struct Case {
    std::string what;
    std::string code;
    std::string token;
    Json params;
    Json extra;
  };
  // The first case has a good session but asks for another user's chat address. It gets the same
  // "100001" as having no session at all.
  const std::vector<Case> cases = {
      {"the chat address for another user", "116", token, {}, {{"userid", "10002"}}},
      {"the chat address without a session", "116", "", {}, {{"userid", "10001"}}},
      {"a user record without a session", "201", "not-a-token", {{"userid", "10002"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Reply reply = call(c.code, c.params, c.token, c.extra);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.errorCode(), "100001");
  }
  // A user record, unlike the chat address, may be read by any signed-in user: 10001 reads that of
  // 10002.
  const Reply other = call("201", {{"userid", "10002"}}, token);
  ASSERT_TRUE(other.ok);
  EXPECT_EQ(GameCommon::fieldText(other.entity["user"], "nickname"), "夜雨");
  EXPECT_EQ(other.entity["gameids"], "2");
  const Reply nobody = call("201", {{"userid", "99999"}}, token);
  EXPECT_FALSE(nobody.ok);
  // An unknown user is an ordinary refusal, since the session itself is good.
  EXPECT_EQ(nobody.errorCode(), "1");
}

TEST_F(StandInAppServerTest, CodesItDoesNotServeFailWithoutEndingTheSession) {
  const std::string token = signIn(kDemoA, kDemoAPassword);
  // "100001" is sent here as a request code. It is also the error code for a missing session, and
  // the two must not be mixed up: the answer is still "404".
  for (const std::string code : {"237", "1234", "999", "", "100001"}) {
    SCOPED_TRACE(code);
    const Reply reply = call(code, {}, token);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.errorCode(), "404");
  }
  // The session is still good.
  EXPECT_EQ(call("389", {{"token", token}}).entity["tokenValid"], "true");
}

// A request as the program sends it, straight to the table.
serving::AppRequest tableRequest(const std::string& code, const std::string& token) {
  // With no token the field is left out altogether, not sent as an empty text.
  Json envelope = {{"method", code}, {"params", Json::object()}};
  if (!token.empty()) envelope["token"] = token;
  serving::HttpRequestRecord record;
  record.method = "POST";
  record.path = serving::StandInAppServer::kRequestPath;
  // The JSON envelope travels as the value of a form field named body.
  record.body = "body=" + base::toJsonText(envelope);
  return serving::AppRequest::fromRecord(record);
}

// Tries a table with handlers of its own first, where it can be seen which requests reach a
// handler, and then the real codes through the server with a session that has ended.
TEST_F(StandInAppServerTest, ACodeThatNeedsASessionReachesItsHandlerOnlyWithOne) {
  const std::string token = signIn(kDemoA, kDemoAPassword);
  ASSERT_FALSE(token.empty());
  // Shares the running server's accounts, so a token from signIn is valid in this table too.
  serving::RequestTable table(servers_->accounts());
  std::vector<std::string> reached;
  // The handler never looks at the token: the table finds the user it belongs to and passes the
  // id.
  table.add("900", serving::RequestTable::Access::Session,
            [&](const serving::AppRequest&, const std::string& userId) {
              reached.push_back(userId);
              return serving::RequestTable::ok(Json{{"secret", "data"}});
            });
  // An open code gets the user id as well when the token is good, and an empty one otherwise.
  table.add("901", serving::RequestTable::Access::Open,
            [&](const serving::AppRequest&, const std::string& userId) {
              reached.push_back("open:" + userId);
              return serving::RequestTable::ok();
            });
  struct Case {
    std::string what;
    std::string code;
    std::string token;
    std::string errorCode;
  };
  // The third case is a good token with one character added, so a token has to match as a whole,
  // not by its beginning.
  const std::vector<Case> cases = {
      {"a session code with the session", "900", token, "0"},
      {"a session code without a token", "900", "", "100001"},
      {"a session code with a token never issued", "900", token + "0", "100001"},
      {"an open code without a token", "901", "", "0"},
      {"an open code with the session", "901", token, "0"},
      {"a code nobody added", "902", token, "404"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Json answer = table.answer(tableRequest(c.code, c.token));
    EXPECT_EQ(answer["errorcode"], c.errorCode);
    // A refusal carries its message, never data.
    if (c.errorCode != "0") {
      EXPECT_TRUE(answer["entity"].is_string());
    }
  }
  EXPECT_EQ(table.answer(tableRequest("902", token))["entity"], "暂不支持该请求");
  // Six cases leave three entries: "900" with its session gives 10001, "901" gives "open:" without
  // a token and "open:10001" with one. The two refused "900" and the unknown "902" leave none.
  EXPECT_EQ(reached, (std::vector<std::string>{"10001", "open:", "open:10001"}));

  // Through the server: the session codes refuse a token whose session ended with a password
  // reset just as one never issued, and hand out nothing.
  ASSERT_TRUE(call("112", {{"phoneNum", kDemoA}, {"areaCode", "+86"}, {"type", "findpwd"}}).ok);
  ASSERT_TRUE(call("138", {{"phoneNum", kDemoA},
                           {"xcode", smsCode("+86", kDemoA)},
                           {"password", "换个新密码12"},
                           {"areaCode", "+86"}})
                  .ok);
  // Both requests would succeed with a live session: "201" may read another user, and "116" names
  // the token's own user. The refusal can only come from the ended session.
  for (const auto& [code, extra] : std::vector<std::pair<std::string, Json>>{
           {"201", Json::object()}, {"116", Json{{"userid", "10001"}}}}) {
    SCOPED_TRACE(code);
    const Reply reply = call(code, {{"userid", "10002"}}, token, extra);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.errorCode(), "100001");
    EXPECT_TRUE(reply.entity.is_null() || reply.entity.is_string()) << reply.entity;
  }
}

TEST_F(StandInAppServerTest, APasswordResetEndsTheOldPasswordAndTheSessions) {
  // Taken before the reset, to show at the end that a session already open does not outlive the
  // old password.
  const std::string before = signIn(kDemoA, kDemoAPassword);
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(call("112", {{"phoneNum", kDemoA}, {"areaCode", "+86"}, {"type", "findpwd"}}).ok);
  const std::string code = smsCode("+86", kDemoA);
  ASSERT_TRUE(call("113", {{"phoneNum", kDemoA}, {"areaCode", "+86"}, {"xcode", code}}).ok);
  // The new password has 7 characters but 17 bytes in UTF-8, so a limit of 16 counted in bytes
  // would refuse it. The second try below uses one of 6 characters, so its length is no reason to
  // refuse it and the spent code is.
  const Reply reset = call(
      "138",
      {{"phoneNum", kDemoA}, {"xcode", code}, {"password", "换个新密码12"}, {"areaCode", "+86"}});
  ASSERT_TRUE(reset.ok) << reset.error;
  EXPECT_TRUE(signIn(kDemoA, kDemoAPassword).empty());
  EXPECT_FALSE(signIn(kDemoA, "换个新密码12").empty());
  EXPECT_EQ(call("389", {{"token", before}}).entity["tokenValid"], "false");
  // The code is spent.
  EXPECT_FALSE(
      call("138",
           {{"phoneNum", kDemoA}, {"xcode", code}, {"password", "再换一个22"}, {"areaCode", "+86"}})
          .ok);
}

TEST_F(StandInAppServerTest, AccountsAndSessionsSurviveARestartAndStayPrivate) {
  const Json entity = registerNewAccount();
  const std::string token = GameCommon::fieldText(entity["token"], "token");
  const std::string userId = GameCommon::fieldText(entity["token"], "userid");
  restart();
  // The token was issued before the restart, so the session was read back from the state folder.
  EXPECT_EQ(call("389", {{"token", token}}).entity["tokenValid"], "true");
  const std::string again = signIn(kNewPhone, kNewPassword);
  EXPECT_FALSE(again.empty());
  const Reply record = call("201", {{"userid", userId}}, again);
  EXPECT_TRUE(record.ok);
  // A second new account takes the next id, not the first one's.
  EXPECT_TRUE(
      call("112", {{"phoneNum", "13900000010"}, {"areaCode", "+86"}, {"type", "register"}}).ok);
  const Reply second = call("323", {{"username", "13900000010"},
                                    {"password", "abcdef"},
                                    {"areaCode", "+86"},
                                    {"gender", "0"},
                                    {"xcode", smsCode("+86", "13900000010")}});
  // Asserted because the next line reads the new user's id from the entity.
  ASSERT_TRUE(second.ok);
  EXPECT_NE(GameCommon::fieldText(second.entity["token"], "userid"), userId);

  // The folder is its user's alone, and no file in it holds the password or a token (read with
  // the servers gone: a read of the store's file here would drop their locks on it).
  servers_.reset();
  // The word struct is needed because stat is also the name of the function called on the next
  // line.
  struct stat folder {};
  ASSERT_EQ(::stat(stateFolder_.c_str(), &folder), 0);
  // The mask keeps the permission bits and drops the file type. What is left must be exactly read,
  // write and enter for the owner.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  for (const auto& file : std::filesystem::directory_iterator(stateFolder_)) {
    SCOPED_TRACE(file.path().filename().string());
    struct stat info {};
    ASSERT_EQ(::stat(file.path().c_str(), &info), 0);
    // For the entries it is enough that group and others have no rights. The owner's own bits may
    // differ between files.
    EXPECT_EQ(info.st_mode & 0077, 0u);
    const std::string bytes = base::readFile(file.path()).value_or("");
    EXPECT_EQ(bytes.find(kNewPassword), std::string::npos);
    EXPECT_EQ(bytes.find(token), std::string::npos);
    EXPECT_EQ(bytes.find(again), std::string::npos);
  }
  // Nor does the log.
  const std::string log = base::log::takeCaptured();
  // Finding a line that must be there shows that the server's log was really captured. Without it
  // the searches below would also pass on an empty text. A user id may appear in the log, a secret
  // may not.
  EXPECT_NE(log.find("app server: 200 user " + userId + " signed in"), std::string::npos);
  for (const std::string& secret : {std::string(kNewPassword), token, again}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

}  // namespace

}  // namespace stand_in_app_server_test

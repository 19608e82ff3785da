// What the application stand-in gives an attacker who knows a number or holds a session: a code
// can be guessed wrong only a few times before it is void, each number's code requests are
// rate-limited, wrong passwords make an account (however its number is spelt) wait and then lock
// it, an address's guesses over many numbers slow every try from it without locking anyone out,
// a user's searches and address-book look-ups are bounded, an address's checks of numbers are
// slowed apart from the flows its users need, another user's record shows no phone number, and
// one user's sessions are capped. Waits and locks run on the process clock, which the tests move.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/AccountRequests.h"
#include "serving/DiscoverSearchRequests.h"

namespace stand_in_account_guards_test {

namespace {

using base::Json;

constexpr const char* kDemoA = "13800000001";
constexpr const char* kDemoB = "13800000002";
constexpr const char* kDemoAPassword = "zorvi-a1";
constexpr const char* kNewPhone = "13900000019";

std::string wrongOf(const std::string& code) { return code == "000000" ? "000001" : "000000"; }

// The envelope's device field of a client of its own.
Json fromDevice(const std::string& device) { return Json{{"sn", device}}; }

}  // namespace

class StandInAccountGuardsTest : public test::StandInTest {
 protected:
  std::string signIn(const std::string& phone, const std::string& password) {
    const Reply reply =
        call("200", {{"username", phone}, {"password", password}, {"areaCode", "+86"}});
    return reply.ok ? GameCommon::fieldText(reply.entity["token"], "token") : std::string();
  }

  static int doneOf(const std::vector<std::shared_ptr<Reply>>& replies) {
    return static_cast<int>(std::count_if(replies.begin(), replies.end(), [](const auto& r) { return r->done; }));
  }

  // `fromOne` asks from one client and one from each of two others, all at once, past the
  // address's pace: one client holds one place in the line, two wait their turns (`turn` seconds
  // apart) and the rest are refused at once, each refusal checked by `refused`. `atOnce`: the
  // asks, answered.
  void askedAtOnceTakeTheLineInTurns(int fromOne, const std::string& client,
                                     const std::function<std::shared_ptr<Reply>(const std::string& device)>& ask,
                                     const std::function<void(const Json& error)>& refused, double turn,
                                     std::vector<std::shared_ptr<Reply>>& atOnce) {
    for (int i = 0; i < fromOne; ++i) atOnce.push_back(ask(client));
    for (int i = 0; i < 2; ++i) atOnce.push_back(ask("another " + std::to_string(i)));
    ASSERT_TRUE(test::pumpMainUntil([&] { return doneOf(atOnce) == fromOne; }));
    for (const auto& reply : atOnce) {
      if (reply->done) refused(reply->error);
    }
    EXPECT_GE(doneOf({atOnce.begin(), atOnce.begin() + fromOne}), fromOne - 1) << "one client holds two places";
    for (int step = 1; step <= 2; ++step) {
      EXPECT_EQ(doneOf(atOnce), fromOne - 1 + step) << "answered before its turn";
      test::clock().advance(turn);
      ASSERT_TRUE(test::pumpMainUntil([&] { return doneOf(atOnce) == fromOne + step; }));
    }
  }
};

TEST_F(StandInAccountGuardsTest, TheSixthTryOfACodeFailsEvenWhenRight) {
  // Checking a code and resetting a password with it count the same tries.
  struct Case {
    const char* what;
    const char* phone;
    const char* type;
    const char* code;  // the request that tries the code
  };
  const Case cases[] = {
      {"checking a registration code", kNewPhone, "register", "113"},
      {"resetting a password", kDemoA, "findpwd", "138"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(call("112", {{"phoneNum", c.phone}, {"areaCode", "+86"}, {"type", c.type}}).ok);
    const std::string code = smsCode("+86", c.phone);
    auto tryCode = [&](const std::string& xcode) {
      return call(c.code, {{"phoneNum", c.phone},
                           {"areaCode", "+86"},
                           {"xcode", xcode},
                           {"password", "新的密码abc"}});
    };
    for (int i = 1; i < serving::AccountRequests::kSmsWrongTries; ++i) {
      EXPECT_EQ(tryCode(wrongOf(code)).error["failMessage"], "验证码错误") << "try " << i;
    }
    // A right code after four wrong tries still works (checking does not use it up).
    if (std::string(c.code) == "113") {
      EXPECT_TRUE(tryCode(code).ok);
    }
    EXPECT_FALSE(tryCode(wrongOf(code)).ok);
    const Reply sixth = tryCode(code);
    EXPECT_FALSE(sixth.ok);
    EXPECT_EQ(sixth.error["failMessage"], "验证码错误");
  }
  // The old password of the account whose reset failed still signs in.
  EXPECT_FALSE(signIn(kDemoA, kDemoAPassword).empty());
}

TEST_F(StandInAccountGuardsTest, EachNumbersCodeRequestsAreRateLimited) {
  ASSERT_TRUE(call("112", {{"phoneNum", kNewPhone}, {"areaCode", "+86"}, {"type", "register"}}).ok);
  const std::string wrong = wrongOf(smsCode("+86", kNewPhone));
  const Json guess = {{"phoneNum", kNewPhone}, {"areaCode", "+86"}, {"xcode", wrong}};
  int answered = 1;
  while (answered < serving::AccountRequests::kSmsRequestsPerWindow) {
    EXPECT_EQ(call("113", guess).error["failMessage"], "验证码错误");
    ++answered;
  }
  // The number has had its share: checking, sending, registering and resetting are refused.
  const std::vector<std::pair<std::string, Json>> refused = {
      {"113", guess},
      {"112", {{"phoneNum", kNewPhone}, {"areaCode", "+86"}, {"type", "register"}}},
  };
  for (const auto& [code, params] : refused) {
    SCOPED_TRACE(code);
    const Reply reply = call(code, params);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error["failMessage"], "操作过于频繁，请稍后再试");
  }
  // Another number is not held back.
  EXPECT_TRUE(call("112", {{"phoneNum", kDemoB}, {"areaCode", "+86"}, {"type", "findpwd"}}).ok);
}

TEST_F(StandInAccountGuardsTest, WrongPasswordsOfANumberWaitLongerAndLongerThenLockIt) {
  auto signInReply = [&](const std::string& phone, const std::string& password) {
    return call("200", {{"username", phone}, {"password", password}, {"areaCode", "+86"}});
  };
  // The wait each wrong password leaves before the next try: three free, then doubling, and the
  // tenth locks the number for fifteen minutes.
  const int waits[] = {0, 0, 0, 1, 2, 4, 8, 16, 32};
  for (const int wait : waits) {
    EXPECT_EQ(signInReply(kDemoA, "wrong").error["failMessage"], "手机号或密码错误");
    if (wait > 0) {
      // Not even the right password is tried before the wait is over.
      EXPECT_EQ(signInReply(kDemoA, kDemoAPassword).error["failMessage"],
                "尝试过于频繁，请" + std::to_string(wait) + "秒后再试");
      test::clock().advance(wait);
    }
  }
  EXPECT_EQ(signInReply(kDemoA, "wrong").error["failMessage"], "手机号或密码错误");
  EXPECT_EQ(signInReply(kDemoA, kDemoAPassword).error["failMessage"], "密码错误次数过多，请15分钟后再试");
  test::clock().advance(14 * 60);
  EXPECT_EQ(signInReply(kDemoA, kDemoAPassword).error["failMessage"], "密码错误次数过多，请1分钟后再试");
  // Another number is not held up; the locked one signs in once the lock is over.
  EXPECT_FALSE(signIn(kDemoB, "zorvi-b2").empty());
  test::clock().advance(60);
  EXPECT_FALSE(signIn(kDemoA, kDemoAPassword).empty());
  // A right password starts the count anew.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(signInReply(kDemoA, "wrong").ok);
  EXPECT_FALSE(signIn(kDemoA, kDemoAPassword).empty());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(signInReply(kDemoA, "wrong").ok);
  EXPECT_FALSE(signIn(kDemoA, kDemoAPassword).empty());
}

TEST_F(StandInAccountGuardsTest, ANumbersWrongTriesCountForItsAccountHoweverItIsSpelt) {
  auto signInReply = [&](const std::string& phone, const std::string& areaCode, const std::string& password) {
    return call("200", {{"username", phone}, {"password", password}, {"areaCode", areaCode}});
  };
  // Four wrong tries of one spelling: the fifth try of the account waits, whichever way it is
  // written.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(signInReply(kDemoB, "+86", "wrong").ok);
  struct Spelling {
    const char* phone;
    const char* areaCode;
  };
  const Spelling spellings[] = {{kDemoB, "+86"},         {"1380000 0002", "+86"}, {kDemoB, "86"},
                                {kDemoB, ""},            {" 138 0000 0002 ", "+ 86"}, {"13800000002 ", " 86"}};
  for (const Spelling& spelling : spellings) {
    SCOPED_TRACE(std::string(spelling.phone) + " / " + spelling.areaCode);
    EXPECT_EQ(signInReply(spelling.phone, spelling.areaCode, "zorvi-b2").error["failMessage"], "尝试过于频繁，请1秒后再试");
  }
  test::clock().advance(1);
  // A wrong try of another spelling is a wrong try of the same account.
  EXPECT_FALSE(signInReply("1380000 0002", "86", "wrong").ok);
  EXPECT_EQ(signInReply(kDemoB, "+86", "zorvi-b2").error["failMessage"], "尝试过于频繁，请2秒后再试");
  test::clock().advance(2);
  EXPECT_FALSE(signIn(kDemoB, "zorvi-b2").empty());
}

TEST_F(StandInAccountGuardsTest, GuessesOverManyNumbersSlowTheAddressButATypoLocksNobodyOut) {
  using serving::AccountRequests;
  constexpr double kTurn = AccountRequests::kSecondsEachHeldSignIn;
  // 晨风 signed in from this machine before the guessing began.
  ASSERT_FALSE(signIn(kDemoA, kDemoAPassword).empty());
  // Every client of this machine shares its address. One guess at each of many fresh numbers:
  // twenty-one are answered at once, and the next one too, the first of the address's turns.
  int guessed = 0;
  auto guessParams = [&] {
    return Json{{"username", "1390000" + std::to_string(1000 + guessed++)},
                {"password", "wrong"},
                {"areaCode", "+86"}};
  };
  for (int i = 0; i < 22; ++i) EXPECT_EQ(call("200", guessParams()).error["failMessage"], "手机号或密码错误") << i;
  // From then on each guess is answered in its turn, one every few seconds, however many are
  // asked at once: one client holds one place in the line, two wait their turns, the rest are
  // refused at once.
  std::vector<std::shared_ptr<Reply>> atOnce;
  askedAtOnceTakeTheLineInTurns(
      3, "guesser", [&](const std::string& device) { return send("200", guessParams(), "", fromDevice(device)); },
      [](const Json& error) {
        EXPECT_EQ(error["failMessage"].get<std::string>().rfind("尝试过于频繁，请", 0), 0u) << error;
      },
      kTurn, atOnce);
  if (HasFatalFailure()) return;
  for (const auto& reply : atOnce) EXPECT_NE(reply->error["failMessage"], "") << "a guess signed in";
  // 夜雨 signs in from this machine for the first time while the guessing goes on: a typo of his
  // own and then his right password, each waiting behind a guess, are answered within two turns.
  auto user = [&](const char* password) {
    return send("200", {{"username", kDemoB}, {"password", password}, {"areaCode", "+86"}}, "", fromDevice("夜雨"));
  };
  EXPECT_EQ(call("200", guessParams()).error["failMessage"], "手机号或密码错误");
  for (const char* password : {"typo", "zorvi-b2"}) {
    SCOPED_TRACE(password);
    const std::vector<std::shared_ptr<Reply>> both = {send("200", guessParams(), "", fromDevice("guesser")),
                                                      user(password)};
    test::clock().advance(kTurn);
    ASSERT_TRUE(test::pumpMainUntil([&] { return doneOf(both) == 1; }));
    EXPECT_EQ(doneOf(both), 1) << "both answered in one turn";
    test::clock().advance(kTurn);
    EXPECT_EQ(answered(both[0]).error["failMessage"], "手机号或密码错误");
    const Reply& own = answered(both[1]);
    if (std::string(password) == "typo") {
      EXPECT_EQ(own.error["failMessage"], "手机号或密码错误");
    } else {
      EXPECT_TRUE(own.ok) << own.error;
    }
  }
  // Seventy-odd wrong passwords from the machine lock nobody out.
  test::clock().advance(kTurn);
  // 晨风, who signed in from here before, is not held by the guesses over other numbers, however
  // long they go on.
  for (int i = 0; i < 5; ++i) {
    const auto another = send("200", guessParams());
    EXPECT_FALSE(signIn(kDemoA, kDemoAPassword).empty()) << "held by another's guesses, round " << i;
    test::clock().advance(kTurn);
    EXPECT_NE(answered(another).error["failMessage"], "") << "a guess signed in";
  }
  // The address's guesses forgotten after a quiet while, a guess is answered at once again.
  test::clock().advance(15 * 60);
  EXPECT_EQ(call("200", guessParams()).error["failMessage"], "手机号或密码错误");
}

TEST_F(StandInAccountGuardsTest, OneUsersSearchesAreBoundedWhateverSessionHeSearchesWith) {
  const std::string mine = signIn(kDemoA, kDemoAPassword);
  const std::string theirs = signIn(kDemoB, "zorvi-b2");
  ASSERT_FALSE(mine.empty());
  const Json byNumber = {{"argument", kDemoB}, {"pageIndex", "0"}};
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(call("214", byNumber, mine).ok) << i;
  const Reply refused = call("214", byNumber, mine);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error["failMessage"], "搜索过于频繁，请稍后再试");
  // A new sign-in is the same user.
  const std::string again = signIn(kDemoA, kDemoAPassword);
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(call("214", byNumber, again).error["failMessage"], "搜索过于频繁，请稍后再试");
  EXPECT_TRUE(call("214", byNumber, theirs).ok);
  test::clock().advance(10 * 60);
  EXPECT_TRUE(call("214", byNumber, again).ok);
}

TEST_F(StandInAccountGuardsTest, ChecksOfNumbersSlowABusyAddressAndLeaveItsUsersFlowsOpen) {
  using serving::AccountRequests;
  constexpr const char* kTooOften = "操作过于频繁，请稍后再试";
  auto check = [&](int i) {
    return call("105", {{"username", "1390000" + std::to_string(2000 + i)}, {"areaCode", "+86"}})
        .error["failMessage"];
  };
  // The bare check takes its whole burst; registering and recovering a password from the same
  // address still work at once (the check is slowed apart from them).
  for (int checked = 0; checked < static_cast<int>(AccountRequests::kNumberChecksAtOnce); ++checked)
    EXPECT_NE(check(checked), kTooOften) << checked;
  ASSERT_TRUE(call("112", {{"phoneNum", kNewPhone}, {"areaCode", "+86"}, {"type", "register"}}).ok);
  const Reply registered = call("323", {{"username", kNewPhone},
                                        {"areaCode", "+86"},
                                        {"password", "新的密码abc"},
                                        {"xcode", smsCode("+86", kNewPhone)},
                                        {"gender", "1"}});
  EXPECT_TRUE(registered.ok) << registered.error.dump();
  ASSERT_TRUE(call("112", {{"phoneNum", kDemoA}, {"areaCode", "+86"}, {"type", "findpwd"}}).ok);
  const Reply reset = call("138", {{"phoneNum", kDemoA},
                                   {"areaCode", "+86"},
                                   {"password", "新的密码abc"},
                                   {"xcode", smsCode("+86", kDemoA)}});
  EXPECT_TRUE(reset.ok) << reset.error.dump();
  // Those flows have a pace of their own over all numbers: what is left of their burst at once,
  // then one every few seconds, each answered in its turn rather than refused.
  int asked = 0;
  auto askParams = [&] {
    return Json{{"phoneNum", "1390000" + std::to_string(3000 + asked++)}, {"areaCode", "+86"}, {"type", "findpwd"}};
  };
  while (asked < static_cast<int>(AccountRequests::kAccountFlowsAtOnce) - 4)
    EXPECT_EQ(call("112", askParams()).error["failMessage"], "该手机号尚未注册") << asked;
  constexpr double kTurn = AccountRequests::kSecondsEachAccountFlow;
  // One client floods codes; a registration code asked for a new number meanwhile comes within
  // two turns, the flood's next in the other.
  constexpr const char* kOtherNewPhone = "13900000029";
  const std::vector<std::shared_ptr<Reply>> flooded = {
      send("112", askParams(), "", fromDevice("flooder")),
      send("112", {{"phoneNum", kOtherNewPhone}, {"areaCode", "+86"}, {"type", "register"}}, "", fromDevice("user"))};
  test::clock().advance(kTurn);
  ASSERT_TRUE(test::pumpMainUntil([&] { return doneOf(flooded) == 1; }));
  EXPECT_EQ(doneOf(flooded), 1) << "both answered in one turn";
  test::clock().advance(kTurn);
  EXPECT_EQ(answered(flooded[0]).error["failMessage"], "该手机号尚未注册");
  EXPECT_TRUE(answered(flooded[1]).ok) << flooded[1]->error;
  EXPECT_FALSE(smsCode("+86", kOtherNewPhone).empty());
  // Asked many at once, one client holds one place in the line, and those whose turns are
  // further off than a client waits are refused.
  std::vector<std::shared_ptr<Reply>> atOnce;
  askedAtOnceTakeTheLineInTurns(
      2, "flooder", [&](const std::string& device) { return send("112", askParams(), "", fromDevice(device)); },
      [&](const Json& error) { EXPECT_EQ(error["failMessage"], kTooOften); }, kTurn, atOnce);
  if (HasFatalFailure()) return;
  // Signing in is no such check.
  test::clock().advance(2 * kTurn);
  EXPECT_FALSE(signIn(kDemoB, "zorvi-b2").empty());
  // With the address's flows taken (what the clock gave back meanwhile first), the user who
  // signed in from it resets his own password at once (his number's own code window bounds him);
  // another number waits its turn.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(call("112", askParams()).error["failMessage"], "该手机号尚未注册") << i;
  const auto other = send("112", {{"phoneNum", kDemoA}, {"areaCode", "+86"}, {"type", "findpwd"}});
  ASSERT_TRUE(call("112", {{"phoneNum", kDemoB}, {"areaCode", "+86"}, {"type", "findpwd"}}).ok);
  const Reply own = call("138", {{"phoneNum", kDemoB},
                                 {"areaCode", "+86"},
                                 {"password", "又一个新密码"},
                                 {"xcode", smsCode("+86", kDemoB)}});
  EXPECT_TRUE(own.ok) << own.error.dump();
  EXPECT_FALSE(other->done) << "answered before its turn";
  test::clock().advance(kTurn);
  EXPECT_TRUE(answered(other).ok) << other->error;
}

TEST_F(StandInAccountGuardsTest, AFloodOfNumberChecksIsAnsweredInTurnsAndLeavesARegistrationsFirstStepOpen) {
  using serving::AccountRequests;
  constexpr const char* kTooOften = "操作过于频繁，请稍后再试";
  constexpr double kTurn = AccountRequests::kSecondsEachNumberCheck;
  int checked = 0;
  auto flood = [&](const std::string& device) {
    return send("105", {{"username", "1390000" + std::to_string(2000 + checked++)}, {"areaCode", "+86"}}, "",
                fromDevice(device));
  };
  // One client of the machine checks number after number: the address's burst is answered at once.
  while (checked < static_cast<int>(AccountRequests::kNumberChecksAtOnce))
    EXPECT_TRUE(answered(flood("flooder")).ok) << checked;
  // Past it the flood's next check and a registration's first step, asked meanwhile from another
  // client, are answered one turn apart, within two turns; the registration's code then comes at
  // once.
  const std::vector<std::shared_ptr<Reply>> both = {
      flood("flooder"), send("105", {{"username", kNewPhone}, {"areaCode", "+86"}}, "", fromDevice("registering"))};
  test::clock().advance(kTurn);
  ASSERT_TRUE(test::pumpMainUntil([&] { return doneOf(both) == 1; })) << both[0]->error << both[1]->error;
  EXPECT_EQ(doneOf(both), 1) << "both answered in one turn";
  test::clock().advance(kTurn);
  EXPECT_TRUE(answered(both[0]).ok) << both[0]->error;
  EXPECT_TRUE(answered(both[1]).ok) << both[1]->error;
  const Reply code = call("112", {{"phoneNum", kNewPhone}, {"areaCode", "+86"}, {"type", "register"}});
  EXPECT_TRUE(code.ok) << code.error;
  EXPECT_FALSE(smsCode("+86", kNewPhone).empty());
  // Asked many at once, one client holds one place in the line, and only a full line refuses:
  // each turn answers one check, whatever is asked.
  std::vector<std::shared_ptr<Reply>> atOnce;
  askedAtOnceTakeTheLineInTurns(2, "flooder", flood, [&](const Json& error) { EXPECT_EQ(error["failMessage"], kTooOften); },
                                kTurn, atOnce);
  if (HasFatalFailure()) return;
  // A check answered in its turn says what it would have said at once.
  const std::shared_ptr<Reply> registered = send("105", {{"username", kDemoA}, {"areaCode", "+86"}}, "", fromDevice("flooder"));
  test::clock().advance(kTurn);
  EXPECT_EQ(answered(registered).error["failMessage"], "该手机号已注册");
  // After a quiet while the address has its burst again.
  test::clock().advance(AccountRequests::kNumberChecksAtOnce * kTurn);
  for (int i = 0; i < static_cast<int>(AccountRequests::kNumberChecksAtOnce); ++i)
    EXPECT_TRUE(answered(flood("flooder")).ok) << i;
}

TEST_F(StandInAccountGuardsTest, AnAddressBooksNumbersAreLookedUpInBoundedBatchesAndDays) {
  const std::string mine = signIn(kDemoA, kDemoAPassword);
  ASSERT_FALSE(mine.empty());
  auto book = [](size_t count, size_t first) {
    Json contacts = Json::array();
    for (size_t i = 0; i < count; ++i)
      contacts.push_back({{"name", "联系人"}, {"mobileid", std::to_string(13700000000 + first + i)}});
    return contacts;
  };
  using serving::DiscoverSearchRequests;
  // One request of more numbers than a book holds is refused outright.
  const Reply tooMany = call("162", {{"contacts", book(DiscoverSearchRequests::kMostContactsPerRequest + 1, 0)}}, mine);
  EXPECT_FALSE(tooMany.ok);
  EXPECT_EQ(tooMany.error["failMessage"], "通讯录联系人过多");
  // A day's different numbers are bounded; the same book again costs nothing.
  const size_t batch = DiscoverSearchRequests::kMostContactsPerRequest;
  size_t looked = 0;
  while (looked + batch <= DiscoverSearchRequests::kMostContactsPerDay) {
    ASSERT_TRUE(call("162", {{"contacts", book(batch, looked)}}, mine).ok) << looked;
    looked += batch;
  }
  EXPECT_TRUE(call("162", {{"contacts", book(batch, 0)}}, mine).ok);
  const Reply overDay = call("162", {{"contacts", book(batch, looked)}}, mine);
  EXPECT_FALSE(overDay.ok);
  EXPECT_EQ(overDay.error["failMessage"], "今天查找的联系人过多，请明天再试");
  // Another user has a day of his own, and the next day the user may look again.
  EXPECT_TRUE(call("162", {{"contacts", book(batch, looked)}}, signIn(kDemoB, "zorvi-b2")).ok);
  test::clock().advance(24 * 60 * 60);
  EXPECT_TRUE(call("162", {{"contacts", book(batch, looked)}}, mine).ok);
}

TEST_F(StandInAccountGuardsTest, AnotherUsersRecordHasNoPhoneNumber) {
  const std::string token = signIn(kDemoA, kDemoAPassword);
  ASSERT_FALSE(token.empty());
  const Reply other = call("201", {{"userid", "10002"}}, token);
  ASSERT_TRUE(other.ok);
  const std::string shown = other.entity.dump();
  EXPECT_EQ(shown.find(kDemoB), std::string::npos) << shown;
  EXPECT_FALSE(other.entity["user"].contains("phoneNumber"));
  EXPECT_FALSE(other.entity["user"].contains("username"));
  EXPECT_EQ(GameCommon::fieldText(other.entity["user"], "nickname"), "夜雨");
  // The user's own record keeps them.
  const Reply own = call("201", {{"userid", "10001"}}, token);
  ASSERT_TRUE(own.ok);
  EXPECT_EQ(GameCommon::fieldText(own.entity["user"], "phoneNumber"), kDemoA);
}

TEST_F(StandInAccountGuardsTest, OneUsersSessionsAreCapped) {
  auto& accounts = servers_->accounts();
  const std::string first = accounts.issueToken("10001");
  const std::string other = accounts.issueToken("10002");
  std::string last;
  for (int64_t i = 0; i < serving::AccountBook::kSessionsPerUser; ++i)
    last = accounts.issueToken("10001");
  EXPECT_FALSE(accounts.userOfToken(first));
  EXPECT_EQ(accounts.userOfToken(last), "10001");
  // Another user's session is not touched.
  EXPECT_EQ(accounts.userOfToken(other), "10002");
}

}  // namespace stand_in_account_guards_test

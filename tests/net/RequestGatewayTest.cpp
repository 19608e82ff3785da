/*
 * Checks how a request travels from the caller to the server and how its answer comes back. The
 * body serializer is tested alone first; then the gateway sends through the fake server, whose
 * recorded requests show the envelope and whose prepared answers drive the success and failure
 * blocks. Outcome objects count the calls of these blocks, so a block run twice or not at all is
 * noticed. The session token lives in the user defaults, and tests that change it do so before
 * they send.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "net/GatewayFixture.h"
#include "net/RequestBodySerializer.h"
#include "net/RequestCode.h"
#include "net/RequestTaskService.h"

namespace request_gateway_test {

using base::Json;
using Answer = test::FakeAppServer::Answer;

TEST(RequestBodySerializerTest, EscapesPercentThenAmpersandThenPlusAndNothingElse) {
  EXPECT_EQ(RequestBodySerializer::bodyForParameters(Json{{"q", "a b=c"}}), R"(body={"q":"a b=c"})");
  // The order of the escapes matters: "%" becomes "%25" first, then "&" becomes "%26" and "+"
  // becomes "%2B". With "&" taken first, its "%26" would turn into "%2526".
  EXPECT_EQ(RequestBodySerializer::bodyForParameters(Json{{"q", "50% & 1+1"}}),
            R"(body={"q":"50%25 %26 1%2B1"})");
  // The escape of an escape: a text that already holds "%2B" keeps its own characters.
  EXPECT_EQ(RequestBodySerializer::bodyForParameters(Json{{"q", "%2B"}}), R"(body={"q":"%252B"})");
  EXPECT_EQ(RequestBodySerializer::bodyForParameters(Json{{"q", "中文"}}), "body={\"q\":\"中文\"}");
}

TEST_F(GatewayTest, SendsTheEnvelopeAsAFormBodyToTheRequestAddress) {
  const Json params = {{"nickname", "a+b & 100%"}, {"raw", "%2B"}};
  // The helper comes back with the answer already delivered, so the call count can be read at
  // once.
  ASSERT_TRUE(send(RequestCode::kUpdateOwnProfile, params)->calls == 1);
  send(RequestCode::kOwnGroups);
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 2u);

  const auto& first = requests[0];
  EXPECT_EQ(first.method, "POST");
  EXPECT_EQ(first.path, "/gravon/request");
  EXPECT_EQ(first.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_TRUE(first.rawBody.starts_with("body={")) << first.rawBody;
  EXPECT_NE(first.rawBody.find(R"("nickname":"a%2Bb %26 100%25")"), std::string::npos) << first.rawBody;
  EXPECT_NE(first.rawBody.find(R"("raw":"%252B")"), std::string::npos) << first.rawBody;

  const Json& envelope = first.envelope;
  // The parsed envelope equals the original params, so the escapes seen in the raw body are undone
  // on the server's side and the text "%2B" is not mistaken for a plus.
  EXPECT_EQ(envelope["params"], params);
  EXPECT_EQ(envelope["method"], "104");
  EXPECT_EQ(envelope["token"], kToken);
  for (const char* key : {"version", "channel", "sn", "mac", "imei", "isEncrypt", "isCompression"})
    EXPECT_TRUE(envelope.contains(key)) << key;

  // No params: no "params" key; every request has a fresh "sn".
  EXPECT_FALSE(requests[1].envelope.contains("params"));
  EXPECT_EQ(requests[1].envelope["method"], "230");
  EXPECT_NE(requests[1].envelope["sn"], envelope["sn"]);
}

TEST_F(GatewayTest, ByCodeWithoutAUsableTokenFailsOnceAndDoesNothingElse) {
  struct Case {
    const char* name;
    std::optional<std::string> token;
  };
  const std::vector<Case> cases = {
      {"absent", std::nullopt}, {"empty", ""}, {"one space", " "}, {"null text", "null"}};
  // An answer is prepared so that a request sent by mistake would complete and appear in the final
  // look at the server's requests.
  server_.answer("200", Answer::entity(Json::object()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& defaults = base::UserDefaults::standard();
    if (c.token)
      defaults.setString("MyToken", *c.token);
    else
      defaults.removeObjectForKey("MyToken");

    auto outcome = std::make_shared<Outcome>();
    bool prepared = false;
    RequestForResultManager::singleton().requestResult(
        Json{{"a", 1}}, [&] { prepared = true; }, RequestCode::kLogin, recordSuccess(outcome),
        recordFailure(outcome), "NoTokenScreen");
    // At once, before any queued work runs.
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_FALSE(outcome->hadOperation);
    EXPECT_EQ(outcome->value, Json(""));
    EXPECT_FALSE(prepared);
    // The loops are drained before the second look at the count, which catches a failure block
    // that was queued as well as run directly.
    base::drainAllLoops();
    EXPECT_EQ(outcome->calls, 1);
    // Not even an empty entry for the owner may appear: the call ends before anything is
    // registered.
    EXPECT_FALSE(RequestTaskService::singleton().classTasksDic().contains("NoTokenScreen"));
  }
  ASSERT_TRUE(test::answerEveryRequest());
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(GatewayTest, EachAnswerReachesTheRightBlockWithTheRightValue) {
  struct Case {
    const char* name;
    Answer answer;
    bool succeeds;
    Json value;
  };
  // The codes "0" and 0 and a missing code count as success, and a missing or null entity arrives
  // as an empty text. In an error dictionary the code keeps the type the server used, so "2" stays
  // text and 7 a number. A body that is not a JSON object fails with an empty text instead of that
  // dictionary.
  const std::vector<Case> cases = {
      {"text 0 with a dictionary", Answer::entity(Json{{"id", "7"}}, "0"), true, Json{{"id", "7"}}},
      {"number 0 without entity", Answer::json(Json{{"errorcode", 0}}), true, ""},
      {"null entity", Answer::json(Json{{"errorcode", "0"}, {"entity", nullptr}}), true, ""},
      {"no errorcode", Answer::json(Json{{"entity", Json::array({1, 2})}}), true, Json::array({1, 2})},
      {"text entity of an error", Answer::entity("名字已被使用", "2"), false,
       Json{{"failMessage", "名字已被使用"}, {"failErrorCode", "2"}}},
      {"numeric code, no entity", Answer::json(Json{{"errorcode", 7}}), false,
       Json{{"failMessage", ""}, {"failErrorCode", 7}}},
      {"empty body", Answer::empty(), false, ""},
      {"not JSON", Answer::text("<html>oops</html>"), false, ""},
      {"a bare list", Answer::json(Json::array({1})), false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This answer serves a single request, so the cases can share the code "201" without seeing
    // one another's answers.
    server_.answerOnce("201", c.answer);
    auto outcome = send(RequestCode::kUserRecord);
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->succeeded, c.succeeds);
    EXPECT_TRUE(outcome->hadOperation);
    EXPECT_EQ(outcome->value, c.value);
  }

  // A transport failure hands over the client's error, which is no error dictionary.
  server_.answerOnce("201", Answer::httpError(500));
  auto outcome = send(RequestCode::kUserRecord);
  ASSERT_EQ(outcome->calls, 1);
  EXPECT_FALSE(outcome->succeeded);
  EXPECT_FALSE(NetManager::isErrorDictionary(outcome->value));
  EXPECT_EQ(outcome->value["code"], "BadStatus");
  EXPECT_EQ(outcome->value["statusCode"], 500);
}

TEST_F(GatewayTest, ACallerBuiltEnvelopeGoesAsItIsWithoutAToken) {
  base::UserDefaults::standard().removeObjectForKey("MyToken");
  server_.answer("200", Answer::entity(Json{{"token", "new"}}));
  const Json envelope = {{"method", "200"}, {"params", {{"username", "u"}}}, {"channel", "1"}};
  auto outcome = std::make_shared<Outcome>();
  RequestForResultManager::singleton().requestResult(envelope, recordSuccess(outcome),
                                                     recordFailure(outcome));
  ASSERT_TRUE(test::pumpMainUntil([&] { return outcome->calls > 0; }));
  EXPECT_TRUE(outcome->succeeded);
  ASSERT_EQ(server_.requests().size(), 1u);
  // Equality with the whole envelope shows that nothing was added, neither a token nor the usual
  // "sn" or "version".
  EXPECT_EQ(server_.requests()[0].envelope, envelope);

  // The value-only form of the chat owner: the entity, and errors as values.
  std::vector<Json> seen;
  // The two answers are handed out in the order they were set. Each round waits for its own result
  // before the next request, which keeps seen[0] the entity and seen[1] the error.
  server_.answerOnce("116", Answer::entity(Json{{"address", "h:1"}}));
  server_.answerOnce("116", Answer::entity("坏了", "3"));
  for (int i = 0; i < 2; ++i) {
    RequestForResultManager::singleton().requestResult(
        Json{{"method", "116"}}, [&](const Json& entity) { seen.push_back(entity); },
        [&](const Json& error) { seen.push_back(error); });
    ASSERT_TRUE(test::pumpMainUntil([&] { return seen.size() == size_t(i + 1); }));
  }
  EXPECT_EQ(seen[0], (Json{{"address", "h:1"}}));
  EXPECT_EQ(seen[1], (Json{{"failMessage", "坏了"}, {"failErrorCode", "3"}}));
}

TEST_F(GatewayTest, ConsoleLinesMaskTokensPasswordsAndUploadTokens) {
  const std::string password = "hunter2-long-password";
  const std::string uploadToken = "up-7d2c4e9a1b0f";
  server_.answer("200", Answer::entity(Json{{"uploadToken", uploadToken}, {"token", kToken}}));
  // The bodies are written at debug.
  const base::log::Level level = base::log::level();
  base::log::setLevel(base::log::Level::Debug);
  base::log::setCapture(true);
  // Takes away what was captured before the request, so the search covers this exchange alone.
  base::log::takeCaptured();
  send(RequestCode::kLogin, Json{{"username", "u"}, {"password", password}});
  const std::string console = base::log::takeCaptured();
  base::log::setCapture(false);
  base::log::setLevel(level);

  // The expected lines must be present; otherwise the search for secrets below would also pass on
  // an empty console.
  EXPECT_NE(console.find("**********请求接口:200"), std::string::npos) << console;
  EXPECT_NE(console.find("发送数据:body={"), std::string::npos) << console;
  EXPECT_NE(console.find("返回数据-->>"), std::string::npos) << console;
  for (const std::string& secret : {std::string(kToken), password, uploadToken})
    EXPECT_EQ(console.find(secret), std::string::npos) << secret << " in " << console;
  // The server still gets the real values.
  EXPECT_EQ(server_.requests()[0].envelope["params"]["password"], password);
}

}  // namespace request_gateway_test

/*
 * Sends one request through the program's NetManager and collects its outcome in a shared
 * AppReply. Both public functions go through sendEnvelope(); sendToAppServer() hands back the
 * reply still pending, while callAppServer() pumps the main loop until it is done and returns a
 * copy.
 */
#include "support/app/AppServerCall.h"

#include <memory>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "net/NetManager.h"
#include "serving/StandInAppServer.h"
#include "support/LoopbackHttpServer.h"

namespace test {

// A missing error code, or an error that is not an object, gives "".
std::string AppReply::errorCode() const {
  return error.is_object() && error.contains("failErrorCode")
             ? GameCommon::getNewStringWithId(error["failErrorCode"]).value_or("")
             : std::string();
}

namespace {

std::shared_ptr<AppReply> sendEnvelope(const std::string& baseUrl, const std::string& code,
                                       const base::Json& params, const std::string& token,
                                       const base::Json& extra) {
  base::Json envelope = GameCommon::shareGameCommon().getNetCommomDic();
  envelope["method"] = code;
  envelope["params"] = params;
  if (!token.empty()) envelope["token"] = token;
  // Goes last, so an extra key replaces a field of the same name, even "method" or "token".
  for (const auto& [key, value] : extra.items()) envelope[key] = value;
  // Both callbacks share ownership of the reply, so an answer arriving after the caller has
  // dropped it still has somewhere to go.
  auto reply = std::make_shared<AppReply>();
  NetManager::singleton().requestWithURLStr(
      baseUrl + serving::StandInAppServer::kRequestPath, envelope,
      [reply](const io::HttpOperationRef&, const base::Json& entity) {
        reply->done = true;
        reply->ok = true;
        reply->entity = entity;
      },
      [reply](const io::HttpOperationRef&, const base::Json& error) {
        reply->done = true;
        reply->error = error;
      });
  return reply;
}

}  // namespace

std::shared_ptr<AppReply> sendToAppServer(const std::string& baseUrl, const std::string& code,
                                          const base::Json& params, const std::string& token,
                                          const base::Json& extra) {
  return sendEnvelope(baseUrl, code, params, token, extra);
}

AppReply callAppServer(const std::string& baseUrl, const std::string& code, const base::Json& params,
                       const std::string& token, const base::Json& extra) {
  const std::shared_ptr<AppReply> reply = sendEnvelope(baseUrl, code, params, token, extra);
  // On a time-out the test is marked as failed but goes on, with a reply whose done is false.
  EXPECT_TRUE(pumpMainUntil([&] { return reply->done; })) << "no answer to " << code;
  return *reply;
}

}  // namespace test

#pragma once
// The stand-in servers on a state folder of the test's own, with the SMS codes they make and
// their log captured, and the program's own request sender to talk to them.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "base/Log.h"
#include "net/NetManager.h"
#include "serving/StandInServers.h"
#include "support/LoopbackHttpServer.h"
#include "support/app/AppServerCall.h"
#include "support/TestEnvironment.h"

namespace test {

class StandInTest : public ::testing::Test {
 protected:
  using Reply = AppReply;

  void SetUp() override {
    static int made = 0;
    stateFolder_ = temporaryHome() / ("stand-in-" + std::to_string(++made));
    std::filesystem::remove_all(stateFolder_);
    base::log::setCapture(true);
    start();
  }
  void TearDown() override {
    servers_.reset();
    base::log::takeCaptured();
    base::log::setCapture(false);
    std::filesystem::remove_all(stateFolder_);
  }

  // The demo world is left out unless a test asks for it: its first messages would come first
  // at every sign-in. `configure` changes the rest of the options.
  void start(bool demoWorld = false,
             const std::function<void(serving::StandInServers::Options&)>& configure = {}) {
    serving::StandInServers::Options options;
    options.stateFolder = stateFolder_;
    options.demoWorld = demoWorld;
    if (configure) configure(options);
    options.sms = [this](const std::string& areaCode, const std::string& phone,
                         const std::string& code) {
      std::lock_guard lock(mutex_);
      smsCodes_[areaCode + " " + phone] = code;
    };
    servers_ = std::make_unique<serving::StandInServers>(std::move(options));
  }
  void restart(bool demoWorld = false,
               const std::function<void(serving::StandInServers::Options&)>& configure = {}) {
    servers_.reset();
    start(demoWorld, configure);
  }

  std::string smsCode(const std::string& areaCode, const std::string& phone) {
    std::lock_guard lock(mutex_);
    return smsCodes_[areaCode + " " + phone];
  }

  // Sends the request as the program builds its envelopes (the common device fields, "method",
  // "params" and, when given, the top-level "token") and waits for its end.
  Reply call(const std::string& code, const base::Json& params = base::Json::object(),
             const std::string& token = "", base::Json extra = base::Json::object()) {
    return callAppServer(servers_->app().baseUrl(), code, params, token, extra);
  }

  // Sends the request as call() does and returns at once; the reply fills in when it comes.
  std::shared_ptr<Reply> send(const std::string& code, const base::Json& params = base::Json::object(),
                              const std::string& token = "", const base::Json& extra = base::Json::object()) {
    return sendToAppServer(servers_->app().baseUrl(), code, params, token, extra);
  }
  // Waits for a reply sent before (the server answers it once the clock has reached its time).
  const Reply& answered(const std::shared_ptr<Reply>& reply) {
    EXPECT_TRUE(pumpMainUntil([&] { return reply->done; })) << "no answer";
    return *reply;
  }

  std::filesystem::path stateFolder_;
  std::unique_ptr<serving::StandInServers> servers_;
  std::mutex mutex_;
  std::map<std::string, std::string> smsCodes_;
};

}  // namespace test

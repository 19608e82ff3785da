#pragma once
// A signed-in user and the gateway pointed at the fake application server; records which block
// of a request ran and with what.

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "io/HttpClient.h"
#include "net/RequestForResultManager.h"
#include "support/FakeAppServer.h"

class GatewayTest : public ::testing::Test {
 protected:
  static constexpr const char* kUser = "10001";
  static constexpr const char* kToken = "tok-5f3a9c1e7b";

  // What became of one request.
  struct Outcome {
    int calls = 0;
    bool succeeded = false;
    bool hadOperation = false;
    base::Json value;
  };

  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", kUser);
    defaults.setString("MyToken", kToken);
  }

  void TearDown() override {
    base::drainAllLoops();
  }

  RequestForResultManager::SuccessBlock recordSuccess(const std::shared_ptr<Outcome>& outcome) {
    return [outcome](const io::HttpOperationRef& operation, const base::Json& entity) {
      ++outcome->calls;
      outcome->succeeded = true;
      outcome->hadOperation = operation != nullptr;
      outcome->value = entity;
    };
  }
  RequestForResultManager::FailureBlock recordFailure(const std::shared_ptr<Outcome>& outcome) {
    return [outcome](const io::HttpOperationRef& operation, const base::Json& error) {
      ++outcome->calls;
      outcome->succeeded = false;
      outcome->hadOperation = operation != nullptr;
      outcome->value = error;
    };
  }

  // Sends by code and waits (real time, bounded) until one of the blocks ran.
  std::shared_ptr<Outcome> send(const std::string& code, const base::Json& params = nullptr,
                                const std::string& owner = "") {
    auto outcome = std::make_shared<Outcome>();
    RequestForResultManager::singleton().requestResult(params, nullptr, code,
                                                       recordSuccess(outcome),
                                                       recordFailure(outcome), owner);
    test::pumpMainUntil([&] { return outcome->calls > 0; });
    return outcome;
  }

  test::FakeAppServer server_;
};

#pragma once
// A signed-in user and the fake application server for the tests of the first-open service,
// the games catalogue and the launch picture.

#include <cstdlib>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/PropertyList.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "support/FakeAppServer.h"

class AppServerTest : public ::testing::Test {
 protected:
  static constexpr const char* kUser = "10001";
  static constexpr const char* kToken = "tok-5f3a9c1e7b";

  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    signIn();
    base::Folders::ensure(base::Folders::documents());
  }

  void TearDown() override {
    base::drainAllLoops();
  }

  static void signIn() {
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", kUser);
    defaults.setString("MyToken", kToken);
  }

  static std::optional<base::Json> documentsPlist(const std::string& name) {
    return base::plist::readFile(base::Folders::documents() / name);
  }

  test::FakeAppServer server_;
};

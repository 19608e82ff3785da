// The application server's address and its override from the environment: https anywhere, plain
// http only on this machine, where the stand-in servers run.

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "net/AppServer.h"

namespace app_server_address_test {

namespace {

constexpr char kVariable[] = "ZORVI_APP_SERVER";
constexpr char kBuiltIn[] = "https://app.zorvi.example";

class AppServerAddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* value = std::getenv(kVariable)) saved_ = value;
  }
  void TearDown() override {
    if (saved_) {
      setenv(kVariable, saved_->c_str(), 1);
    } else {
      unsetenv(kVariable);
    }
    base::log::setCapture(false);
  }

  std::optional<std::string> saved_;
};

TEST_F(AppServerAddressTest, OverrideIsUsedOnlyWhenSafe) {
  struct Case {
    const char* override;
    const char* expected;  // what address() gives
  };
  const Case cases[] = {
      // https goes anywhere.
      {"https://app.staging.example/", "https://app.staging.example"},
      {"HTTPS://10.1.2.3:8443", "HTTPS://10.1.2.3:8443"},
      // Plain http on this machine.
      {"http://127.0.0.1:9", "http://127.0.0.1:9"},
      {"http://127.255.3.4:8080/", "http://127.255.3.4:8080"},
      {"http://localhost:8080", "http://localhost:8080"},
      {"HTTP://LocalHost", "HTTP://LocalHost"},
      {"http://[::1]:7000", "http://[::1]:7000"},
      // Plain http anywhere else, however it is dressed up.
      {"http://app.zorvi.example", kBuiltIn},
      {"http://192.168.1.20:8080", kBuiltIn},
      {"http://128.0.0.1", kBuiltIn},
      {"http://127.0.0.1.attacker.example/", kBuiltIn},
      {"http://127.0.0.1@attacker.example", kBuiltIn},
      {"http://localhost:80@attacker.example/", kBuiltIn},
      {"http://attacker.example#@127.0.0.1", kBuiltIn},
      {"http://localhost.attacker.example", kBuiltIn},
      {"http://0x7f000001", kBuiltIn},
      {"http://[::ffff:10.0.0.1]", kBuiltIn},
      {"http://[::1", kBuiltIn},
      // Not an address of a web server at all.
      {"ftp://127.0.0.1", kBuiltIn},
      {"127.0.0.1:9", kBuiltIn},
      {"https://", kBuiltIn},
      // Unset or empty: the built-in one.
      {"", kBuiltIn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.override);
    setenv(kVariable, c.override, 1);
    EXPECT_EQ(AppServer::address(), c.expected);
    EXPECT_EQ(AppServer::requestAddress(), std::string(c.expected) + "/gravon/request");
  }
  unsetenv(kVariable);
  EXPECT_EQ(AppServer::address(), kBuiltIn);
}

TEST_F(AppServerAddressTest, RefusedOverrideSaysWhyOnceWithoutItsUserPart) {
  base::log::setCapture(true);
  base::log::takeCaptured();
  setenv(kVariable, "http://dev:hunter2-secret@chat-dev.zorvi.example:8080/", 1);
  EXPECT_EQ(AppServer::address(), kBuiltIn);
  EXPECT_EQ(AppServer::address(), kBuiltIn);
  const std::string log = base::log::takeCaptured();
  const std::string said = "ZORVI_APP_SERVER is not used: plain http to chat-dev.zorvi.example";
  const size_t first = log.find(said);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(said, first + 1), std::string::npos) << log;
  EXPECT_NE(log.find(kBuiltIn, first), std::string::npos) << log;
  EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
}

TEST_F(AppServerAddressTest, OnlyPagesOfTheServersOwnOriginAreItsOwn) {
  setenv(kVariable, "http://127.0.0.1:18830", 1);
  struct Case {
    const char* page;
    bool own;
  };
  const Case cases[] = {
      {"http://127.0.0.1:18830/share/x.html?a=1", true},
      {"HTTP://127.0.0.1:18830", true},
      {"http://127.0.0.1:18830?x", true},
      {"http://127.0.0.1:18830#top", true},
      // Another scheme, host or port.
      {"https://127.0.0.1:18830/", false},
      {"http://127.0.0.1:18831/", false},
      {"http://127.0.0.1/", false},
      {"http://127.0.0.2:18830/", false},
      {"http://localhost:18830/", false},
      {"http://evil.example/event", false},
      // A head a browser reads otherwise than it looks: a backslash ends the host, the part before
      // "@" is a user name, white space and escapes are dropped or decoded.
      {"http://127.0.0.2\\@127.0.0.1:18830/", false},
      {"http://127.0.0.1:18830\\@evil.example/", false},
      {"http://evil.example\\.127.0.0.1:18830/", false},
      {"http://127.0.0.1:18830@evil.example/", false},
      {"http://evil.example@127.0.0.1:18830/", false},
      {"http://127.0.0.1:18830\t@evil.example/", false},
      {"http://127.0.0.%31:18830/", false},
      {" http://127.0.0.1:18830/", false},
      {"http://127.0.0.1:18830.evil.example/", false},
      {"http:/\\127.0.0.1:18830/", false},
      {"http:///127.0.0.1:18830/", false},
      {"//127.0.0.1:18830/", false},
      {"javascript:'http://127.0.0.1:18830/'", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(AppServer::isOwnPage(c.page), c.own);
  }
  // The built-in https address: its default port written out or left out is the same origin.
  unsetenv(kVariable);
  EXPECT_TRUE(AppServer::isOwnPage("https://app.zorvi.example:443/a"));
  EXPECT_TRUE(AppServer::isOwnPage("https://APP.zorvi.example/a"));
  EXPECT_FALSE(AppServer::isOwnPage("http://app.zorvi.example/a"));
}

}  // namespace

}  // namespace app_server_address_test

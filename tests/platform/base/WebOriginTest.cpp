// The origin of a web address, read strictly: a plain head has one, a head browsers could read
// otherwise has none.

#include <gtest/gtest.h>

#include "base/WebOrigin.h"

namespace web_origin_test {

namespace {

TEST(WebOriginTest, APlainHeadGivesSchemeHostAndPortInOneForm) {
  struct Case {
    const char* address;
    base::WebOrigin origin;
  };
  // Scheme and host are expected in lower case and the port as a number: a missing or empty one
  // becomes the scheme's default (80 or 443), and 0080 becomes 80. An IPv6 host keeps its
  // brackets.
  const Case cases[] = {
      {"http://127.0.0.1:18830/a?b#c", {"http", "127.0.0.1", 18830}},
      {"HTTPS://App.Zorvi.Example", {"https", "app.zorvi.example", 443}},
      {"http://host.example:/x", {"http", "host.example", 80}},
      {"http://host.example:0080?x", {"http", "host.example", 80}},
      {"https://[::1]:7000/", {"https", "[::1]", 7000}},
      {"http://[FE80::1]#a", {"http", "[fe80::1]", 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const auto origin = base::WebOrigin::of(c.address);
    // Stops the test here, because the next line would otherwise dereference an empty optional.
    ASSERT_TRUE(origin);
    EXPECT_EQ(*origin, c.origin);
  }
}

TEST(WebOriginTest, AHeadThatCanBeReadOtherwiseHasNoOrigin) {
  // Each address breaks one rule of the head: 65536 is one above the highest port, "8o" ends in a
  // letter, and "http:a.example" lacks the slashes. Schemes other than http and https have no
  // origin either.
  for (const char* address :
       {"http://a.example\\@b.example/", "http://b.example@a.example/", "http://a%2eexample/",
        "http://a.example\t/", "http://a.exa mple/", "http://\xE4\xBE\x8B.example/",
        "http://a.example:65536/", "http://a.example:8o/", "http://a.example:123456/",
        "http://[::1/", "http://[::1]x/", "http://[]/", "http://[g::1]/", "http://a_b.example/",
        "http://:80/", "http:///a.example", "ftp://a.example/", "objc://onPageFinish",
        "a.example/x", "", "http:a.example"}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(base::WebOrigin::of(address), std::nullopt);
  }
}

}  // namespace

}  // namespace web_origin_test

/*
 * Checks how Jid turns address text into prepared user, domain and resource parts, and how it
 * compares and rebuilds them. Two tables drive parsing, one of accepted texts with their expected
 * parts and one of texts that must give no value. The later tests use parsed addresses to check
 * equality, changes of resource and building from separate parts. The last one covers the static
 * helpers that join an id to a stored domain, feeding some results back through the parser.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chat/transport/Jid.h"

namespace jid_test {

namespace {

TEST(Jid, ParsesAndPreparesEachPart) {
  struct Case {
    std::string text;
    std::string user;
    std::string domain;
    std::string resource;
    std::string full;
  };
  // A literal is split where a hex digit follows a hex escape, as in "\x9F" "e"; joined, the "e"
  // would be read as part of the escape.
  const std::vector<Case> cases = {
      {"10086@chat.zorvi.cn", "10086", "chat.zorvi.cn", "", "10086@chat.zorvi.cn"},
      // Node and domain are case folded, the resource keeps its case.
      {"User@Chat.ZORVI.cn/Phone", "user", "chat.zorvi.cn", "Phone", "user@chat.zorvi.cn/Phone"},
      // Folding beyond ASCII: sharp s and full-width letters.
      {"Stra\xC3\x9F" "e@x.cn", "strasse", "x.cn", "", "strasse@x.cn"},
      {"\xEF\xBC\xA1\xEF\xBC\xA2@x.cn", "ab", "x.cn", "", "ab@x.cn"},
      // Chinese user ids and resources pass unchanged.
      {"\xE7\x8E\xA9\xE5\xAE\xB6@x.cn/\xE6\x89\x8B\xE6\x9C\xBA", "\xE7\x8E\xA9\xE5\xAE\xB6", "x.cn",
       "\xE6\x89\x8B\xE6\x9C\xBA", "\xE7\x8E\xA9\xE5\xAE\xB6@x.cn/\xE6\x89\x8B\xE6\x9C\xBA"},
      {"chat.zorvi.cn", "", "chat.zorvi.cn", "", "chat.zorvi.cn"},
      {"chat.zorvi.cn/r", "", "chat.zorvi.cn", "r", "chat.zorvi.cn/r"},
      // Only the first "/" splits: the resource may hold "@" and "/".
      {"u@x.cn/a@b/c", "u", "x.cn", "a@b/c", "u@x.cn/a@b/c"},
      // A trailing dot names the same domain.
      {"u@x.cn.", "u", "x.cn", "", "u@x.cn"},
      {std::string(Jid::kMaxPartSize, 'a') + "@x.cn", std::string(Jid::kMaxPartSize, 'a'), "x.cn", "",
       std::string(Jid::kMaxPartSize, 'a') + "@x.cn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<Jid> jid = Jid::parse(c.text);
    // Stops the test here on a failed parse, since the lines below dereference the optional.
    ASSERT_TRUE(jid.has_value());
    EXPECT_EQ(jid->user(), c.user);
    EXPECT_EQ(jid->domain(), c.domain);
    EXPECT_EQ(jid->resource(), c.resource);
    EXPECT_EQ(jid->full(), c.full);
    // What full() writes reads back as the same address.
    EXPECT_EQ(Jid::parse(jid->full()), jid);
  }
}

TEST(Jid, RejectsAddressesThatFailPreparation) {
  struct Case {
    const char* why;
    // A std::string with an explicit length keeps all 8 bytes of the NUL case; built from a plain
    // C string it would end after "u".
    std::string text;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"empty user", "@x.cn"},
      {"empty domain", "u@"},
      {"empty resource", "u@x.cn/"},
      {"no domain before resource", "/r"},
      {"second @ lands in the domain", "a@b@x.cn"},
      {"quote in node", "a\"b@x.cn"},
      {"colon in node", "a:b@x.cn"},
      {"angle bracket in node", "a<b@x.cn"},
      {"space in node", "a b@x.cn"},
      {"control character in resource", "u@x.cn/a\x01"},
      {"NUL inside", std::string("u\0v@x.cn", 8)},
      {"invalid UTF-8", "\xFF\xFE@x.cn"},
      {"mixed right-to-left and left-to-right in resource", "u@x.cn/\xD7\x90" "a"},
      {"node over 1023 bytes", std::string(Jid::kMaxPartSize + 1, 'a') + "@x.cn"},
      {"resource over 1023 bytes", "u@x.cn/" + std::string(Jid::kMaxPartSize + 1, 'r')},
  };
  for (const Case& c : cases) {
    // Traces the label rather than the text, which may hold a NUL or invalid UTF-8.
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(Jid::parse(c.text).has_value());
  }
}

TEST(Jid, ComparesPreparedPartsAndBareForms) {
  auto a = Jid::parse("User@Chat.zorvi.cn/One");
  auto b = Jid::parse("user@chat.zorvi.cn/One");
  auto c = Jid::parse("user@chat.zorvi.cn/one");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(*a, *b);
  EXPECT_NE(*a, *c);  // resources keep their case
  // Holds although the resources "One" and "one" differ, because only user and domain count.
  EXPECT_TRUE(a->equalsBare(*c));
  EXPECT_EQ(a->bare(), "user@chat.zorvi.cn");
  EXPECT_EQ(a->bareJid(), *Jid::parse("user@chat.zorvi.cn"));
  EXPECT_TRUE(a->bareJid().isBare());
  EXPECT_EQ(a->withResource("Two").full(), "user@chat.zorvi.cn/Two");
  // A resource that fails preparation leaves the address as it was, still with "One".
  EXPECT_EQ(a->withResource("bad\x01"), *a);

  EXPECT_EQ(Jid::make("User", "Chat.zorvi.cn", "One"), a);
  EXPECT_FALSE(Jid::make("u", "").has_value());
  // The domain argument is not split at "/", so "x.cn/y" is refused instead of giving the resource
  // "y".
  EXPECT_FALSE(Jid::make("u", "x.cn/y").has_value());
}

TEST(Jid, BuildsTheProgramsUserAndGroupAddresses) {
  // The stored domain begins with "@".
  EXPECT_EQ(Jid::userAddress("10086", "@chat.zorvi.cn"), "10086@chat.zorvi.cn");
  // "group." goes in after the leading "@", so an id can still be put directly in front.
  EXPECT_EQ(Jid::groupDomain("@chat.zorvi.cn"), "@group.chat.zorvi.cn");
  EXPECT_EQ(Jid::groupAddress("77", "@chat.zorvi.cn"), "77@group.chat.zorvi.cn");
  EXPECT_EQ(Jid::groupDomain(""), "");

  auto group = Jid::parse(Jid::groupAddress("77", "@chat.zorvi.cn"));
  ASSERT_TRUE(group.has_value());
  EXPECT_EQ(group->user(), "77");
  EXPECT_EQ(group->domain(), "group.chat.zorvi.cn");
  // Without a domain (the server sent no name) the user id alone reads as a domain.
  auto alone = Jid::parse(Jid::userAddress("10086", ""));
  // With no "@" in the text, "10086" parses as a domain.
  ASSERT_TRUE(alone.has_value());
  EXPECT_EQ(alone->domain(), "10086");
}

}  // namespace

}  // namespace jid_test

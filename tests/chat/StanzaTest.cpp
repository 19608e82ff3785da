/*
 * Checks the typed views of chat traffic over a plain XML element: messages, iq queries with their
 * answers, and presence. Tests work in two directions: wire text is parsed into an element and
 * read through a stanza's accessors, or a stanza is built by setters and factories and compared
 * with exact text or a parsed element. One received message serves both directions, so a field
 * read under one attribute name and written under another makes a test fail. No connection is
 * involved, and no test depends on another having run.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "chat/transport/IqStanza.h"
#include "chat/transport/MessageStanza.h"
#include "chat/transport/PresenceStanza.h"

namespace stanza_test {

namespace {

// A received chat message as the stream hands it on: every attribute in wire order, a body and
// a payload.
constexpr const char* kReceived =
    R"(<message type="" to="10086@chat.zorvi.cn" from="20001@chat.zorvi.cn/123456789101112" )"
    R"(msgtype="groupchat" msgTime="1700000000000" id="9F2C" groupid="77" server_id="s-1" )"
    R"(number="3" serialNumber="42"><body>&#x4F60;&#x597D; &lt;3</body>)"
    R"(<payload>{"type":"img","thumb":"a.jpg"}</payload></message>)";

TEST(MessageStanza, ReadsEveryFieldOfAReceivedMessage) {
  std::optional<XmlElement> element = XmlElement::parse(kReceived);
  ASSERT_TRUE(element.has_value());
  MessageStanza message(*element);
  EXPECT_TRUE(message.isMessage());
  EXPECT_FALSE(message.isErrorMessage());
  // An empty type is still present. Its value alone cannot show that, since a missing attribute
  // also reads as empty text.
  EXPECT_TRUE(message.hasAttribute("type"));
  EXPECT_EQ(message.type(), "");
  EXPECT_EQ(message.to(), "10086@chat.zorvi.cn");
  EXPECT_EQ(message.from(), "20001@chat.zorvi.cn/123456789101112");
  ASSERT_TRUE(message.fromJid().has_value());
  EXPECT_EQ(message.fromJid()->user(), "20001");
  EXPECT_EQ(message.fromJid()->resource(), "123456789101112");
  EXPECT_EQ(message.toJid(), Jid::parse("10086@chat.zorvi.cn"));
  EXPECT_EQ(message.msgType(), "groupchat");
  EXPECT_EQ(message.msgTime(), "1700000000000");
  EXPECT_EQ(message.id(), "9F2C");
  EXPECT_EQ(message.groupId(), "77");
  EXPECT_EQ(message.serverId(), "s-1");
  EXPECT_EQ(message.number(), "3");
  EXPECT_EQ(message.serialNumber(), "42");
  // The two character references decode to U+4F60 and U+597D, three UTF-8 bytes each, and &lt;
  // becomes a plain "<".
  EXPECT_EQ(message.body(), "\xE4\xBD\xA0\xE5\xA5\xBD <3");
  EXPECT_TRUE(message.hasPayload());
  EXPECT_EQ(message.payload(), R"({"type":"img","thumb":"a.jpg"})");
}

// Accessors return empty text for an absent part instead of failing, so a caller who must tell
// absent from empty has to ask hasBody, hasPayload or hasAttribute.
TEST(MessageStanza, MissingPartsReadEmptyAndErrorsAreRecognised) {
  std::optional<XmlElement> element = XmlElement::parse(R"(<message type="error" id="1"/>)");
  ASSERT_TRUE(element.has_value());
  MessageStanza message(*element);
  EXPECT_TRUE(message.isErrorMessage());
  EXPECT_EQ(message.from(), "");
  EXPECT_FALSE(message.fromJid().has_value());
  EXPECT_FALSE(message.hasBody());
  EXPECT_EQ(message.body(), "");
  EXPECT_FALSE(message.hasPayload());
  EXPECT_EQ(message.payload(), "");
  EXPECT_EQ(message.serialNumber(), "");

  // An address that fails preparation is text without a Jid.
  MessageStanza bad;
  // The space makes the part before the @ invalid. The setter still stores the text unchanged;
  // only the conversion to a Jid refuses it.
  bad.setFrom("a b@x.cn");
  EXPECT_EQ(bad.from(), "a b@x.cn");
  EXPECT_FALSE(bad.fromJid().has_value());
  EXPECT_FALSE(MessageStanza(XmlElement("iq")).isMessage());
}

TEST(MessageStanza, SettersInWireOrderGiveTheReceivedForm) {
  MessageStanza message;
  message.setType("");
  message.setTo("10086@chat.zorvi.cn");
  message.setFrom(*Jid::parse("20001@chat.zorvi.cn/123456789101112"));
  message.setMsgType("groupchat");
  message.setMsgTime("1700000000000");
  message.setId("9F2C");
  message.setGroupId("77");
  message.setServerId("s-1");
  message.setNumber("3");
  message.setSerialNumber("42");
  // A first text for the later setBody to overwrite once the payload exists. A setter that
  // appended instead would leave two bodies and break the equality below.
  message.setBody("draft");
  message.setPayload(R"({"type":"img","thumb":"a.jpg"})");
  message.setBody("\xE4\xBD\xA0\xE5\xA5\xBD <3");  // replaces the text, keeps the child's place
  EXPECT_EQ(message, *XmlElement::parse(kReceived));
  // The body holds a bare "<", so the round trip succeeds only if writing escapes it again.
  EXPECT_EQ(MessageStanza(*XmlElement::parse(message.compactString())), message);
}

TEST(IqStanza, BuildsAndRecognisesPingsAndTheirAnswers) {
  IqStanza ping = IqStanza::pingQuery("p1");
  EXPECT_EQ(ping.compactString(), R"(<iq type="get" id="p1"><ping xmlns="urn:xmpp:ping"/></iq>)");
  EXPECT_TRUE(ping.isPingQuery());
  EXPECT_FALSE(ping.hasAttribute("to"));
  EXPECT_EQ(IqStanza::pingQuery("p2", "x.cn").compactString(),
            R"(<iq type="get" to="x.cn" id="p2"><ping xmlns="urn:xmpp:ping"/></iq>)");

  struct Case {
    const char* text;
    bool hasPing;
    bool isPingQuery;
  };
  // A ping needs both the child's name and its namespace; a ping query needs type "get" as well.
  // The "set" row therefore has a ping without being a query.
  const Case cases[] = {
      {R"(<iq type="get" id="a"><ping xmlns="urn:xmpp:ping"/></iq>)", true, true},
      {R"(<iq type="set" id="a"><ping xmlns="urn:xmpp:ping"/></iq>)", true, false},
      {R"(<iq type="get" id="a"><ping xmlns="urn:other"/></iq>)", false, false},
      {R"(<iq type="get" id="a"><ping/></iq>)", false, false},
      {R"(<iq type="get" id="a"><query xmlns="urn:xmpp:ping"/></iq>)", false, false},
      {R"(<iq type="result" id="a"/>)", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    IqStanza iq(*XmlElement::parse(c.text));
    EXPECT_TRUE(iq.isIq());
    EXPECT_EQ(iq.hasPing(), c.hasPing);
    EXPECT_EQ(iq.isPingQuery(), c.isPingQuery);
  }

  IqStanza result = IqStanza::result("p1");
  EXPECT_EQ(result.compactString(), R"(<iq type="result" id="p1"/>)");
  EXPECT_TRUE(result.isResult());
  EXPECT_EQ(IqStanza::result("p1", "u@x.cn").toJid(), Jid::parse("u@x.cn"));

  // The answer goes back to the query's sender: from "x.cn" becomes to, and id "s7" is kept so the
  // asker can match it.
  IqStanza fromServer(*XmlElement::parse(R"(<iq type="get" id="s7" from="x.cn"><ping xmlns="urn:xmpp:ping"/></iq>)"));
  EXPECT_EQ(fromServer.resultAnswer().compactString(), R"(<iq type="result" to="x.cn" id="s7"/>)");
  EXPECT_TRUE(IqStanza(*XmlElement::parse(R"(<iq type="error" id="e"/>)")).isErrorIq());
}

// Presence without a type means available; show and status are read from child elements, not
// attributes.
TEST(PresenceStanza, ReadsTypeAndStatus) {
  EXPECT_EQ(PresenceStanza().compactString(), "<presence/>");
  EXPECT_TRUE(PresenceStanza().isAvailable());
  EXPECT_TRUE(PresenceStanza("unavailable").isUnavailable());
  PresenceStanza away(*XmlElement::parse("<presence><show>away</show><status>afk</status></presence>"));
  EXPECT_TRUE(away.isPresence());
  EXPECT_EQ(away.show(), "away");
  EXPECT_EQ(away.status(), "afk");
}

}  // namespace

}  // namespace stanza_test

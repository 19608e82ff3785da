#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chat/transport/XmlElement.h"

namespace xml_element_test {

namespace {

TEST(XmlElement, CompactTextRoundTripsWithAttributeOrderKept) {
  const std::vector<std::string> texts = {
      "<a/>",
      // Attribute order is the document's, not alphabetical.
      R"(<message type="" to="1@x.cn" from="2@x.cn" msgtype="normalchat" msgTime="" id="X">)"
      R"(<body>hi</body><payload>{"k":"v"}</payload></message>)",
      R"(<iq type="get" id="p1"><ping xmlns="urn:xmpp:ping"/></iq>)",
      // Declarations come first; prefixes are kept.
      R"(<a xmlns="urn:d" xmlns:p="urn:p" z="1"><p:b p:c="2"/></a>)",
      "<a>x &amp; y &lt; z &gt; w \"q\" 'a'</a>",
      R"(<a b="&quot;&amp;&lt;&gt;&#10;&#9;&#13;'"/>)",
      "<a>\xE4\xBD\xA0\xE5\xA5\xBD</a>",
      "<a>text<b/><c>inner</c></a>",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    std::optional<XmlElement> element = XmlElement::parse(text);
    ASSERT_TRUE(element.has_value());
    EXPECT_EQ(element->compactString(), text);
  }
}

TEST(XmlElement, ParsingNormalisesToTheCompactForm) {
  struct Case {
    std::string text;
    std::string compact;
  };
  const std::vector<Case> cases = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n  <b x='1'/>\n  <c>t</c>\n</a>\n",
       R"(<a><b x="1"/><c>t</c></a>)"},
      {"<a><![CDATA[<x>&]]></a>", "<a>&lt;x&gt;&amp;</a>"},
      {"<!-- before --><a><?pi data?>t<!-- in -->u</a>", "<a>tu</a>"},
      {"<a>&#x4E2D;&#25991;</a>", "<a>\xE4\xB8\xAD\xE6\x96\x87</a>"},
      {"<a b='say \"hi\"'></a>", R"(<a b="say &quot;hi&quot;"/>)"},
      // Text of an element without children keeps its white space.
      {"<a>  padded  </a>", "<a>  padded  </a>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<XmlElement> element = XmlElement::parse(c.text);
    ASSERT_TRUE(element.has_value());
    EXPECT_EQ(element->compactString(), c.compact);
  }
}

TEST(XmlElement, BuiltElementWithAwkwardTextSurvivesWriteAndParse) {
  XmlElement message("message");
  message.setAttribute("to", "a&b<c>\"d'\n\t\re");
  message.setAttribute("empty", "");
  XmlElement& body = message.addChild(XmlElement("body"));
  body.setText(" <b>&amp;</b> \"line\"\r\nnext\t]]> ");
  message.addChild(XmlElement("payload")).setText("{\"url\":\"http://x/?a=1&b=2\"}");
  message.addChild(XmlElement("ping", "urn:xmpp:ping"));

  std::string compact = message.compactString();
  std::optional<XmlElement> parsed = XmlElement::parse(compact);
  ASSERT_TRUE(parsed.has_value()) << compact;
  EXPECT_EQ(*parsed, message) << compact;
}

TEST(XmlElement, AttributesAndChildrenAreEditedInPlace) {
  XmlElement element("message");
  element.setAttribute("type", "chat");
  element.setAttribute("to", "1@x.cn");
  element.setAttribute("id", "A");
  element.setAttribute("type", "normal");  // keeps its first position
  EXPECT_EQ(element.compactString(), R"(<message type="normal" to="1@x.cn" id="A"/>)");
  element.removeAttribute("to");
  element.removeAttribute("missing");
  EXPECT_EQ(element.compactString(), R"(<message type="normal" id="A"/>)");
  EXPECT_EQ(element.attribute("missing"), "");
  EXPECT_EQ(element.findAttribute("missing"), nullptr);
  element.setAttribute("blank", "");
  ASSERT_NE(element.findAttribute("blank"), nullptr);
  EXPECT_TRUE(element.hasAttribute("blank"));

  element.setChildText("body", "one");
  element.setChildText("body", "two");  // the same child
  element.addChild(XmlElement("ping", "urn:other"));
  element.addChild(XmlElement("ping", "urn:xmpp:ping"));
  EXPECT_EQ(element.childrenNamed("body").size(), 1u);
  EXPECT_EQ(element.childText("body"), "two");
  EXPECT_EQ(element.childText("absent"), "");
  ASSERT_NE(element.findChild("ping", "urn:xmpp:ping"), nullptr);
  EXPECT_EQ(element.findChild("ping", "urn:xmpp:ping"), &element.children()[2]);
  EXPECT_EQ(element.findChild("ping", ""), nullptr);
  EXPECT_EQ(element.findChild("body", ""), &element.children()[0]);
  element.removeChildren("ping");
  EXPECT_EQ(element.compactString(), R"(<message type="normal" id="A" blank=""><body>two</body></message>)");

  // Copies are independent.
  XmlElement copy = element;
  copy.setChildText("body", "changed");
  EXPECT_EQ(element.childText("body"), "two");
  EXPECT_NE(copy, element);
}

XmlElement nested(int depth) {
  XmlElement element("d");
  for (int i = 1; i < depth; ++i) {
    XmlElement outer("d");
    outer.addChild(std::move(element));
    element = std::move(outer);
  }
  return element;
}

std::string nestedText(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) {
    text += "<d>";
  }
  for (int i = 0; i < depth; ++i) {
    text += "</d>";
  }
  return text;
}

TEST(XmlElement, RejectsHostileAndMalformedInput) {
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">"
      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
      "<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">"
      "<!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">"
      "<!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">"
      "<!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">"
      "<!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">"
      "<!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">"
      "]><lolz a=\"&lol9;\">&lol9;</lolz>";
  XmlParseLimits limits;
  struct Case {
    const char* why;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"entity expansion bomb", laughs},
      {"external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>"},
      {"external DTD", "<!DOCTYPE a SYSTEM \"http://127.0.0.1:1/a.dtd\"><a/>"},
      {"document type alone", "<!DOCTYPE a><a/>"},
      {"undeclared entity", "<a>&x;</a>"},
      {"nesting one past the limit", nestedText(limits.maxDepth + 1)},
      {"very deep nesting", nestedText(100000)},
      {"larger than the limit", "<a>" + std::string(limits.maxBytes, 'x') + "</a>"},
      {"unclosed", "<a><b></a>"},
      {"two roots", "<a/><b/>"},
      {"text only", "hello"},
      {"empty", ""},
      {"invalid UTF-8", "<a>\xFF\xFE</a>"},
      {"NUL inside", std::string("<a>x\0y</a>", 10)},
      {"duplicate attribute", "<a b=\"1\" b=\"2\"/>"},
      {"unbound prefix", "<p:a/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(XmlElement::parse(c.text, limits).has_value());
  }
  // The limits themselves are inclusive.
  std::optional<XmlElement> deepest = XmlElement::parse(nestedText(limits.maxDepth), limits);
  ASSERT_TRUE(deepest.has_value());
  EXPECT_EQ(*deepest, nested(limits.maxDepth));
  std::string exact = "<a>" + std::string(limits.maxBytes - 7, 'x') + "</a>";
  ASSERT_EQ(exact.size(), limits.maxBytes);
  EXPECT_TRUE(XmlElement::parse(exact, limits).has_value());
}

}  // namespace

}  // namespace xml_element_test

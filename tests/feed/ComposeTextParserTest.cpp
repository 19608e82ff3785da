// The comment bar's text parser: topics, mentions, cards and emoticons, what they stand for, the
// selection after a replacement, and a second pass that changes nothing.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/Text.h"
#include "messages/emoji/WBStatusHelper.h"
#include "feed/comments/WBStatusComposeTextParser.h"
#include "ui/TextAttachment.h"

namespace compose_text_parser_test {

namespace {

using ui::AttributedString;
using ui::TextRange;

const std::string kPicture(ui::TextAttachment::kCharacter);

size_t length(const std::string& text) { return base::utf16Length(text); }

}  // namespace

TEST(ComposeTextParser, CardsTopicsMentionsAndEmoticons) {
  ASSERT_FALSE(WBStatusHelper::emoticonDic().empty());
  WBStatusComposeTextParser parser;
  const ui::Color plain = parser.textColor, highlight = parser.highlightTextColor;
  struct Case {
    const char* what;
    std::string typed;
    std::string shown;
    // Characters expected in the highlight colour, and in the plain one.
    std::vector<size_t> highlighted;
    std::vector<size_t> plainAt;
    size_t pictures;
  } cases[] = {
      {"a card", "#a[电影]#", kPicture + "a", {1}, {}, 1},
      {"no name is no card", "#[电影]#", "#[电影]#", {0, 5}, {}, 0},
      {"a plain topic", "x#话题#y", "x#话题#y", {1, 4}, {0, 5}, 0},
      {"a mention", "hi @晨风 ok", "hi @晨风 ok", {3, 5}, {0, 7}, 0},
      {"known emoticons side by side", "[微笑][开心]", kPicture + kPicture, {}, {}, 2},
      {"an unknown name stays", "[没有这个]", "[没有这个]", {}, {0}, 0},
      {"a card and an emoticon", "#书名[图书]#[微笑]", kPicture + "书名" + kPicture, {1, 2}, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttributedString text(c.typed);
    ASSERT_TRUE(parser.parseText(text, nullptr));
    EXPECT_EQ(text.string(), c.shown);
    EXPECT_EQ(text.plainText(), c.typed);
    for (size_t at : c.highlighted) EXPECT_EQ(text.attributesAt(at).foregroundColor, highlight) << at;
    for (size_t at : c.plainAt) EXPECT_EQ(text.attributesAt(at).foregroundColor, plain) << at;
    size_t pictures = 0;
    for (size_t i = 0; i < text.length(); ++i) {
      if (ui::TextAttachment::fromAttributes(text.attributesAt(i))) {
        pictures += 1;
        EXPECT_TRUE(text.attributesAt(i).binding.has_value());
      }
      EXPECT_EQ(text.attributesAt(i).font, parser.font);
    }
    EXPECT_EQ(pictures, c.pictures);
    // A second pass changes nothing.
    AttributedString again = text;
    parser.parseText(again, nullptr);
    EXPECT_EQ(again, text);
  }

  // A card (icon and name one unit) asks before it goes, an emoticon does not.
  AttributedString card("#a[电影]#[微笑]");
  parser.parseText(card, nullptr);
  EXPECT_TRUE(card.attributesAt(0).binding->deleteConfirm);
  EXPECT_EQ(card.attributesAt(0).binding, card.attributesAt(1).binding);
  EXPECT_FALSE(card.attributesAt(2).binding->deleteConfirm);
  EXPECT_EQ(card.attributesAt(1).backedString->string, "#a[电影]#");
}

TEST(ComposeTextParser, TheSelectionFollowsTheReplacements) {
  WBStatusComposeTextParser parser;
  const std::string topic = "#a[电影]#";
  const size_t saved = length(topic) - 2;
  struct Case {
    const char* what;
    TextRange before;
    TextRange after;
  } cases[] = {
      {"caret before the topic", {1, 0}, {1, 0}},
      {"caret after the topic", {1 + length(topic) + 1, 0}, {1 + length(topic) + 1 - saved, 0}},
      {"caret inside the topic", {3, 0}, {3, 0}},
      {"the topic selected", {1, length(topic)}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttributedString text("x" + topic + "y");
    TextRange selection = c.before;
    parser.parseText(text, &selection);
    EXPECT_EQ(text.string(), "x" + kPicture + "ay");
    EXPECT_EQ(selection, c.after);
  }
}

TEST(ComposeTextParser, SelectionAfterAReplacementByEveryRule) {
  struct Case {
    TextRange replaced;
    size_t length;
    TextRange selection;
    TextRange result;
  } cases[] = {
      {{2, 3}, 3, {4, 1}, {4, 1}},   // no change of length
      {{5, 4}, 1, {1, 2}, {1, 2}},   // after the selection
      {{1, 4}, 1, {6, 2}, {3, 2}},   // before the selection
      {{2, 4}, 1, {2, 4}, {2, 1}},   // the selection is the replaced range
      {{2, 4}, 1, {2, 1}, {3, 0}},   // same start, the replacement longer
      {{2, 2}, 1, {2, 5}, {2, 4}},   // same start, the selection longer
      {{4, 2}, 1, {2, 4}, {2, 3}},   // both end together, the selection longer
      {{2, 4}, 1, {3, 0}, {3, 0}},   // any other overlap: after the replacement
  };
  for (const Case& c : cases)
    EXPECT_EQ(WBStatusComposeTextParser::_replaceTextInRange(c.replaced, c.length, c.selection), c.result)
        << c.replaced.location << "," << c.replaced.length << " -> " << c.length;
}

}  // namespace compose_text_parser_test

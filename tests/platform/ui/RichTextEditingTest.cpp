#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "support/TestEnvironment.h"
#include "ui/Keyboard.h"
#include "ui/TextAttachment.h"
#include "ui/TextParser.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace rich_text_editing_test {

namespace {

using ui::AttributedString;
using ui::TextRange;

const std::string kPicture(ui::TextAttachment::kCharacter);

// Turns ":)" into a bound picture standing for ":)", and "#x#" into a bound "X" standing for
// "#x#" that asks before it goes; counts its calls.
struct SmileParser : ui::TextParser {
  bool parseText(AttributedString& text, TextRange* selected) override {
    calls += 1;
    replaceAll(text, selected, ":)", ui::TextAttachment::attributedString(ui::TextAttachment{}), false);
    replaceAll(text, selected, "#x#", AttributedString("X"), true);
    return true;
  }
  static void replaceAll(AttributedString& text, TextRange* selected, const std::string& name, AttributedString with,
                         bool confirm) {
    for (size_t at; (at = text.string().find(name)) != std::string::npos;) {
      const size_t location = base::utf16Length(text.string().substr(0, at));
      const size_t length = base::utf16Length(name);
      AttributedString unit = with;
      ui::TextAttributes bound;
      bound.binding = ui::TextBinding::make(confirm);
      bound.backedString = ui::TextBackedString::make(name);
      unit.addAttributes(bound, {0, unit.length()});
      AttributedString result = text.substring({0, location});
      result.append(unit);
      result.append(text.substring({location + length, text.length() - location - length}));
      text = std::move(result);
      if (selected && selected->location >= location + length) selected->location -= length - unit.length();
    }
  }
  int calls = 0;
};

struct Editing : ::testing::Test {
  void SetUp() override {
    window->addSubview(view);
    window->makeKeyAndVisible();
    view->setTextParser(parser);
    ASSERT_TRUE(view->becomeFirstResponder());
  }
  void TearDown() override {
    view->resignFirstResponder(true);
    test::clock().advance(1);
    window->setHidden(true);
  }
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  std::shared_ptr<ui::TextView> view = std::make_shared<ui::TextView>(ui::Rect::make(0, 0, 300, 100));
  std::shared_ptr<SmileParser> parser = std::make_shared<SmileParser>();
};

}  // namespace

// Typing runs the parser after every change; what it made stands for what was typed.
TEST_F(Editing, TypedTextIsParsedAndThePlainTextKeepsWhatWasTyped) {
  struct Case {
    const char* what;
    std::vector<std::string> typed;
    std::string shown;
    std::string plain;
    size_t caret;
  } cases[] = {
      {"a picture", {"a", ":", ")"}, "a" + kPicture, "a:)", 2},
      {"text after a picture stays plain", {"a:)", "b"}, "a" + kPicture + "b", "a:)b", 3},
      {"two pictures side by side", {":):)"}, kPicture + kPicture, ":):)", 2},
      {"a card", {"#x#", "!"}, "X!", "#x#!", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->setText("");
    for (const auto& piece : c.typed) ASSERT_TRUE(view->insertText(piece));
    EXPECT_EQ(view->text(), c.shown);
    EXPECT_EQ(view->plainText(), c.plain);
    EXPECT_EQ(view->selectedRange(), (TextRange{c.caret, 0}));
    ASSERT_TRUE(view->attributedText().has_value());
  }
  // A set text is parsed too.
  const int before = parser->calls;
  view->setText("x:)");
  EXPECT_EQ(view->text(), "x" + kPicture);
  EXPECT_GT(parser->calls, before);
}

TEST_F(Editing, ADeletionTakesABoundRangeWholeAndAConfirmedOneIsSelectedFirst) {
  view->insertText("ab:)");
  // The picture goes whole with one backspace.
  view->deleteBackward();
  EXPECT_EQ(view->text(), "ab");
  EXPECT_EQ(view->plainText(), "ab");

  view->setText("a#x#");
  EXPECT_EQ(view->text(), "aX");
  // The card asks: the first backspace selects it, the second deletes it.
  view->deleteBackward();
  EXPECT_EQ(view->text(), "aX");
  EXPECT_EQ(view->selectedRange(), (TextRange{1, 1}));
  view->deleteBackward();
  EXPECT_EQ(view->text(), "a");
  EXPECT_EQ(view->plainText(), "a");

  // A selection reaching into a bound range takes it whole.
  view->setText("q:)r");
  view->setSelectedRange({0, 2});
  view->deleteBackward();
  EXPECT_EQ(view->text(), "r");
  EXPECT_EQ(view->plainText(), "r");
}

// A composition the end of the editing keeps as typed text is parsed as typed text is, and told
// as a change.
TEST_F(Editing, ACompositionKeptByTheEndOfTheEditingIsParsedAndTold) {
  int told = 0;
  auto token = base::NotificationCenter::defaultCenter().addObserver(
      nullptr, ui::TextView::kTextDidChangeNotification, view.get(), [&](const base::Notification&) { ++told; });
  ASSERT_TRUE(view->insertText("a:)"));
  ASSERT_TRUE(ui::Keyboard::shared().setMarkedText(":)", {2, 0}));
  EXPECT_EQ(view->text(), "a" + kPicture + ":)") << "a composition stays unparsed";
  told = 0;
  ASSERT_TRUE(view->resignFirstResponder());
  EXPECT_FALSE(view->hasMarkedText());
  EXPECT_EQ(view->text(), "a" + kPicture + kPicture);
  EXPECT_EQ(view->plainText(), "a:):)");
  EXPECT_EQ(told, 1);
  base::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST(AttributedStringPlainText, BackedRangesGiveTheirTextOnce) {
  AttributedString text("a");
  ui::TextAttributes backed;
  backed.backedString = ui::TextBackedString::make("[x]");
  text.append(AttributedString("12", backed));
  // One backed range split by another attribute still gives its text once.
  ui::TextAttributes red;
  red.foregroundColor = ui::Color::rgb255(255, 0, 0);
  text.addAttributes(red, {2, 1});
  ui::TextAttributes other;
  other.backedString = ui::TextBackedString::make("[x]");
  text.append(AttributedString("3", other));
  text.append("b");
  EXPECT_EQ(text.string(), "a123b");
  EXPECT_EQ(text.plainText(), "a[x][x]b");
  EXPECT_EQ(text.plainText({0, 2}), "a[x]");
}

}  // namespace rich_text_editing_test

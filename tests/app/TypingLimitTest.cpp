// The cut of a text input while the user types: to whole characters within the limit, and only
// once the Chinese input method has committed what it composes.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/TypingLimit.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace typing_limit_test {

// The limit counts UTF-16 units, while the cut falls between whole visible characters. The joined
// family takes 8 units after the "a". A limit of 6 would end neatly behind its second person, yet
// the whole family goes and "a" is left.
TEST(TypingLimitTest, CutsToWholeCharactersWithinTheLimit) {
  struct Case {
    const char* what;
    std::string text;
    size_t maxUnits;
    std::string kept;
  } cases[] = {
      {"short enough", "群名", 10, "群名"},
      {"exactly the limit", "abcde", 5, "abcde"},
      {"Chinese over the limit", "一二三四五六", 4, "一二三四"},
      {"a pair crossing the limit goes whole", "abcx\U00020000", 5, "abcx"},
      {"an emoji crossing the limit goes whole", "abc\U0001F600", 4, "abc"},
      {"a flag is one character of four units", "ab\U0001F1E8\U0001F1F3", 5, "ab"},
      {"a joined emoji goes whole", "a\U0001F468\u200D\U0001F469\u200D\U0001F467", 6, "a"},
      {"an accent stays with its letter", "abe\u0301", 3, "ab"},
      {"nothing allowed", "abc", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TypingLimit::cutToUnits(c.text, c.maxUnits), c.kept);
  }
}

TEST(TypingLimitTest, AFieldIsCutOnlyOnceTheChineseCompositionIsCommitted) {
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto field = std::make_shared<ui::TextField>(ui::Rect::make(0, 0, 300, 40));
  window->addSubview(field);
  auto& keyboard = ui::Keyboard::shared();
  keyboard.setUsesChineseInput(true);
  ASSERT_TRUE(field->becomeFirstResponder());

  field->setText("中文字");
  // Three units at a limit of three need no cut; the result tells whether the text was changed.
  EXPECT_FALSE(TypingLimit::cutWhileTyping(*field, 3));
  // The marked "ya" already stands in the field's text, which makes five units, two over the
  // limit.
  ASSERT_TRUE(keyboard.setMarkedText("ya", {2, 0}));
  ASSERT_TRUE(TypingLimit::composing(*field));
  EXPECT_FALSE(TypingLimit::cutWhileTyping(*field, 3));
  EXPECT_EQ(field->text(), "中文字ya") << "composing: left alone";
  // Committing replaces the marked "ya" with one character. The text is then four units long, no
  // longer composing, and the next call cuts it to three.
  keyboard.insertText("呀");
  EXPECT_FALSE(TypingLimit::composing(*field));
  EXPECT_TRUE(TypingLimit::cutWhileTyping(*field, 3));
  EXPECT_EQ(field->text(), "中文字");

  // Another input method never composes: the field is cut at once.
  keyboard.setUsesChineseInput(false);
  keyboard.setPrimaryLanguage("en-US");
  field->setText("abcdef");
  EXPECT_TRUE(TypingLimit::cutWhileTyping(*field, 4));
  EXPECT_EQ(field->text(), "abcd");

  // The keyboard is shared with other tests, so the editing, the language and the visible window
  // are not left behind.
  keyboard.endEditing(*window, true);
  keyboard.setPrimaryLanguage("");
  window->setHidden(true);
}

}  // namespace typing_limit_test

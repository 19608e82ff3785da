/*
 * Checks how attributed text keeps its attributes as a list of runs while it is edited. Positions
 * count UTF-16 units, neighbouring runs with equal attributes become one, and ranges past the end
 * are cut to the text.
 */
#include "ui/AttributedString.h"

#include <gtest/gtest.h>

namespace attributed_string_test {

namespace {

using TextRun = ui::AttributedString::Run;

ui::TextAttributes colored(ui::Color color) {
  ui::TextAttributes attributes;
  attributes.foregroundColor = color;
  return attributes;
}

TEST(AttributedStringTest, AddingAttributesSplitsAndMergesRuns) {
  ui::AttributedString text("攻略😀abc");  // 2 + 2 + 3 UTF-16 units
  EXPECT_EQ(text.length(), 7u);
  // Covers units 1 to 4. The underline below starts at unit 3, the second half of the emoji's
  // surrogate pair, so a run boundary may fall inside a character; ranges are not widened to whole
  // characters.
  text.addAttributes(colored(ui::Color::redColor()), {1, 4});
  ui::TextAttributes underline;
  underline.underline = ui::UnderlineStyle::Single;
  text.addAttributes(underline, {3, 10});  // clamped to the text

  ui::TextAttributes redUnderlined = colored(ui::Color::redColor());
  redUnderlined.underline = ui::UnderlineStyle::Single;
  const std::vector<TextRun> expected = {
      {{0, 1}, {}},
      {{1, 2}, colored(ui::Color::redColor())},
      {{3, 2}, redUnderlined},
      {{5, 2}, underline},
  };
  EXPECT_EQ(text.runs(), expected);

  ui::TextRange effective;
  EXPECT_EQ(text.attributesAt(4, &effective), redUnderlined);
  EXPECT_EQ(effective, (ui::TextRange{3, 2}));

  // Setting plain attributes back over everything leaves one run.
  text.setAttributes({}, {0, 7});
  EXPECT_EQ(text.runs(), (std::vector<TextRun>{{{0, 7}, {}}}));
}

TEST(AttributedStringTest, AppendSubstringAndReplace) {
  ui::AttributedString text("你好", colored(ui::Color::blueColor()));
  text.append("，世界", colored(ui::Color::blueColor()));
  ui::TextAttributes link;
  link.link = "https://example.com";
  text.append("!", link);
  EXPECT_EQ(text.string(), "你好，世界!");
  ASSERT_EQ(text.runs().size(), 2u);  // equal neighbours merge
  EXPECT_EQ(text.runs()[0].range, (ui::TextRange{0, 5}));

  // Six units in all, so {4, 10} is cut to the last two, and the runs of the part count from its
  // own start at 0.
  ui::AttributedString part = text.substring({4, 10});
  EXPECT_EQ(part.string(), "界!");
  EXPECT_EQ(part.runs(), (std::vector<TextRun>{{{0, 1}, colored(ui::Color::blueColor())}, {{1, 1}, link}}));

  // The new characters take the attributes of those they replace. Three go out and three come in,
  // so the link stays at unit 5.
  text.replaceCharacters({2, 3}, "朋友们");
  EXPECT_EQ(text.string(), "你好朋友们!");
  EXPECT_EQ(text.attributesAt(3), colored(ui::Color::blueColor()));
  EXPECT_EQ(text.attributesAt(5), link);
}

}  // namespace

}  // namespace attributed_string_test

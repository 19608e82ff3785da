/*
 * Measures wrapped text through NSStringStringFrame and compares the size with what ui::TextLayout
 * and the font's line height give for the same text. UILabelStringFrame is then held to the string
 * measurer's result for the label's text and font. Line breaking depends on the system version in
 * the shared DeviceInfo, so a test that needs a certain rule sets the version before it measures.
 */
#include <gtest/gtest.h>

#include "app/NSStringStringFrame.h"
#include "app/UILabelStringFrame.h"
#include "device/DeviceInfo.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

namespace string_frame_test {

namespace {

const std::string kSentence =
    "The quick brown fox jumps over the lazy dog while the band plays on and on into the night.";
const std::string kChinese = "今天晚上八点在老地方集合，大家记得带上装备，不见不散。迟到的人请大家喝奶茶。";

}  // namespace

TEST(StringFrameTest, WrappedTextStaysInsideTheWidthAndCoversEveryLine) {
  struct Case {
    std::string text;
    double width;
    double fontSize;
  };
  const std::vector<Case> cases = {
      {kSentence, 120, 14},
      {kChinese, 100, 15},
      {kSentence + "\n" + kChinese, 200, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20) + " @" + std::to_string(c.width));
    const ui::Font font = ui::Font::systemFont(c.fontSize);
    // A height of 10000 leaves the text unlimited downwards, so only the width shapes the result.
    const ui::Size size = NSStringStringFrame::boundingRectWithSize(c.text, {c.width, 10000}, font);

    ui::TextLayout layout(c.text, font);
    layout.setWidth(c.width);
    // With more than two lines the text really wraps, which is what makes a width above half the
    // limit a fair demand below.
    ASSERT_GT(layout.lineCount(), 2);
    EXPECT_LE(size.width, c.width);
    EXPECT_GT(size.width, c.width / 2);
    EXPECT_GE(size.height + 0.01, layout.lineCount() * font.lineHeight());
  }
}

TEST(StringFrameTest, HeightLimitKeepsWholeLinesOnly) {
  const ui::Font font = ui::Font::systemFont(14);
  // The spare point is too little for a third line, so the height must land between two lines and
  // two lines plus one.
  const double twoLines = 2 * font.lineHeight() + 1;
  const ui::Size size = NSStringStringFrame::boundingRectWithSize(kSentence, {120, twoLines}, font);
  EXPECT_LE(size.height, twoLines);
  EXPECT_GE(size.height + 0.01, 2 * font.lineHeight());
  EXPECT_LE(size.width, 120);
}

// A short word, then one long word: broken by words the short word stands alone on the first
// line; broken at any character the long word starts on it.
TEST(StringFrameTest, SystemsBeforeSevenBreakLinesAtAnyCharacter) {
  const ui::Font font = ui::Font::systemFont(14);
  const std::string text = "x " + std::string(16, 'y');
  // The width holds "x " and 12 of the 16 y. Broken at any character, the other 4 go to a second
  // line; broken by words, "x" stands alone and the 16 y need two more lines, three in all.
  const double width = ui::TextLayout::measure("x " + std::string(12, 'y'), font).width;
  const ui::Size limit{width, 10000};

  const ui::Size newer = NSStringStringFrame::boundingRectWithSize(text, limit, font);
  // The first measurement has to come before this, as both calls differ in nothing but the
  // version.
  device::DeviceInfo::shared().setSystemVersion("6.0");
  const ui::Size older = NSStringStringFrame::boundingRectWithSize(text, limit, font);

  EXPECT_NEAR(older.height, 2 * font.lineHeight(), 0.01);
  EXPECT_NEAR(newer.height, 3 * font.lineHeight(), 0.01);
  EXPECT_LE(older.width, width);
  EXPECT_LE(newer.width, width);
}

TEST(StringFrameTest, LabelIsMeasuredInItsOwnTextAndFont) {
  struct Case {
    const char* version;
    std::string text;
    double fontSize;
  };
  const std::vector<Case> cases = {
      {"8.0", kSentence, 13},
      {"8.0", kChinese, 18},
      {"6.1", "x " + std::string(30, 'y'), 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version + (" " + c.text.substr(0, 10)));
    device::DeviceInfo::shared().setSystemVersion(c.version);
    auto label = std::make_shared<ui::Label>(ui::Rect::make(0, 0, 300, 20));
    label->setText(c.text);
    label->setFont(ui::Font::systemFont(c.fontSize));
    // The limit, not the label's own 300 by 20 frame, bounds the text: the height expected below
    // exceeds two lines.
    const ui::Size limit{90, 10000};
    const ui::Size measured = UILabelStringFrame::boundingRectWithSize(*label, limit);
    EXPECT_EQ(measured, NSStringStringFrame::boundingRectWithSize(c.text, limit, label->font()));
    EXPECT_GT(measured.height, 2 * label->font().lineHeight());
  }
}

}  // namespace string_frame_test

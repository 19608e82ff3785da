/*
 * Checks that what a text layout reports about itself agrees with what it paints. A test builds a
 * TextLayout, sets its break mode, line limit and width, and then asks for size, line count,
 * rectangles or character indexes. Where pixels matter, paint() draws the layout into an
 * off-screen image and findInk() reduces that image to the edges and row bands of its ink. The
 * test divides those pixel values by the scale to compare them with layout points. Many expected
 * values come from the font's line height or from a second layout, so they follow the metrics of
 * the font in use.
 */
#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/GraphicsContext.h"
#include "ui/Image.h"

namespace text_layout_test {

namespace {

// Holds no space and no newline, so every line beyond the first comes from wrapping between
// characters. It can therefore also serve as a one-line text when the width is unlimited.
const std::string kChinese =
    "今天晚上八点我们一起上线打副本吧，记得带上足够的药水和复活卷轴，队长说这次一定要通关。"
    "如果有人迟到了就先在公会频道里说一声，大家等十分钟再出发。";
// Has no newline either, but its spaces give word wrap places to break. The first literal ends in
// a space because adjacent literals are joined as they stand.
const std::string kLatin =
    "The quick brown fox jumps over the lazy dog while the guild waits at the gate for the raid "
    "leader to finish reading the rules aloud.";

// Rows and columns of an image that hold any ink (alpha above a threshold), in pixels.
struct Ink {
  // -1 means nothing found yet. Zero could not serve for that, since ink may start in row or
  // column 0.
  int top = -1;
  int bottom = -1;  // exclusive
  int left = -1;
  int right = -1;   // exclusive
  int bands = 0;    // runs of inked rows separated by blank rows
  bool any() const { return top >= 0; }
};

// Goes through the rows from top to bottom, so the first inked row fixes the top and each later
// one moves the bottom down. Left and right need a minimum and maximum, because any row may reach
// furthest. Ink in rows 3 to 5 and 9 to 10 gives top 3, bottom 11 and two bands.
Ink findInk(const ui::Image& image) {
  Ink ink;
  bool previousRowInked = false;
  for (int y = 0; y < image.pixelHeight(); ++y) {
    bool rowInked = false;
    for (int x = 0; x < image.pixelWidth(); ++x) {
      // Skips faint pixels such as the soft edges of anti-aliased glyphs, which could otherwise
      // widen the box or join two lines into one band. Colour plays no part, so a run's painted
      // background would count as ink too.
      if (image.pixelColor(x, y).alpha < 0.25) continue;
      rowInked = true;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      ink.right = std::max(ink.right, x + 1);
    }
    if (rowInked) {
      if (ink.top < 0) ink.top = y;
      ink.bottom = y + 1;
      // Counts a band at its first row only. The flag starts out false, so ink in row 0 opens a
      // band as well.
      if (!previousRowInked) ++ink.bands;
    }
    previousRowInked = rowInked;
  }
  return ink;
}

// Takes canvas and origin in points, while the image has scale pixels to a point. Callers must
// divide pixel positions by the scale and then subtract the origin to get back to layout
// coordinates.
std::shared_ptr<ui::Image> paint(const ui::TextLayout& layout, ui::Size canvas, ui::Point origin, double scale) {
  auto context = ui::GraphicsContext::makeImageContext(canvas, scale);
  layout.draw(*context, origin);
  return context->makeImage();
}

TEST(TextLayoutTest, MeasuredHeightForAWidthIsThePaintedHeight) {
  struct Case {
    const char* name;
    std::string text;
    double fontSize;
    double width;
    double scale;
  };
  // The cases vary script, font size and scale together. The width of 137.5 at scale 1 puts the
  // right edge of the box in the middle of a pixel.
  const std::vector<Case> cases = {
      {"chinese 15pt, 200 wide, scale 2", kChinese, 15, 200, 2},
      {"chinese 13pt, 137.5 wide, scale 1", kChinese, 13, 137.5, 1},
      {"chinese 17pt, 290 wide, scale 3", kChinese, 17, 290, 3},
      {"latin 14pt, 180 wide, scale 2", kLatin, 14, 180, 2},
      {"latin 16pt, 123 wide, scale 1", kLatin, 16, 123, 1},
      {"mixed 12pt, 160 wide, scale 2", kLatin + kChinese, 12, 160, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::TextLayout layout(c.text, ui::Font::systemFont(c.fontSize));
    layout.setWidth(c.width);
    ui::Size size = layout.size();
    // One or two lines would prove little about wrapping, so the whole test stops here if the text
    // did not wrap enough.
    ASSERT_GT(layout.lineCount(), 2);
    EXPECT_LE(size.width, c.width);
    // Without line spacing the height is a plain multiple: five lines measure five line heights.
    EXPECT_NEAR(size.height, layout.lineCount() * ui::Font::systemFont(c.fontSize).lineHeight(), 0.01);

    // Painted 10 points down and right on a canvas with room all around.
    const double margin = 10;
    // The height gets three margins, one above the text and two below, so ink that overruns the
    // measured box lands on the canvas and is seen instead of being cut off at its edge.
    auto image = paint(layout, {c.width + 2 * margin, size.height + 3 * margin}, {margin, margin}, c.scale);
    Ink ink = findInk(*image);
    ASSERT_TRUE(ink.any());
    // Turns pixels back into layout points. At scale 2 a first inked row of 30 gives 30 / 2 - 10 =
    // 5 points below the top of the box.
    double top = ink.top / c.scale - margin, bottom = ink.bottom / c.scale - margin;
    double left = ink.left / c.scale - margin, right = ink.right / c.scale - margin;
    EXPECT_GE(top, 0);
    EXPECT_LE(bottom, size.height);
    // The last measured line is painted: ink reaches into it.
    EXPECT_GT(bottom, size.height - layout.font().lineHeight());
    // Anti-aliasing may reach one pixel beyond the box.
    EXPECT_GE(left, -1 / c.scale);
    EXPECT_LE(right, c.width + 1 / c.scale);
    // Relies on at least one row without ink between neighbouring lines. Lines whose glyphs
    // touched would merge into one band and make the count too low.
    EXPECT_EQ(ink.bands, layout.lineCount());
  }
}

// With no width set the layout is unlimited, so these texts, which hold no newline, must stay on
// one line.
TEST(TextLayoutTest, TextMeasuredUnlimitedFitsOnOneLineAtItsOwnWidth) {
  for (const std::string& text : {std::string("公会战 Guild war 今晚"), std::string("Hello, world"), kChinese}) {
    SCOPED_TRACE(text);
    ui::Font font = ui::Font::systemFont(15);
    ui::TextLayout unlimited(text, font);
    ui::Size natural = unlimited.size();
    EXPECT_EQ(unlimited.lineCount(), 1);
    EXPECT_DOUBLE_EQ(natural.width, unlimited.singleLineWidth());
    EXPECT_NEAR(natural.height, font.lineHeight(), 1e-9);

    // A label sized to fit and laid out in that size keeps its one line and all its text.
    ui::TextLayout fitted(text, font);
    // With tail truncation, a box that turned out too narrow would show up in isTruncated().
    fitted.setLineBreakMode(ui::LineBreakMode::TruncateTail);
    // Rounds up as for a label with a whole-point frame: a natural width of 83.2 gives a limit of
    // 84. Rounding down could leave the text a fraction short of room.
    ui::Size size = fitted.sizeThatFits({std::ceil(natural.width), std::ceil(natural.height)});
    EXPECT_EQ(fitted.lineCount(), 1);
    EXPECT_FALSE(fitted.isTruncated());
    // The answer is the width of the text itself, not the rounded limit that was offered.
    EXPECT_DOUBLE_EQ(size.width, natural.width);
  }
}

TEST(TextLayoutTest, LineBreakModesAndNumberOfLines) {
  ui::Font font = ui::Font::systemFont(14);
  const double line = font.lineHeight();
  struct Case {
    const char* name;
    std::string text;
    ui::LineBreakMode mode;
    // 0 sets no limit on the number of lines; the width and the height still apply.
    int numberOfLines;
    double height;  // limit
    // -1 stands for a count that depends on the font. The loop then asks only for more than three
    // lines.
    int lines;      // expected
    bool truncated;
  };
  const double unlimited = ui::TextLayout::kUnlimited;
  // A height limit keeps whole lines: 2.5 line heights keep two, and exactly 2 line heights keep
  // two as well. Half a line height still keeps one, so text does not vanish in a box that is too
  // low.
  const std::vector<Case> cases = {
      {"wraps freely", kLatin, ui::LineBreakMode::WordWrap, 0, unlimited, -1, false},
      {"two lines of word wrap", kLatin, ui::LineBreakMode::WordWrap, 2, unlimited, 2, true},
      {"height of two and a half lines", kLatin, ui::LineBreakMode::WordWrap, 0, 2.5 * line, 2, true},
      {"height below one line keeps one", kLatin, ui::LineBreakMode::CharWrap, 0, line / 2, 1, true},
      {"tail truncation on one line", kLatin, ui::LineBreakMode::TruncateTail, 1, unlimited, 1, true},
      {"tail truncation on three lines", kChinese, ui::LineBreakMode::TruncateTail, 3, unlimited, 3, true},
      {"head truncation in a height", kLatin, ui::LineBreakMode::TruncateHead, 0, 2 * line, 2, true},
      {"middle truncation on one line", kChinese, ui::LineBreakMode::TruncateMiddle, 1, unlimited, 1, true},
      {"clip on one line", kLatin, ui::LineBreakMode::Clip, 1, unlimited, 1, true},
      {"clip on two lines", kLatin, ui::LineBreakMode::Clip, 2, unlimited, 2, true},
      {"paragraphs beyond the lines", "第一行\n第二行\n第三行", ui::LineBreakMode::TruncateTail, 2, unlimited, 2, true},
      {"short text is not truncated", "短", ui::LineBreakMode::TruncateTail, 1, unlimited, 1, false},
  };
  const double width = 150;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::TextLayout layout(c.text, font);
    layout.setLineBreakMode(c.mode);
    layout.setNumberOfLines(c.numberOfLines);
    // No setWidth() call is needed: the line count, the truncation flag and the drawing below all
    // use the layout that these limits leave behind.
    ui::Size size = layout.sizeThatFits({width, c.height});
    if (c.lines > 0) {
      EXPECT_EQ(layout.lineCount(), c.lines);
    } else {
      EXPECT_GT(layout.lineCount(), 3);
    }
    EXPECT_EQ(layout.isTruncated(), c.truncated);
    EXPECT_NEAR(size.height, layout.lineCount() * line, 0.01);
    EXPECT_LE(size.width, width);
    // size() counts UTF-8 bytes, which separates the two long texts from the short ones. A long
    // text must fill more than 75 of the 150 points, so a layout that dropped far too much of a
    // line would fail.
    if (c.text.size() > 100) {
      EXPECT_GT(size.width, width * 0.5);
    }

    // Nothing is painted below the kept lines or beyond the width.
    auto image = paint(layout, {width + 20, size.height + 40}, {0, 0}, 2);
    // The canvas is 20 points wider and 40 higher than the text needs, so stray ink would show up
    // in these edges.
    Ink ink = findInk(*image);
    ASSERT_TRUE(ink.any());
    EXPECT_LE(ink.bottom / 2.0, size.height);
    // Half a point is one pixel at scale 2, which leaves room for anti-aliasing at the edge.
    EXPECT_LE(ink.right / 2.0, width + 0.5);
    EXPECT_EQ(ink.bands, layout.lineCount());
  }

  // A last kept line that ends its paragraph gets an ellipsis for the paragraphs cut off.
  ui::TextLayout paragraphs("第一行\n第二行\n第三行", font);
  paragraphs.setLineBreakMode(ui::LineBreakMode::TruncateTail);
  paragraphs.setNumberOfLines(2);
  paragraphs.setWidth(width);
  // The second line with its ellipsis is the wider of the two kept lines, so it decides the width
  // of the whole layout.
  EXPECT_NEAR(paragraphs.size().width, ui::TextLayout("第二行\u2026", font).singleLineWidth(), 0.01);
}

// The width holds "abc defgh" and one point more, so part of the second word would fit on the
// first line. Word wrap must still move the word down, although it is too long even for a line of
// its own; character wrap must use the free room.
TEST(TextLayoutTest, WordWrapKeepsWordsWholeAndCharWrapFillsTheLine) {
  ui::Font font = ui::Font::systemFont(14);
  const std::string text = "abc defghijklmnopqrstuvwxyz";
  const double width = ui::TextLayout("abc defgh", font).singleLineWidth() + 1;
  struct Case {
    ui::LineBreakMode mode;
    bool dOnFirstLine;
  };
  for (const Case& c : {Case{ui::LineBreakMode::WordWrap, false}, Case{ui::LineBreakMode::CharWrap, true}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    ui::TextLayout layout(text, font);
    layout.setLineBreakMode(c.mode);
    layout.setWidth(width);
    // A range is a start and a length. Index 4 is the "d", after three letters and a space.
    ui::Rect d = layout.boundingRectForRange({4, 1});
    ASSERT_FALSE(d.isNull());
    // The first line starts at y 0 and the second one line height lower, so half a line height
    // tells them apart whatever the font's exact metrics.
    EXPECT_EQ(d.y() < font.lineHeight() / 2, c.dOnFirstLine);
  }
}

// Empty text has no lines at all, not one blank line, and the set width does not show in its size.
// Asking for a point or for a range past the end gives an empty answer.
TEST(TextLayoutTest, EmptyTextMeasuresNothing) {
  ui::TextLayout layout("", ui::Font::systemFont(15));
  layout.setWidth(100);
  EXPECT_EQ(layout.size(), (ui::Size{0, 0}));
  EXPECT_EQ(layout.lineCount(), 0);
  EXPECT_FALSE(layout.characterIndexAtPoint({1, 1}));
  EXPECT_TRUE(layout.rectsForRange({0, 3}).empty());
}

TEST(TextLayoutTest, MeasureMatchesALayoutWithTheSameLimits) {
  ui::Font font = ui::Font::boldSystemFont(13);
  ui::TextLayout layout(kChinese, font);
  layout.setLineBreakMode(ui::LineBreakMode::TruncateTail);
  layout.setNumberOfLines(2);
  // 500 points of height leave ample room, so the limit of two lines is what cuts the text. The
  // line count checked at the end confirms that the limit took effect.
  ui::Size expected = layout.sizeThatFits({120, 500});
  EXPECT_EQ(ui::TextLayout::measure(kChinese, font, {120, 500}, ui::LineBreakMode::TruncateTail, 2), expected);
  EXPECT_EQ(layout.lineCount(), 2);
}

// The free space is the width less the text. Two characters of 16 points leave 200 - 32 = 168, so
// the text starts at 0, 84 or 168 for left, centre and right.
TEST(TextLayoutTest, AlignmentPlacesLinesInTheWidth) {
  ui::Font font = ui::Font::systemFont(16);
  const double width = 200;
  struct Case {
    ui::TextAlignment alignment;
    double expectedLeft;  // as a fraction of the free space
  };
  const double textWidth = ui::TextLayout("中文", font).singleLineWidth();
  for (const Case& c : {Case{ui::TextAlignment::Left, 0}, Case{ui::TextAlignment::Center, 0.5},
                        Case{ui::TextAlignment::Right, 1}}) {
    // Runs each alignment with a wrapping and a non-wrapping mode, as the placement must not
    // depend on how lines are broken.
    for (ui::LineBreakMode mode : {ui::LineBreakMode::WordWrap, ui::LineBreakMode::Clip}) {
      SCOPED_TRACE(static_cast<int>(c.alignment) * 10 + static_cast<int>(mode));
      ui::TextLayout layout("中文", font);
      layout.setAlignment(c.alignment);
      layout.setLineBreakMode(mode);
      layout.setNumberOfLines(1);
      layout.setWidth(width);
      ui::Rect rect = layout.boundingRectForRange({0, 2});
      EXPECT_NEAR(rect.x(), (width - textWidth) * c.expectedLeft, 0.5);
      auto image = paint(layout, {width, 40}, {0, 0}, 2);
      Ink ink = findInk(*image);
      // Glyphs do not fill their boxes to the edge, so ink may start or end a little away from the
      // rectangle. 2.5 points allow for that gap.
      EXPECT_NEAR(ink.left / 2.0, rect.x(), 2.5);
      EXPECT_NEAR(ink.right / 2.0, rect.maxX(), 2.5);
    }
  }
}

TEST(TextLayoutTest, CharacterIndexAtPointAndRectsOfRanges) {
  ui::Font font = ui::Font::systemFont(20);
  // Chinese characters are one em wide; the emoji counts two UTF-16 units.
  ui::TextLayout layout("一二三四五六七八九十😀甲", font);
  // Five characters of 20 points need 100; the extra half point keeps rounding from pushing the
  // fifth one down. The lines start at indexes 0, 5 and 10.
  layout.setWidth(100.5);  // five characters a line
  ASSERT_EQ(layout.lineCount(), 3);
  const double line = font.lineHeight();
  struct Case {
    ui::Point point;
    std::optional<size_t> index;
  };
  // An x of 45 lies in the third character, as 45 / 20 is 2.25, so the index is 2. On the second
  // line an x of 70 lies in the fourth character, which gives 5 + 3 = 8.
  const std::vector<Case> cases = {
      {{1, 1}, 0},
      {{45, line / 2}, 2},
      {{99, line / 2}, 4},
      {{1, line * 1.5}, 5},
      {{70, line * 1.5}, 8},
      {{1, line * 2.5}, 10},  // the emoji
      {{99, line * 2.5}, std::nullopt},  // right of the short last line
      {{1, line * 3.5}, std::nullopt},   // below the text
      {{1, -1}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(layout.characterIndexAtPoint(c.point), c.index);
  }
  // The character after the emoji's two units.
  ui::Rect emoji = layout.boundingRectForRange({10, 2});
  ASSERT_FALSE(emoji.isNull());
  // The emoji takes indexes 10 and 11, so the next character is 12. Five points past its right
  // edge is well inside that character.
  EXPECT_EQ(layout.characterIndexAtPoint({emoji.maxX() + 5, line * 2.5}), 12u);

  // "四五六" runs over two lines: one rectangle on each.
  std::vector<ui::Rect> rects = layout.rectsForRange({3, 3});
  // Must stop the test on a wrong count, because the lines below index into the vector.
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_NEAR(rects[0].x(), 60, 0.5);
  EXPECT_NEAR(rects[0].width(), 40, 0.5);
  EXPECT_NEAR(rects[0].y(), 0, 1e-6);
  EXPECT_NEAR(rects[1].x(), 0, 0.5);
  EXPECT_NEAR(rects[1].width(), 20, 0.5);
  EXPECT_NEAR(rects[1].y(), line, 1e-6);
  EXPECT_NEAR(rects[1].height(), line, 1e-6);
  // The bounding rectangle covers both pieces, from x 0 to 100 and two lines high, so it also
  // takes in characters outside the range.
  EXPECT_EQ(layout.boundingRectForRange({3, 3}), rects[0].unionWith(rects[1]));
}

TEST(TextLayoutTest, AttributedRunsChangeFontsLinksAndBackgrounds) {
  ui::Font small = ui::Font::systemFont(12);
  ui::Font large = ui::Font::systemFont(24);
  // Positions count UTF-16 units: this opening run takes 0 to 2, the link 3 to 6, the joining text
  // 7 to 9 and the large run 10 to 11.
  ui::AttributedString text("查看 ");
  ui::TextAttributes link;
  link.link = "https://example.com/raid";
  link.foregroundColor = ui::Color::blueColor();
  link.underline = ui::UnderlineStyle::Single;
  link.backgroundColor = ui::Color::redColor();
  text.append("副本攻略", link);
  text.append(" 和 ");
  ui::TextAttributes big;
  big.font = large;
  text.append("大字", big);

  ui::TextLayout layout(text);
  // Applies to the runs that name no font of their own; the last run keeps its 24 points.
  layout.setFont(small);
  ui::Size size = layout.size();
  EXPECT_EQ(layout.lineCount(), 1);
  // The line is as tall as its largest font.
  EXPECT_NEAR(size.height, large.lineHeight(), 0.5);

  ui::Rect linkRect = layout.boundingRectForRange({3, 4});
  ASSERT_FALSE(linkRect.isNull());
  ui::Point inside{linkRect.midX(), linkRect.midY()};
  EXPECT_EQ(layout.linkAtPoint(inside), "https://example.com/raid");
  EXPECT_EQ(layout.linkAtPoint({1, linkRect.midY()}), std::nullopt);
  // The middle of four equal characters is the border between indexes 4 and 5, and the one on the
  // right is expected. 99 lies beyond the text, so a missing answer fails the check.
  EXPECT_EQ(layout.characterIndexAtPoint(inside).value_or(99), 5u);

  // The run's background fills its rectangle, here checked at its top-left corner, above the ink.
  auto image = paint(layout, {size.width + 4, size.height + 4}, {0, 0}, 2);
  // Pixel positions are points times the scale of 2. The first sample lies one point inside the
  // corner; the second, two points left of the link, must still be unpainted.
  ui::Color corner = image->pixelColor(static_cast<int>(linkRect.x() * 2) + 2, static_cast<int>(linkRect.y() * 2) + 2);
  EXPECT_EQ(corner.description(), ui::Color::redColor().description());
  ui::Color outside = image->pixelColor(static_cast<int>(linkRect.x() * 2) - 4, static_cast<int>(linkRect.y() * 2) + 2);
  EXPECT_TRUE(outside.isClear());
}

TEST(TextLayoutTest, LineSpacingAddsBetweenLinesOnly) {
  ui::Font font = ui::Font::systemFont(14);
  ui::TextLayout layout("一\n二\n三", font);
  layout.setLineSpacing(5);
  EXPECT_EQ(layout.lineCount(), 3);
  // The newlines alone make the three lines, as no width is set. Three lines have two gaps, which
  // add 10 points and not 15.
  EXPECT_NEAR(layout.size().height, 3 * font.lineHeight() + 2 * 5, 0.01);
}

}  // namespace

}  // namespace text_layout_test

/*
 * Checks how font names resolve to a family and a bold flag, and that a font's metrics agree with
 * the lines that TextLayout produces. The two tests share no state.
 */
#include "ui/Font.h"

#include <vector>

#include <gtest/gtest.h>

#include "ui/TextLayout.h"

namespace font_test {

namespace {

TEST(FontTest, SystemAndNamedFaces) {
  struct Case {
    ui::Font font;
    std::string family;
    bool bold;
  };
  const std::string system = ui::Font::systemFamily();
  // A "-Bold" ending sets the flag and is not part of the family, whether the face is found or
  // replaced by the system one.
  const std::vector<Case> cases = {
      {ui::Font(), system, false},
      {ui::Font::systemFont(12), system, false},
      {ui::Font::boldSystemFont(12), system, true},
      {ui::Font::named("Helvetica-Bold", 14), system, true},  // not installed: the system face, bold
      {ui::Font::named("NoSuchFace", 14), system, false},
      {ui::Font::named("DejaVu Sans", 14), "DejaVu Sans", false},
      {ui::Font::named("DejaVu Sans-Bold", 14), "DejaVu Sans", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font.name());
    EXPECT_EQ(c.font.family(), c.family);
    EXPECT_EQ(c.font.isBold(), c.bold);
  }
  EXPECT_TRUE(ui::Font::isFamilyInstalled(system));
  EXPECT_EQ(ui::Font().pointSize(), 17);
  // name() keeps the name that was asked for, while family() above gives the face in use.
  EXPECT_EQ(ui::Font::named("Helvetica", 9).name(), "Helvetica");
  EXPECT_EQ(ui::Font::systemFont(12).withSize(20), ui::Font::systemFont(20));
}

TEST(FontTest, MetricsAreThoseOfLaidOutLines) {
  for (double size : {10.0, 13.0, 17.0, 30.0}) {
    SCOPED_TRACE(size);
    ui::Font font = ui::Font::systemFont(size);
    EXPECT_GT(font.ascender(), 0);
    EXPECT_LT(font.descender(), 0);
    // The descender is negative, so subtracting it adds the depth below the baseline.
    EXPECT_NEAR(font.lineHeight(), font.ascender() - font.descender(), 1e-9);
    // A CJK face has tall lines: more than the point size, less than twice it.
    EXPECT_GT(font.lineHeight(), size);
    EXPECT_LT(font.lineHeight(), 2 * size);
    // Chinese and Latin characters share this line, yet it must be exactly one line height tall.
    ui::TextLayout layout("副本 Raid", font);
    EXPECT_NEAR(layout.size().height, font.lineHeight(), 1e-9);
    EXPECT_NEAR(layout.firstBaseline(), font.ascender(), 1e-9);
  }
  // Metrics grow in proportion to the size (no hinting).
  EXPECT_NEAR(ui::Font::systemFont(30).lineHeight(), 3 * ui::Font::systemFont(10).lineHeight(), 0.01);
}

}  // namespace

}  // namespace font_test

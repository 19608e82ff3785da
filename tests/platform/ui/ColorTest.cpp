/*
 * Checks that the different ways to build a color agree on the text form they produce, eight hex
 * digits in the order red, green, blue, alpha, and that a color taken apart into hue, saturation
 * and brightness can be put together again.
 */
#include "ui/Color.h"

#include <vector>

#include <gtest/gtest.h>

namespace color_test {

namespace {

TEST(ColorTest, ConstructorsAndDescriptions) {
  struct Case {
    ui::Color color;
    const char* description;
  };
  // A half channel is 127.5 of 255 and is written as 80. Hue counts whole turns, so 1.25 acts as
  // 0.25, between yellow and green, which gives 80FF00.
  const std::vector<Case> cases = {
      {ui::Color::hex(0x3A7BD5), "#3A7BD5FF"},
      {ui::Color::rgb255(151, 151, 151), "#979797FF"},
      {ui::Color::white(0.5, 0.5), "#80808080"},
      {ui::Color::clear(), "#00000000"},
      {ui::Color::hsb(0, 1, 1), "#FF0000FF"},
      {ui::Color::hsb(1.0 / 3, 1, 1), "#00FF00FF"},
      {ui::Color::hsb(2.0 / 3, 0.5, 0.5), "#404080FF"},
      {ui::Color::hsb(1.25, 1, 1, 0), "#80FF0000"},  // hues wrap around
      {ui::Color::rgb(2, -1, 0.5), "#FF0080FF"},      // out-of-range components are clamped in text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(c.color.description(), c.description);
  }
}

TEST(ColorTest, HsbRoundTrip) {
  const std::vector<ui::Color> colors = {ui::Color::hex(0x3A7BD5), ui::Color::rgb(0.2, 0.9, 0.1),
                                         ui::Color::rgb(0.7, 0.1, 0.6), ui::Color::gray(), ui::Color::black()};
  for (const ui::Color& color : colors) {
    SCOPED_TRACE(color.description());
    // The start values lie outside 0..1, so an output left unwritten does not look like a real
    // component. Gray and black have no hue of their own, which is why the rebuilt channels are
    // compared and not h, s and b.
    double h = -1, s = -1, b = -1;
    color.getHsb(&h, &s, &b);
    ui::Color back = ui::Color::hsb(h, s, b, color.alpha);
    EXPECT_NEAR(back.red, color.red, 1e-9);
    EXPECT_NEAR(back.green, color.green, 1e-9);
    EXPECT_NEAR(back.blue, color.blue, 1e-9);
  }
  EXPECT_TRUE(ui::Color::white(1, 0).isClear());
  EXPECT_EQ(ui::Color::redColor().withAlpha(0.5), ui::Color::rgb(1, 0, 0, 0.5));
}

}  // namespace

}  // namespace color_test

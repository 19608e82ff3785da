/*
 * Builds small text layouts with a marked highlight and checks how they measure, how characters
 * map to highlights, and how a label turns touches into highlight taps. The tests start from the
 * layout made by annSays. The label tests give it to a label, put that label in a root view and
 * drive fingers through a TouchDriver on the root. Reported taps land in a Taps recorder, which
 * must be attached before the touches are sent. Touch points rely on the label's bounds and on
 * where the label places its text.
 */
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ui/Font.h"
#include "ui/RichTextLabel.h"
#include "ui/RichTextLayout.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TouchDriver.h"
#include "ui/View.h"

namespace rich_text_label_test {

namespace {

using ui::RichTextLabel;
using ui::RichTextLayout;
using ui::TextRange;

// "Ann: hello" with "Ann" a highlight naming the user 7, blue on a grey fill.
std::shared_ptr<const RichTextLayout> annSays(double width = 300) {
  ui::TextAttributes attributes;
  attributes.font = ui::Font::systemFont(16);
  ui::TextHighlight highlight;
  highlight.color = ui::Color::rgb(0, 0, 1);
  highlight.backgroundColor = ui::Color::rgb(0.85, 0.85, 0.85);
  highlight.borderInsets = ui::EdgeInsets{-2, -2, -2, -2};
  // The label never interprets this value; the tap test reads "7" back through the same two keys,
  // so both places must change together.
  highlight.userInfo = base::Json{{"commentUser", {{"userid", "7"}}}};
  // The range is a start and a length: {0, 3} covers characters 0, 1 and 2, and the colon at 3 is
  // already outside.
  return std::make_shared<RichTextLayout>(ui::AttributedString("Ann: hello", attributes), ui::Size{width, 200},
                                          std::vector<RichTextLayout::HighlightRange>{{{0, 3}, highlight}});
}

// Collects what the tap action reports, one entry in each vector per tap. The action captures this
// object's address, so a Taps has to stay in place for as long as its label can still be tapped.
struct Taps {
  std::vector<TextRange> ranges;
  std::vector<base::Json> infos;
  void attach(RichTextLabel& label) {
    label.setHighlightTapAction([this](RichTextLabel&, const RichTextLayout& layout, TextRange range, ui::Rect rect) {
      ranges.push_back(range);
      const auto* item = layout.highlightAt(range.location);
      // A missing highlight adds an empty value instead of nothing, which keeps infos in step with
      // ranges.
      infos.push_back(item ? item->highlight.userInfo : base::Json());
      EXPECT_GT(rect.size.width, 0);
    });
  }
};

TEST(RichTextLayout, ColoursItsHighlightsAndFindsThemByCharacter) {
  auto layout = annSays();
  EXPECT_EQ(layout->text().attributesAt(1).foregroundColor, ui::Color::rgb(0, 0, 1));
  // Character 5 is the "h" of "hello". The base attributes set only a font, so a colour here would
  // mean the highlight's blue had spread past its range.
  EXPECT_FALSE(layout->text().attributesAt(5).foregroundColor.has_value());
  ASSERT_NE(layout->highlightAt(2), nullptr);
  EXPECT_EQ(layout->highlightAt(2)->range, (TextRange{0, 3}));
  EXPECT_EQ(layout->highlightAt(3), nullptr);
  EXPECT_EQ(layout->rowCount(), 1);
  // A narrow container breaks the text into more rows and a taller box.
  auto narrow = annSays(30);
  EXPECT_GT(narrow->rowCount(), 1);
  EXPECT_GT(narrow->textBoundingSize().height, layout->textBoundingSize().height);
  EXPECT_EQ(RichTextLayout(ui::AttributedString(), ui::Size{100, 100}).rowCount(), 0);
}

TEST(RichTextLayout, LayoutsBuiltOnOtherThreadsMeasureAsOnTheMainOne) {
  // Measured on the test's own thread first, as the reference for the 80 layouts built by four
  // tasks of 20 each.
  const ui::Size expected = annSays(40)->textBoundingSize();
  std::vector<std::future<ui::Size>> sizes;
  for (int i = 0; i < 4; ++i)
    sizes.push_back(std::async(std::launch::async, [] {
      ui::Size last;
      for (int j = 0; j < 20; ++j) last = annSays(40)->textBoundingSize();
      return last;
    }));
  for (auto& size : sizes) {
    // get() waits for its task and rethrows an exception thrown there, so a failure on another
    // thread still fails the test.
    const ui::Size got = size.get();
    EXPECT_DOUBLE_EQ(got.width, expected.width);
    EXPECT_DOUBLE_EQ(got.height, expected.height);
  }
}

TEST(RichTextLabel, ATapOnAHighlightReportsItsRangeAndUserInfo) {
  auto root = std::make_shared<ui::View>(ui::Rect::make(0, 0, 320, 100));
  auto label = std::make_shared<RichTextLabel>(ui::Rect::make(0, 0, 320, 40));
  label->setTextLayout(annSays());
  root->addSubview(label);
  Taps taps;
  taps.attach(*label);
  // A tap recogniser behind the label sees the touches the label does not take.
  int behind = 0;
  auto recogniser = std::make_shared<ui::TapGestureRecognizer>([&behind](ui::GestureRecognizer&) { ++behind; });
  // Lets the recogniser and the label follow the same touch, so one tap can count for both.
  recogniser->setCancelsTouchesInView(false);
  root->addGestureRecognizer(recogniser);

  ui::TouchDriver touches(root);
  // y 20 is the middle of the 40-point label, where the centred single row lies.
  touches.tap(ui::Point{8, 20});  // on "Ann"
  ASSERT_EQ(taps.ranges.size(), 1u);
  EXPECT_EQ(taps.ranges[0], (TextRange{0, 3}));
  EXPECT_EQ(taps.infos[0]["commentUser"]["userid"], "7");

  touches.tap(ui::Point{70, 20});   // on "hello"
  touches.tap(ui::Point{300, 20});  // past the text
  EXPECT_EQ(taps.ranges.size(), 1u);
  EXPECT_EQ(behind, 3);  // the recogniser sees every tap; the label reports only the highlight's
}

TEST(RichTextLabel, TheFillShowsWhileTheFingerStaysAndLeavingTheRangeCancelsTheTap) {
  auto root = std::make_shared<ui::View>(ui::Rect::make(0, 0, 320, 100));
  auto label = std::make_shared<RichTextLabel>(ui::Rect::make(0, 0, 320, 40));
  label->setTextLayout(annSays());
  root->addSubview(label);
  Taps taps;
  taps.attach(*label);
  ui::TouchDriver touches(root);

  touches.down(ui::Point{8, 20});
  EXPECT_EQ(label->pressedRange(), (TextRange{0, 3}));
  touches.move(ui::Point{70, 20});
  EXPECT_FALSE(label->pressedRange().has_value());
  // Sliding off only suspends the press: coming back with the same finger restores it, so what
  // counts is where the finger lifts.
  touches.move(ui::Point{10, 20});
  EXPECT_EQ(label->pressedRange(), (TextRange{0, 3}));
  touches.move(ui::Point{70, 20});
  touches.up(ui::Point{70, 20});
  EXPECT_TRUE(taps.ranges.empty());

  // A new layout set while the finger is down ends the press without a tap.
  touches.down(ui::Point{8, 20});
  // The new layout has the same text and highlight under the finger, so it is the replacement
  // itself that ends the press.
  label->setTextLayout(annSays());
  touches.up(ui::Point{8, 20});
  EXPECT_TRUE(taps.ranges.empty());
  EXPECT_FALSE(label->pressedRange().has_value());
}

TEST(RichTextLabel, PlacesTheTextAtTheTopOrCentreOfItsBounds) {
  auto label = std::make_shared<RichTextLabel>(ui::Rect::make(0, 0, 320, 100));
  label->setTextLayout(annSays());
  const double textHeight = label->textLayout()->textBoundingSize().height;
  // Centring is what a label does before any alignment is set: a text 20 points high in these 100
  // points would start at y 40.
  EXPECT_DOUBLE_EQ(label->textOrigin().y, (100 - textHeight) / 2);
  label->setTextVerticalAlignment(ui::TextVerticalAlignment::Top);
  EXPECT_DOUBLE_EQ(label->textOrigin().y, 0);
  // With the text at the top, a tap low in the label misses it.
  auto root = std::make_shared<ui::View>(ui::Rect::make(0, 0, 320, 100));
  root->addSubview(label);
  Taps taps;
  taps.attach(*label);
  ui::TouchDriver touches(root);
  touches.tap(ui::Point{8, 90});
  EXPECT_TRUE(taps.ranges.empty());
  touches.tap(ui::Point{8, textHeight / 2});
  EXPECT_EQ(taps.ranges.size(), 1u);
  // The height comes from the text even when the size offered is zero.
  EXPECT_EQ(label->sizeThatFits({0, 0}).height, textHeight);
}

}  // namespace

}  // namespace rich_text_label_test

/*
 * Checks how a label measures, shrinks and paints its text. Laid-out sizes are compared with what
 * TextLayout measures or with another label, not with fixed numbers, so the expectations do not
 * depend on the metrics of a particular font. Painting goes through the label's layer into an
 * image context, and two pictures count as equal when their PNG bytes are equal. The last test
 * relies on the order of paint, change and paint again, since it is about the layout a label keeps
 * in between.
 */
#include "ui/Label.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/AttributedString.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/TextLayout.h"

namespace label_test {

namespace {

using ui::Font;
using ui::Label;
using ui::LineBreakMode;
using ui::Size;
using ui::TextLayout;

// The label has to agree with TextLayout exactly once both sizes are rounded up to whole points. A
// line count of 0 sets no limit, so the long text may take as many lines as the width needs.
TEST(LabelTest, SizeThatFitsIsWhatTextLayoutMeasuresRoundedUp) {
  struct Case {
    std::string name;
    std::string text;
    Font font;
    int lines;
    double width;  // 0: no limit
  };
  const std::string longText = "这是一条很长的消息，它会在窄的标签里换成好几行，看看测量是否一致。";
  const std::vector<Case> cases = {
      {"one line", "送达", Font::systemFont(11), 1, 0},
      {"bold", "加载中...", Font::boldSystemFont(20), 1, 0},
      {"wrapped without limit of lines", longText, Font::systemFont(15), 0, 120},
      {"two lines at most", longText, Font::systemFont(15), 2, 120},
      {"one line truncated", longText, Font::systemFont(15), 1, 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto label = std::make_shared<Label>();
    label->setText(c.text);
    label->setFont(c.font);
    label->setNumberOfLines(c.lines);
    const Size fits = label->sizeThatFits({c.width, 0});
    // The label takes 0 for an open width or height, while TextLayout wants kUnlimited, so the
    // width of the case is translated before measuring.
    const Size measured =
        TextLayout::measure(c.text, c.font,
                            {c.width > 0 ? c.width : TextLayout::kUnlimited, TextLayout::kUnlimited},
                            LineBreakMode::TruncateTail, c.lines);
    EXPECT_EQ(fits.width, std::ceil(measured.width));
    EXPECT_EQ(fits.height, std::ceil(measured.height));
    // Rounding up must not push the width past the limit; the limit of 120 is whole, so a measured
    // 119.2 becomes 120 and still fits.
    if (c.width > 0) {
      EXPECT_LE(fits.width, c.width);
    }
  }
}

TEST(LabelTest, LinesLimitTheHeightAndSizeToFitUsesIt) {
  auto label = std::make_shared<Label>(ui::Rect::make(10, 20, 100, 0));
  label->setFont(Font::systemFont(15));
  label->setText("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
  // Taken before a line count is set, so this is the height at the default and the yardstick for
  // the heights below.
  const double line = label->sizeThatFits({100, 0}).height;
  label->setNumberOfLines(0);
  const double all = label->sizeThatFits({100, 0}).height;
  // Makes sure that the thirty characters need more than two lines at this width; otherwise the
  // limit of two would change nothing.
  EXPECT_GT(all, 2 * line);
  label->setNumberOfLines(2);
  const double two = label->sizeThatFits({100, 0}).height;
  EXPECT_GT(two, line);
  EXPECT_LT(two, all);
  // Wraps at the frame's present width of 100 and replaces only the height, which started at 0;
  // the origin must not move.
  label->sizeToFit();
  EXPECT_EQ(label->frame().origin, (ui::Point{10, 20}));
  EXPECT_EQ(label->frame().height(), two);
  // An empty text takes no room at all, not even the height of one line.
  label->setText("");
  EXPECT_EQ(label->sizeThatFits({100, 0}), (Size{0, 0}));
}

TEST(LabelTest, AParagraphLineSpacingAddsToEveryGapBetweenLinesMeasuredAndPainted) {
  const std::string text = "群内每个成员在当天登陆都会为群贡献1点经验值，群等级越高，人数上限越高";
  ui::TextAttributes attributes;
  attributes.font = Font::systemFont(12);
  auto plain = std::make_shared<Label>(ui::Rect::make(0, 0, 120, 0));
  plain->setNumberOfLines(0);
  plain->setAttributedText(ui::AttributedString(text, attributes));
  const double plainHeight = plain->sizeThatFits({120, 0}).height;
  auto oneLine = std::make_shared<Label>();
  oneLine->setAttributedText(ui::AttributedString("群", attributes));
  const double lineHeight = oneLine->sizeThatFits({0, 0}).height;
  // Both heights are already rounded up, so the quotient is not whole and has to be rounded. If a
  // line of 14.3 counts as 15 and four lines of 57.2 as 58, then 58 / 15 = 3.87 gives 4.
  const int lines = static_cast<int>(std::lround(plainHeight / lineHeight));
  // Three lines have two gaps, the least that tells spacing added to every gap from spacing added
  // once.
  ASSERT_GE(lines, 3);

  ui::AttributedString spaced(text, attributes);
  spaced.setLineSpacing(3);
  auto label = std::make_shared<Label>(ui::Rect::make(0, 0, 120, 0));
  label->setNumberOfLines(0);
  label->setAttributedText(spaced);
  const double spacedHeight = label->sizeThatFits({120, 0}).height;
  // Spacing goes between lines only: four lines have three gaps and grow by 9. The tolerance is 1
  // because each height was rounded up on its own.
  EXPECT_NEAR(spacedHeight - plainHeight, 3.0 * (lines - 1), 1.0);
  // One line has no gap to widen.
  ui::AttributedString single("群", attributes);
  single.setLineSpacing(3);
  oneLine->setAttributedText(single);
  EXPECT_EQ(oneLine->sizeThatFits({0, 0}).height, lineHeight);
  // A plain text afterwards has no spacing left over.
  label->setText(text);
  label->setFont(Font::systemFont(12));
  // The label still has no line limit and is 120 wide, so with the same font only leftover spacing
  // could make it differ from the plain label.
  EXPECT_EQ(label->sizeThatFits({120, 0}).height, plainHeight);
}

TEST(LabelTest, HighlightedAndDisabledColoursAndPaintingRuns) {
  auto label = std::make_shared<Label>(ui::Rect::make(0, 0, 100, 30));
  label->setText("已读");
  label->setTextColor(ui::Color::redColor());
  label->setHighlightedTextColor(ui::Color::blueColor());
  EXPECT_EQ(label->currentTextColor(), ui::Color::redColor());
  label->setHighlighted(true);
  EXPECT_EQ(label->currentTextColor(), ui::Color::blueColor());
  // The label is still highlighted here; without a highlighted colour it falls back to its normal
  // one.
  label->setHighlightedTextColor(std::nullopt);
  EXPECT_EQ(label->currentTextColor(), ui::Color::redColor());
  EXPECT_FALSE(label->isUserInteractionEnabled());
  // The label paints through its layer's delegate (no pixel checks: only that it runs).
  label->setShadowColor(ui::Color::black());
  auto context = ui::GraphicsContext::makeImageContext({100, 30});
  label->layer()->drawInContext(*context);
}

// The label's font stays 13 points throughout; only the font it paints with may shrink, and only
// for a single line that was asked to adjust.
TEST(LabelTest, AOneLineTextTooWideShrinksItsFontToTheWidthButNotBelowTheMinimum) {
  const std::string text = "2015-06-18 23:59";
  const Font font = Font::systemFont(13);
  // The width of the text on one unlimited line. The widths of the cases are fractions of it, so
  // they are too narrow or wide enough whatever the font measures.
  const double natural = TextLayout::measure(text, font).width;
  struct Case {
    std::string name;
    double width;
    int lines;
    bool adjusts;
    double minimumScale;
    // The painted font's size, or 0 for "smaller than 13 and just fitting".
    double size;
  };
  // For the minimum case, a width of 0.3 would call for about 0.3 * 13 = 3.9 points, but the scale
  // of 0.5 stops the font at 6.5, even though the text is then still too wide. Spare width does
  // not enlarge the font beyond 13.
  const std::vector<Case> cases = {
      {"wide enough", natural + 4, 1, true, 0, 13},
      {"not asked", natural / 2, 1, false, 0, 13},
      {"too narrow", natural * 0.7, 1, true, 0, 0},
      {"held at the minimum", natural * 0.3, 1, true, 0.5, 6.5},
      {"two lines wrap instead", natural / 2, 2, true, 0, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto label = std::make_shared<Label>(ui::Rect::make(0, 0, c.width, 20));
    label->setFont(font);
    label->setNumberOfLines(c.lines);
    label->setAdjustsFontSizeToFitWidth(c.adjusts);
    label->setMinimumScaleFactor(c.minimumScale);
    label->setText(text);
    const Font painted = label->fittedFont();
    if (c.size > 0) {
      EXPECT_DOUBLE_EQ(painted.pointSize(), c.size);
    } else {
      EXPECT_LT(painted.pointSize(), 13);
      EXPECT_LE(TextLayout::measure(text, painted).width, c.width);
      // Half a point larger would not fit: the largest size that does.
      EXPECT_GT(TextLayout::measure(text, painted.withSize(painted.pointSize() + 0.5)).width, c.width);
    }
    // What it measures for layout stays the text in the label's own font.
    EXPECT_EQ(label->sizeThatFits({0, 0}).width, std::ceil(natural));
  }

  // It paints what a label set in the fitted font paints, not the tail-cut text.
  auto shrunk = std::make_shared<Label>(ui::Rect::make(0, 0, natural * 0.7, 20));
  shrunk->setFont(font);
  shrunk->setAdjustsFontSizeToFitWidth(true);
  shrunk->setText(text);
  // Same text and bounds, but the smaller font is set directly, so this label has nothing to
  // shrink or cut. Equal pictures show that the other one really painted with its fitted font.
  auto plain = std::make_shared<Label>(ui::Rect::make(0, 0, natural * 0.7, 20));
  plain->setFont(shrunk->fittedFont());
  plain->setText(text);
  // The image is as wide as the unshrunk text, wider than the labels, so its edge does not hide
  // anything painted beyond theirs.
  auto paint = [&](Label& label) {
    auto context = ui::GraphicsContext::makeImageContext({natural, 20});
    label.layer()->drawInContext(*context);
    return context->makeImage()->pngData();
  };
  EXPECT_EQ(paint(*shrunk), paint(*plain));
}

// A label keeps its layout between paints: after any change, it paints exactly what a new label
// with that change paints.
TEST(LabelTest, RepaintsShowEachChangeAsANewLabelDoes) {
  // Nine characters at 14 points need about 126 points at one em each, more than the width of 100.
  // The text therefore has to be cut or wrapped, which is what lets the line count, the line break
  // mode and the bounds change the picture.
  auto makeLabel = [] {
    auto label = std::make_shared<Label>(ui::Rect::make(0, 0, 100, 50));
    label->setText("今晚八点一起上分吗");
    label->setFont(Font::systemFont(14));
    return label;
  };
  auto paint = [](Label& label) {
    auto context = ui::GraphicsContext::makeImageContext({100, 50});
    label.layer()->drawInContext(*context);
    return context->makeImage()->pngData();
  };
  struct Change {
    const char* name;
    std::function<void(Label&)> apply;
  };
  const std::vector<Change> changes = {
      {"text", [](Label& l) { l.setText("好"); }},
      {"font", [](Label& l) { l.setFont(Font::boldSystemFont(16)); }},
      {"colour", [](Label& l) { l.setTextColor(ui::Color::redColor()); }},
      {"disabled", [](Label& l) { l.setEnabled(false); }},
      {"alignment",
       [](Label& l) {
         // A text that fills the line looks the same in any alignment, so a short one goes in
         // first to leave room for centring to show.
         l.setText("好");
         l.setTextAlignment(ui::TextAlignment::Center);
       }},
      {"lines", [](Label& l) { l.setNumberOfLines(2); }},
      {"line break mode", [](Label& l) { l.setLineBreakMode(LineBreakMode::TruncateHead); }},
      {"narrower bounds", [](Label& l) { l.setBounds(ui::Rect::make(0, 0, 50, 50)); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    auto label = makeLabel();
    // This first paint matters: it makes the label build the layout it keeps. Without it there
    // would be nothing stale to show in the second paint.
    const std::string before = paint(*label);
    change.apply(*label);
    const std::string repainted = paint(*label);
    auto fresh = makeLabel();
    change.apply(*fresh);
    EXPECT_EQ(repainted, paint(*fresh));
    // A change that did not alter the picture would pass the comparison above even if the label
    // ignored it.
    EXPECT_NE(repainted, before);
  }
}

}  // namespace

}  // namespace label_test

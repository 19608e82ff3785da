// Rich texts laid out in containers: the line rule places the rows and sets the height, a
// container's rule is copied with it, the row limit holds, and a picture attachment keeps its
// box in the line and is painted there.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/AttributedString.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/RichTextLayout.h"
#include "ui/TextAttachment.h"
#include "ui/TextContainer.h"

namespace text_container_test {

namespace {

// Rows 20 apart from a first baseline at 30; a text of n rows is 10 + 20 n high.
class EvenRows : public ui::TextLinePositionModifier {
 public:
  explicit EvenRows(double step) : step(step) {}
  std::unique_ptr<ui::TextLinePositionModifier> copy() const override { return std::make_unique<EvenRows>(step); }
  double baselineForRow(int row) const override { return 30 + row * step; }
  double heightForLineCount(int count) const override { return count == 0 ? 0 : 10 + step * count; }
  double step;
};

ui::AttributedString words(const std::string& text) {
  ui::TextAttributes attributes;
  attributes.font = ui::Font::systemFont(15);
  return ui::AttributedString(text, attributes);
}

const std::string kLong = "one two three four five six seven eight nine ten eleven twelve";

}  // namespace

TEST(TextContainer, TheRulePlacesTheRowsAndGivesTheHeight) {
  EvenRows rule(20);
  ui::TextContainer container(ui::Size{80, 0});
  container.setLinePositionModifier(&rule);
  // The caller's rule changing afterwards reaches neither the container nor its layouts.
  rule.step = 100;
  ui::RichTextLayout layout(container, words(kLong));
  ASSERT_GT(layout.rowCount(), 2);
  EXPECT_DOUBLE_EQ(layout.textBoundingSize().height, 10 + 20.0 * layout.rowCount());
  EXPECT_NEAR(layout.linesOffset() + layout.textLayout().firstBaseline(), 30, 1e-6);
  // The rows stand 20 apart.
  const auto rows = layout.textLayout().rectsForRange({0, layout.text().length()});
  ASSERT_GT(rows.size(), 2u);
  EXPECT_NEAR(rows[1].y() - rows[0].y(), 20, 0.5);
  EXPECT_NEAR(rows[2].y() - rows[1].y(), 20, 0.5);

  // A copied container keeps a rule of its own; the copy of a layout keeps its places.
  ui::TextContainer copy = container;
  container.setLinePositionModifier(nullptr);
  ASSERT_NE(copy.linePositionModifier(), nullptr);
  EXPECT_DOUBLE_EQ(copy.linePositionModifier()->baselineForRow(1), 50);
  auto kept = std::make_unique<ui::RichTextLayout>(layout);
  EXPECT_DOUBLE_EQ(kept->linesOffset(), layout.linesOffset());
}

TEST(TextContainer, TheRowLimitKeepsThatManyRows) {
  for (int limit : {1, 2}) {
    ui::TextContainer container(ui::Size{80, 9999}, limit);
    ui::RichTextLayout layout(container, words(kLong));
    EXPECT_EQ(layout.rowCount(), limit);
  }
  ui::RichTextLayout empty(ui::TextContainer(ui::Size{80, 0}), ui::AttributedString());
  EXPECT_EQ(empty.rowCount(), 0);
}

TEST(TextAttachment, KeepsItsBoxInTheLineAndIsPaintedThere) {
  ui::TextAttachment attachment;
  attachment.image = ui::Image::solidColor(ui::Color::rgb(1, 0, 0), ui::Size{10, 10});
  attachment.ascent = 0.86 * 30;
  attachment.descent = 0.14 * 30;
  attachment.width = 30;
  ui::AttributedString text = words("a");
  text.append(ui::TextAttachment::attributedString(attachment));
  text.append(words("b"));
  ASSERT_EQ(text.length(), 3u);
  auto carried = ui::TextAttachment::fromAttributes(text.attributesAt(1));
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(carried->image, attachment.image);
  EXPECT_DOUBLE_EQ(carried->width, 30);
  EXPECT_EQ(ui::TextAttachment::fromAttributes(text.attributesAt(0)), nullptr);
  // An equal attachment is the same entry; a link of another kind is none.
  EXPECT_EQ(ui::TextAttachment::fromAttributes(ui::TextAttachment::attributedString(attachment).attributesAt(0)), carried);
  ui::TextAttributes link;
  link.link = "x-attachment:9999999";
  EXPECT_EQ(ui::TextAttachment::fromAttributes(link), nullptr);

  ui::RichTextLayout layout(ui::TextContainer(ui::Size{300, 0}), text);
  const ui::Rect box = layout.textLayout().boundingRectForRange({1, 1});
  EXPECT_NEAR(box.width(), 30, 0.01);
  EXPECT_GE(layout.textBoundingSize().height, 30 - 0.01);

  auto context = ui::GraphicsContext::makeImageContext(ui::Size{100, 60}, 1);
  layout.textLayout().draw(*context, ui::Point{0, 0});
  auto image = context->makeImage();
  const double baseline = layout.textLayout().firstBaseline();
  const int x = static_cast<int>(box.x() + 15), y = static_cast<int>(baseline - 5);
  const ui::Color painted = image->pixelColor(x, y);
  EXPECT_NEAR(painted.red, 1, 0.02);
  EXPECT_NEAR(painted.green, 0, 0.02);
  // Outside the box nothing red is painted.
  EXPECT_LT(image->pixelColor(static_cast<int>(box.maxX() + 20), y).red, 0.5);
}

}  // namespace text_container_test

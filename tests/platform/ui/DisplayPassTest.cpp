#include <memory>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/View.h"

namespace display_pass_test {

namespace {

using ui::Rect;

// Draws a red square and, at its first drawing, adds a subview that draws at display too.
class Builder : public ui::View {
 public:
  explicit Builder(const Rect& frame) : ui::View(frame) { layer()->setDrawsAtDisplay(true); }
  int draws = 0;
  std::shared_ptr<Builder> child;

 protected:
  void drawRect(ui::GraphicsContext& context, const Rect&) override {
    ++draws;
    context.setFillColor(ui::Color::redColor());
    context.fillRect(Rect::make(0, 0, 10, 10));
    if (!child && bounds().width() > 50) {
      child = std::make_shared<Builder>(Rect::make(0, 0, 20, 20));
      addSubview(child);
    }
  }
};

TEST(DisplayPassTest, DrawsAtFirstDisplayThenOnlyWhenAsked) {
  auto view = std::make_shared<Builder>(Rect::make(0, 0, 100, 100));
  EXPECT_EQ(view->draws, 0);
  view->displayIfNeeded();
  EXPECT_EQ(view->draws, 1);
  // The subview added by the drawing is displayed in the same pass.
  ASSERT_NE(view->child, nullptr);
  EXPECT_EQ(view->child->draws, 1);
  ASSERT_NE(view->layer()->backingImage(), nullptr);
  EXPECT_NEAR(view->layer()->backingImage()->pixelColor(5, 5).red, 1, 0.01);
  EXPECT_EQ(view->layer()->backingImage()->size(), (ui::Size{100, 100}));

  view->displayIfNeeded();
  EXPECT_EQ(view->draws, 1);
  view->setNeedsDisplay();
  view->displayIfNeeded();
  EXPECT_EQ(view->draws, 2);
  EXPECT_EQ(view->child->draws, 1);

  // A resize redraws only a view that asks for it.
  view->setFrame(Rect::make(0, 0, 120, 100));
  view->displayIfNeeded();
  EXPECT_EQ(view->draws, 2);
  view->setContentMode(ui::ContentMode::Redraw);
  view->setFrame(Rect::make(0, 0, 140, 100));
  view->displayIfNeeded();
  EXPECT_EQ(view->draws, 3);
}

TEST(DisplayPassTest, RunsAfterTheScheduledLayoutPassAndLeavesOtherLayersAlone) {
  auto root = std::make_shared<ui::View>(Rect::make(0, 0, 320, 480));
  auto plain = std::make_shared<ui::View>(Rect::make(0, 0, 10, 10));
  root->addSubview(plain);
  auto view = std::make_shared<Builder>(Rect::make(0, 0, 100, 100));
  root->addSubview(view);
  plain->setNeedsDisplay();
  test::clock().advance(0.01);
  EXPECT_EQ(view->draws, 1);
  EXPECT_TRUE(plain->layer()->needsDisplay());  // drawn at every paint, flag untouched
  // Asking again schedules the next pass by itself.
  view->setNeedsDisplay();
  test::clock().advance(0.01);
  EXPECT_EQ(view->draws, 2);
}

}  // namespace

}  // namespace display_pass_test

/*
 * Paints a view that draws at display time through one painter again and again, counting how often
 * its own drawing code runs.
 */
#include <memory>

#include <gtest/gtest.h>

#include "render/Painter.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/View.h"

namespace display_pass_paint_test {

namespace {

using ui::Rect;

// Fills only the top-left 10 by 10 points of its bounds and leaves the rest clear.
class CountingSquare : public ui::View {
 public:
  explicit CountingSquare(const Rect& frame) : ui::View(frame) { layer()->setDrawsAtDisplay(true); }
  int draws = 0;

 protected:
  void drawRect(ui::GraphicsContext& context, const Rect&) override {
    ++draws;
    context.setFillColor(ui::Color::blueColor());
    context.fillRect(Rect::make(0, 0, 10, 10));
  }
};

TEST(DisplayPassPaintTest, PaintingDisplaysFirstThenPaintsTheKeptDrawing) {
  auto root = std::make_shared<ui::View>(Rect::make(0, 0, 40, 40));
  auto square = std::make_shared<CountingSquare>(Rect::make(20, 20, 20, 20));
  root->addSubview(square);
  render::Painter painter;
  for (int i = 0; i < 3; ++i) {
    auto context = ui::GraphicsContext::makeImageContext({40, 40}, 2);
    painter.paint(*root->layer(), *context);
    const auto image = context->makeImage();
    EXPECT_NEAR(image->pixelColor(2 * 25, 2 * 25).blue, 1, 0.01);
    // Point 35 lies in the square's frame (20 to 40) but past the filled part (20 to 30).
    EXPECT_LT(image->pixelColor(2 * 35, 2 * 35).alpha, 0.01);
  }
  // Three paints share one draw; marking the view brings the second.
  EXPECT_EQ(square->draws, 1);
  square->setNeedsDisplay();
  auto context = ui::GraphicsContext::makeImageContext({40, 40}, 2);
  painter.paint(*root->layer(), *context);
  EXPECT_EQ(square->draws, 2);
}

}  // namespace

}  // namespace display_pass_paint_test

// The screen's picture repaints only what changed: a changed, moved, removed or animated view's
// old and new places, nothing when nothing changed, everything at first; views are laid out
// before they are painted.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "desktop/Compositor.h"
#include "support/TestEnvironment.h"
#include "ui/BasicAnimation.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "widgets/PieChart.h"

namespace compositor_test {

namespace {

using ui::Rect;

// The screen pixels of a rectangle of points, with the one-point edge a layer's antialiasing
// may reach.
Rect pixelsAround(const Rect& points) {
  const Rect edged = points.insetBy(-1, -1);
  return Rect::make(edged.x() * 2, edged.y() * 2, edged.width() * 2, edged.height() * 2);
}

uint32_t pixelAt(const desktop::Compositor& compositor, double xPoint, double yPoint) {
  cairo_surface_t* surface = compositor.surface();
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int x = static_cast<int>(xPoint * 2);
  const int y = static_cast<int>(yPoint * 2);
  return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
}

class CompositorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window->setBackgroundColor(ui::Color::whiteColor());
    box->setBackgroundColor(ui::Color::rgb(1, 0, 0));
    window->addSubview(box);
    window->makeKeyAndVisible();
    const std::vector<Rect> first = compositor->renderFrame();
    ASSERT_EQ(first, (std::vector<Rect>{Rect::make(0, 0, 640, 1136)}));
    ASSERT_TRUE(compositor->renderFrame().empty());
    ASSERT_FALSE(compositor->needsFrame());
  }

  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  std::shared_ptr<ui::View> box = std::make_shared<ui::View>(Rect::make(10, 10, 20, 20));
  std::unique_ptr<desktop::Compositor> compositor =
      std::make_unique<desktop::Compositor>(ui::Screen::main().size(), ui::Screen::main().scale());
};

TEST_F(CompositorTest, AChangeRepaintsOnlyWhereTheViewWasAndIs) {
  // A new colour: the box's place only, and the new colour is there.
  box->setBackgroundColor(ui::Color::rgb(0, 0, 1));
  EXPECT_TRUE(compositor->needsFrame());
  EXPECT_EQ(compositor->renderFrame(), (std::vector<Rect>{pixelsAround(Rect::make(10, 10, 20, 20))}));
  EXPECT_EQ(pixelAt(*compositor, 20, 20), 0xff0000ffu);

  // Moved: where it was (now white again) and where it is.
  box->setFrame(Rect::make(100, 200, 20, 20));
  EXPECT_EQ(compositor->renderFrame(),
            (std::vector<Rect>{pixelsAround(Rect::make(10, 10, 20, 20)),
                               pixelsAround(Rect::make(100, 200, 20, 20))}));
  EXPECT_EQ(pixelAt(*compositor, 20, 20), 0xffffffffu);
  EXPECT_EQ(pixelAt(*compositor, 110, 210), 0xff0000ffu);

  // A view inside the box moves with it: the box's subtree is repainted as one.
  auto inner = std::make_shared<ui::View>(Rect::make(15, 15, 10, 10));
  box->addSubview(inner);
  EXPECT_EQ(compositor->renderFrame(), (std::vector<Rect>{pixelsAround(Rect::make(115, 215, 10, 10))}));

  // Removed: where it was.
  box->removeFromSuperview();
  const std::vector<Rect> removed = compositor->renderFrame();
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].intersection(pixelsAround(Rect::make(100, 200, 26, 26))), removed[0]);
  EXPECT_EQ(pixelAt(*compositor, 110, 210), 0xffffffffu);
  EXPECT_TRUE(compositor->renderFrame().empty());
}

TEST_F(CompositorTest, AnAnimatedLayerRepaintsItsPathFrameByFrameUntilItEnds) {
  const Rect path = Rect::make(10, 10, 20, 20).unionWith(Rect::make(210, 10, 20, 20));
  auto slide = ui::BasicAnimation::create("position");
  slide->setFromValue(ui::Point{20, 20});
  slide->setToValue(ui::Point{220, 20});
  slide->setDuration(1);
  box->layer()->addAnimation(slide, "slide");

  double lastX = -1;
  for (int frame = 0; frame < 4; ++frame) {
    test::clock().advance(0.2);
    ASSERT_TRUE(compositor->needsFrame());
    const std::vector<Rect> damage = compositor->renderFrame();
    ASSERT_FALSE(damage.empty());
    double painted = 0;
    for (const Rect& rect : damage) {
      EXPECT_EQ(rect.intersection(pixelsAround(path)), rect) << "frame " << frame;
      painted += rect.width() * rect.height();
    }
    EXPECT_EQ(painted, compositor->lastPaintedArea());
    // A small part of the screen, not all of it.
    EXPECT_LT(painted, 640.0 * 1136 / 20);
    const double x = 20 + 200 * 0.2 * (frame + 1) - 10;
    EXPECT_EQ(pixelAt(*compositor, x + 10, 20), 0xffff0000u) << "frame " << frame;
    EXPECT_GT(x, lastX);
    lastX = x;
  }
  // It ends: one last frame puts the box back at its model place, then nothing more.
  test::clock().advance(0.3);
  base::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(compositor->renderFrame().empty());
  EXPECT_EQ(pixelAt(*compositor, 20, 20), 0xffff0000u);
  EXPECT_EQ(pixelAt(*compositor, 215, 20), 0xffffffffu);
  EXPECT_FALSE(compositor->needsFrame());
  EXPECT_TRUE(compositor->renderFrame().empty());
}


// Two shares of a pie, as the character page's win-rate pie gives them.
struct TwoShares : PieChartDataSource {
  uint64_t numberOfSlicesInPieChart(PieChart&) override { return 2; }
  double valueForSliceAtIndex(PieChart&, uint64_t index) override { return index == 0 ? 5 : 4; }
  std::optional<ui::Color> colorForSliceAtIndex(PieChart&, uint64_t index) override {
    return index == 0 ? ui::Color::rgb(1, 0, 0) : ui::Color::rgb(0, 0, 1);
  }
};

TEST_F(CompositorTest, APieIsRepaintedWhereItsSlicesLieAndEachCoversItsShare) {
  // The slices are shapes without bounds of their own: their paths reach over the whole pie.
  TwoShares shares;
  auto pie = std::make_shared<PieChart>(Rect::make(100, 300, 118, 118));
  pie->setDataSource(&shares);
  window->addSubview(pie);
  compositor->renderFrame();
  pie->reloadData();
  for (int frame = 0; frame < 45; ++frame) {
    test::clock().advance(1.0 / 60);
    base::RunLoop::main().runUntilIdle();
    compositor->renderFrame();
  }
  ASSERT_EQ(pie->animationTimer(), nullptr);
  // 5 against 4: the first slice runs clockwise from 12 o'clock over 200 degrees.
  const ui::Point centre{100 + 59, 300 + 59};
  const double radius = pie->pieRadius() * 0.7;
  struct Sample {
    double degrees;  // clockwise from 12 o'clock
    uint32_t pixel;
  };
  for (const Sample& sample : {Sample{10, 0xffff0000u}, Sample{90, 0xffff0000u}, Sample{180, 0xffff0000u},
                               Sample{190, 0xffff0000u}, Sample{210, 0xff0000ffu}, Sample{270, 0xff0000ffu},
                               Sample{350, 0xff0000ffu}}) {
    const double angle = (sample.degrees - 90) * std::numbers::pi / 180;
    EXPECT_EQ(pixelAt(*compositor, centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)),
              sample.pixel)
        << sample.degrees << " degrees";
  }
  pie->removeFromSuperview();
}

TEST_F(CompositorTest, AViewBuiltThisTurnIsPaintedLaidOutAndLeavesNoTrace) {
  // A button built and shown in one turn of the run loop: its title waits for the button's
  // layout to be centred in it.
  auto button = std::make_shared<ui::Button>(Rect::make(100, 300, 120, 44));
  button->setTitle("别烦我啦!", ui::ControlState::Normal);
  button->setTitleColor(ui::Color::black(), ui::ControlState::Normal);
  window->addSubview(button);
  ASSERT_FALSE(compositor->renderFrame().empty());
  base::RunLoop::main().runUntilIdle();
  compositor->renderFrame();

  // Nothing of the title above the button's top edge, where an unplaced title would stand.
  int inked = 0;
  for (double y = 292; y < 300; y += 0.5) {
    for (double x = 100; x < 180; x += 0.5) inked += pixelAt(*compositor, x, y) != 0xffffffffu;
  }
  EXPECT_EQ(inked, 0);
  // The frames painted piece by piece show what one painted whole shows.
  const std::string pieces = compositor->pngData();
  compositor->invalidateAll();
  compositor->renderFrame();
  EXPECT_TRUE(compositor->pngData() == pieces);
}

}  // namespace

}  // namespace compositor_test

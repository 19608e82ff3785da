// The slider: the value stays in its range, a drag moves it with the events a control sends, and
// a slider that is not continuous reports its value once, at the end.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/PanGestureRecognizer.h"
#include "ui/Slider.h"
#include "ui/Touch.h"
#include "ui/View.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

namespace ui::slider_test {

namespace {

// The thumb is 23 points wide in a 223-point slider, which leaves it 200 points of travel. With a
// maximum of 200 one unit of value is one point, so the thumb's x equals the value.
TEST(SliderTest, TheValueStaysInItsRangeAndPlacesTheThumb) {
  Slider slider(Rect::make(0, 0, 223, 31));
  slider.setMaximumValue(200);
  slider.setValue(250);
  EXPECT_EQ(slider.value(), 200);
  // The y of 4 centres the 23-point thumb in the 31-point height: (31 - 23) / 2.
  EXPECT_EQ(slider.thumbRect(), Rect::make(200, 4, 23, 23));
  slider.setValue(-5);
  EXPECT_EQ(slider.value(), 0);
  slider.setValue(50);
  EXPECT_EQ(slider.thumbRect().origin.x, 50);
  // A range that shrinks below the value takes the value with it.
  slider.setMaximumValue(0);
  // Both ends of the range are now 0, so there is no span to place the value in. The thumb still
  // has to land at the left end.
  EXPECT_EQ(slider.value(), 0);
  EXPECT_EQ(slider.thumbRect().origin.x, 0);
  EXPECT_EQ(slider.sizeThatFits({100, 0}).height, Slider::kHeight);
}

TEST(SliderTest, ADragMovesTheValueWithTheControlsEvents) {
  for (const bool continuous : {true, false}) {
    SCOPED_TRACE(continuous ? "continuous" : "at the end");
    auto window = std::make_shared<Window>(Rect::make(0, 0, 320, 568));
    window->makeKeyAndVisible();
    auto slider = std::make_shared<Slider>(Rect::make(10, 100, 223, 31));
    slider->setMaximumValue(100);
    slider->setContinuous(continuous);
    window->addSubview(slider);
    std::vector<std::string> events;
    std::vector<double> values;
    slider->addTarget([&](Control&) { events.push_back("down"); }, ControlEvents::TouchDown);
    slider->addTarget([&](Control& sender) {
      events.push_back("changed");
      values.push_back(static_cast<Slider&>(sender).value());
    }, ControlEvents::ValueChanged);
    slider->addTarget([&](Control&) { events.push_back("up"); }, ControlEvents::TouchUpInside);
    UiTestDriver driver;
    // The touch lands on the thumb's centre, 11.5 points in from the slider's left edge at x 10.
    // The 200 points of travel stand for 100 units, so moving 50 points gives 25 and moving 100
    // gives 50.
    Window::sendTouch(1, {10 + 11.5, 115}, TouchPhase::Began);
    driver.wait(0.05);
    Window::sendTouch(1, {10 + 61.5, 115}, TouchPhase::Moved);
    driver.wait(0.05);
    Window::sendTouch(1, {10 + 111.5, 115}, TouchPhase::Moved);
    driver.wait(0.05);
    // The finger lifts where it last moved to, so the end brings no new value and the continuous
    // list stays at two entries.
    Window::sendTouch(1, {10 + 111.5, 115}, TouchPhase::Ended);
    driver.wait(0);
    EXPECT_DOUBLE_EQ(slider->value(), 50);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "down");
    EXPECT_EQ(std::count(events.begin(), events.end(), "up"), 1);
    if (continuous) {
      EXPECT_EQ(values, (std::vector<double>{25, 50}));
    } else {
      EXPECT_EQ(values, (std::vector<double>{50}));
    }
  }
}

TEST(SliderTest, AHeldThumbKeepsADragOfTheSuperviewFromBeginning) {
  auto window = std::make_shared<Window>(Rect::make(0, 0, 320, 568));
  window->makeKeyAndVisible();
  // The slider lies 100 points down a holder that itself starts at 100, so in the window it covers
  // y 200 to 231 and x 10 to 233. A touch at x 240 misses it and hits the holder.
  auto holder = std::make_shared<View>(Rect::make(0, 100, 320, 200));
  window->addSubview(holder);
  auto slider = std::make_shared<Slider>(Rect::make(10, 100, 223, 31));
  slider->setMaximumValue(100);
  holder->addSubview(slider);
  auto pan = std::make_shared<PanGestureRecognizer>();
  int panEvents = 0;
  pan->addTarget([&](GestureRecognizer&) { ++panEvents; });
  holder->addGestureRecognizer(pan);
  UiTestDriver driver;
  struct Case {
    std::string name;
    double startX;  // on the slider's line, 215 points down the window
    bool panBegins;
    double value;
  };
  // The thumb sits at the left end for 0; a drag that starts beside the slider is the holder's.
  for (const Case& c : {Case{"on the thumb", 10 + 11.5, false, 50}, Case{"beside the slider", 240, true, 0}}) {
    SCOPED_TRACE(c.name);
    // Both cases share one slider and one counter. The first leaves the thumb at 50, and the next
    // needs it back at the left end.
    slider->setValue(0);
    panEvents = 0;
    Window::sendTouch(1, {c.startX, 215}, TouchPhase::Began);
    // Four moves of 25 points add up to 100, half of the thumb's travel, hence the 50 when the
    // slider holds the touch.
    for (int step = 1; step <= 4; ++step) {
      driver.wait(0.05);
      Window::sendTouch(1, {c.startX + 25 * step, 215}, TouchPhase::Moved);
    }
    Window::sendTouch(1, {c.startX + 100, 215}, TouchPhase::Ended);
    driver.wait(0);
    EXPECT_EQ(panEvents > 0, c.panBegins);
    EXPECT_DOUBLE_EQ(slider->value(), c.value);
  }
}

}  // namespace

}  // namespace ui::slider_test

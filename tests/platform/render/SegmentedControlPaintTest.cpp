// The segmented control's underlined look as painted: the selected segment's indicator along its
// foot in the indicator colour and thickness, no borders, the rest on the control's background.

#include <memory>

#include <gtest/gtest.h>

#include "render/Painter.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/SegmentedControl.h"

namespace segmented_control_paint_test {

namespace {

using ui::Color;

void expectNear(Color actual, Color expected) {
  EXPECT_NEAR(actual.red, expected.red, 0.02);
  EXPECT_NEAR(actual.green, expected.green, 0.02);
  EXPECT_NEAR(actual.blue, expected.blue, 0.02);
}

std::shared_ptr<ui::Image> paint(ui::SegmentedControl& control) {
  auto context = ui::GraphicsContext::makeImageContext(control.bounds().size, 1, true);
  render::Painter().paint(*control.layer(), *context);
  return context->makeImage();
}

TEST(SegmentedControlPaintTest, TheSelectedSegmentIsUnderlinedAndNoBorderIsDrawn) {
  const Color indicator = Color::rgb255(94, 134, 166);
  const Color background = Color::rgb255(251, 251, 251);
  ui::SegmentedControl control({"个人战绩", "状态评估"});
  control.setFrame(ui::Rect::make(0, 0, 200, 35));
  control.setBackgroundColor(background);
  control.setTitleColor(Color::white(78.0 / 255), false);
  control.setTitleColor(indicator, true);
  control.setSelectionIndicatorColor(indicator);
  control.setSelectionIndicatorHeight(2);
  control.setSelectedSegmentBackgroundColor(Color::clear());
  control.setSelectedSegmentIndex(1);
  ASSERT_TRUE(control.isUnderlined());

  auto image = paint(control);
  // The foot of the selected segment, two points thick.
  expectNear(image->pixelColor(150, 34), indicator);
  expectNear(image->pixelColor(150, 33), indicator);
  expectNear(image->pixelColor(150, 31), background);
  // The other segment's foot and the edges where a border would run.
  expectNear(image->pixelColor(50, 34), background);
  expectNear(image->pixelColor(0, 17), background);
  expectNear(image->pixelColor(100, 5), background);

  control.setSelectedSegmentIndex(0);
  image = paint(control);
  expectNear(image->pixelColor(50, 34), indicator);
  expectNear(image->pixelColor(150, 34), background);
}

}  // namespace

}  // namespace segmented_control_paint_test

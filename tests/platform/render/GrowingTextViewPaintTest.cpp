// A comment bar's text field: the growing text view lies over the field's framed picture and shows
// it through its background, so that the frame is seen all round.

#include <memory>

#include <gtest/gtest.h>

#include "render/Snapshot.h"
#include "ui/GraphicsContext.h"
#include "ui/GrowingTextView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Path.h"
#include "ui/TextView.h"
#include "ui/View.h"

namespace growing_text_view_paint_test {

namespace {

using ui::Rect;

const ui::Color kFrame = ui::Color::rgb255(200, 0, 0);

// A white box with a 2-point red frame, as a field's picture.
std::shared_ptr<ui::Image> framedBox(ui::Size size) {
  auto context = ui::GraphicsContext::makeImageContext(size, 2);
  context->setFillColor(ui::Color::whiteColor());
  context->fillRect(Rect::make(0, 0, size.width, size.height));
  context->setStrokeColor(kFrame);
  context->setLineWidth(2);
  context->strokeRect(Rect::make(1, 1, size.width - 2, size.height - 2));
  return context->makeImage();
}

TEST(GrowingTextViewPaintTest, TheFieldsFrameShowsThroughAClearBackground) {
  auto bar = std::make_shared<ui::View>(Rect::make(0, 0, 200, 44));
  bar->setBackgroundColor(ui::Color::rgb255(240, 240, 240));
  auto field = std::make_shared<ui::ImageView>(Rect::make(5, 4, 180, 36));
  field->setImage(framedBox({180, 36}));
  bar->addSubview(field);
  // Laid over the field as the comment bars lay it: wider than the frame's inside.
  auto text = std::make_shared<ui::GrowingTextView>(Rect::make(4, 3, 182, 38));
  text->setBackgroundColor(ui::Color::clear());
  bar->addSubview(text);
  EXPECT_TRUE(text->internalTextView()->backgroundColor().isClear());

  auto shot = render::renderToImage(*bar->layer());
  // The frame's left, top, right and bottom edges, and the white inside of the field.
  for (const ui::Point point : {ui::Point{6, 22}, ui::Point{95, 5}, ui::Point{184, 22}, ui::Point{95, 39}}) {
    const ui::Color pixel = shot->pixelColor(static_cast<int>(point.x * 2), static_cast<int>(point.y * 2));
    EXPECT_NEAR(pixel.red, kFrame.red, 0.05) << point.x << ", " << point.y;
    EXPECT_NEAR(pixel.green, 0, 0.05) << point.x << ", " << point.y;
  }
  EXPECT_NEAR(shot->pixelColor(2 * 95, 2 * 22).green, 1, 0.01);

  // A colour given to the view is the colour behind its text.
  text->setBackgroundColor(ui::Color::rgb(0, 0, 1));
  shot = render::renderToImage(*bar->layer());
  EXPECT_NEAR(shot->pixelColor(2 * 95, 2 * 22).blue, 1, 0.01);
  EXPECT_NEAR(shot->pixelColor(2 * 95, 2 * 22).red, 0, 0.01);
}

}  // namespace

}  // namespace growing_text_view_paint_test

// The progress overlay's box hides what lies under it: nothing of the screen (its light and dark
// parts, its text) shows through the box around the overlay's own text.

#include <memory>

#include <gtest/gtest.h>

#include "render/Snapshot.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"

namespace progress_hud_paint_test {

namespace {

using ui::Rect;

TEST(ProgressHUDPaintTest, TheBoxShowsNothingOfTheScreenUnderIt) {
  // A screen dark on its left half and light on its right, with dark text across the middle
  // where the box comes.
  auto screen = std::make_shared<ui::View>(Rect::make(0, 0, 320, 240));
  screen->setBackgroundColor(ui::Color::whiteColor());
  auto dark = std::make_shared<ui::View>(Rect::make(0, 0, 160, 240));
  dark->setBackgroundColor(ui::Color::black());
  screen->addSubview(dark);
  auto text = std::make_shared<ui::Label>(Rect::make(0, 100, 320, 40));
  text->setText("找回密码 | 遇到问题 找回密码 | 遇到问题");
  text->setTextColor(ui::Color::rgb255(128, 128, 128));
  screen->addSubview(text);

  auto hud = std::make_shared<ui::ProgressHUD>(*screen);
  hud->setLabelText("登录中...");
  screen->addSubview(hud);
  hud->show(false);
  screen->layoutIfNeeded();
  hud->layoutIfNeeded();
  const Rect box = hud->boxFrame();
  ASSERT_LT(box.minX(), 150);
  ASSERT_GT(box.maxX(), 170);

  const auto shot = render::renderToImage(*screen->layer());
  const auto pixel = [&](double x, double y) { return shot->pixelColor(static_cast<int>(x * 2), static_cast<int>(y * 2)); };
  // Inside the box, beside its content: over the dark half and over the light half, the same
  // to the last shade.
  const ui::Color overDark = pixel(box.minX() + 4, box.midY());
  const ui::Color overLight = pixel(box.maxX() - 4, box.midY());
  EXPECT_NEAR(overLight.red, overDark.red, 0.005);
  EXPECT_NEAR(overLight.green, overDark.green, 0.005);
  EXPECT_NEAR(overLight.blue, overDark.blue, 0.005);
  // Dark, so that its white text stands out.
  EXPECT_LT(overDark.red + overDark.green + overDark.blue, 1.0);
}

}  // namespace

}  // namespace progress_hud_paint_test

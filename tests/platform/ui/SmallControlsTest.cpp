// Switch, page control, progress view, image view and spinner.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/PageControl.h"
#include "ui/ProgressView.h"
#include "ui/Switch.h"
#include "ui/TouchDriver.h"

namespace small_controls_test {

namespace {

using ui::Color;
using ui::Point;
using ui::Rect;
using ui::View;

// The switch reports through ValueChanged, so the list of values shows which changes came from a
// tap. Setting the state in code has to leave that list as it was.
TEST(SmallControlsTest, SwitchFlipsOnTapAnimatedAndCodeSendsNoAction) {
  auto root = std::make_shared<View>(Rect::make(0, 0, 320, 568));
  auto toggle = std::make_shared<ui::Switch>(Rect::make(100, 100, 10, 10));
  root->addSubview(toggle);
  // The switch keeps its own size of 51 by 31 and takes just the origin from the 10 by 10 frame it
  // was given.
  EXPECT_EQ(toggle->frame(), Rect::make(100, 100, 51, 31));
  std::vector<bool> values;
  toggle->addTarget([&](ui::Control& c) { values.push_back(static_cast<ui::Switch&>(c).isOn()); },
                    ui::ControlEvents::ValueChanged);
  ui::TouchDriver driver(root);
  driver.tap(Point{125, 115});
  EXPECT_EQ(values, std::vector<bool>{true});
  // The thumb slides over 0.25 s.
  const View* thumb = toggle->subviews().back().get();
  EXPECT_EQ(thumb->frame(), toggle->thumbFrame());
  // The view's frame is at its end position at once, while the presentation layer shows where the
  // animation has got to. Right after the tap it still lags to the left.
  EXPECT_LT(thumb->layer()->presentationLayer()->position().x, thumb->center().x);
  driver.wait(0.3);
  EXPECT_EQ(thumb->layer()->presentationLayer()->position().x, thumb->center().x);
  toggle->setOn(false);
  driver.tap(Point{125, 300});  // outside
  // One entry means that neither setOn(false) nor the tap below the switch was reported.
  EXPECT_EQ(values, std::vector<bool>{true});
  EXPECT_FALSE(toggle->isOn());
}

TEST(SmallControlsTest, PageControlStepsOnTapsAndHidesForOnePage) {
  auto root = std::make_shared<View>(Rect::make(0, 0, 320, 568));
  auto pages = std::make_shared<ui::PageControl>(Rect::make(20, 100, 280, 37));
  root->addSubview(pages);
  pages->setNumberOfPages(3);
  // Pages count from 0, so with three pages a request for 7 is cut to 2.
  pages->setCurrentPage(7);
  EXPECT_EQ(pages->currentPage(), 2);
  // Three dots of 7 points and two gaps of 9 make 39.
  EXPECT_EQ(pages->sizeForNumberOfPages(3), (ui::Size{3 * 7 + 2 * 9, 37}));
  std::vector<int64_t> changes;
  pages->addTarget([&](ui::Control& c) { changes.push_back(static_cast<ui::PageControl&>(c).currentPage()); },
                   ui::ControlEvents::ValueChanged);
  ui::TouchDriver driver(root);
  // The control spans x 20 to 300 with its middle at 160. A tap to the right steps forward and one
  // to the left steps back.
  driver.tap(Point{250, 118});  // right of the middle, already on the last page
  driver.wait(1);
  driver.tap(Point{40, 118});
  driver.wait(1);
  driver.tap(Point{40, 118});
  driver.wait(1);
  driver.tap(Point{40, 118});
  // Of the four taps two change the page, 2 to 1 and 1 to 0. The first and the last push against
  // an end and must send nothing.
  EXPECT_EQ(changes, (std::vector<int64_t>{1, 0}));
  // The dots are placed during layout, so it has to run before their frames are read.
  pages->layoutIfNeeded();
  ASSERT_EQ(pages->indicators().size(), 3u);
  EXPECT_EQ(pages->indicators()[0]->backgroundColor(), pages->currentPageIndicatorTintColor());
  EXPECT_EQ(pages->indicators()[1]->backgroundColor(), pages->pageIndicatorTintColor());
  // Dots are centred, 9 points apart.
  EXPECT_DOUBLE_EQ(pages->indicators()[0]->frame().x(), (280 - 39) / 2.0);
  EXPECT_DOUBLE_EQ(pages->indicators()[1]->frame().x() - pages->indicators()[0]->frame().maxX(), 9);

  pages->setDefersCurrentPageDisplay(true);
  driver.wait(1);
  driver.tap(Point{250, 118});
  // The page itself moves on at once. With the display deferred, the dots keep their old colours
  // until updateCurrentPageDisplay is called.
  EXPECT_EQ(pages->currentPage(), 1);
  EXPECT_EQ(pages->indicators()[1]->backgroundColor(), pages->pageIndicatorTintColor());
  pages->updateCurrentPageDisplay();
  EXPECT_EQ(pages->indicators()[1]->backgroundColor(), pages->currentPageIndicatorTintColor());

  pages->setHidesForSinglePage(true);
  pages->setNumberOfPages(1);
  EXPECT_TRUE(pages->indicators().empty());
}

TEST(SmallControlsTest, ProgressClampsAndAnimates) {
  auto progress = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Default, Rect::make(0, 0, 200, 2));
  progress->setProgress(1.5);
  EXPECT_EQ(progress->progress(), 1);
  EXPECT_EQ(progress->progressFrame(), Rect::make(0, 0, 200, 2));
  progress->setProgress(-1);
  // A value below the range is cut to 0, which leaves a bar without width. That is also the
  // starting point for the animated change to half, 100 of 200 points.
  EXPECT_EQ(progress->progressFrame().width(), 0);
  progress->setProgress(0.5, true);
  const View& bar = *progress->subviews().front();
  EXPECT_EQ(bar.frame().width(), 100);
  EXPECT_LT(bar.layer()->presentationLayer()->bounds().width(), 100);
  test::clock().advance(0.3);
  EXPECT_EQ(bar.layer()->presentationLayer()->bounds().width(), 100);
  // No progress tint was set, so the bar's colour comes from the view's own tint.
  EXPECT_EQ(progress->progressTintColor(), progress->tintColor());
}

TEST(SmallControlsTest, ImageViewPlaysFramesOnTheClock) {
  auto red = ui::Image::solidColor(Color::redColor(), {10, 10});
  auto green = ui::Image::solidColor(Color::greenColor(), {10, 10});
  auto blue = ui::Image::solidColor(Color::blueColor(), {10, 10});
  auto still = ui::Image::solidColor(Color::black(), {30, 20});
  auto view = std::make_shared<ui::ImageView>(still);
  // Built from an image alone, the view takes that image's size.
  EXPECT_EQ(view->frame(), Rect::make(0, 0, 30, 20));
  EXPECT_FALSE(view->isUserInteractionEnabled());
  view->setAnimationImages({red, green, blue});
  // The duration covers one pass over all three images, so each is shown for 0.1 s, and two passes
  // end at 0.6 s.
  view->setAnimationDuration(0.3);
  view->setAnimationRepeatCount(2);
  view->startAnimating();
  EXPECT_EQ(view->displayedImage(), red);
  EXPECT_EQ(view->layer()->contents(), red);
  test::clock().advance(0.1);
  EXPECT_EQ(view->displayedImage(), green);
  test::clock().advance(0.2);
  // At exactly 0.3 s the first pass is over and its first image is due again.
  EXPECT_EQ(view->displayedImage(), red);  // second pass
  test::clock().advance(0.3);
  EXPECT_FALSE(view->isAnimating());
  // Once the passes are done, the layer goes back to the view's own image instead of keeping the
  // last frame.
  EXPECT_EQ(view->layer()->contents(), still);

  view->setHighlightedImage(blue);
  view->setHighlighted(true);
  EXPECT_EQ(view->layer()->contents(), blue);
}

TEST(SmallControlsTest, SpinnerShowsOnlyWhileTurning) {
  auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
  EXPECT_EQ(spinner->frame().size, (ui::Size{20, 20}));
  EXPECT_TRUE(spinner->isHidden());
  spinner->startAnimating();
  EXPECT_FALSE(spinner->isHidden());
  test::clock().advance(0.25);
  // A twelfth of a turn at a time: three steps after a quarter second.
  const ui::LayerValue angle = spinner->layer()->presentationLayer()->valueForKey("transform.rotation.z");
  // std::get throws when the variant holds another type, so the test stops here if the angle is
  // not a number.
  ASSERT_TRUE(std::holds_alternative<double>(angle));
  // Three of twelve steps are a quarter turn, about 1.571 radians.
  EXPECT_NEAR(std::get<double>(angle), 2 * M_PI * 3 / 12, 1e-9);
  spinner->stopAnimating();
  EXPECT_TRUE(spinner->isHidden());
  EXPECT_TRUE(spinner->layer()->animationKeys().empty());
  spinner->setHidesWhenStopped(false);
  // The change works on a spinner that has already stopped: it comes back into view without being
  // started.
  EXPECT_FALSE(spinner->isHidden());
}

}  // namespace

}  // namespace small_controls_test

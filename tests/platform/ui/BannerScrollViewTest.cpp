/*
 * Drives a banner of pictures in a window with simulated time and touches, checking automatic
 * paging, the endless loop and taps. The loader only records addresses, so nothing is fetched and
 * the order in which pages are filled can be compared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/TestEnvironment.h"
#include "ui/BannerScrollView.h"
#include "ui/ImageView.h"
#include "ui/PageControl.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace ui::banner_scroll_view_test {
namespace {

// Both callbacks hold this object's address, so a Stage must stay where it was built. The
// destructor takes the banner out of the window while the logs they write to still exist.
struct Stage {
  std::shared_ptr<Window> window = std::make_shared<Window>(Rect::make(0, 0, 320, 480));
  std::shared_ptr<BannerScrollView> banner = std::make_shared<BannerScrollView>(Rect::make(0, 0, 320, 100));
  std::vector<std::string> loaded;
  std::vector<int64_t> tapped;

  Stage() {
    window->makeKeyAndVisible();
    window->addSubview(banner);
    banner->setImageLoader([this](ImageView&, const std::string& address) { loaded.push_back(address); });
    banner->setTapAction([this](int64_t index) { tapped.push_back(index); });
  }
  ~Stage() { banner->removeFromSuperview(); }
};

TEST(BannerScrollViewTest, ItPagesOnByItselfAndLoopsFromTheLastPictureToTheFirst) {
  Stage stage;
  stage.banner->setImageURLStringsGroup({"http://127.0.0.1/a", "http://127.0.0.1/b", "http://127.0.0.1/c"});
  // The three pictures and a copy at either end for the loop.
  EXPECT_EQ(stage.loaded, (std::vector<std::string>{"http://127.0.0.1/c", "http://127.0.0.1/a", "http://127.0.0.1/b",
                                                    "http://127.0.0.1/c", "http://127.0.0.1/a"}));
  EXPECT_EQ(stage.banner->pageControl()->numberOfPages(), 3);
  // Page 0 is the copy of the last picture, so the first picture sits on page 1, at 1 * 320.
  EXPECT_DOUBLE_EQ(stage.banner->scrollView()->contentOffset().x, 320) << "on the first picture itself";
  TouchDriver touches(stage.window);
  std::vector<int64_t> shown;
  for (int step = 0; step < 4; ++step) {
    // The interval starts the page change, and the extra half second lets the scroll finish before
    // the index is read.
    touches.wait(BannerScrollView::kDefaultInterval);
    touches.wait(0.5);
    shown.push_back(stage.banner->currentIndex());
  }
  EXPECT_EQ(shown, (std::vector<int64_t>{1, 2, 0, 1}));
  EXPECT_EQ(stage.banner->pageControl()->currentPage(), 1);
  // Index 1 is page 2, at 640. After the third step the view had reached the first picture again,
  // and this offset shows it went on from the real page and not from the copy at 1280.
  EXPECT_DOUBLE_EQ(stage.banner->scrollView()->contentOffset().x, 640);

  touches.tap(*stage.banner);
  EXPECT_EQ(stage.tapped, (std::vector<int64_t>{1}));
}

TEST(BannerScrollViewTest, OnePictureStaysAndNoPicturesTapNothing) {
  Stage stage;
  stage.banner->setCurrentPageDotColor(Color::rgb255(33, 159, 255));
  EXPECT_EQ(stage.banner->pageControl()->currentPageIndicatorTintColor(), Color::rgb255(33, 159, 255));
  stage.banner->setImageURLStringsGroup({"http://127.0.0.1/only"});
  EXPECT_EQ(stage.loaded.size(), 1u) << "no copies without a loop";
  EXPECT_EQ(stage.banner->timer(), nullptr);
  TouchDriver touches(stage.window);
  touches.wait(10);
  EXPECT_EQ(stage.banner->currentIndex(), 0);
  touches.tap(*stage.banner);
  stage.banner->setImageURLStringsGroup({});
  touches.tap(*stage.banner);
  // The single 0 comes from the tap on the only picture; the tap after the list was emptied adds
  // nothing.
  EXPECT_EQ(stage.tapped, (std::vector<int64_t>{0}));
}

}  // namespace
}  // namespace ui::banner_scroll_view_test

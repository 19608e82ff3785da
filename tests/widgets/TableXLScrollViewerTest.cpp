/*
 * Checks a pager made of a strip of title buttons with a slider, scroll1, above a paged area,
 * scroll2. Nothing is built until the first display pass, which compares titles with pages, so
 * both have to be set before displayIfNeeded. After that a tap on a button moves the page, the
 * slider and the strip together and reports the new index to the delegate. Scrolling is animated
 * on the test clock, which the tests advance before they read an offset.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/TouchDriver.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "widgets/TableXLScrollViewer.h"

namespace table_xl_scroll_viewer_test {

namespace {

using ui::Rect;

struct Recorder : TableXLScrollViewerDelegate {
  std::vector<int64_t> indexes;
  void scrollerToIndex(TableXLScrollViewer&, int64_t index) override { indexes.push_back(index); }
};

// Bare views are enough, since the tests look at the number of pages and not at their content.
std::vector<std::shared_ptr<ui::View>> pages(size_t count) {
  std::vector<std::shared_ptr<ui::View>> out;
  for (size_t i = 0; i < count; ++i) out.push_back(std::make_shared<ui::View>());
  return out;
}

TEST(TableXLScrollViewerTest, PlainFormDefaultsNeedThreePages) {
  {
    auto scroller = std::make_shared<TableXLScrollViewer>(Rect::make(0, 0, 320, 400));
    scroller->displayIfNeeded();
    // With no pages set, the plain form's three default titles have no match: an alert comes up
    // and no subview is made.
    ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "XLScroll友情提醒！");
    EXPECT_TRUE(scroller->subviews().empty());
    // visibleAlert looks across the whole process, so an alert left open would still be there for
    // later tests.
    alert->dismissWithClickedButtonIndex(0, false);
  }
  auto scroller = std::make_shared<TableXLScrollViewer>(Rect::make(0, 0, 320, 400));
  scroller->setXl_views(pages(3));
  scroller->displayIfNeeded();
  ASSERT_EQ(scroller->buttons().size(), 3u);
  EXPECT_EQ(scroller->buttons()[0]->titleForState(ui::ControlState::Normal), "");
  EXPECT_EQ(scroller->scroll1()->frame(), Rect::make(0, 0, 320, 50));
  EXPECT_EQ(scroller->scroll1()->backgroundColor(), ui::Color::lightGray());
  // The slider is 5 high and ends at 48, 2 points above the lower edge of the 50 point strip.
  EXPECT_DOUBLE_EQ(scroller->view2()->frame().minY(), 43);
  EXPECT_EQ(scroller->view2()->frame().height(), 5);
  EXPECT_EQ(scroller->view2()->backgroundColor(), ui::Color::blueColor());
  // The pages take what the strip leaves: 400 − 50 = 350.
  EXPECT_EQ(scroller->scroll2()->frame(), Rect::make(0, 50, 320, 350));
  EXPECT_EQ(scroller->scroll2()->backgroundColor(), ui::Color::rgb255(247, 247, 247));
  // Built once.
  scroller->setNeedsDisplay();
  scroller->displayIfNeeded();
  EXPECT_EQ(scroller->buttons().size(), 3u);
  EXPECT_EQ(scroller->scroll2()->subviews().size(), 3u);
}

TEST(TableXLScrollViewerTest, FullFormHasNoDefaultsAndNoTitlesMeansAWideSlider) {
  // The 0 passed last is kept as a height and not replaced by the plain form's 50, so buttons and
  // strip collapse.
  auto scroller = TableXLScrollViewer::scrollWithFrame(Rect::make(0, 0, 320, 400), pages(2), {"a", "b"}, 0);
  scroller->displayIfNeeded();
  ASSERT_EQ(scroller->buttons().size(), 2u);
  EXPECT_EQ(scroller->buttons()[0]->frame().height(), 0);
  EXPECT_EQ(scroller->scroll1()->frame().height(), 0);

  // No titles and no pages do match, so this one is built: no buttons, and a slider over the full
  // 320.
  auto empty = std::make_shared<TableXLScrollViewer>(Rect::make(0, 0, 320, 400), pages(0),
                                                     std::vector<std::string>{}, 0);
  empty->displayIfNeeded();
  EXPECT_TRUE(empty->buttons().empty());
  ASSERT_NE(empty->view2(), nullptr);
  EXPECT_EQ(empty->view2()->frame().width(), 320);
  // There is no button for either index; the calls only have to return without reaching for one.
  empty->changScrollerIndex(0);
  empty->changeScrollOfSet(3);
}

TEST(TableXLScrollViewerTest, TapsReportOnlyChangesAndTheStripKeepsTheTitleInView) {
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto scroller = std::make_shared<TableXLScrollViewer>(Rect::make(0, 0, 320, 400));
  std::vector<std::string> names;
  for (int i = 0; i < 7; ++i) names.push_back("标签" + std::to_string(i));
  // Names and pages go in before the first display, as the buttons are built only once.
  scroller->setXl_buttonNames(names);
  scroller->setXl_views(pages(7));
  Recorder recorder;
  scroller->setDelegate(&recorder);
  window->addSubview(scroller);
  scroller->displayIfNeeded();
  window->layoutIfNeeded();
  // Seven titles of 64 points each make 448, wider than the 320 on show, so the strip can scroll
  // by at most 128.
  EXPECT_DOUBLE_EQ(scroller->scroll1()->contentSize().width, 448);

  // min(6 × 64 + 32 + 64 − 160, 448 − 320) = 128
  scroller->changeScrollOfSet(6);
  test::clock().advance(1);
  EXPECT_DOUBLE_EQ(scroller->scroll1()->contentOffset().x, 128);
  // Title 1 comes out at 64 + 32 + 64 − 160 = 0, the strip's left end.
  scroller->changeScrollOfSet(1);
  test::clock().advance(1);
  EXPECT_DOUBLE_EQ(scroller->scroll1()->contentOffset().x, 0);

  ui::TouchDriver touches(window);
  touches.tap(*scroller->buttons()[2]);
  test::clock().advance(1);
  EXPECT_EQ(scroller->currentIndex(), 2);
  // Page 2 starts at 2 × 320 = 640. The slider moves by its transform, 2 × 64 = 128, and not by
  // its frame.
  EXPECT_DOUBLE_EQ(scroller->scroll2()->contentOffset().x, 640);
  EXPECT_EQ(scroller->buttons()[2]->titleColorForState(ui::ControlState::Normal), ui::Color::whiteColor());
  EXPECT_EQ(scroller->buttons()[0]->titleColorForState(ui::ControlState::Normal), ui::Color::black());
  EXPECT_DOUBLE_EQ(scroller->view2()->transform().tx, 128);
  // 2 × 64 + 32 + 64 − 160 = 64
  EXPECT_DOUBLE_EQ(scroller->scroll1()->contentOffset().x, 64);
  // Button 2 is already current, so this tap adds nothing. The changeScrollOfSet calls above left
  // no entry either, though the recorder was in place: they move the strip without reporting.
  touches.tap(*scroller->buttons()[2]);
  EXPECT_EQ(recorder.indexes, (std::vector<int64_t>{2}));
  window->setHidden(true);
}

}  // namespace

}  // namespace table_xl_scroll_viewer_test

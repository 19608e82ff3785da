/*
 * Drives an XLScrollViewer through its public calls and simulated touches, then checks the
 * resulting view geometry, colours, selection and delegate reports. Most cases build a Stage,
 * which shows the scroller in a window and attaches a Recorder; two create the scroller directly
 * because they need no window. Views are created on display, so buttons and the slider are read
 * only after displayIfNeeded. Animated results are checked after the test clock is advanced or the
 * touch driver has waited.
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
#include "widgets/XLScrollViewer.h"

namespace xl_scroll_viewer_test {

namespace {

using ui::Rect;

// Keeps each report in arrival order, repeats included, so tests can tell a repeated notification
// from a missing one. The third argument of headViewState is dropped.
struct Recorder : XLScrollViewerDelegate {
  std::vector<int64_t> indexes;
  std::vector<int64_t> states;
  void scrollerToIndex(XLScrollViewer&, int64_t index) override { indexes.push_back(index); }
  void headViewState(XLScrollViewer&, int64_t state, int64_t) override { states.push_back(state); }
};

std::vector<std::shared_ptr<ui::View>> pages(size_t count) {
  std::vector<std::shared_ptr<ui::View>> out;
  for (size_t i = 0; i < count; ++i) out.push_back(std::make_shared<ui::View>());
  return out;
}

std::vector<std::string> titles(size_t count) {
  std::vector<std::string> out;
  for (size_t i = 0; i < count; ++i) out.push_back("标题" + std::to_string(i));
  return out;
}

// A scroller on a visible window, displayed (built).
struct Stage {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  std::shared_ptr<XLScrollViewer> scroller;
  Recorder recorder;
  // The scroller receives the address of this Stage's own recorder, so a Stage must not be copied
  // or moved. The delegate is set before the first display.
  Stage(size_t titleCount, size_t pageCount, int64_t code = 0) {
    window->makeKeyAndVisible();
    scroller = XLScrollViewer::scrollWithFrame(Rect::make(0, 0, 320, 500), pages(pageCount), titles(titleCount), code);
    scroller->setDelegate(&recorder);
    window->addSubview(scroller);
    scroller->displayIfNeeded();
  }
  ~Stage() { window->setHidden(true); }
};

TEST(XLScrollViewerTest, ThreeTitlesShareTheScreenAndBuildOnce) {
  Stage stage(3, 3);
  auto& s = *stage.scroller;
  ASSERT_TRUE(s.isBuilt());
  ASSERT_EQ(s.buttons().size(), 3u);
  const double w = 320.0 / 3;
  EXPECT_DOUBLE_EQ(s.buttons()[1]->frame().minX(), w);
  EXPECT_DOUBLE_EQ(s.buttons()[1]->frame().width(), w);
  EXPECT_EQ(s.buttons()[1]->frame().height(), 31);
  // The slider is 2 high and starts at 29, so its lower edge meets the 31-high buttons' bottom
  // edge.
  EXPECT_EQ(s.view2()->frame(), Rect::make(0, 29, w, 2));
  EXPECT_EQ(s.scroll1()->contentSize().width, 320);
  EXPECT_EQ(s.scroll2()->contentSize().width, 960);
  EXPECT_TRUE(s.buttons()[0]->isSelected());
  EXPECT_EQ(s.buttons()[0]->titleColorForState(ui::ControlState::Normal), ui::Color::whiteColor());
  EXPECT_EQ(s.scroll1()->backgroundColor(), ui::Color::lightGray());
  EXPECT_EQ(s.view2()->backgroundColor(), ui::Color::blueColor());
  // The strip lies over the pages.
  EXPECT_EQ(s.subviews().back(), s.scroll1());

  // A second display adds nothing.
  const size_t children = s.subviews().size();
  // Marks the view dirty again; without this, displayIfNeeded could return early and the
  // build-once check would prove nothing.
  s.setNeedsDisplay();
  s.displayIfNeeded();
  EXPECT_EQ(s.subviews().size(), children);
  EXPECT_EQ(s.buttons().size(), 3u);
  EXPECT_EQ(s.scroll2()->subviews().size(), 3u);
}

TEST(XLScrollViewerTest, MismatchedCountsAlertAndBuildNothingEmptyListsDefault) {
  {
    Stage stage(3, 2);
    ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "XLScroll友情提醒！");
    EXPECT_EQ(alert->message(), "您填写的按钮数与视图数不一致，请仔细检查代码");
    EXPECT_TRUE(stage.scroller->subviews().empty());
    EXPECT_TRUE(stage.scroller->buttons().empty());
    // The alert is found through a static lookup, not through the stage, so it is closed here
    // rather than left up for later checks.
    alert->dismissWithClickedButtonIndex(0, false);
  }
  {
    // Nothing given: five titles "1" to "5" over five blank pages.
    Stage stage(0, 0);
    ASSERT_EQ(stage.scroller->buttons().size(), 5u);
    EXPECT_EQ(stage.scroller->buttons()[4]->titleForState(ui::ControlState::Normal), "5");
    EXPECT_EQ(stage.scroller->scroll2()->subviews().size(), 5u);
  }
  {
    // An empty title list given on purpose: no titles, no slider, nothing read past a list.
    auto scroller = std::make_shared<XLScrollViewer>(Rect::make(0, 0, 320, 400), pages(0), titles(0), 111);
    // Empty lists passed to the constructor lead to the five defaults, but an empty list set here
    // before display is kept as it is.
    scroller->setXl_buttonNames(std::vector<std::string>{});
    scroller->displayIfNeeded();
    EXPECT_TRUE(scroller->buttons().empty());
    EXPECT_EQ(scroller->view2(), nullptr);
    scroller->changScrollerIndex(0);
    scroller->setTheamColor(ui::Color::redColor());
  }
}

TEST(XLScrollViewerTest, TapJumpsToThePageAndOutsideIndexesChangeNothing) {
  Stage stage(3, 3, 111);
  auto& s = *stage.scroller;
  stage.window->layoutIfNeeded();
  ui::TouchDriver touches(stage.window);
  touches.tap(*s.buttons()[2]);
  EXPECT_EQ(s.currentIndex(), 2);
  // The page offset is read before the clock moves, so the jump itself must be immediate: 2 * 320
  // = 640. Only the slider and the bounce need the advance below.
  EXPECT_DOUBLE_EQ(s.scroll2()->contentOffset().x, 640);
  EXPECT_EQ(stage.recorder.indexes, (std::vector<int64_t>{2}));
  EXPECT_TRUE(s.buttons()[2]->isSelected());
  EXPECT_FALSE(s.buttons()[0]->isSelected());
  test::clock().advance(1);
  EXPECT_NEAR(s.view2()->transform().tx, 2 * 320.0 / 3, 1e-9);
  // The bounce ends at the former size.
  EXPECT_NEAR(s.buttons()[2]->transform().a, 1, 1e-9);

  // Again on the selected title: still reported.
  touches.tap(*s.buttons()[2]);
  EXPECT_EQ(stage.recorder.indexes.size(), 2u);
  // With three titles, valid indexes run from 0 to 2, so 3 is the first one past the end. Rejected
  // indexes leave the selection alone and send no report.
  for (int64_t outside : {-1, 3, 99}) s.changScrollerIndex(outside);
  EXPECT_EQ(s.currentIndex(), 2);
  EXPECT_EQ(stage.recorder.indexes.size(), 2u);
  s.changScrollerIndex(0);
  EXPECT_EQ(s.currentIndex(), 0);
}

TEST(XLScrollViewerTest, AnimationCodesSwitchEffects) {
  // The digits stand for move, scale and slide in that order, and 1 switches an effect on: 212
  // gives scale alone. 123 turns everything off despite its leading 1, as does the two-digit 11.
  struct Case {
    int64_t code;
    bool move, scale, slide;
  } const cases[] = {{111, true, true, true}, {212, false, true, false}, {221, false, false, true},
                     {0, false, false, false}, {123, false, false, false}, {11, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    XLScrollViewer s(Rect::make(0, 0, 320, 400), {}, {}, c.code);
    EXPECT_EQ(s.xl_isMoveButton(), c.move);
    EXPECT_EQ(s.xl_isScaleButton(), c.scale);
    EXPECT_EQ(s.xl_isMoveSlider(), c.slide);
  }
}

TEST(XLScrollViewerTest, HeadViewSlidesAndReportsItsState) {
  Stage stage(3, 3);
  auto& s = *stage.scroller;
  s.changHeadView(15);
  EXPECT_EQ(s.scroll1()->transform().ty, -15);
  EXPECT_TRUE(stage.recorder.states.empty());
  // The shift stops at the strip's height of 31, so 40 also ends at -31. Both calls report state
  // 0, as repeats are not merged; the partial shift of 15 reported nothing.
  s.changHeadView(31);
  s.changHeadView(40);
  EXPECT_EQ(stage.recorder.states, (std::vector<int64_t>{0, 0}));
  EXPECT_TRUE(s.topViewHide());
  EXPECT_EQ(s.scroll1()->transform().ty, -31);
  // A negative offset is clamped to no shift at all and reports state 1.
  s.changHeadView(-2);
  EXPECT_FALSE(s.topViewHide());
  EXPECT_TRUE(s.scroll1()->transform().isIdentity());
  s.hideHeadView();
  test::clock().advance(0.5);
  EXPECT_EQ(s.scroll1()->transform().ty, -31);
  s.showHeadView();
  EXPECT_EQ(stage.recorder.states, (std::vector<int64_t>{0, 0, 1, 0, 1}));

  // Passing no colour leaves the default blue slider and white selected title in place.
  s.setTheamColor(std::nullopt);
  EXPECT_EQ(s.view2()->backgroundColor(), ui::Color::blueColor());
  EXPECT_EQ(s.buttons()[1]->titleColorForState(ui::ControlState::Selected), ui::Color::whiteColor());
  s.setTheamColor(ui::Color::redColor());
  EXPECT_EQ(s.buttons()[1]->titleColorForState(ui::ControlState::Selected), ui::Color::redColor());
  EXPECT_EQ(s.theamColor(), ui::Color::redColor());
}

TEST(XLScrollViewerTest, SevenTitlesSwipeFromFourthToFifthScrollsTheStripToItsEnd) {
  Stage stage(7, 7);
  auto& s = *stage.scroller;
  s.allowScroll(true);
  stage.window->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(s.buttons()[0]->frame().width(), 64);
  // Seven titles at a fifth of the width each take 7 * 64 = 448, wider than the 320 screen, so the
  // strip itself can scroll.
  EXPECT_DOUBLE_EQ(s.scroll1()->contentSize().width, 7 * 320.0 / 5);
  s.changScrollerIndex(3);
  ui::TouchDriver touches(stage.window);
  // Starts at y 300, below the strip, and moves 260 to the left, more than half a page, so paging
  // settles on the next page.
  touches.drag({300, 300}, {40, 300}, 10, 0.2);
  touches.wait(2);
  EXPECT_EQ(s.currentIndex(), 4);
  EXPECT_DOUBLE_EQ(s.scroll2()->contentOffset().x, 4 * 320);
  EXPECT_TRUE(s.buttons()[4]->isSelected());
  // The furthest the strip can scroll is 448 - 320 = 128, which equals two title widths.
  EXPECT_DOUBLE_EQ(s.scroll1()->contentOffset().x, 2 * 320.0 / 5);
  // Only the last report is compared, so anything recorded during the earlier move to index 3 does
  // not matter.
  EXPECT_EQ(stage.recorder.indexes.back(), 4);
}

}  // namespace

}  // namespace xl_scroll_viewer_test

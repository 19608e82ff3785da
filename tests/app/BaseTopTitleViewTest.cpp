/*
 * Exercises the title strip by itself in a visible window. The strip blends between two end
 * states, the full title and the page name with its dots, driven directly by a scroll offset or by
 * an animation. A snapshot of alphas, scale and position is compared with the expected state, so
 * the same check serves the initial, blended and animated cases. Further tests cover page
 * selection and the taps reported to a delegate, which carry the currently selected index.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/screen/BaseTopTitleView.h"
#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/Screen.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"
#include "characters/views/CharacterTopView.h"

namespace base_top_title_view_test {

namespace {

// Used both for the strip's frame and for the expected holder positions, so the two change
// together.
constexpr double kStripHeight = 64;

// Records what the strip reports, as "call:index".
class RecordingDelegate : public BaseTopTitleViewDelegate {
 public:
  // The title tap is the one call without a page index, so it is recorded without a number.
  void titleClick() override { calls.push_back("title"); }
  void teftBtnOnClick(BaseTopTitleView&, int64_t index) override { calls.push_back("character:" + std::to_string(index)); }
  void rightBtnOnClick(BaseTopTitleView&, int64_t index) override { calls.push_back("right:" + std::to_string(index)); }
  void rightBtnOnClick2222(BaseTopTitleView&, int64_t index) override { calls.push_back("right2:" + std::to_string(index)); }
  std::vector<std::string> calls;
};

// A strip of three pages at the top of a visible window.
struct StripStage {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  std::shared_ptr<BaseTopTitleView> strip;
  RecordingDelegate delegate;

  StripStage() {
    const std::vector<std::string> names = {"频道", "动态", "附近"};
    strip = std::make_shared<BaseTopTitleView>(
        ui::Rect::make(0, 0, ui::Screen::main().size().width, kStripHeight), names);
    // The list given to the constructor sets the number of dots; selectIndex takes its names from
    // the one stored here. Leaving this call out would keep the page name empty.
    strip->setTitles(names);
    strip->setTitleText("回到顶部");
    strip->setDelegate(&delegate);
    window->addSubview(strip);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
  }
};

// The page name and the title fade in opposite directions, while the holder slides up and the
// title shrinks.
struct TransitionState {
  double pageNameAlpha;
  double titleAlpha;
  double titleScale;
  double holderY;  // the page-name holder's y in the strip
};

TransitionState stateOf(const BaseTopTitleView& strip) {
  return {strip.changtitleLable()->alpha(), strip.titleLable()->alpha(), strip.titleLable()->transform().a,
          strip.tapView()->frame().origin.y};
}

// The dots must fade exactly with the page name, and the title must shrink equally in width and
// height, which is why transform a and d are compared with the same scale. The tolerance absorbs
// floating-point rounding.
void expectState(const BaseTopTitleView& strip, const TransitionState& expected) {
  const TransitionState actual = stateOf(strip);
  EXPECT_NEAR(actual.pageNameAlpha, expected.pageNameAlpha, 1e-9);
  EXPECT_NEAR(strip.pageControl()->alpha(), expected.pageNameAlpha, 1e-9);
  EXPECT_NEAR(actual.titleAlpha, expected.titleAlpha, 1e-9);
  EXPECT_NEAR(actual.titleScale, expected.titleScale, 1e-9);
  EXPECT_NEAR(strip.titleLable()->transform().d, expected.titleScale, 1e-9);
  EXPECT_NEAR(actual.holderY, expected.holderY, 1e-9);
}

// In the title state the holder starts at y = 64, right at the strip's lower edge and so below it.
// In the page-name state it has risen by 44 to y = 20, and the title keeps a scale of 0.1 instead
// of reaching 0.
const TransitionState kTitleState{0, 1, 1, kStripHeight};
const TransitionState kPageNameState{1, 0, 0.1, kStripHeight - 44};

TEST(BaseTopTitleViewTest, NewStripShowsTheTitleAndNoRightButtons) {
  StripStage stage;
  const auto& strip = *stage.strip;
  expectState(strip, kTitleState);
  EXPECT_TRUE(strip.rightButton()->isHidden());
  EXPECT_TRUE(strip.rightTwoButton()->isHidden());
  EXPECT_EQ(strip.pageControl()->numberOfPages(), 3);
  EXPECT_EQ(strip.idx(), 0);
  EXPECT_EQ(strip.titleLable()->text(), "回到顶部");
  EXPECT_EQ(strip.topImageView()->backgroundColor(), BaseView::getColor());
  EXPECT_NEAR(strip.pageControl()->indicatorSpacing(), 5, 1e-9);
}

TEST(BaseTopTitleViewTest, ScrollOffsetsBlendTitleIntoPageName) {
  StripStage stage;
  struct Case {
    double offset;
    TransitionState expected;
  };
  // Progress is offset / 110, held between 0 and 1. For 27.5 it is 0.25: page name 0.25, title
  // alpha and scale 0.75, holder raised by 44 × 0.25 = 11. The offsets jump back and forth, so the
  // state has to follow from the current offset and not from the previous one.
  const std::vector<Case> cases = {
      {55, {0.5, 0.5, 0.5, kStripHeight - 22}},
      {-30, kTitleState},
      {27.5, {0.25, 0.75, 0.75, kStripHeight - 11}},
      {200, kPageNameState},
      {0, kTitleState},
      {111, kPageNameState},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    stage.strip->changTitle(c.offset);
    expectState(*stage.strip, c.expected);
  }
}

// Mind the direction: showTitle ends with the page name visible, and hideTitle brings the full
// title back.
TEST(BaseTopTitleViewTest, ShowAndHideTitleAnimateBetweenTheEndStates) {
  StripStage stage;
  stage.strip->showTitle();
  test::clock().advance(0.35);
  expectState(*stage.strip, kPageNameState);
  stage.strip->hideTitle();
  test::clock().advance(0.35);
  expectState(*stage.strip, kTitleState);
}

TEST(BaseTopTitleViewTest, SelectionMarksThePageNameAndDot) {
  struct Case {
    int64_t index;
    std::string name;
    int64_t dot;
  };
  StripStage stage;
  // Index 3 lies past the last page: the name becomes empty and the dot stops at 2, yet idx keeps
  // 3. As the dot stood at 0 just before, the 2 shows that it really moved.
  const std::vector<Case> cases = {{2, "附近", 2}, {1, "动态", 1}, {0, "频道", 0}, {3, "", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    stage.strip->selectIndex(c.index);
    EXPECT_EQ(stage.strip->changtitleLable()->text(), c.name);
    EXPECT_EQ(stage.strip->pageControl()->currentPage(), c.dot);
    EXPECT_EQ(stage.strip->idx(), c.index);
  }

  // Before the names are stored, the page name stays empty.
  auto bare = std::make_shared<BaseTopTitleView>(ui::Rect::make(0, 0, 320, kStripHeight),
                                                 std::vector<std::string>{"a", "b"});
  bare->selectIndex(1);
  EXPECT_EQ(bare->changtitleLable()->text(), "");
  // The dot moves even without stored names, because the constructor already knows there are two
  // pages.
  EXPECT_EQ(bare->pageControl()->currentPage(), 1);
}

TEST(BaseTopTitleViewTest, TapsReportTheCurrentPageToTheDelegate) {
  StripStage stage;
  ui::TouchDriver touches(stage.window);
  auto& strip = *stage.strip;
  auto& calls = stage.delegate.calls;

  // Hidden right buttons and a plain title take no taps.
  touches.tap(touches.centerOf(*strip.rightButton()));
  touches.tap(touches.centerOf(*strip.titleLable()));
  EXPECT_TRUE(calls.empty());

  strip.rightButton()->setHidden(false);
  strip.rightTwoButton()->setHidden(false);
  strip.titleLable()->setUserInteractionEnabled(true);
  // Selecting page 2 first makes the reported index differ from the initial 0, so a fixed index
  // would be noticed.
  strip.selectIndex(2);
  touches.tap(*strip.rightButton());
  touches.tap(*strip.rightTwoButton());
  touches.tap(*strip.characterBtn());
  touches.tap(*strip.titleLable());
  touches.wait(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"right:2", "right2:2", "character:2", "title"}));

  // Hiding the character hides its button with it.
  strip.setCharacterHideState(true);
  EXPECT_TRUE(strip.characterView()->isHidden());
  EXPECT_TRUE(strip.characterBtn()->isHidden());
  calls.clear();
  touches.tap(touches.centerOf(*strip.characterBtn()));
  EXPECT_TRUE(calls.empty());

  // A delegate that answers nothing: taps do nothing.
  BaseTopTitleViewDelegate silent;
  strip.setDelegate(&silent);
  touches.tap(*strip.rightButton());
  // The strip outlives the local delegate, so the pointer is cleared before that goes out of
  // scope. The last tap covers a strip without any delegate.
  strip.setDelegate(nullptr);
  touches.tap(*strip.rightButton());
}

}  // namespace

}  // namespace base_top_title_view_test

/*
 * Pulls a refresh header by touch, by wheel and from code, and checks its states, the room it
 * opens in the scroll view and how often the refresh block runs. Stage puts a list with an
 * attached RecordingHeader into a visible window; the header's overridden hooks log what the base
 * class reports. State and inset change at once, while the block and the settling of the offset
 * need the test clock to advance. A last, separate test covers LayoutConstraints, which sets view
 * frames from relations between views.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/Label.h"
#include "ui/LayoutConstraints.h"
#include "ui/PullToRefreshHeader.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace ui::pull_to_refresh_header_test {
namespace {

// Records what the base tells its hooks.
class RecordingHeader : public PullToRefreshHeader {
 public:
  bool prepared = false;
  int placed = 0;
  std::vector<RefreshState> states;
  double largestPercent = 0;
  void prepare() override {
    PullToRefreshHeader::prepare();
    prepared = true;
  }
  void placeSubviews() override { ++placed; }
  void setState(RefreshState state) override {
    // The base handles the change first, then the state is logged. The initial Idle leaves no
    // entry, so an empty list means that no pull was recognised.
    PullToRefreshHeader::setState(state);
    states.push_back(state);
  }
  void setPullingPercent(double percent) override {
    PullToRefreshHeader::setPullingPercent(percent);
    // Keeps the peak, so a test can read how far the pull went after the release.
    largestPercent = std::max(largestPercent, percent);
  }
};

struct Stage {
  std::shared_ptr<Window> window = std::make_shared<Window>(Screen::main().bounds());
  std::shared_ptr<ScrollView> list = std::make_shared<ScrollView>(Rect::make(0, 0, 320, 480));
  int refreshes = 0;
  // The block captures this, so a Stage has to stay where it was built; the tests use it as a
  // local variable.
  std::shared_ptr<RecordingHeader> header = PullToRefreshHeader::create<RecordingHeader>([this] { ++refreshes; });
  Stage() {
    window->makeKeyAndVisible();
    window->addSubview(list);
    list->setContentSize({320, 1000});
    header->attachTo(*list);
    window->layoutIfNeeded();
  }
  // Hides the window so that the next Stage's touches and wheel turns do not meet it.
  ~Stage() { window->setHidden(true); }
};

TEST(PullToRefreshHeaderTest, PreparedAboveTheContentAndPlacedAtLayout) {
  Stage stage;
  EXPECT_TRUE(stage.header->prepared);
  // The negative y puts the header just above the content, out of sight while the offset is 0.
  EXPECT_EQ(stage.header->frame(),
            Rect::make(0, -PullToRefreshHeader::kDefaultHeight, 320, PullToRefreshHeader::kDefaultHeight));
  EXPECT_EQ(stage.header->superview(), stage.list.get());
  EXPECT_GE(stage.header->placed, 1);
  stage.header->setHeight(40);
  EXPECT_EQ(stage.header->frame(), Rect::make(0, -40, 320, 40));
}

TEST(PullToRefreshHeaderTest, PullPastTheHeightThenReleaseRefreshesUntilEnded) {
  Stage stage;
  TouchDriver touches(stage.window);
  // A short pull stays idle.
  touches.drag({160, 100}, {160, 130}, 5, 0.2);
  test::clock().advance(1);
  EXPECT_TRUE(stage.header->states.empty());
  EXPECT_EQ(stage.refreshes, 0);

  touches.drag({160, 100}, {160, 400}, 10, 0.3);
  // Further states may come between the two, so the test fixes just the first and the last.
  ASSERT_GE(stage.header->states.size(), 2u);
  EXPECT_EQ(stage.header->states[0], RefreshState::Pulling);
  EXPECT_EQ(stage.header->states.back(), RefreshState::Refreshing);
  // 1 stands for a pull of the header's full height.
  EXPECT_GT(stage.header->largestPercent, 1);
  EXPECT_EQ(stage.list->contentInset().top, PullToRefreshHeader::kDefaultHeight);
  // The block runs once, after the release was handled.
  test::clock().advance(0);
  EXPECT_EQ(stage.refreshes, 1);
  test::clock().advance(1);
  // The list comes to rest with the header in full view, inside the room made by the inset.
  EXPECT_DOUBLE_EQ(stage.list->contentOffset().y, -PullToRefreshHeader::kDefaultHeight);

  stage.header->endRefreshing();
  EXPECT_EQ(stage.header->state(), RefreshState::Idle);
  EXPECT_EQ(stage.list->contentInset().top, 0);
  test::clock().advance(1);
  EXPECT_DOUBLE_EQ(stage.list->contentOffset().y, 0);

  // Started by code: the same room, the block once.
  stage.header->beginRefreshing();
  // A second call during a refresh is ignored: the count goes from 1 to 2, not 3.
  stage.header->beginRefreshing();
  test::clock().advance(1);
  EXPECT_EQ(stage.refreshes, 2);
  EXPECT_EQ(stage.list->contentInset().top, PullToRefreshHeader::kDefaultHeight);
  stage.header->endRefreshing();
  test::clock().advance(1);
}

// The desktop window's wheel: a turn up that finds the content at its top pulls the header, once
// for a burst of notches; a turn that only brings the content to its top does not.
TEST(PullToRefreshHeaderTest, AWheelTurnedUpAtTheTopRefreshesOncePerBurst) {
  Stage stage;
  stage.list->setContentOffset({0, 100});
  const Point middle{160, 240};
  // The two turns cover the 100 points to the top. What is left of the second one must not count
  // as a pull.
  EXPECT_TRUE(Window::sendWheel(middle, 0, -60));
  EXPECT_TRUE(Window::sendWheel(middle, 0, -60));
  EXPECT_DOUBLE_EQ(stage.list->contentOffset().y, 0);
  test::clock().advance(1);
  EXPECT_TRUE(stage.header->states.empty()) << "scrolling up to the top already refreshed";
  EXPECT_EQ(stage.refreshes, 0);

  // This turn starts with the content already at the top, so it is a pull. The state changes
  // immediately; the block waits for the clock call.
  EXPECT_TRUE(Window::sendWheel(middle, 0, -60));
  ASSERT_EQ(stage.header->state(), RefreshState::Refreshing);
  test::clock().advance(0);
  EXPECT_EQ(stage.refreshes, 1);
  EXPECT_EQ(stage.list->contentInset().top, PullToRefreshHeader::kDefaultHeight);
  // The rest of the burst, while it loads and just after it ended.
  Window::sendWheel(middle, 0, -60);
  stage.header->endRefreshing();
  // The turn comes 0.3 after the end, still within the pause, so it belongs to the old burst and
  // the header stays Idle.
  test::clock().advance(0.3);
  Window::sendWheel(middle, 0, -60);
  test::clock().advance(0);
  EXPECT_EQ(stage.refreshes, 1) << "one burst of notches refreshed twice";
  EXPECT_EQ(stage.header->state(), RefreshState::Idle);

  // A later turn at the top is a new pull; a turn down or sideways never is.
  test::clock().advance(PullToRefreshHeader::kWheelRefreshPause);
  Window::sendWheel(middle, 0, 60);
  // The turn down may have moved the content, so it is put back to the top; otherwise the sideways
  // turn would not be tested there.
  stage.list->setContentOffset({0, 0});
  Window::sendWheel(middle, -60, 0);
  test::clock().advance(0);
  EXPECT_EQ(stage.refreshes, 1);
  Window::sendWheel(middle, 0, -60);
  test::clock().advance(0);
  EXPECT_EQ(stage.refreshes, 2);
  stage.header->endRefreshing();
  test::clock().advance(1);
}

TEST(PullToRefreshHeaderTest, AGoneHeaderLeavesTheScrollView) {
  auto list = std::make_shared<ScrollView>(Rect::make(0, 0, 320, 480));
  {
    auto header = PullToRefreshHeader::create<PullToRefreshHeader>();
    header->attachTo(*list);
    // Removed and then released at the end of the scope. The offset changes that follow would
    // reach the header if the list still held on to it; getting through them is the whole check.
    header->removeFromSuperview();
  }
  list->setContentOffset({0, -20});
  list->setContentOffset({0, 0});
}

TEST(LayoutConstraintsTest, CentresAndEdgesFromSuperviewAndSiblingWithFittingSizes) {
  auto box = std::make_shared<View>(Rect::make(0, 0, 300, 50));
  auto text = std::make_shared<Label>();
  text->setText("加载中...");
  auto mark = std::make_shared<View>();
  box->addSubview(text);
  box->addSubview(mark);
  LayoutConstraints constraints;
  // Reads as: the first view's attribute equals the second view's attribute plus the constant,
  // which is 0 when omitted.
  constraints.add(*text, LayoutAttribute::CenterX, *box, LayoutAttribute::CenterX);
  constraints.add(*text, LayoutAttribute::CenterY, *box, LayoutAttribute::CenterY, 2);
  // Depends on a sibling whose own frame comes from the constraints above.
  constraints.add(*mark, LayoutAttribute::Right, *text, LayoutAttribute::Left, -5);
  constraints.add(*mark, LayoutAttribute::Top, *box, LayoutAttribute::Top, 3);
  constraints.apply();
  // No constraint gives the label a size, so it takes the one that fits its text with practically
  // unlimited room.
  const Size fitted = text->sizeThatFits({1e9, 1e9});
  EXPECT_EQ(text->frame().size, fitted);
  EXPECT_DOUBLE_EQ(text->frame().midX(), 150);
  // Half of the box's height of 50, plus the constant 2.
  EXPECT_DOUBLE_EQ(text->frame().midY(), 27);
  EXPECT_DOUBLE_EQ(mark->frame().maxX(), text->frame().minX() - 5);
  EXPECT_DOUBLE_EQ(mark->frame().minY(), 3);
  EXPECT_EQ(constraints.constraints().size(), 4u);
  constraints.removeAll();
  EXPECT_TRUE(constraints.constraints().empty());
}

}  // namespace
}  // namespace ui::pull_to_refresh_header_test

// The group activity ball on its own: the countdown that folds it on its fourth tick, a tap
// that folds it earlier with no later tick, and its delegate's messages at the start and end of
// each 0.5 s change.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "support/TestEnvironment.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "groups/views/BgallView.h"
#include "widgets/CCProgressView.h"

namespace activity_ball_test {

namespace {

// Keeps the ball's messages in arrival order, so comparing the whole list catches a missing,
// repeated or misplaced one.
class Recorder : public BgallViewDelegate {
 public:
  void ballWillShow(BgallView&) override { seen.push_back("willShow"); }
  void ballDidShow(BgallView&) override { seen.push_back("didShow"); }
  void ballWillHide(BgallView&) override { seen.push_back("willHide"); }
  void ballDidHide(BgallView&) override { seen.push_back("didHide"); }
  std::vector<std::string> seen;
};

class ActivityBallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const double W = ui::Screen::main().bounds().width();
    // The right edge lies 13 points inside the screen's: W - 53 + 40 = W - 13.
    closed_ = ui::Rect::make(W - 53, 77, 40, 40);
    ball_ = std::make_shared<BgallView>(closed_);
    ball_->setDelegate(&recorder_);
  }
  void TearDown() override {
    // reset() drops only the fixture's own reference, so the delegate goes first: whatever the
    // drain still runs has no recorder to report to.
    ball_->setDelegate(nullptr);
    ball_.reset();
    base::drainAllLoops();
  }
  // The clock moves before the drain, so that what has fallen due by the new time runs here; one
  // call may span several ticks.
  void wait(double seconds) {
    test::clock().advance(seconds);
    base::drainAllLoops();
  }

  ui::Rect closed_;
  Recorder recorder_;
  std::shared_ptr<BgallView> ball_;
};

using Seen = std::vector<std::string>;

TEST_F(ActivityBallTest, TheBallFoldsOnItsFourthTick) {
  EXPECT_EQ(ball_->tag(), BgallView::kTagNotFilled);
  EXPECT_EQ(ball_->aView()->frame(), ui::Rect::make(1, 1, 38, 38));
  EXPECT_EQ(ball_->titleLable()->frame(), ui::Rect::make(42, 2, 81, 20));
  EXPECT_EQ(ball_->describeLable()->frame(), ui::Rect::make(42, 18, 81, 20));

  ball_->showAnim(120);
  EXPECT_EQ(recorder_.seen, (Seen{"willShow"}));
  wait(0.5);
  EXPECT_EQ(recorder_.seen, (Seen{"willShow", "didShow"}));
  // The ball widens leftwards: maxX stays at W - 13 while the left edge moves to W - 133.
  EXPECT_EQ(ball_->frame(), ui::Rect::make(closed_.maxX() - 120, closed_.y(), 120, 40));
  // This reaches 3.9 s after showAnim, just short of the fourth tick at 4 s.
  wait(3.4);
  EXPECT_EQ(ball_->times(), 3);
  EXPECT_EQ(recorder_.seen.size(), 2u);
  wait(0.1);
  EXPECT_EQ(recorder_.seen, (Seen{"willShow", "didShow", "willHide"}));
  EXPECT_EQ(ball_->countDownTimer(), nullptr);
  wait(0.5);
  EXPECT_EQ(recorder_.seen.back(), "didHide");
  EXPECT_EQ(ball_->frame(), closed_);
}

TEST_F(ActivityBallTest, AnEarlierFoldStopsTheCountdown) {
  ball_->showAnim(120);
  wait(2);
  ball_->hideAnim(40);
  EXPECT_EQ(ball_->countDownTimer(), nullptr);
  // Long enough for the 0.5 s fold and well past the fourth tick, which would have added a second
  // willHide.
  wait(10);
  EXPECT_EQ(recorder_.seen, (Seen{"willShow", "didShow", "willHide", "didHide"}));
  EXPECT_EQ(ball_->frame(), closed_);

  // A new expansion counts from zero again.
  ball_->showAnim(120);
  // Had the two earlier ticks been kept, the ball would have folded 2 s into this wait.
  wait(3.9);
  EXPECT_EQ(ball_->times(), 3);
  EXPECT_EQ(ball_->frame().width(), 120);
}

}  // namespace

}  // namespace activity_ball_test

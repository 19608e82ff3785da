/*
 * Taps a three-segment control through a touch driver and checks the selection, the ValueChanged
 * log and the segment layout. The fixture builds the control in a plain root view and records the
 * selected index on each event, so a test can tell a change made by touch from one made in code.
 * The tests cover normal selection, momentary mode, and widths with insertion and removal.
 */
#include "ui/SegmentedControl.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/TouchDriver.h"

namespace segmented_control_test {

namespace {

using ui::Rect;
using ui::SegmentedControl;

// Three 100-point segments at (10, 100); every ValueChanged logs the selected index.
struct Fixture {
  // Must stay declared before the driver, whose initializer reads it.
  std::shared_ptr<ui::View> root = std::make_shared<ui::View>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<SegmentedControl> control =
      std::make_shared<SegmentedControl>(std::vector<std::string>{"全部", "好友", "群组"});
  ui::TouchDriver driver{root};
  std::vector<int64_t> log;
  Fixture() {
    control->setFrame(Rect::make(10, 100, 300, 30));
    root->addSubview(control);
    // The callback captures this, so the fixture must stay where it was built while the control
    // can send events.
    control->addTarget([this](ui::Control& c) {
      log.push_back(static_cast<SegmentedControl&>(c).selectedSegmentIndex());
    }, ui::ControlEvents::ValueChanged);
  }
  void tapSegment(double index) {
    // Hits the middle of a segment: index 1 gives x = 10 + 100 + 50 = 160, and y = 115 is halfway
    // down the 30-point height.
    driver.tap({10 + 100 * index + 50, 115});
    driver.wait(1);
  }
};

TEST(SegmentedControlTest, TapsSelectSegmentsAndSendValueChanged) {
  Fixture f;
  EXPECT_EQ(f.control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
  f.tapSegment(1);
  f.tapSegment(1);  // already selected: nothing sent
  f.tapSegment(2);
  EXPECT_EQ(f.log, (std::vector<int64_t>{1, 2}));
  // A disabled segment takes no tap; setting the index in code sends nothing.
  f.control->setEnabled(false, 0);
  f.tapSegment(0);
  f.control->setSelectedSegmentIndex(0);
  EXPECT_EQ(f.control->selectedSegmentIndex(), 0);
  // With three segments, 7 is out of range and clears the selection instead of keeping the old
  // index 0.
  f.control->setSelectedSegmentIndex(7);
  EXPECT_EQ(f.control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
  // A finger that slides off before lifting selects nothing.
  f.driver.down({160, 115});
  f.driver.move({160, 300});
  f.driver.up({160, 300});
  EXPECT_EQ(f.log, (std::vector<int64_t>{1, 2}));
}

TEST(SegmentedControlTest, MomentarySendsEveryTapAndFlashes) {
  Fixture f;
  f.control->setMomentary(true);
  // Taps directly because tapSegment would let a second pass before the highlight could be
  // checked.
  f.driver.tap({160, 115});
  EXPECT_EQ(f.control->highlightedSegmentIndex(), 1);
  f.driver.wait(SegmentedControl::kMomentaryFlash + 0.01);
  EXPECT_EQ(f.control->highlightedSegmentIndex(), SegmentedControl::kNoSegment);
  f.tapSegment(1);
  EXPECT_EQ(f.log, (std::vector<int64_t>{1, 1}));
}

TEST(SegmentedControlTest, SegmentsShareTheWidthAndKeepTheSelectionOnInsert) {
  Fixture f;
  f.control->setWidth(60, 0);
  // The fixed 60 points leave 240 for the other two segments, 120 each. The last one starts at
  // 180, so x = 250 falls in segment 2.
  EXPECT_EQ(f.control->rectForSegment(0), Rect::make(0, 0, 60, 30));
  EXPECT_EQ(f.control->rectForSegment(1), Rect::make(60, 0, 120, 30));
  EXPECT_EQ(f.control->segmentAtPoint({250, 10}), 2);
  f.control->setSelectedSegmentIndex(1);
  f.control->insertSegmentWithTitle("附近", 0);
  EXPECT_EQ(f.control->numberOfSegments(), 4u);
  // The selection follows the segment, not the number: inserting at 0 moves the selected title
  // from index 1 to 2. Removing that very segment then leaves nothing selected.
  EXPECT_EQ(f.control->selectedSegmentIndex(), 2);
  EXPECT_EQ(f.control->titleForSegment(2), "好友");
  f.control->removeSegment(2);
  EXPECT_EQ(f.control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
}

}  // namespace

}  // namespace segmented_control_test

/*
 * Checks how a list page turns its table's scrolling into movements of the pager's button row and
 * of the title strip. Drag callbacks go from the table to the page, from there to the pager, and
 * from the pager to its delegate, which is a recorder here. A release near the top settles at
 * offset 0 with the row shown or at 31 with the row hidden; further down, or with a list too short
 * to scroll, the table stays put. PagerStage supplies the laid-out views, and snaps are compared
 * after the test clock has advanced.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/screen/BaseScrollerTableVIew.h"
#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/RefreshHeaderView.h"
#include "ui/TableViewCell.h"
#include "ui/TouchDriver.h"
#include "widgets/XLScrollViewer.h"

namespace base_scroller_table_v_iew_test {

namespace {

// A page with a table of `rows` rows of 44 points, as the list pages build themselves.
class ListPage : public BaseScrollerTableVIew, public ui::TableViewDataSource {
 public:
  // rows_ is set before the body runs, so the count is ready as soon as the table has its data
  // source.
  ListPage(const ui::Rect& frame, int64_t rows) : BaseScrollerTableVIew(frame), rows_(rows) {
    auto table = std::make_shared<ui::TableView>(bounds());
    table->setDelegate(this);
    table->setDataSource(this);
    addSubview(table);
    setM_tableView(table);
  }
  // Cuts the table's plain pointer to this page, because the shared table may live longer than the
  // page.
  ~ListPage() override { m_tableView()->setDataSource(nullptr); }

  int64_t numberOfRows(ui::TableView&, int64_t) override { return rows_; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override {
    return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
  }
  // Counting is all that happens here. The loading state lasts until the test calls
  // endHeaderFreshing or endFooterFreshing, which lets it be checked in between.
  void headerRefreshing() override { ++refreshes; }
  void footerRefreshing() override { ++loads; }

  int refreshes = 0;
  int loads = 0;

 private:
  int64_t rows_;
};

// What a pager asks of its paged screen.
class PagerRecorder : public XLScrollViewerDelegate {
 public:
  // The entries name what the strip ends up showing: hiding the head view brings the page name,
  // showing it brings the title.
  void hideHeadView(XLScrollViewer&) override { titleCalls.push_back("pageName"); }
  void showHeadView(XLScrollViewer&) override { titleCalls.push_back("title"); }
  void chaneHeadView(XLScrollViewer&, double y) override { titleOffsets.push_back(y); }
  // State 0 is reported when the button row becomes hidden and 1 when it is shown again.
  void headViewState(XLScrollViewer&, int64_t state, int64_t) override { headStates.push_back(state); }
  // Called after the preparing steps, so that the lists hold just what the step under test caused.
  void clear() {
    titleCalls.clear();
    titleOffsets.clear();
    headStates.clear();
  }

  std::vector<std::string> titleCalls;
  std::vector<double> titleOffsets;
  std::vector<int64_t> headStates;
};

// Two list pages in a pager on a 320 × 568 root, the pager under a 64-point bar.
struct PagerStage {
  explicit PagerStage(int64_t rows = 30) {
    root = std::make_shared<ui::View>(ui::Rect::make(0, 0, 320, 568));
    page = std::make_shared<ListPage>(ui::Rect::make(0, 0, 320, 454), rows);
    other = std::make_shared<ListPage>(ui::Rect::make(0, 0, 320, 454), rows);
    pager = XLScrollViewer::scrollWithFrame(ui::Rect::make(0, 64, 320, 454), {page, other},
                                            {"first", "second"}, 111, true);
    // The row height is set before the first display, when the pager builds the row. The same 31
    // returns below as the resting offset and, negated, as the hidden row's y.
    pager->setXl_topHeight(31);
    pager->setDelegate(&recorder);
    root->addSubview(pager);
    // The pager builds its strip and pages at its first display; then the pages lay out.
    root->displayIfNeeded();
    root->layoutIfNeeded();
  }
  // The pager knows the recorder by plain pointer and could be held elsewhere, so the link ends
  // together with the stage.
  ~PagerStage() { pager->setDelegate(nullptr); }

  ui::TableView& table() { return *page->m_tableView(); }
  double offset() { return table().contentOffset().y; }
  // A release of the page's table at y without any movement of the finger.
  ui::Point releaseAt(double y) {
    table().setContentOffset(ui::Point{0, 0});
    page->scrollViewWillBeginDragging(table());
    table().setContentOffset(ui::Point{0, y});
    recorder.clear();
    ui::Point target{0, y};
    page->scrollViewWillEndDragging(table(), ui::Point{0, 0}, &target);
    return target;
  }

  PagerRecorder recorder;
  std::shared_ptr<ui::View> root;
  std::shared_ptr<ListPage> page;
  std::shared_ptr<ListPage> other;
  std::shared_ptr<XLScrollViewer> pager;
};

// The two lists hold what the release itself reports, not what scrolling to the release point
// reported.
struct ReleaseCase {
  std::string name;
  int64_t rows;
  double releasedAt;
  double restsAt;
  // Where the button row ends: 0 shown, -31 hidden (scrolling there may already have moved it).
  double rowY;
  std::vector<std::string> titleCalls;
  std::vector<int64_t> headStates;
};

TEST(BaseScrollerTableVIewTest, ReleaseSnapsToTheRestingPositionsAndMovesBarAndStrip) {
  // At 25 the row has followed the scrolling to -25, and the release finishes the move to -31 and
  // reports state 0. At 80 the row was hidden before the recorder was cleared, so the page name is
  // reported but no state. Five rows of 44 make 220 points, less than the page's 454, so that list
  // stays at 25 with the row partly moved.
  const std::vector<ReleaseCase> cases = {
      {"near the top returns to the top", 30, 10, 0, 0, {"title"}, {1}},
      {"on the row's edge hides the row", 30, 25, 31, -31, {"pageName"}, {0}},
      {"below the row shows the page name", 30, 80, 31, -31, {"pageName"}, {}},
      {"far down stays", 30, 200, 200, -31, {}, {}},
      {"at the top stays", 30, 0, 0, 0, {}, {}},
      {"a short list never snaps", 5, 25, 25, -25, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new stage for each row keeps the row position and drag state of one case out of the next.
    PagerStage stage(c.rows);
    stage.releaseAt(c.releasedAt);
    test::clock().advance(1.0);
    EXPECT_DOUBLE_EQ(stage.offset(), c.restsAt);
    EXPECT_DOUBLE_EQ(stage.pager->headView()->frame().y(), c.rowY);
    // Hidden means completely hidden: a row at -25 still counts as shown.
    EXPECT_EQ(stage.pager->topViewHide(), c.rowY == -31);
    EXPECT_EQ(stage.recorder.titleCalls, c.titleCalls);
    EXPECT_EQ(stage.recorder.headStates, c.headStates);
    // The snap's own scrolling leaves the strip alone.
    EXPECT_TRUE(stage.recorder.titleOffsets.empty());
  }
}

TEST(BaseScrollerTableVIewTest, ScrollingDrivesTheRowAndStripOnlyNearTheTop) {
  PagerStage stage(5);  // a short list: scrolling still drives the bar
  stage.page->scrollViewWillBeginDragging(stage.table());
  stage.recorder.clear();
  // The row follows the list point for point, so 20 scrolled moves it to -20. No state is reported
  // yet, because it is not fully hidden.
  stage.table().setContentOffset(ui::Point{0, 20});
  EXPECT_DOUBLE_EQ(stage.pager->headView()->frame().y(), -20);
  EXPECT_EQ(stage.recorder.titleOffsets, std::vector<double>{20});

  // 40 exceeds the row height of 31, so the row is now fully hidden and the state is reported
  // once.
  stage.table().setContentOffset(ui::Point{0, 40});
  EXPECT_TRUE(stage.pager->topViewHide());
  EXPECT_EQ(stage.recorder.headStates, std::vector<int64_t>{0});

  // A drag that starts far down leaves the bar alone until it comes back near the top.
  PagerStage far;
  far.table().setContentOffset(ui::Point{0, 300});
  far.page->scrollViewWillBeginDragging(far.table());
  far.recorder.clear();
  far.table().setContentOffset(ui::Point{0, 150});
  EXPECT_TRUE(far.recorder.titleOffsets.empty());
  EXPECT_TRUE(far.recorder.headStates.empty());
  // The title starts to follow again somewhere between 150 and 100. At 100 the offset is still
  // beyond the row's 31 points, so no row state is reported.
  far.table().setContentOffset(ui::Point{0, 100});
  EXPECT_EQ(far.recorder.titleOffsets, std::vector<double>{100});
  EXPECT_TRUE(far.recorder.headStates.empty());
}

TEST(BaseScrollerTableVIewTest, AFlungReleaseStillComesToRestAtTheRow) {
  // A finger that moves up and lifts while moving: the list would glide on, but the release
  // lies between the resting positions, so it comes to rest with the row hidden under the bar.
  PagerStage stage;
  ui::TouchDriver touches(stage.root);
  // The finger travels 60 points upwards and lifts without stopping, so this goes through real
  // touch handling instead of the hand-made callbacks above.
  touches.drag(ui::Point{160, 400}, ui::Point{160, 340}, 10, 0.3);
  touches.wait(2.0);
  EXPECT_DOUBLE_EQ(stage.offset(), 31);
  // A single entry shows that the page name is announced once, not again while the list settles.
  EXPECT_EQ(stage.recorder.titleCalls, std::vector<std::string>{"pageName"});
}

TEST(BaseScrollerTableVIewTest, PullToRefreshAndLoadMoreReachThePage) {
  PagerStage stage;
  stage.page->addheadView(stage.page->m_tableView());
  stage.page->addFootView(stage.page->m_tableView());
  ui::TouchDriver touches(stage.root);
  ui::RefreshHeaderView* header = nullptr;
  // The header is looked up by type among the table's subviews, while the footer below is the
  // table's footer view.
  for (const auto& view : stage.table().subviews())
    if (auto* found = dynamic_cast<ui::RefreshHeaderView*>(view.get())) header = found;
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->alpha(), 0) << "the pull-down header shows before any pull";

  touches.drag(ui::Point{160, 120}, ui::Point{160, 420}, 20, 1.0);
  touches.wait(0.5);
  EXPECT_EQ(stage.page->refreshes, 1);
  // While loading, the table rests at a negative offset, which keeps the header in view until
  // endHeaderFreshing lets it return to 0.
  EXPECT_LT(stage.offset(), 0);
  EXPECT_EQ(header->alpha(), 1) << "the loading header is not fully shown";
  // Pulling down brings the bar back: the row shows and the strip has its title.
  EXPECT_FALSE(stage.pager->topViewHide());
  ASSERT_FALSE(stage.recorder.titleOffsets.empty());
  EXPECT_LE(stage.recorder.titleOffsets.back(), 0);
  stage.page->endHeaderFreshing(stage.table());
  touches.wait(0.5);
  EXPECT_DOUBLE_EQ(stage.offset(), 0);
  EXPECT_EQ(header->alpha(), 0) << "the header stays shown with the list back at rest";

  auto* footer = dynamic_cast<ui::LoadMoreFooterView*>(stage.table().tableFooterView().get());
  ASSERT_NE(footer, nullptr);
  // 30 rows of 44 make 1320 points, leaving 866 to scroll in a table 454 high. With 350 points of
  // finger travel per swipe a few are enough; the limit of 6 ends the loop if loading does not
  // start.
  for (int i = 0; i < 6 && stage.page->loads == 0; ++i) {
    touches.drag(ui::Point{160, 480}, ui::Point{160, 130}, 10, 0.3);
    touches.wait(3.0);
  }
  // The footer may stay in view during the long wait, yet it must not ask for a second load while
  // the first is running.
  EXPECT_EQ(stage.page->loads, 1);
  EXPECT_TRUE(footer->isLoading());
  // Far down the list nothing snaps back.
  EXPECT_GT(stage.offset(), 110);
  stage.page->endFooterFreshing(stage.table());
  EXPECT_FALSE(footer->isLoading());
  EXPECT_EQ(stage.page->refreshes, 1);
}

TEST(BaseScrollerTableVIewTest, ShowContentViewAlignsALongPageWithTheRow) {
  // rowHidden is the state the pager is put into, and from is where the table stands before the
  // page is shown.
  struct Case {
    std::string name;
    int64_t rows;
    bool rowHidden;
    double from;
    double restsAt;
  };
  const std::vector<Case> cases = {
      {"row hidden", 30, true, 0, 31},
      {"row shown", 30, false, 80, 0},
      {"content that fits", 5, true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PagerStage stage(c.rows);
    // Uses the second page, whose table has not taken part in moving the row and therefore has to
    // be aligned when it is shown.
    auto& table = *stage.other->m_tableView();
    table.setContentOffset(ui::Point{0, c.from});
    // An offset of 31 hides the whole row, and 0 shows it. A long page then moves to the matching
    // offset: from 0 to 31 under a hidden row, from 80 to 0 under a visible one.
    stage.pager->changHeadView(c.rowHidden ? 31 : 0);
    stage.other->showContentView(0);
    test::clock().advance(1.0);
    EXPECT_DOUBLE_EQ(table.contentOffset().y, c.restsAt);
    // Both flags are expected just for the long list, the one that can be aligned; content that
    // fits leaves them unset.
    EXPECT_EQ(stage.other->shoudong(), c.rows == 30);
    EXPECT_EQ(stage.other->titleshoudong(), c.rows == 30);
  }
}

// The same release at 25 that snaps to 31 inside a pager must leave the table where it is, and
// showContentView must not move it either.
TEST(BaseScrollerTableVIewTest, OutsideAPagerThereAreNoBarEffects) {
  auto holder = std::make_shared<ui::View>(ui::Rect::make(0, 0, 320, 568));
  auto page = std::make_shared<ListPage>(ui::Rect::make(0, 0, 320, 454), 30);
  holder->addSubview(page);
  EXPECT_EQ(page->pager(), nullptr);
  auto& table = *page->m_tableView();
  page->scrollViewWillBeginDragging(table);
  table.setContentOffset(ui::Point{0, 25});
  ui::Point target{0, 25};
  page->scrollViewWillEndDragging(table, ui::Point{0, 0}, &target);
  page->showContentView(0);
  test::clock().advance(1.0);
  EXPECT_DOUBLE_EQ(table.contentOffset().y, 25);
  EXPECT_FALSE(page->shoudong());
  EXPECT_FALSE(page->titleshoudong());
  EXPECT_DOUBLE_EQ(page->beginContentOffset(), 0);
  EXPECT_FALSE(page->isLoaded());
}

}  // namespace

}  // namespace base_scroller_table_v_iew_test

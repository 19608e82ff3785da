// The page scroller: page geometry, the page reported while scrolling, reloading, the pool of
// waiting pages and its bound, and a scroller without pages.

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "base/RunLoop.h"
#include "media/BroadcastView.h"
#include "media/BroadcastViewCell.h"

namespace broadcast_view_test {

namespace {

// Pages of one or two identifiers (odd indexes "b" when mixed); records what the pager says.
class Pages : public BroadcastViewDataSource, public BroadcastViewDelegate {
 public:
  uint64_t cellCountOfBroadcastView(BroadcastView&) override { return count; }
  // Asks the pager for a waiting cell first and makes one only when there is none, so made and
  // reused add up to the cells handed out. With mixed set, page 3 asks for "b" and page 4 for "a".
  std::shared_ptr<BroadcastViewCell> broadcastView(BroadcastView& pager, uint64_t index) override {
    const std::string identifier = mixed && index % 2 == 1 ? "b" : "a";
    auto cell = pager.dequeueReusableCellWithIdentifier(identifier);
    if (cell) {
      ++reused;
    } else {
      cell = std::make_shared<BroadcastViewCell>(identifier);
      ++made;
    }
    return cell;
  }
  void didScrollToPageIndex(uint64_t index, BroadcastView&) override { reached.push_back(index); }
  bool respondsToPreOperate() const override { return wantsNeighbours; }
  void preOperateInBackgroundAtPageIndex(uint64_t index, BroadcastView&) override {
    // Sets one bit for each page, so the order of the calls and repeated calls do not matter. The
    // shift needs an index below 32, which the page counts here keep to.
    neighbours.fetch_or(1u << index);
  }

  uint64_t count = 5;
  bool mixed = false;
  bool wantsNeighbours = false;
  int made = 0;
  int reused = 0;
  // Keeps the order and the repeats, as the tests check that a page is not reported twice in a
  // row.
  std::vector<uint64_t> reached;
  // Atomic because it is written from the background queue and read by the test.
  std::atomic<uint32_t> neighbours{0};
};

// Ties a view to a Pages object for one test. The Pages must be declared before the Pager, so that
// it still exists when the destructor takes it off the view.
struct Pager {
  explicit Pager(Pages& pages) {
    view->setDataSource(&pages);
    view->setDelegate(&pages);
  }
  ~Pager() {
    view->setDataSource(nullptr);
    view->setDelegate(nullptr);
  }
  // Sets the offset directly, so a test can stop between two pages.
  void scrollTo(double x) { view->scrollView()->setContentOffset({x, 0}); }
  // The tag of a cell is 1000 plus its page index, so 1002 stands for page 2.
  std::set<int64_t> visibleTags() const {
    std::set<int64_t> tags;
    for (const auto& cell : view->visibleCells()) tags.insert(cell->tag());
    return tags;
  }
  std::shared_ptr<BroadcastView> view = std::make_shared<BroadcastView>(ui::Rect::make(0, 0, 300, 400));
};

TEST(BroadcastViewTest, PagesLieOnePitchApartAsWideAsThePager) {
  Pages pages;
  Pager pager(pages);
  pager.view->reloadData();
  const auto& scroll = pager.view->scrollView();
  EXPECT_EQ(pager.view->padding(), 10u);
  // The scroller reaches 10 beyond the pager on both sides: 300 + 2 * 10 = 320 is the pitch. A
  // page starts 10 into its pitch, which puts the shown page back at x 0 of the pager.
  EXPECT_EQ(scroll->frame(), ui::Rect::make(-10, 0, 320, 400));
  EXPECT_EQ(scroll->contentSize(), (ui::Size{5 * 320, 400}));
  EXPECT_TRUE(scroll->isPagingEnabled());
  EXPECT_FALSE(scroll->scrollsToTop());
  ASSERT_EQ(pager.visibleTags(), (std::set<int64_t>{1000}));
  EXPECT_EQ(pager.view->visibleCells().front()->frame(), ui::Rect::make(10, 0, 300, 400));

  pager.view->scrollToPageIndex(2, false);
  EXPECT_EQ(scroll->contentOffset().x, 640);
  ASSERT_EQ(pager.visibleTags(), (std::set<int64_t>{1002}));
  EXPECT_EQ(pager.view->visibleCells().front()->frame(), ui::Rect::make(2 * 320 + 10, 0, 300, 400));
  EXPECT_EQ(pager.view->currentIndex(), 2u);

  // Another padding changes the pitch at the next layout.
  pager.view->setPadding(20);
  pager.view->layoutIfNeeded();
  // With padding 20 the pitch is 300 + 2 * 20 = 340. The offset moves from 640 to 2 * 340 = 680,
  // so page 2 stays the shown one.
  EXPECT_EQ(scroll->frame(), ui::Rect::make(-20, 0, 340, 400));
  EXPECT_EQ(scroll->contentOffset().x, 680);
  EXPECT_EQ(pager.view->visibleCells().front()->frame(), ui::Rect::make(2 * 340 + 20, 0, 300, 400));
}

TEST(BroadcastViewTest, TheNearestPageIsReportedOnceAndAnIndexPastTheEndLandsOnTheLast) {
  Pages pages;
  Pager pager(pages);
  pager.view->reloadData();
  EXPECT_EQ(pages.reached, (std::vector<uint64_t>{0}));
  pager.scrollTo(100);  // within page 0
  EXPECT_EQ(pages.reached, (std::vector<uint64_t>{0}));
  pager.scrollTo(170);  // past half the pitch: page 1 is nearer
  EXPECT_EQ(pages.reached, (std::vector<uint64_t>{0, 1}));
  EXPECT_EQ(pager.visibleTags(), (std::set<int64_t>{1000, 1001}));
  // Page 1 was already reported at 170, so coming to rest on it adds nothing, while page 0 has now
  // left the screen.
  pager.scrollTo(320);
  EXPECT_EQ(pages.reached, (std::vector<uint64_t>{0, 1}));
  EXPECT_EQ(pager.visibleTags(), (std::set<int64_t>{1001}));

  // With five pages the last index is 4, so 42 ends there.
  pager.view->scrollToIndex(42, false);
  EXPECT_EQ(pager.view->currentPageIndex(), 4u);
  EXPECT_EQ(pager.view->scrollView()->contentOffset().x, 4 * 320);
  EXPECT_EQ(pages.reached.back(), 4u);

  // A reload with the same count reports page 0 once, though page 0 was reported before.
  pages.reached.clear();
  pager.view->reloadData();
  EXPECT_EQ(pages.reached, (std::vector<uint64_t>{0}));
  EXPECT_EQ(pager.visibleTags(), (std::set<int64_t>{1000}));
  EXPECT_TRUE(pager.view->reusableCells().empty());
}

TEST(BroadcastViewTest, PagesLeavingTheScreenAreReusedAndAtMostTwoWaitPerIdentifier) {
  Pages pages;
  pages.count = 12;
  pages.mixed = true;
  Pager pager(pages);
  pager.view->reloadData();
  // Showing two pages at once, then one, again and again, fills the pool.
  for (int page = 0; page < 11; ++page) {
    // Half a pitch further shows this page and the next, and the full pitch then leaves only the
    // next. The last round ends at 11 * 320, the twelfth page.
    pager.scrollTo(page * 320 + 160);
    pager.scrollTo((page + 1) * 320);
    std::map<std::string, int> waiting;
    for (const auto& cell : pager.view->reusableCells()) ++waiting[*cell->reuseIdentifier()];
    for (const auto& [identifier, count] : waiting) EXPECT_LE(count, 2) << identifier << " after page " << page;
  }
  EXPECT_GT(pages.reused, 0);
  EXPECT_LE(pages.made, 6);  // a handful of pages for twelve pictures
  // A page that left the screen is handed out again under its identifier, and only under it.
  auto waitingA = std::find_if(pager.view->reusableCells().begin(), pager.view->reusableCells().end(),
                               [](const auto& cell) { return *cell->reuseIdentifier() == "a"; });
  ASSERT_NE(waitingA, pager.view->reusableCells().end());
  // Holds the cell itself, because handing it out may change the list the iterator points into.
  const auto expected = *waitingA;
  EXPECT_EQ(pager.view->dequeueReusableCellWithIdentifier("a"), expected);
  EXPECT_EQ(pager.view->dequeueReusableCellWithIdentifier("c"), nullptr);
}

TEST(BroadcastViewTest, NeighboursArePreparedInTheBackgroundOnlyWhenAsked) {
  Pages pages;
  Pager pager(pages);
  pager.view->reloadData();
  base::drainAllLoops();
  EXPECT_EQ(pages.neighbours.load(), 0u);
  pages.wantsNeighbours = true;
  pager.view->scrollToPageIndex(2, false);
  // Page 2 shown: pages 1 and 3 are prepared on the global queue.
  for (int turn = 0; turn < 1000 && pages.neighbours.load() != 0b1010u; ++turn) base::drainAllLoops();
  EXPECT_EQ(pages.neighbours.load(), 0b1010u);
}

TEST(BroadcastViewTest, WithoutADataSourceAScrollOnlyWritesTheConsoleLine) {
  base::log::setCapture(true);
  // Throws away what was captured earlier, so the lines taken below come from the scroll.
  base::log::takeCaptured();
  auto view = std::make_shared<BroadcastView>(ui::Rect::make(0, 0, 300, 400));
  Pages pages;
  view->setDelegate(&pages);
  view->scrollView()->setContentSize({3000, 400});
  view->scrollView()->setContentOffset({700, 0});
  const std::string lines = base::log::takeCaptured();
  base::log::setCapture(false);
  EXPECT_NE(lines.find("没有设置轮播资源，滚动也不应有任何反应"), std::string::npos);
  EXPECT_TRUE(view->visibleCells().empty());
  EXPECT_TRUE(pages.reached.empty());
  // The view is declared before the pages and so outlives them, and the delegate has to be taken
  // off by hand as no Pager does it here.
  view->setDelegate(nullptr);
}

}  // namespace

}  // namespace broadcast_view_test

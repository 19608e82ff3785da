#include "ui/LoadMoreFooterView.h"

#include <memory>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TouchDriver.h"

namespace load_more_footer_view_test {

namespace {

using ui::LoadMoreFooterView;
using ui::LoadMoreState;
using ui::Rect;
using ui::ScrollView;
using ui::View;

struct Recorder : ui::LoadMoreFooterViewDelegate {
  int loads = 0;
  void loadMoreFooterDidTriggerLoad(LoadMoreFooterView&) override { ++loads; }
};

// A list of 1000 points of rows with the footer below them.
struct Fixture {
  std::shared_ptr<View> root = std::make_shared<View>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<LoadMoreFooterView> footer = std::make_shared<LoadMoreFooterView>();
  ui::TouchDriver driver{root};
  Recorder recorder;
  explicit Fixture(double rows = 1000) {
    root->addSubview(scroll);
    scroll->setContentSize({320, rows + LoadMoreFooterView::kHeight});
    footer->setFrame(Rect::make(0, rows, 320, LoadMoreFooterView::kHeight));
    scroll->addSubview(footer);
    footer->observe(scroll);
    footer->setDelegate(&recorder);
  }
};

TEST(LoadMoreFooterViewTest, LoadsOnceNearTheEndUntilThePageArrives) {
  Fixture f;
  const double end = 1000 + LoadMoreFooterView::kHeight - 568;  // the farthest offset
  f.scroll->setContentOffset({0, end - LoadMoreFooterView::kHeight - 10});
  EXPECT_EQ(f.recorder.loads, 0);
  f.scroll->setContentOffset({0, end - LoadMoreFooterView::kHeight + 1});
  EXPECT_EQ(f.recorder.loads, 1);
  EXPECT_EQ(f.footer->state(), LoadMoreState::Loading);
  EXPECT_EQ(f.footer->statusLabel()->text(), "加载中...");
  f.scroll->setContentOffset({0, end});
  f.scroll->setContentOffset({0, end - 5});
  EXPECT_EQ(f.recorder.loads, 1);

  // The page arrived: the list grew, and its new end loads again.
  f.footer->endLoading();
  f.scroll->setContentSize({320, 2000 + LoadMoreFooterView::kHeight});
  f.footer->setFrame(Rect::make(0, 2000, 320, LoadMoreFooterView::kHeight));
  f.driver.drag({160, 500}, {160, 100}, 10, 0.3);
  EXPECT_EQ(f.recorder.loads, 1);
  f.scroll->setContentOffset({0, 2000 + LoadMoreFooterView::kHeight - 568});
  EXPECT_EQ(f.recorder.loads, 2);

  // Nothing more: neither scrolling nor a tap loads.
  f.footer->endLoading();
  f.footer->setNoMoreData(true);
  EXPECT_EQ(f.footer->statusLabel()->text(), "没有更多了");
  f.scroll->setContentOffset({0, 100});
  f.scroll->setContentOffset({0, 2000 + LoadMoreFooterView::kHeight - 568});
  f.driver.tap(*f.footer);
  EXPECT_EQ(f.recorder.loads, 2);
}

TEST(LoadMoreFooterViewTest, AShortListLoadsOnlyOnATap) {
  Fixture f(300);
  int actions = 0;
  f.footer->setLoadAction([&] { ++actions; });
  f.scroll->setAlwaysBounceVertical(true);
  f.driver.drag({160, 400}, {160, 100}, 10, 0.3);
  f.driver.wait(1);
  EXPECT_EQ(f.recorder.loads, 0);
  f.driver.tap(*f.footer);
  EXPECT_EQ(f.recorder.loads, 1);
  EXPECT_EQ(actions, 1);
  f.driver.tap(*f.footer);
  EXPECT_EQ(f.recorder.loads, 1);
}

// The desktop window's wheel: a turn down that finds the list at its end pulls the footer up past
// it, as a finger would, so a load that failed there is asked for again; the rest of a burst of
// notches just after a load ended, and a turn on a list that fits on screen, load nothing.
TEST(LoadMoreFooterViewTest, AWheelTurnedDownAtTheEndLoadsAgainAfterAPause) {
  Fixture f;
  const double end = 1000 + LoadMoreFooterView::kHeight - 568;
  const ui::Point middle{160, 300};
  // Brought to its end while it could not load (the footer coming into view loads by itself).
  f.footer->setEnabled(false);
  f.scroll->wheelTurned(0, end + 60, middle);
  ASSERT_DOUBLE_EQ(f.scroll->contentOffset().y, end);
  f.footer->setEnabled(true);
  ASSERT_EQ(f.recorder.loads, 0);

  f.scroll->wheelTurned(0, 60, middle);
  EXPECT_EQ(f.recorder.loads, 1);
  EXPECT_EQ(f.footer->state(), LoadMoreState::Loading);
  f.scroll->wheelTurned(0, 60, middle);
  EXPECT_EQ(f.recorder.loads, 1) << "a turn while loading loaded twice";

  // The load failed: the list stays as it was, at its end.
  f.footer->endLoading();
  f.scroll->wheelTurned(0, 60, middle);
  EXPECT_EQ(f.recorder.loads, 1) << "the same burst of notches loaded again";
  test::clock().advance(LoadMoreFooterView::kWheelLoadPause);
  f.scroll->wheelTurned(0, 60, middle);
  EXPECT_EQ(f.recorder.loads, 2);
  f.footer->endLoading();

  Fixture shortList(300);
  shortList.scroll->setAlwaysBounceVertical(true);
  shortList.scroll->wheelTurned(0, 60, middle);
  EXPECT_EQ(shortList.recorder.loads, 0);
}

// A table of as many rows as it is given.
struct CountedRows : ui::TableViewDataSource {
  int64_t rows = 0;
  int64_t numberOfRows(ui::TableView&, int64_t) override { return rows; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override {
    return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
  }
};

TEST(LoadMoreFooterViewTest, UnderATableWithoutRowsItHidesAndLoadsNothing) {
  auto table = std::make_shared<ui::TableView>(Rect::make(0, 0, 320, 568), ui::TableViewStyle::Plain);
  CountedRows source;
  table->setDataSource(&source);
  auto footer = std::make_shared<LoadMoreFooterView>(Rect::make(0, 0, 320, LoadMoreFooterView::kHeight));
  table->setTableFooterView(footer);
  footer->observe(table);
  Recorder recorder;
  footer->setDelegate(&recorder);

  table->reloadData();
  EXPECT_TRUE(footer->isHidden()) << "a search that found nobody offers to load more";
  table->setContentOffset({0, 50});
  EXPECT_EQ(recorder.loads, 0);

  source.rows = 30;
  table->reloadData();
  EXPECT_FALSE(footer->isHidden());
  EXPECT_EQ(footer->statusLabel()->text(), "上拉加载更多");
  source.rows = 0;
  table->reloadData();
  EXPECT_TRUE(footer->isHidden());
  table->setDataSource(nullptr);
}

}  // namespace

}  // namespace load_more_footer_view_test

// The lists of the paged screens in the desktop window: a wheel turn moves the list as a finger's
// drag does, and when the turn is over the list comes to rest where a released drag does, with the
// pager's button row wholly shown or wholly hidden, never half-way under the top bar.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/screen/BaseScrollerTableVIew.h"
#include "support/app/LaunchedApp.h"
#include "support/app/VisibleViews.h"
#include "ui/TableView.h"
#include "widgets/XLScrollViewer.h"

namespace paged_list_wheel_launched_test {

namespace {

using test::LaunchedApp;

TEST(PagedListWheelLaunchedTest, AfterAWheelTurnTheFansListRestsWithItsButtonRowShownOrHidden) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("粉丝"));
  const auto pages = test::visibleViewsOfKind<BaseScrollerTableVIew>(app);
  ASSERT_EQ(pages.size(), 1u) << "no list page shows";
  BaseScrollerTableVIew& page = *pages.front();
  ASSERT_NE(page.pager(), nullptr);
  // The page's table: the one it is the delegate of.
  ui::TableView* found = nullptr;
  for (ui::TableView* each : test::visibleViewsOfKind<ui::TableView>(app))
    if (dynamic_cast<BaseScrollerTableVIew*>(each->delegate()) == &page) found = each;
  ASSERT_NE(found, nullptr) << "the page shows no table of its own";
  ui::TableView& table = *found;
  ASSERT_TRUE(app.waitUntil([&] { return table.contentSize().height > table.bounds().height(); }))
      << "the list is too short to scroll";
  const ui::Rect shown = table.convertRectToView(table.bounds(), nullptr);
  const ui::Point over{shown.midX(), shown.midY()};

  struct Step {
    const char* what;
    double turn;
    double restsAt;
    bool rowHidden;
  };
  const std::vector<Step> steps = {
      {"a notch down: the row goes, the list rests under the bar", 40, BaseScrollerTableVIew::kHeadHeight, true},
      {"a notch back up: the row comes back with the list's top", -40, 0, false},
      {"a small turn down: back to the top", 10, 0, false},
      {"further down than the strip follows: left where it is", 200, 200, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(app.wheel(over, 0, step.turn));
    app.wait(1);
    EXPECT_EQ(table.contentOffset().y, step.restsAt);
    EXPECT_EQ(page.pager()->topViewHide(), step.rowHidden);
  }
}

}  // namespace

}  // namespace paged_list_wheel_launched_test

// A like given while the network is away, in the program launched on the stand-ins as 晨风: it
// waits in his store under her post, and goes out once the network is back.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "feed/CircleHeadViewController.h"
#include "feed/cells/CircleHeadCell.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/ViewsOfKind.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace offline_like_launched_test {

namespace {

using test::LaunchedApp;

using test::collect;

// The visible post of 夜雨 whose menu button shows, scrolled into sight.
CircleHeadCell* herPost(LaunchedApp& app, CircleHeadViewController& circle) {
  for (int turn = 0; turn < 12; ++turn) {
    std::vector<CircleHeadCell*> rows;
    collect(*circle.view(), rows);
    for (auto* row : rows)
      if (row->nickNameLabel->text() == test::demoUserB().name && LaunchedApp::isVisible(*row->openBtn)) return row;
    app.wheel(ui::Point{160, 400}, 0, 150);
  }
  return nullptr;
}

}  // namespace

TEST(OfflineLikeLaunchedTest, ALikeGivenOfflineWaitsInTheStoreAndGoesOutWhenTheNetworkReturns) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  app.settle();
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  auto* post = herPost(app, *circle);
  ASSERT_NE(post, nullptr);

  app.networkGoes();
  ASSERT_TRUE(app.tap(*post->openBtn));
  ASSERT_TRUE(app.tap(*post->zanBtn));
  ASSERT_TRUE(app.waitUntil([] { return DataStoreManager::queryallOfflineZan().size() == 1; }))
      << "the like was not kept for later";

  app.networkReturns();
  EXPECT_TRUE(app.waitUntil([] { return DataStoreManager::queryallOfflineZan().empty(); }))
      << "the kept like never went out";
}

}  // namespace offline_like_launched_test

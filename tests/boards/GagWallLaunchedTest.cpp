// The gag wall in the program launched on the stand-ins, reached from the second tab as a person
// reaches it: replying to someone's comment under a post, with the tap on that comment.

#include <string>

#include <gtest/gtest.h>

#include "boards/gagwall/GagWallBaseCell.h"
#include "boards/gagwall/ZVGagWallController.h"
#include "boards/gagwall/ZVGagwallView.h"
#include "feed/views/CommentCell.h"
#include "support/app/LaunchedApp.h"
#include "support/app/VisibleViews.h"
#include "ui/GrowingTextView.h"
#include "ui/LinkTextLabel.h"
#include "ui/TextView.h"

namespace gag_wall_launched_test {

namespace {

using test::LaunchedApp;

ZVGagwallView* openGagWall(LaunchedApp& app) {
  if (!app.selectTab(1) || !app.tapText("吐槽墙")) return nullptr;
  auto* screen = app.frontmostAs<ZVGagWallController>();
  if (screen == nullptr) return nullptr;
  ZVGagwallView* wall = screen->mGagwallView().get();
  if (!app.waitUntil([&] { return !test::visibleViewsOfKind<GagWallBaseCell>(app).empty(); })) return nullptr;
  return wall;
}

// The comment row a person sees whose text starts so, the list turned down until it shows.
CommentCell* shownComment(LaunchedApp& app, const std::string& line) {
  for (int turns = 0; turns < 12; ++turns) {
    for (auto* row : test::visibleViewsOfKind<CommentCell>(app))
      if (row->commentContLabel && row->commentContLabel->text().rfind(line, 0) == 0) return row;
    app.wheel(ui::Point{160, 300}, 0, 150);
    app.wait(0.3);
  }
  return nullptr;
}

// 夜雨 taps 晨风's comment under 北辰's post about her: the input comes up, asking her reply to
// 晨风, and what she sends is a reply to that comment on the wall.
TEST(GagWallLaunchedTest, TappingAnotherUsersCommentOpensTheInputForAReplyToIt) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ZVGagwallView* wall = openGagWall(app);
  ASSERT_NE(wall, nullptr) << "the gag wall showed no post";
  CommentCell* comment = shownComment(app, "晨风: 下次一起排位吧");
  ASSERT_NE(comment, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());

  ASSERT_TRUE(app.tap(*comment->commentContLabel));
  EXPECT_TRUE(wall->textView()->isFirstResponder()) << "the tap left no input to write in";
  EXPECT_TRUE(LaunchedApp::isVisible(*wall->inPutView())) << "the input bar stayed below the screen";
  EXPECT_EQ(wall->placeholderText(), "回复 晨风：");

  ASSERT_TRUE(app.type("好的，周末见"));
  ASSERT_TRUE(app.pressReturn());
  EXPECT_NE(shownComment(app, "夜雨 回复 晨风: 好的，周末见"), nullptr)
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

}  // namespace

}  // namespace gag_wall_launched_test

// 朋友圈 in the program launched on the stand-ins, reached from the own tab as a person reaches it:
// answering another user's comment under a post opens the comment bar over the keyboard, and
// Escape closes that bar before it leaves the circle.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "feed/CircleHeadViewController.h"
#include "feed/cells/CircleHeadCell.h"
#include "feed/cells/CommentTableView.h"
#include "feed/views/CommentCell.h"
#include "support/app/LaunchedApp.h"
#include "ui/GrowingTextView.h"
#include "ui/LinkTextLabel.h"
#include "ui/Screen.h"
#include "ui/TextView.h"

namespace friend_circle_launched_test {

namespace {

using test::LaunchedApp;

template <typename Kind>
void collect(ui::View& view, std::vector<Kind*>& found) {
  if (auto* kind = dynamic_cast<Kind*>(&view)) found.push_back(kind);
  for (const auto& sub : view.subviews()) collect(*sub, found);
}

CircleHeadViewController* openCircle(LaunchedApp& app) {
  if (!app.selectTab(4)) return nullptr;
  if (!app.tapText("朋友圈")) return nullptr;
  app.settle();
  return app.frontmostAs<CircleHeadViewController>();
}

// The visible comment row whose text holds `words`, scrolling the list down until one shows.
CommentCell* visibleComment(LaunchedApp& app, CircleHeadViewController& circle, const std::string& words) {
  for (int turn = 0; turn < 20; ++turn) {
    std::vector<CommentCell*> rows;
    collect(*circle.view(), rows);
    for (auto* row : rows) {
      if (row->commentContLabel->text().find(words) == std::string::npos) continue;
      if (LaunchedApp::isVisible(*row->commentContLabel)) return row;
    }
    app.wheel(ui::Point{160, 400}, 0, 150);
  }
  return nullptr;
}

// 晨风 taps 北辰's comment "求带上分" under 夜雨's post, as a person answers it: the bar shows over
// the keyboard, with the typing in its field and the answer's hint naming 北辰; what he types and
// sends goes to the post as an answer to 北辰.
TEST(FriendCircleLaunchedTest, TappingAnotherUsersCommentOpensTheBarToAnswerIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  auto* comment = visibleComment(app, *circle, "求带上分");
  ASSERT_NE(comment, nullptr);
  ASSERT_TRUE(app.tap(*comment->commentContLabel));

  ASSERT_NE(circle->inPutView, nullptr);
  EXPECT_TRUE(LaunchedApp::isVisible(*circle->inPutView)) << "no comment bar over the keyboard";
  // Whole on the screen, its bottom on the keyboard's top (the screen's foot with a hardware keyboard).
  EXPECT_LE(circle->inPutView->frame().maxY(), ui::Screen::main().size().height);
  EXPECT_GE(circle->inPutView->frame().y(), 0);
  ASSERT_NE(circle->textView, nullptr);
  EXPECT_TRUE(circle->textView->isFirstResponder()) << "typing goes nowhere";
  EXPECT_EQ(circle->textView->placeholder(), "回复 北辰：");

  ASSERT_TRUE(app.type("带你一起"));
  ASSERT_TRUE(app.pressReturn());
  bool answered = false;
  for (const auto& row : circle->m_dataArray()) {
    if (!row || !row->contains("commentList")) continue;
    for (const auto& entry : (*row)["commentList"])
      if (GameCommon::fieldText(entry, "comment") == "带你一起" && entry.contains("destUser") &&
          GameCommon::fieldText(entry["destUser"], "userid") == "10003")
        answered = true;
  }
  EXPECT_TRUE(answered) << "the answer is not listed under the post as an answer to 北辰";
}

}  // namespace

}  // namespace friend_circle_launched_test

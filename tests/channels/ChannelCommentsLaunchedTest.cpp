// An item's comments in the program launched on the stand-ins as 晨风, reached through the
// channels tab as a person reaches them, with 夜雨 commenting beside him.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChannelsTabRoute.h"
#include "channels/ChannelCommentListCell.h"
#include "channels/ChannelCommentListViewController.h"
#include "channels/ChannelDetailTableViewCell.h"
#include "channels/ChannelDetailViewController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Button.h"
#include "ui/LinkTextLabel.h"
#include "ui/TableView.h"

namespace channel_comments_launched_test {

namespace {

using test::LaunchedApp;
using channels_tab_route::openChannels;
using channels_tab_route::collect;

// The comments of 晨风's post about the talents in 艾泽拉斯茶馆, through its comment button.
ChannelCommentListViewController* openTalentsComments(LaunchedApp& app) {
  if (!openChannels(app) || !app.tapText("艾泽拉斯茶馆")) return nullptr;
  auto* channel = app.frontmostAs<ChannelDetailViewController>();
  if (channel == nullptr) return nullptr;
  std::vector<ChannelDetailTableViewCell*> cells;
  collect(*channel->view(), cells);
  for (auto* cell : cells) {
    if (cell->contentLable()->text().find("天赋") == std::string::npos) continue;
    if (!app.tap(*cell->commemtButton())) return nullptr;
    return app.frontmostAs<ChannelCommentListViewController>();
  }
  return nullptr;
}

}  // namespace

// A reply's row holds the whole of what it shows, "回复 夜雨:" with the text after it, above the
// next row: a reply whose name adds a line does not run into the comment under it.
TEST(ChannelCommentsLaunchedTest, AReplyWhoseNameAddsALineStaysInsideItsRow) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* comments = openTalentsComments(app);
  ASSERT_NE(comments, nullptr);
  ASSERT_TRUE(app.tapText("新天赋确实强，期待实战")) << "夜雨's comment";
  // A text whose lines the name before it makes one more.
  const std::string words = "天赋改动之后副本里的输出节奏完全不一样了我们周末一起去试试吧看看谁的伤害更高一些";
  std::string reply;
  for (size_t end = 3; end <= words.size(); end += 3) {
    if (ChannelCommentListViewController::rowHeight(words.substr(0, end)) <
        ChannelCommentListViewController::rowHeight("回复 夜雨:" + words.substr(0, end))) {
      reply = words.substr(0, end);
      break;
    }
  }
  ASSERT_FALSE(reply.empty());
  ASSERT_TRUE(app.type(reply));
  ASSERT_TRUE(app.pressReturn());
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("评论成功"); }));

  std::vector<ChannelCommentListCell*> rows;
  collect(*comments->view(), rows);
  ChannelCommentListCell* replied = nullptr;
  for (auto* row : rows)
    if (row->commentLabel()->text() == "回复 夜雨:" + reply) replied = row;
  ASSERT_NE(replied, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(LaunchedApp::isVisible(*replied->commentLabel()));
  const double rowHeight = replied->frame().height();
  EXPECT_LE(replied->commentLabel()->frame().maxY(), rowHeight) << "the text runs into the next row";
  EXPECT_LE(replied->lineView()->frame().maxY(), rowHeight) << "the separator lies inside the next row";
}

// A comment's link is drawn as a link and its tap is the row's, as a tap anywhere on another
// user's comment: the bar opens to answer him. 夜雨's comment is almost all link.
TEST(ChannelCommentsLaunchedTest, ATapOnTheLinkOfAnotherUsersCommentOpensTheBarToAnswerHim) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* comments = openTalentsComments(app);
  ASSERT_NE(comments, nullptr);
  const std::string link = "http://127.0.0.1:18830/act/talents.html";
  ASSERT_TRUE(app.other().call("766", {{"contentId", comments->contentId}, {"body", "同意 " + link}}).ok);
  // The list pulled down (the wheel turned up at its top) loads again with it.
  const ui::Rect list = comments->tableView()->convertRectToView(comments->tableView()->bounds(), nullptr);
  app.wheel(ui::Point{list.midX(), list.minY() + 100}, 0, -120);
  ChannelCommentListCell* row = nullptr;
  ASSERT_TRUE(app.waitUntil([&] {
    std::vector<ChannelCommentListCell*> rows;
    collect(*comments->view(), rows);
    for (auto* each : rows)
      if (each->commentLabel()->text() == "同意 " + link && LaunchedApp::isVisible(*each->commentLabel())) row = each;
    return row != nullptr;
  })) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_EQ(row->commentLabel()->spans().size(), 1u) << "the link is not drawn as one";

  // On the address, which does not fit on the line of "同意 " and stands on a line of its own.
  const ui::Rect text = row->commentLabel()->convertRectToView(row->commentLabel()->bounds(), nullptr);
  ASSERT_GT(text.height(), 20) << "the address is expected on a line of its own";
  app.tap(ui::Point{text.minX() + 40, text.maxY() - 8});
  EXPECT_EQ(app.frontmostAs<ChannelCommentListViewController>(), comments) << "the link's tap left the comments";
  EXPECT_EQ(comments->textView()->placeholder(), "回复 " + test::demoUserB().name + "：");
  EXPECT_EQ(LaunchedApp::firstResponder(), comments->textView()->internalTextView().get())
      << "the bar did not open to answer";
}

}  // namespace channel_comments_launched_test

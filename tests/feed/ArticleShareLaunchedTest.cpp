// An article of a public account that 晨风 shares into the friend circle with a word of his own,
// as the program's share composer sends it, seen by 夜雨 in her friend circle in the program
// launched on the stand-ins: his word over the article's card, and the card opening the article.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accounts/RSSChannelDetailsViewController.h"
#include "feed/CircleHeadViewController.h"
#include "feed/cells/FriendsCircleCell.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/ViewsOfKind.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace article_share_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kWord = "推荐一篇战报";

using test::collect;

// The row of the friend circle whose card shows the title.
FriendsCircleCell* rowWithCard(ui::View& view, const std::string& title) {
  std::vector<FriendsCircleCell*> cells;
  collect(view, cells);
  for (auto* cell : cells)
    if (!cell->shareView->isHidden() && cell->contentLabel->text() == title) return cell;
  return nullptr;
}

TEST(ArticleShareLaunchedTest, TheWordOfASharedArticleShowsOverItsCardWhichOpensTheArticle) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  // 晨风 shares 艾泽拉斯日报's article with his word: the composer sends the article's fields.
  const auto article = app.other().call("357", {{"infoId", "pi1001"}});
  ASSERT_TRUE(article.ok) << article.error.dump();
  const std::string title = article.entity.value("title", "");
  ASSERT_FALSE(title.empty());
  const auto shared = app.other().call("184", {{"msg", kWord},
                                               {"img", article.entity.value("img", "")},
                                               {"urlLink", article.entity.value("url_link", "")},
                                               {"title", title}});
  ASSERT_TRUE(shared.ok) << shared.error.dump();

  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  FriendsCircleCell* row = nullptr;
  // Below the circle's cover.
  for (int turn = 0; turn < 8; ++turn) {
    row = rowWithCard(*circle->view(), title);
    if (row && LaunchedApp::isVisible(*row->shareView) && LaunchedApp::isVisible(*row->clickBtn)) break;
    app.wheel(ui::Point{160, 400}, 0, 80);
  }
  ASSERT_NE(row, nullptr) << "no card of the article; on screen: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  // The word's label lies under the button that takes its taps.
  EXPECT_FALSE(row->titleLabel->isHidden()) << "his word is not shown";
  EXPECT_TRUE(LaunchedApp::isVisible(*row->clickBtn));
  EXPECT_EQ(row->titleLabel->text(), kWord);
  EXPECT_LE(row->titleLabel->frame().maxY(), row->shareView->frame().minY()) << "the word and the card overlap";
  // The time follows the card closely, with no blank band between them.
  EXPECT_LE(row->timeLabel->frame().minY() - row->shareView->frame().maxY(), 20);

  ASSERT_TRUE(app.tap(*row->shareView));
  auto* page = app.frontmostAs<RSSChannelDetailsViewController>();
  ASSERT_NE(page, nullptr) << "the card opened no article";
  EXPECT_EQ(page->detailMsgId(), "pi1001");
}

// 晨风's demo post that shares an article of 峡谷情报站: its card in 夜雨's friend circle opens that
// article as the server has it (the article page had nothing to show: "文章不存在").
TEST(ArticleShareLaunchedTest, TheDemoCirclesArticlePostOpensAnArticleTheServerHas) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  FriendsCircleCell* row = nullptr;
  for (int turn = 0; turn < 20; ++turn) {
    std::vector<FriendsCircleCell*> cells;
    collect(*circle->view(), cells);
    for (auto* cell : cells)
      if (!cell->shareView->isHidden() && LaunchedApp::isVisible(*cell->shareView) &&
          cell->nickNameLabel->text() == test::demoUserA().name)
        row = cell;
    if (row != nullptr) break;
    app.wheel(ui::Point{160, 400}, 0, 120);
  }
  ASSERT_NE(row, nullptr) << "no card of 晨风's in the circle";
  const std::string cardTitle = row->contentLabel->text();
  ASSERT_TRUE(app.tap(*row->shareView));
  auto* page = app.frontmostAs<RSSChannelDetailsViewController>();
  ASSERT_NE(page, nullptr) << "the card opened no article";
  app.settle();
  EXPECT_FALSE(LaunchedApp::showsText("文章不存在")) << "the card names an article the server does not have";
  EXPECT_EQ(page->iDataSource().value("title", ""), cardTitle) << "the card's title is not the article's";
}

}  // namespace

}  // namespace article_share_launched_test

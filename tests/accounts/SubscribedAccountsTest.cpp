// The subscribed accounts list, its rows and their taps and deletion, and the history of one
// account's articles from the server.

#include "AccountsFixture.h"
#include "ui/ImageView.h"
#include "accounts/ChannelViewController.h"
#include "accounts/RSSChannelCell.h"
#include "accounts/RSSChannelDetailsViewController.h"
#include "accounts/RSSChannelHistoryListController.h"
#include "accounts/RSSChannelListController.h"
#include "accounts/RSSChannelViewController.h"
#include "accounts/RSSListCell.h"
#include "ui/TableView.h"
#include "widgets/FriendlyLoadingView.h"
#include "widgets/MsgNotifityView.h"

namespace accounts_fixture::subscribed_accounts_test {

namespace {

// Checks the subscribed accounts list against locally stored accounts, and the article history
// against scripted pages from the server. List tests store accounts first, open the screen, then
// tap or delete rows and look at the store, the navigation stack and the requests sent. History
// tests queue their pages before the screen opens, because opening it asks for the first one. Both
// kinds let pending work finish before they read a result. Times are stored as text in whole
// milliseconds, so 1.5 seconds becomes "1500".
std::string ms(double seconds) { return std::to_string(static_cast<int64_t>(seconds * 1000)); }

class SubscribedAccountsTest : public AccountsTest {
 protected:
  // The loops are drained before the layout, so that the rows are built from loaded accounts and
  // cell() can find them.
  std::shared_ptr<RSSChannelViewController> openList() {
    auto screen = push(std::make_shared<RSSChannelViewController>());
    base::drainAllLoops();
    window_->layoutIfNeeded();
    return screen;
  }
  // The row must be laid out, as the table's pointer is dereferenced directly. A cell of another
  // class throws and fails the test.
  static RSSChannelCell& cell(RSSChannelViewController& screen, int64_t row) {
    return dynamic_cast<RSSChannelCell&>(*screen.tableView()->cellForRow(ui::IndexPath{0, row}));
  }
};

TEST_F(SubscribedAccountsTest, TheStoredAccountsLatestFirstWithTheirUnreadCountsAndTimes) {
  // The older account is stored first and has the later clock time, 9:30 against 8:05, so only
  // sorting by the full date puts pa2 on top.
  subscribe("pa1", "日报", "昨天的文章", ms(test::shanghaiTime(-1, 9, 30)), "150");
  subscribe("pa2", "情报站", "今天的文章", ms(test::shanghaiTime(0, 8, 5)), "0");
  auto screen = openList();
  ASSERT_EQ(screen->m_array().size(), 2u);
  EXPECT_EQ(cell(*screen, 0).nameLabel->text(), "情报站");
  EXPECT_EQ(cell(*screen, 0).timeLabel->text(), "08:05");
  // No unread articles may be shown in three ways: an empty label, a hidden dot or a hidden label.
  EXPECT_TRUE(cell(*screen, 0).dotV->unreadCountLabel()->text().empty() || cell(*screen, 0).dotV->isHidden() ||
              cell(*screen, 0).dotV->unreadCountLabel()->isHidden());
  EXPECT_EQ(cell(*screen, 1).nameLabel->text(), "日报");
  EXPECT_EQ(cell(*screen, 1).contentLabel->text(), "昨天的文章");
  EXPECT_EQ(cell(*screen, 1).timeLabel->text(), "昨天");
  // 150 unread is above what the dot spells out, so it shows "99+".
  EXPECT_EQ(cell(*screen, 1).dotV->unreadCountLabel()->text(), "99+");
}

TEST_F(SubscribedAccountsTest, ARowTapZeroesItsCountThenOpensTheArticlesAndTheHeadOpensTheDetail) {
  subscribe("pa1", "日报", "文章", ms(test::shanghaiTime(0, 9, 0)), "5");
  auto screen = openList();
  driver_.tap(*cell(*screen, 0).contentLabel);
  // The open list is the second controller on the stack, so a size of 3 means the article list was
  // pushed.
  ASSERT_TRUE(test::pumpMainUntil([&] { return navigation_->viewControllers().size() == 3; }));
  driver_.finishTransitions();
  auto* list = topAs<RSSChannelListController>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->channelId(), "pa1");
  EXPECT_EQ(list->channelName(), "日报");
  // The stored count is already zero while the article list is on top, not only after going back.
  EXPECT_EQ(GameCommon::fieldText(DataStoreManager::getChannelList()[0], "chlInfoCount"), "0");

  navigation_->popViewController(false);
  driver_.finishTransitions();
  window_->layoutIfNeeded();
  EXPECT_TRUE(cell(*screen, 0).dotV->isHidden() || cell(*screen, 0).dotV->unreadCountLabel()->isHidden());

  server_.answer("356", Answer::entity(""));
  // The head image opens the account's detail, whereas the tap on the text above opened its
  // articles.
  driver_.tap(*cell(*screen, 0).headImageV);
  driver_.finishTransitions();
  auto* detail = topAs<ChannelViewController>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->channelId(), "pa1");
}

TEST_F(SubscribedAccountsTest, DeletingTheLastRowDeletesTheChannelsRowAnotherLeavesIt) {
  subscribe("pa1", "日报", "一", ms(test::shanghaiTime(0, 8, 0)));
  subscribe("pa2", "情报站", "二", ms(test::shanghaiTime(0, 9, 0)));
  auto screen = openList();
  // Row 0 is pa2, the later of the two, so pa1 is left.
  screen->commitEditingStyle(*screen->tableView(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 0});
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen->m_array().size() == 1; }));
  // A removal of the channels row still under way would be finished here, before the check that
  // the row stays.
  base::drainAllLoops();
  EXPECT_NE(channelsRowPayload(), "<none>");
  // The row that moved up opens its own account.
  driver_.wait(1);
  window_->layoutIfNeeded();
  server_.answer("356", Answer::entity(""));
  // pa1 was built as row 1 and is now row 0; the click must find the account by its present place.
  screen->clickHeadImage(cell(*screen, 0));
  driver_.finishTransitions();
  ASSERT_NE(topAs<ChannelViewController>(), nullptr);
  EXPECT_EQ(topAs<ChannelViewController>()->channelId(), "pa1");
  navigation_->popViewController(false);
  driver_.finishTransitions();

  screen->commitEditingStyle(*screen->tableView(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 0});
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen->m_array().empty(); }));
  // Waited for separately, since the channels row may go after the array is empty.
  ASSERT_TRUE(test::pumpMainUntil([&] { return channelsRowPayload() == "<none>"; }));
  // Deleting here sends no 362 request.
  EXPECT_TRUE(sent("362").empty());
}

TEST_F(SubscribedAccountsTest, AnAccountWithoutNameIsAskedForOnceAndShowsTheAnswer) {
  subscribe("pa1", "", "文章", ms(test::shanghaiTime(0, 8, 0)));
  // The answer still has no name: the redrawn row must not ask again.
  server_.answerOnce("356", Answer::entity(Json{{"id", "pa1"}, {"name", ""}, {"img", "k"}}));
  auto screen = openList();
  settle();
  ASSERT_TRUE(test::pumpMainUntil([&] { return posted_.size() == 1; }));
  base::drainAllLoops();
  // The row is drawn again with the name still empty, and settle() gives a second request time to
  // show up before the count.
  window_->layoutIfNeeded();
  settle();
  EXPECT_EQ(sent("356").size(), 1u);
  EXPECT_EQ(sent("356")[0], (Json{{"userid", kMe}, {"chlId", "pa1"}}));
}

// ---- The history ----

class HistoryTest : public AccountsTest {
 protected:
  // Ids and titles run on from the given number: page(11, 2) gives a11 and a12, so that pages can
  // follow each other without overlap.
  static Json page(int from, int count) {
    Json list = Json::array();
    for (int i = from; i < from + count; ++i)
      list.push_back(Json{{"id", "a" + std::to_string(i)}, {"title", "文章" + std::to_string(i)}, {"img", "k"},
                          {"releaseTime", "1781400000000"}, {"introduction", "摘要"}});
    return list;
  }
  std::shared_ptr<RSSChannelHistoryListController> open() {
    auto screen = std::make_shared<RSSChannelHistoryListController>();
    // The account id goes into the first request, so it is set before the push.
    screen->setRss_channelId("pa1");
    push(screen);
    settle();
    return screen;
  }
};

TEST_F(HistoryTest, PagesAskAfterTheLastArticleAndACardOpensItsArticle) {
  // Each answer serves one request, in this order: a full page of 10, then a short one of 2.
  server_.answerOnce("360", Answer::entity(page(1, 10)));
  server_.answerOnce("360", Answer::entity(page(11, 2)));
  auto screen = open();
  EXPECT_EQ(sent("360")[0], (Json{{"userid", kMe}, {"chlId", "pa1"}, {"maxSize", "10"}}));
  EXPECT_EQ(screen->m_array().size(), 10u);
  // infoId holds the id of the last article received, and the next request sends it to continue
  // from there.
  EXPECT_EQ(screen->infoId(), "a10");
  EXPECT_EQ(screen->friendlyLoadingView->superview(), nullptr);

  screen->footerRefreshing();
  settle();
  EXPECT_EQ(sent("360")[1], (Json{{"userid", kMe}, {"chlId", "pa1"}, {"maxSize", "10"}, {"infoId", "a10"}}));
  EXPECT_EQ(screen->m_array().size(), 12u);
  EXPECT_EQ(screen->infoId(), "a12");

  // Row 0 is still the first article after the second page, so pages are added at the end.
  auto& card = dynamic_cast<RSSListCell&>(*screen->tableView()->cellForRow(ui::IndexPath{0, 0}));
  EXPECT_EQ(card.titleLB->text(), "文章1");
  server_.answer("357", Answer::entity(""));
  driver_.tap(*card.topImageView);
  driver_.finishTransitions();
  auto* article = topAs<RSSChannelDetailsViewController>();
  ASSERT_NE(article, nullptr);
  EXPECT_EQ(article->detailMsgId(), "a1");
}

TEST_F(HistoryTest, AnEmptyFirstPageSaysThereAreNoArticles) {
  server_.answer("360", Answer::entity(Json::array()));
  auto screen = open();
  ASSERT_NE(screen->friendlyLoadingView, nullptr);
  EXPECT_EQ(screen->friendlyLoadingView->loadingLabel()->text(), "暂无文章");
  // An empty page leaves the page number at 1 and no infoId, as there is no last article to
  // continue from.
  EXPECT_EQ(screen->m_currentPage(), 1);
  EXPECT_FALSE(screen->infoId().has_value());
}

}  // namespace

}  // namespace accounts_fixture::subscribed_accounts_test

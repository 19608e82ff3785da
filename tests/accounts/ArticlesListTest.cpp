// The stored entries of one account: pages of three from the newest, older ones put above without
// moving what shows, the hint when all are shown, the card and bubble rows, and the channels row's
// unread count on every appearance.

#include "AccountsFixture.h"
#include "ui/ImageView.h"
#include "accounts/ChannelViewController.h"
#include "accounts/RSSChannelDetailsViewController.h"
#include "accounts/RSSChannelListController.h"
#include "accounts/RSSListCell.h"
#include "chat/bubbles/RSSChatCell.h"
#include "ui/TableView.h"

namespace accounts_fixture::articles_list_test {

namespace {

// The multiplication comes before the cast, so fractions of a second survive: 1.5 gives "1500",
// where casting first would give "1000". The result is text because the planted records hold their
// times as strings.
std::string ms(double seconds) { return std::to_string(static_cast<int64_t>(seconds * 1000)); }

// Writes entries straight into the store, opens the list screen of account pa1 and reads back its
// entry array, offsets and cells. Planting has to come before open(), since pushing the screen
// starts the first page. From then on pageIn() is the meeting point between the background read
// and the test: what is on screen may be checked once it has returned.
class ArticlesListTest : public AccountsTest {
 protected:
  void SetUp() override {
    AccountsTest::SetUp();
    subscribe("pa1", "日报", "最新", ms(test::shanghaiTime(0, 9, 0)), "3");
  }
  // Entries a1 (oldest) ... aN, an hour apart, ending an hour ago.
  static void plant(int count) {
    // The newest entry, i == count, falls on 9:00 today and the others go back from there: with
    // seven entries a1 is stamped 3:00 and a7 9:00.
    for (int i = 1; i <= count; ++i)
      article(Json{{"id", "a" + std::to_string(i)},
                   {"chlId", "pa1"},
                   {"title", "文章" + std::to_string(i)},
                   {"img", "k"},
                   {"introduction", "摘要"},
                   {"releaseTime", ms(test::shanghaiTime(0, 9, 0) - (count - i) * 3600)},
                   {"msgType", "channelDetails"}});
  }
  std::shared_ptr<RSSChannelListController> open() {
    auto screen = std::make_shared<RSSChannelListController>();
    screen->setChannelId("pa1");
    screen->setChannelName("日报");
    push(screen);
    return screen;
  }
  // Waits for the page read off the main queue to be applied (a later page is read a second
  // after the pull).
  void pageIn(RSSChannelListController& screen, size_t expected) {
    // A later page is not even asked for until this delay has passed on the driver's clock, so the
    // pump below would wait in vain without it. Page 0 has no such delay.
    if (screen.m_currentPage() > 0) driver_.wait(RSSChannelListController::kLaterPageDelay);
    // A failed assertion leaves this helper but not the test that called it, so a page that stays
    // away also shows up as failures in the caller.
    ASSERT_TRUE(test::pumpMainUntil([&] { return screen.m_array().size() == expected; }));
    base::drainAllLoops();
    // The array can reach its size before the table has placed the new rows; forcing the layout
    // makes offsets and visible cells match the array.
    window_->layoutIfNeeded();
  }
  static std::vector<std::string> ids(const RSSChannelListController& screen) {
    std::vector<std::string> out;
    for (const auto& entry : screen.m_array()) out.push_back(GameCommon::fieldText(entry, "id"));
    return out;
  }
};

TEST_F(ArticlesListTest, SevenEntriesComeThreeThreeAndOneThenTheHint) {
  plant(7);
  auto screen = open();
  pageIn(*screen, 3);
  EXPECT_EQ(ids(*screen), (std::vector<std::string>{"a5", "a6", "a7"}));

  // The next page goes above without moving what shows, and only after a second.
  const double before = screen->tableView()->contentOffset().y;
  // Draining runs whatever is already due. That the count is still 3 afterwards shows the page is
  // held back by time and not just by the queue.
  screen->headerRefreshing();
  base::drainAllLoops();
  EXPECT_EQ(screen->m_array().size(), 3u);
  pageIn(*screen, 6);
  EXPECT_EQ(ids(*screen), (std::vector<std::string>{"a2", "a3", "a4", "a5", "a6", "a7"}));
  // Three cards were put in above, so the offset has to grow by three card heights for the same
  // card to stay under the viewer's eye.
  EXPECT_DOUBLE_EQ(screen->tableView()->contentOffset().y, before + 3 * RSSChannelListController::kCardHeight);

  screen->headerRefreshing();
  pageIn(*screen, 7);
  EXPECT_EQ(ids(*screen).front(), "a1");
  // A page shorter than three, here the single a1, does not yet count as the end. The end is
  // noticed by the following pull, which brings nothing.
  EXPECT_FALSE(screen->dateIsNull());

  screen->headerRefreshing();
  // pageIn() is no use here: the array stays at seven, so its condition would hold at once, before
  // the pull has been dealt with.
  driver_.wait(RSSChannelListController::kLaterPageDelay);
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen->dateIsNull(); }));
  window_->layoutIfNeeded();
  auto firstCell = screen->cellForRow(*screen->tableView(), ui::IndexPath{0, 0});
  auto& first = dynamic_cast<RSSListCell&>(*firstCell);
  EXPECT_EQ(first.topTimeLabel->text(), "在历史信息中查看所有文章");

  // A card opens its own article, whatever came above it.
  screen->tableView()->scrollToRow(ui::IndexPath{0, 6}, ui::TableViewScrollPosition::Bottom, false);
  window_->layoutIfNeeded();
  auto lastCell = screen->tableView()->cellForRow(ui::IndexPath{0, 6});
  ASSERT_NE(lastCell, nullptr);
  auto& last = dynamic_cast<RSSListCell&>(*lastCell);
  server_.answer("357", Answer::entity(""));
  // a7 was row 2 when it was loaded and is row 6 now, so a row number remembered from the first
  // page would open the wrong article.
  screen->didCellActionWith(last);
  driver_.finishTransitions();
  ASSERT_NE(topAs<RSSChannelDetailsViewController>(), nullptr);
  EXPECT_EQ(topAs<RSSChannelDetailsViewController>()->detailMsgId(), "a7");
}

TEST_F(ArticlesListTest, CardsAndBubblesTheirHeightsAndTimes) {
  const std::string yesterday = ms(test::shanghaiTime(-1, 21, 15));
  article(Json{{"id", "c1"}, {"chlId", "pa1"}, {"title", "卡片"}, {"releaseTime", yesterday}, {"msgType", "channelDetails"}});
  article(Json{{"id", "m1"},
               {"chlId", "pa1"},
               {"chlImg", "head"},
               {"title", "公众号的一条消息"},
               {"releaseTime", ms(test::shanghaiTime(-1, 21, 20))},
               {"msgType", "channelMsg"}});
  auto screen = open();
  pageIn(*screen, 2);
  ASSERT_EQ(ids(*screen), (std::vector<std::string>{"c1", "m1"}));
  auto& table = *screen->tableView();
  EXPECT_DOUBLE_EQ(screen->heightForRow(table, {0, 0}), 290);
  const double textHeight = RSSChatCell::sizeForEmojiText("公众号的一条消息").height;
  // The expected height is measured with the cell's own text function, so it follows the font; the
  // fixed part around the text is 60.
  EXPECT_DOUBLE_EQ(screen->heightForRow(table, {0, 1}), textHeight + 60);
  auto cardCell = screen->cellForRow(table, ui::IndexPath{0, 0});
  auto& card = dynamic_cast<RSSListCell&>(*cardCell);
  // The card names just the day, though its entry is stamped 21:15; the bubble below adds the time
  // of day.
  EXPECT_EQ(card.topTimeLabel->text(), "昨天");
  auto bubbleCell = screen->cellForRow(table, ui::IndexPath{0, 1});
  auto& bubble = dynamic_cast<RSSChatCell&>(*bubbleCell);
  EXPECT_EQ(bubble.senderAndTimeLabel()->text(), "昨天21:20");

  // The bubble's head opens its account.
  server_.answer("356", Answer::entity(""));
  screen->chatUserHeadImgClicked(bubble);
  driver_.finishTransitions();
  ASSERT_NE(topAs<ChannelViewController>(), nullptr);
  EXPECT_EQ(topAs<ChannelViewController>()->channelId(), "pa1");
}

TEST_F(ArticlesListTest, EveryAppearanceZeroesTheChannelsRow) {
  plant(1);
  auto unread = [] {
    const auto row = store::findFirst(store::kThumbMsgs, store::same("sender", kChannelsRow));
    return row ? row->text("unRead") : std::string("<none>");
  };
  ASSERT_NE(unread(), "0");
  auto screen = open();
  EXPECT_EQ(unread(), "0");
  // The news arrives while the list is already on display, so the count stays up until the list
  // appears again. Pushing a plain screen and popping it brings that about with the same list
  // object.
  subscribe("pa1", "日报", "又一篇", ms(test::shanghaiTime(0, 9, 30)));
  ASSERT_NE(unread(), "0");
  push(std::make_shared<ui::ViewController>());
  navigation_->popViewController(false);
  driver_.finishTransitions();
  EXPECT_EQ(unread(), "0");
}

}  // namespace

}  // namespace accounts_fixture::articles_list_test

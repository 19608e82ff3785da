// A game's public-account directory: the ranking or the recommended tiles, the hot and latest
// articles, paging, subscribing from a row, and the cache file shown before the answer.

#include <filesystem>

#include "AccountsFixture.h"
#include "accounts/ChannelEndCellView.h"
#include "accounts/ChannelHotMsgCell.h"
#include "accounts/ChannelMsgViewController.h"
#include "accounts/ChannelRecommendCell.h"
#include "accounts/ChannelSortedCell.h"
#include "accounts/ChannelSortedController.h"
#include "accounts/ChannelViewController.h"
#include "app/AppDelegate.h"
#include "base/Folders.h"
#include "base/PropertyList.h"
#include "io/Reachability.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

namespace accounts_fixture::directory_test {

namespace {

// Drives the directory screen against a scripted server and checks what a user would see, tap and
// send. A test queues an answer for request 355, pushes the screen for game 1, then reads rows,
// headers and sent requests back from it. Taps are sent to controls in the built cells, and the
// top of the navigation stack tells where they led. The tests share one cache file name, so it is
// deleted before and after each test. Those that check the state before the answer hold that
// answer behind a gate and push the screen themselves.
class DirectoryTest : public AccountsTest {
 protected:
  void SetUp() override {
    AccountsTest::SetUp();
    app_.reach = io::Reachability::reachabilityForInternetConnection();
    app_.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
    // The shared delegate is a plain pointer to a member of this fixture, so it is published only
    // once its reachability is filled in.
    AppDelegate::setShared(&app_);
    // A file left by an earlier run would be shown before the answer and upset the row counts.
    std::filesystem::remove(cacheFile());
  }
  // The base teardown still runs with the delegate in place; the pointer is cleared last, before
  // app_ is destroyed with the fixture.
  void TearDown() override {
    std::filesystem::remove(cacheFile());
    AccountsTest::TearDown();
    AppDelegate::setShared(nullptr);
  }
  // The name carries the user id but no game id, so every screen opened here for kMe reads and
  // writes the same file.
  static std::filesystem::path cacheFile() {
    return base::Folders::documents() / (std::string("ChannelAll_activeDic_") + kMe);
  }
  // Builds one article with usable defaults; changes then overwrites or adds fields by key. The id
  // is Json and not a string, so that a test can pass the number 12 as well as the text "12".
  static Json article(const Json& id, const std::string& account, const Json& changes = Json::object()) {
    Json record{{"id", id},        {"chlId", account}, {"img", "k"},          {"chlImg", "h"},
                {"title", "标题"}, {"isSubscri", "1"}, {"chlName", "号" + account}, {"chlIntro", "简介"},
                {"ownUserId", "10002"}};
    for (const auto& [key, value] : changes.items()) record[key] = value;
    return record;
  }
  // ranking(2) gives r0 and r1, named 排0 and 排1. A count of 0 gives an empty array, not null.
  // Tests use different counts to tell one answer from another.
  static Json ranking(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) list.push_back({{"id", "r" + std::to_string(i)}, {"name", "排" + std::to_string(i)}});
    return list;
  }
  // The answer has to be queued and the game id set before the push, because showing the screen
  // sends the request with that id. After settle() the answer has been taken in. A later call
  // pushes a second directory on top of the first.
  std::shared_ptr<ChannelMsgViewController> open(const Json& directory) {
    server_.answer("355", Answer::entity(directory));
    auto screen = std::make_shared<ChannelMsgViewController>();
    screen->setGameId("1");
    push(screen);
    settle();
    return screen;
  }
  // Asks the screen itself for the cell and not the table, so the row need not be visible. The
  // result is null when the row is built from another cell class.
  template <class Cell>
  std::shared_ptr<Cell> cell(ChannelMsgViewController& screen, int64_t section, int64_t row) {
    return std::dynamic_pointer_cast<Cell>(screen.cellForRow(*screen.iTabView(), {section, row}));
  }

  AppDelegate app_;
};

TEST_F(DirectoryTest, TheRankingWithItsMedalsEndRowAndTheHotArticles) {
  auto screen = open(Json{{"category", "hot"},
                          {"chlsRank", ranking(5)},
                          {"chlInfoes", Json::array({article("a1", "p1"), article("a2", "p2"), article("a3", "p3")})}});
  EXPECT_EQ(sent("355"), (std::vector<Json>{Json{{"gameid", "1"}}}));
  auto& table = *screen->iTabView();
  ASSERT_EQ(screen->numberOfSections(table), 2);
  // Five ranked accounts plus the end row make 6.
  ASSERT_EQ(screen->numberOfRows(table, 0), 6);
  // Only rows 0 to 2 have a medal frame; rows 3 and 4 must hide the border, so their image is not
  // looked at.
  const char* frames[] = {"jinkuang", "yinkuang", "tongkuang"};
  for (int64_t row = 0; row < 5; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(screen->heightForRow(table, {0, row}), 60);
    auto ranked = cell<ChannelSortedCell>(*screen, 0, row);
    ASSERT_NE(ranked, nullptr);
    EXPECT_EQ(ranked->iBorder()->isHidden(), row >= 3);
    if (row < 3) {
      EXPECT_EQ(ranked->iBorder()->image(), ui::Image::named(frames[row]));
    }
  }
  EXPECT_EQ(screen->heightForRow(table, {0, 5}), 40);
  auto end = screen->cellForRow(table, {0, 5});
  ASSERT_FALSE(end->contentView()->subviews().empty());
  // The end view is expected as the last subview of the content view; the check above keeps back()
  // from being called on an empty list.
  auto* endView = dynamic_cast<ChannelEndCellView*>(end->contentView()->subviews().back().get());
  ASSERT_NE(endView, nullptr);
  EXPECT_EQ(endView->titleForState(ui::ControlState::Normal), "订阅排行榜");
  endView->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  ASSERT_NE(topAs<ChannelSortedController>(), nullptr);
  EXPECT_EQ(topAs<ChannelSortedController>()->gameId(), "1");
  // The directory must be on top again, with the transition finished, before it is examined
  // further.
  navigation_->popViewController(false);
  driver_.finishTransitions();

  std::vector<std::string> headers;
  for (int64_t section = 0; section < 2; ++section) texts(*screen->viewForHeader(table, section), headers);
  EXPECT_EQ(headers, (std::vector<std::string>{"阅读排行榜", "热门文章"}));
  EXPECT_EQ(screen->heightForRow(table, {1, 0}), 268);
  EXPECT_EQ(screen->heightForRow(table, {1, 1}), 268);
  // The last article row is 20 lower than those before it: 248 against 268.
  EXPECT_EQ(screen->heightForRow(table, {1, 2}), 248);
  // No ranked account: no end row either.
  auto empty = open(Json{{"category", "hot"}, {"chlsRank", Json::array()}});
  EXPECT_EQ(empty->numberOfRows(*empty->iTabView(), 0), 0);
}

TEST_F(DirectoryTest, RecommendedTilesAndFewerThanThree) {
  // The first two accounts have the same name and theme, both with a space, so any difference
  // between their tiles comes from the tile's position.
  auto screen = open(Json{{"category", "recommend"},
                          {"recChls", Json::array({Json{{"id", "t1"}, {"name", "两 个"}, {"theme", "攻 略"}},
                                                   Json{{"id", "t2"}, {"name", "两 个"}, {"theme", "攻 略"}},
                                                   Json{{"id", "t3"}, {"name", "三"}, {"theme", "图"}}})}});
  auto& table = *screen->iTabView();
  // All three accounts share a single row, one tile each.
  ASSERT_EQ(screen->numberOfRows(table, 0), 1);
  EXPECT_EQ(screen->heightForRow(table, {0, 0}), 143);
  auto row = cell<ChannelRecommendCell>(*screen, 0, 0);
  ASSERT_NE(row, nullptr);
  // The first tile drops the space from the name and keeps it in the theme; the second does the
  // reverse.
  EXPECT_EQ(row->iChannelIconView1()->iChannelNameLab()->text(), "两个");
  EXPECT_EQ(row->iChannelIconView1()->iColorTitleLable()->text(), "攻 略");
  EXPECT_EQ(row->iChannelIconView2()->iChannelNameLab()->text(), "两 个");
  EXPECT_EQ(row->iChannelIconView2()->iColorTitleLable()->text(), "攻略");
  EXPECT_EQ(row->iChannelIconView3()->iColorTitleImg()->image(), ui::Image::named("150108yellow"));
  // The row itself takes no tap; a tile opens its account.
  screen->didSelectRow(table, {0, 0});
  driver_.finishTransitions();
  EXPECT_EQ(top(), screen.get());
  row->iChannelIconView2()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  ASSERT_NE(topAs<ChannelViewController>(), nullptr);
  EXPECT_EQ(topAs<ChannelViewController>()->channelId(), "t2");
  navigation_->popViewController(false);
  driver_.finishTransitions();
  // The row's ranking button leads to the same ranking screen as the end row of the hot directory.
  row->iBtnScanRank()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  ASSERT_NE(topAs<ChannelSortedController>(), nullptr);
  navigation_->popViewController(false);
  driver_.finishTransitions();

  auto fewer = open(Json{{"category", "recommend"}, {"recChls", Json::array({Json{{"id", "t1"}, {"name", "一"}}})}});
  auto one = cell<ChannelRecommendCell>(*fewer, 0, 0);
  EXPECT_FALSE(one->iChannelIconView1()->isHidden());
  // With one account the two tiles left over must be disabled as well as hidden.
  for (auto* tile : {one->iChannelIconView2().get(), one->iChannelIconView3().get()}) {
    EXPECT_TRUE(tile->isHidden());
    EXPECT_FALSE(tile->isEnabled());
  }
}

TEST_F(DirectoryTest, LatestArticlesPageAfterTheLastAndSkipTheHotOnes) {
  auto screen = open(Json{{"chlInfoes", Json::array({article(12, "p1")})}});
  auto& table = *screen->iTabView();
  server_.answer("363", Answer::entity(Json::array({article("12", "p1")})));
  screen->footerRefreshing();
  settle();
  // No latest article is held yet, so the request carries no infoId and asks for the first 10.
  EXPECT_EQ(sent("363").back(), (Json{{"gameid", "1"}, {"userid", kMe}, {"maxSize", "10"}}));
  EXPECT_TRUE(screen->iLastMsgArr().empty()) << "12 and \"12\" are the same article";
  // The section for latest articles exists only while there are some; with none left after the
  // duplicate is dropped, the count stays at 2.
  EXPECT_EQ(screen->numberOfSections(table), 2);

  server_.answer("363", Answer::entity(Json::array({article("n1", "p2"), article("n2", "p2")})));
  screen->footerRefreshing();
  settle();
  // The dropped duplicate does not count as the last article, so this request again starts from
  // the top.
  EXPECT_FALSE(sent("363").back().contains("infoId"));
  ASSERT_EQ(screen->iLastMsgArr().size(), 2u);
  EXPECT_EQ(screen->numberOfSections(table), 3);
  std::vector<std::string> header;
  texts(*screen->viewForHeader(table, 2), header);
  EXPECT_EQ(header, std::vector<std::string>{"以下是最新文章"});
  screen->footerRefreshing();
  settle();
  // Paging goes on after the last article kept: n1 and n2 are held, so n2 is sent.
  EXPECT_EQ(sent("363").back()["infoId"], "n2");
  // A fresh directory takes the latest articles away.
  screen->headerRefreshing();
  settle();
  EXPECT_EQ(screen->numberOfSections(table), 2);
}

TEST_F(DirectoryTest, SubscribingFromARowHidesThatAccountsButtons) {
  // a1 and a2 belong to one account and a3 to another; a4 carries the subscribed value "0", and a5
  // is owned by the user. The last two must show no button from the start.
  auto screen = open(Json{{"chlInfoes", Json::array({article("a1", "p1"), article("a2", "p1"), article("a3", "p2"),
                                                     article("a4", "p3", {{"isSubscri", "0"}}),
                                                     article("a5", "p4", {{"ownUserId", kMe}})})}});
  auto& table = *screen->iTabView();
  // Without a layout the table would have no visible cell to hand out below.
  table.layoutIfNeeded();
  auto first = cell<ChannelHotMsgCell>(*screen, 1, 0);
  EXPECT_TRUE(cell<ChannelHotMsgCell>(*screen, 1, 3)->iRSSBtn()->isHidden());
  EXPECT_TRUE(cell<ChannelHotMsgCell>(*screen, 1, 4)->iRSSBtn()->isHidden());
  EXPECT_EQ(first->iWordsLab()->text(), "标题");
  server_.answer("359", Answer::entity(""));
  // This cell comes from the table, while the tapped one was built by the screen. One tap must
  // therefore change a button in another cell that is already showing.
  auto visible = std::dynamic_pointer_cast<ChannelHotMsgCell>(table.cellForRow({1, 1}));
  ASSERT_NE(visible, nullptr);
  first->iRSSBtn()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  settle();
  EXPECT_EQ(sent("359"), (std::vector<Json>{Json{{"userid", kMe}, {"chlId", "p1"}}}));
  EXPECT_TRUE(showsText("订阅成功"));
  EXPECT_TRUE(first->iRSSBtn()->isHidden());
  EXPECT_TRUE(visible->iRSSBtn()->isHidden());
  // The records change too: a2 goes to "0" along with a1's account, while a3 of account p2 keeps
  // "1".
  EXPECT_EQ(screen->iHotMsgArr()[1]["isSubscri"], "0");
  EXPECT_EQ(screen->iHotMsgArr()[2]["isSubscri"], "1");
  EXPECT_TRUE(cell<ChannelHotMsgCell>(*screen, 1, 1)->iRSSBtn()->isHidden()) << "rows built later follow";
}

TEST_F(DirectoryTest, TheCacheFileShowsBeforeTheAnswerAndNeverLeavesTheDocuments) {
  ASSERT_TRUE(base::Folders::ensure(base::Folders::documents()));
  ASSERT_TRUE(base::plist::writeFile(cacheFile(), Json{{"category", "hot"}, {"chlsRank", ranking(2)}}));
  auto answer = std::make_shared<test::AnswerGate>();
  // The file holds 2 accounts and the answer 4, so the size tells which one is shown. open() would
  // queue an answer without the gate.
  server_.answer("355", Answer::entity(Json{{"category", "hot"}, {"chlsRank", ranking(4)}}).heldBy(answer));
  auto screen = std::make_shared<ChannelMsgViewController>();
  screen->setGameId("1");
  push(screen);
  // The gate is still closed, so these 2 can only come from the file, read during the push.
  EXPECT_EQ(screen->iSortedArr().size(), 2u);
  answer->open();
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen->iSortedArr().size() == 4; }));
  // Read without pumping again: the file must already be rewritten when the list shows the answer.
  const auto stored = base::plist::readFile(cacheFile());
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ((*stored)["chlsRank"].size(), 4u);

  // The explicit length 3 keeps the zero byte inside the last id; without it the string would end
  // at "a", an ordinary name.
  for (const std::string& id : {std::string("../evil"), std::string("a/b"), std::string(".."), std::string("a\0b", 3)}) {
    SCOPED_TRACE(id);
    base::UserDefaults::standard().setString("MyUserId", id);
    // An id that could lead out of the folder or cut the name short gives no path at all, rather
    // than a corrected one.
    EXPECT_FALSE(screen->pathSaveData().has_value());
  }
  base::UserDefaults::standard().setString("MyUserId", kMe);
}

// The user goes back while the directory is asked for: the answer that comes after still becomes
// the cache file, which the next visit shows first.
TEST_F(DirectoryTest, AnAnswerAfterTheUserLeftStillBecomesTheCacheFile) {
  auto answer = std::make_shared<test::AnswerGate>();
  server_.answer("355", Answer::entity(Json{{"category", "hot"}, {"chlsRank", ranking(3)}}).heldBy(answer));
  auto screen = std::make_shared<ChannelMsgViewController>();
  screen->setGameId("1");
  push(screen);
  // Leaving before the request has reached the server would not test a late answer.
  ASSERT_TRUE(server_.waitForRequests("355", 1));
  screen->backButtonClick(nullptr);
  driver_.finishTransitions();
  ASSERT_NE(top(), screen.get()) << "the directory is still shown";
  // The test gives up its own reference, so from here only the program's code can keep the screen
  // alive.
  const std::weak_ptr<ChannelMsgViewController> left = screen;
  screen.reset();
  answer->open();
  // SetUp deleted the file, so its existence means that this answer was written.
  ASSERT_TRUE(test::pumpMainUntil([&] { return std::filesystem::exists(cacheFile()); })) << "the answer was dropped";
  EXPECT_EQ((*base::plist::readFile(cacheFile()))["chlsRank"].size(), 3u);
  // Release is waited for, since it may come a little after the file appears.
  ASSERT_TRUE(test::pumpMainUntil([&] { return left.expired(); })) << "the left directory is never let go";

  auto later = std::make_shared<test::AnswerGate>();
  server_.answer("355", Answer::entity(Json{{"category", "hot"}, {"chlsRank", ranking(5)}}).heldBy(later));
  auto again = std::make_shared<ChannelMsgViewController>();
  again->setGameId("1");
  push(again);
  // 3 is the late answer's count and 5 the one still held, so this visit has read the file.
  EXPECT_EQ(again->iSortedArr().size(), 3u) << "the next visit starts from the kept answer";
  later->open();
  ASSERT_TRUE(test::pumpMainUntil([&] { return again->iSortedArr().size() == 5; }));
}

}  // namespace

}  // namespace accounts_fixture::directory_test

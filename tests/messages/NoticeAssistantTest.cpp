// The group notice assistant: the sent notices as cards sized by their text, the way back to the
// messages tab, and a notice's detail with its read and unread members.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "app/NSStringStringFrame.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "app/MImageCache.h"
#include "messages/NoticeAsisstantDetailCell.h"
#include "messages/NoticeAsisstantDetailController.h"
#include "messages/NoticeAssistantCell.h"
#include "messages/NoticeAssistantController.h"
#include "profile/page/NewUserInfoController.h"
#include "store/DataStoreManager.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/ExpandableTableViewCell.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

namespace notice_assistant_test {

namespace {

using Json = base::Json;
using Answer = serving::ScriptedAppServer::Answer;

// Drives the two notice screens against a scripted server. A test scripts the answer to request
// 717 (the notice list) or 718 (one notice), builds the controller and hands it to show(), which
// mounts it in a tab bar and window. The answer takes effect on the main loop, so the test pumps
// that loop until m_array is filled before it reads frames and texts.
class NoticeAssistantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    server_.setFallback(Answer::entity(nullptr, "1"));
    // The list request must carry this id: the first test expects userid 10001 in its parameters.
    base::UserDefaults::standard().setString("MyUserId", "10001");
    base::UserDefaults::standard().setString("MyToken", "tok-5f3a9c1e7b");
    DataStoreManager::setDefaultDataBase("10001", "LocalStore");
  }
  void TearDown() override {
    // A test that fails before show() leaves window_ null. Draining comes after hiding and before
    // the members are destroyed, so work still queued runs while server_ and stacks_ exist.
    if (window_) window_->setHidden(true);
    base::drainAllLoops();
  }

  // The tab bar with a root screen on stack 3 and `screen` pushed over it.
  void show(std::shared_ptr<ui::ViewController> screen) {
    auto& tabBar = Custom_tabbar::showTabBar();
    std::vector<std::shared_ptr<ui::ViewController>> tabs;
    for (int i = 0; i < 5; ++i) {
      stacks_.push_back(std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>()));
      tabs.push_back(stacks_.back());
    }
    tabBar.setViewControllers(tabs);
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(tabBar.shared_from_this());
    window_->makeKeyAndVisible();
    // The screen is pushed on stack 1, so a selected index of 3 seen later must come from the
    // screen's back action.
    tabBar.when_tabbar_is_selected(1);
    stacks_[1]->pushViewController(std::move(screen), false);
    driver_.finishTransitions();
  }

  // Members are destroyed in reverse order, so the server outlives the window and the stacks whose
  // screens send it requests.
  test::FakeAppServer server_;
  std::vector<std::shared_ptr<ui::NavigationController>> stacks_;
  std::shared_ptr<ui::Window> window_;
  ui::UiTestDriver driver_;
};

TEST_F(NoticeAssistantTest, CardsShowTheCountsAndGrowWithTheirText) {
  const std::string longText(300, 'x');
  // The two edge cases for a card: the first notice has an empty text, the second a total that is
  // no number, shown as 0, and no read counts.
  server_.answer("717", Answer::entity(Json::array({
                            {{"noticeId", "n1"}, {"groupName", "一群"}, {"content", ""}, {"totalCount", "12"},
                             {"hasRead", "5"}, {"notRead", "7"}},
                            {{"noticeId", "n2"}, {"groupName", "二群"}, {"content", longText}, {"totalCount", "x"}},
                        })));
  auto screen = std::make_shared<NoticeAssistantController>();
  show(screen);
  ASSERT_TRUE(server_.waitForRequests("717", 1));
  EXPECT_EQ(server_.requests("717").front().params(), (Json{{"userid", "10001"}}));
  // That the server has the request says nothing about the answer; the array is filled on the main
  // loop, which has to run for it.
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen->m_array().size() == 2; }));
  auto& table = *screen->m_myTableView();
  table.layoutIfNeeded();

  // With an empty text the card has its base size: row 120, background 15 less at 105, bottom
  // strip from 75.
  EXPECT_EQ(table.rectForRow(ui::IndexPath{0, 0}).height(), 120);
  auto first = std::dynamic_pointer_cast<NoticeAssistantCell>(table.cellForRow(ui::IndexPath{0, 0}));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->topImageView->frame().height(), 105);
  EXPECT_EQ(first->bottomVIew->frame().minY(), 75);
  EXPECT_EQ(first->describleLB->frame().height(), 15);
  EXPECT_EQ(first->titleLB->text(), "一群");
  EXPECT_EQ(first->allNoticeLB->text(), "共通知:12");
  EXPECT_EQ(first->readedLB->text(), "5");
  EXPECT_EQ(first->noReadLB->text(), "7");

  const double width = ui::Screen::main().bounds().width();
  // The measured height is cut to whole points, as 83.6 would become 83, and the width is the
  // screen's less 40; the row must grow by exactly this.
  const double grown = static_cast<double>(static_cast<int64_t>(
      NSStringStringFrame::boundingRectWithSize(longText, {width - 40, 0}, ui::Font::systemFont(14)).height));
  ASSERT_GT(grown, 20);
  EXPECT_EQ(table.rectForRow(ui::IndexPath{0, 1}).height(), 120 + grown);
  auto second = std::dynamic_pointer_cast<NoticeAssistantCell>(table.cellForRow(ui::IndexPath{0, 1}));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->bottomVIew->frame().minY(), grown + 75);
  EXPECT_EQ(second->allNoticeLB->text(), "共通知:0");
  // Either way of clearing the tab bar passes: hidden, or moved so that its top is at or below the
  // screen's lower edge.
  EXPECT_TRUE(Custom_tabbar::showTabBar().tabBarView()->isHidden() ||
              Custom_tabbar::showTabBar().tabBarView()->frame().minY() >= ui::Screen::main().bounds().height());
}

TEST_F(NoticeAssistantTest, BackShowsTheMessagesTabAndPopsToTheRoot) {
  server_.answer("717", Answer::entity(Json::array()));
  auto screen = std::make_shared<NoticeAssistantController>();
  show(screen);
  screen->backButtonClick(nullptr);
  driver_.finishTransitions();
  EXPECT_EQ(stacks_[1]->viewControllers().size(), 1u);
  EXPECT_EQ(Custom_tabbar::showTabBar().selectedIndex(), 3);
}

TEST_F(NoticeAssistantTest, AFailedLoadOffersAReload) {
  // The one-time answer is used up by the first load, so the reload gets the list with one notice
  // scripted next.
  server_.answerOnce("717", Answer::httpError(500));
  server_.answer("717", Answer::entity(Json::array({{{"noticeId", "n1"}}})));
  auto screen = std::make_shared<NoticeAssistantController>();
  show(screen);
  ASSERT_TRUE(server_.waitForRequests("717", 1));
  // The array is also empty while no answer has come, so the failure must be handled before the
  // check below means anything.
  ASSERT_TRUE(test::answerEveryRequest());
  EXPECT_TRUE(screen->m_array().empty());
  screen->reload();
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen->m_array().size() == 1; }));
  EXPECT_EQ(screen->sizeArray().size(), 1u);
}

TEST_F(NoticeAssistantTest, TheDetailListsReadersAndNonReadersUnderTwoRows) {
  const auto member = [](const char* id, const char* gender) {
    return Json{{"userid", id}, {"nickName", std::string("n") + id}, {"gender", gender}, {"updateUserLocationDate", ""}};
  };
  std::string longText;
  for (int i = 0; i < 400; ++i) longText += "很长的通知内容 ";
  server_.answer("718", Answer::entity({{"groupName", "一群"},
                                        {"content", longText},
                                        {"hasReadUser", Json::array({member("1", "0"), member("2", ""), member("3", "1")})},
                                        {"notReadUser", Json::array({member("4", "0"), member("5", "1")})}}));
  auto detail = std::make_shared<NoticeAsisstantDetailController>();
  // Set before show(), since the request sent on showing carries it.
  detail->noticeId = "n9";
  show(detail);
  ASSERT_TRUE(server_.waitForRequests("718", 1));
  EXPECT_EQ(server_.requests("718").front().params(), (Json{{"noticeId", "n9"}}));
  // The whole notice is one entry, however many members its two lists hold.
  ASSERT_TRUE(test::pumpMainUntil([&] { return detail->m_array().size() == 1; }));
  auto& table = *detail->m_myTableView();
  table.layoutIfNeeded();

  // A text taller than 2000 points is measured as 2000.
  EXPECT_EQ(detail->describLB()->frame().height(), 2005);
  // The header is the measured text plus 60 and the label the text plus 5: 2060 and 2005 here, 60
  // and 5 for an empty text.
  EXPECT_EQ(detail->backView()->frame().height(), 2060);

  ASSERT_EQ(table.numberOfRows(0), 2);
  EXPECT_EQ(table.cellForRow(ui::IndexPath{0, 0}), nullptr);  // below the tall header
  // Scrolling by the header's height brings the rows into view, and the layout after it makes
  // their cells.
  table.setContentOffset({0, 2060});
  table.layoutIfNeeded();
  auto read = std::dynamic_pointer_cast<ui::ExpandableTableViewCell>(table.cellForRow(ui::IndexPath{0, 0}));
  auto unread = std::dynamic_pointer_cast<ui::ExpandableTableViewCell>(table.cellForRow(ui::IndexPath{0, 1}));
  ASSERT_NE(read, nullptr);
  ASSERT_NE(unread, nullptr);
  EXPECT_EQ(read->textLabel()->text(), "已读 (3人)");
  EXPECT_EQ(unread->textLabel()->text(), "未读 (2人)");
  EXPECT_TRUE(read->isExpandable());

  // Both open at once: 2 + 3 + 2 rows.
  table.setExpanded(ui::IndexPath{0, 0}, true);
  // Row 1 is named as in the closed table, although the three open readers have pushed it to
  // position 4.
  table.setExpanded(ui::IndexPath{0, 1}, true);
  driver_.wait(0.5);
  ASSERT_EQ(table.numberOfRows(0), 7);
  table.layoutIfNeeded();
  // Here rows count as displayed: 0 is the read row, 1 to 3 its members, 4 the unread row, 5 and 6
  // its members. So row 2 is member 2.
  auto second = std::dynamic_pointer_cast<NoticeAsisstantDetailCell>(table.cellForRow(ui::IndexPath{0, 2}));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->nameLB->text(), "n2");
  // Member 2 has an empty gender and gets the woman's pictures; member 1 with "0" gets the man's.
  EXPECT_EQ(second->sexImg->image(), MImageCache::sharedImageCache().imageFromKey("girlgirl"));
  EXPECT_EQ(second->headImg->image(), MImageCache::sharedImageCache().imageFromKey("people_woman.png"));
  EXPECT_EQ(second->timeLB->text(), "30天前");
  auto first = std::dynamic_pointer_cast<NoticeAsisstantDetailCell>(table.cellForRow(ui::IndexPath{0, 1}));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->sexImg->image(), MImageCache::sharedImageCache().imageFromKey("boyboy"));
  EXPECT_EQ(first->headImg->image(), MImageCache::sharedImageCache().imageFromKey("people_man.png"));
  // Without this, the comparison of sexImg would also pass if both sides were null.
  EXPECT_NE(MImageCache::sharedImageCache().imageFromKey("boyboy"), nullptr);
  EXPECT_EQ(table.rectForRow(ui::IndexPath{0, 1}).height(), 50);

  // A member opens the user's page.
  detail->didSelectSubRow(table, ui::SubRowIndexPath{0, 1, 2});
  driver_.finishTransitions();
  auto* page = dynamic_cast<NewUserInfoController*>(stacks_[1]->viewControllers().back().get());
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->userId().empty());
  EXPECT_EQ(page->getClassName(), "NoticeAsisstantDetailController");
}

TEST_F(NoticeAssistantTest, AnEmptyNoticeGivesASixtyPointHeader) {
  // The answer leaves out both member lists, and the read count must then be 0.
  server_.answer("718", Answer::entity({{"groupName", "一群"}, {"content", ""}}));
  auto detail = std::make_shared<NoticeAsisstantDetailController>();
  show(detail);
  ASSERT_TRUE(test::pumpMainUntil([&] { return detail->m_array().size() == 1; }));
  EXPECT_EQ(detail->backView()->frame().height(), 60);
  EXPECT_EQ(detail->describLB()->frame().height(), 5);
  detail->m_myTableView()->layoutIfNeeded();
  auto read = std::dynamic_pointer_cast<ui::ExpandableTableViewCell>(
      detail->m_myTableView()->cellForRow(ui::IndexPath{0, 0}));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->textLabel()->text(), "已读 (0人)");
}

}  // namespace

}  // namespace notice_assistant_test

// One user's posts ("个人动态"): the relation bar by the relation, following or befriending with
// the notices it sends, paging without repeats, an empty first page, the comment names and the
// share sheet's greyed entries.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "accounts/RSSChannelDetailsViewController.h"
#include "app/GameCommon.h"
#include "feed/FeedFixture.h"
#include "feed/OnceDynamicViewController.h"
#include "feed/OnePersonDynamicController.h"
#include "feed/cells/UserPersonCircleCell.h"
#include "store/CacheDraftManager.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "widgets/ShareMenuController.h"

namespace one_person_dynamic_controller_test {

namespace {

using Answer = serving::ScriptedAppServer::Answer;
using Json = base::Json;
// The same id is the page's user, the author of each scripted post and the black list entry, so
// the relation, paging and black list checks all concern one person.
constexpr const char* kAnn = "30003";

// Both ends are included: posts(2, 5) gives p2 to p5 with cursors a2 to a5. Ranges that overlap
// yield identical ids, which is what the paging test uses to make repeats.
Json posts(int first, int last) {
  Json list = Json::array();
  for (int i = first; i <= last; ++i)
    list.push_back(Json{{"id", "p" + std::to_string(i)},
                        {"aboutOthersId", "a" + std::to_string(i)},
                        {"msg", "第" + std::to_string(i) + "条"},
                        {"createDate", "1700000000000"},
                        {"user", {{"userid", kAnn}, {"nickname", "Ann"}, {"alias", "安"}}}});
  return list;
}

Json answerOf(const Json& list) { return Json{{"coverImg", ""}, {"dynamicMsgList", list}}; }

}  // namespace

// Holds the page under test by shared pointer, so a test can still inspect it after it has left
// the navigation stack. A null page_ means nothing is open.
class OnePersonTest : public FeedTest {
 protected:
  // Pending requests are cleared before the page is popped and released, and the loops are drained
  // before the base class takes its part down. The pop is skipped when a test has already closed
  // its page.
  void TearDown() override {
    driver_.wait(2);
    RequestTaskService::singleton().clearRequest("OnePersonDynamicController");
    if (page_) {
      navigation_->popToRootViewController(false);
      driver_.finishTransitions();
      page_.reset();
    }
    // Covers a follow test that stopped before the entry it saved was taken off the list.
    DataStoreManager::deletePersonFromBlackListWithUserid(kAnn);
    base::drainAllLoops();
    FeedTest::TearDown();
  }

  // The first answer is queued before the push, because the page asks for its posts as it opens.
  // userId and shipType are likewise set before the push.
  OnePersonDynamicController& open(const std::string& shipType, const Json& first = answerOf(posts(1, 3))) {
    server_.answerOnce("331", Answer::entity(first));
    page_ = std::make_shared<OnePersonDynamicController>();
    page_->userId = kAnn;
    page_->shipType = shipType;
    push(page_);
    EXPECT_TRUE(server_.waitForRequests("331", sent("331").size() > 0 ? sent("331").size() : 1));
    base::drainAllLoops();
    // A request seen by the server does not mean its rows are in the list yet, so the list itself
    // is awaited. An empty first answer would never fill it, and the second condition ends the
    // wait.
    until([&] { return !page_->m_dataArray().empty() || first["dynamicMsgList"].empty(); });
    return *page_;
  }
  // Lets one test open several pages in turn, as the relation cases do.
  void close() {
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    page_.reset();
  }

  std::shared_ptr<OnePersonDynamicController> page_;
};

TEST_F(OnePersonTest, TheRelationBarFollowsTheRelation) {
  struct Case {
    const char* shipType;
    bool bar;
    const char* type;  // what a tap asks for; "" for nothing
  } cases[] = {{"1", false, ""}, {"2", false, ""}, {"3", true, "2"}, {"unkown", true, "1"}, {"9", true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shipType);
    // Never answered while the case runs: the relation stays as opened.
    auto held = std::make_shared<test::AnswerGate>();
    server_.answer("109", Answer::entity(Json{{"shiptype", "1"}}).heldBy(held));
    auto& page = open(c.shipType);
    EXPECT_EQ(page.footView()->superview() != nullptr, c.bar);
    if (c.bar) {
      // Requests add up over the cases, so the count is taken just before the tap. "3" starts from
      // 0 and waits for 1; "unkown" starts from 1 and waits for 2.
      const size_t before = sent("109").size();
      driver_.tap(*page.shipTypeBtn());
      // Gives a request time to go out; without the pause, the check that "9" sends nothing could
      // pass too early.
      driver_.wait(0.3);
      if (*c.type) {
        ASSERT_TRUE(server_.waitForRequests("109", before + 1));
        EXPECT_EQ(sent("109").back(), (Json{{"frienduserid", kAnn}, {"type", c.type}}));
      } else {
        EXPECT_EQ(sent("109").size(), before);
      }
    }
    // Dropped while its answer is still held: once the gate opens, the reply with shiptype "1" has
    // no request left to change the relation through.
    RequestTaskService::singleton().clearRequest("UserShipTypeChangManager");
    held->open();
    close();
  }
}

TEST_F(OnePersonTest, AFollowTellsTheOthersOnceAndLeavesTheBlackList) {
  // The entry must be in the store before the follow, or its absence afterwards would prove
  // nothing.
  DataStoreManager::SaveBlackListWithDic(Json{{"blackUserid", kAnn}, {"nickname", "Ann"}}, "1");
  ASSERT_TRUE(until([] { return DataStoreManager::isBlack(kAnn); }));
  std::vector<std::string> heard;
  auto& center = base::NotificationCenter::defaultCenter();
  for (const char* name : {"friendState", "reloadContactList", "reloadContent"})
    center.addObserver(name, [&heard, name](const base::Notification&) { heard.push_back(name); });
  // "2" is a relation that shows no bar, so the bar leaving the page is the sign that the answer
  // has been handled.
  server_.answer("109", Answer::entity(Json{{"shiptype", "2"}}));
  auto& page = open("unkown");
  driver_.tap(*page.shipTypeBtn());
  ASSERT_TRUE(until([&] { return page.footView()->superview() == nullptr; }));
  base::drainAllLoops();
  // The order of the notices does not matter here. Sorting keeps the comparison exact on names and
  // number, so a notice sent twice would fail it.
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"friendState", "reloadContactList", "reloadContent"}));
  EXPECT_FALSE(DataStoreManager::isBlack(kAnn));
  EXPECT_EQ(page.m_myTableView()->frame().height(), page.view()->frame().height());
}

TEST_F(OnePersonTest, LaterPagesDropRepeatsAndAnEmptyFirstPageEmptiesTheList) {
  auto& page = open("1", answerOf(posts(1, 3)));
  ASSERT_EQ(page.m_dataArray().size(), 3u);
  // The cursor for the next page is the aboutOthersId of the last post held, here p3.
  EXPECT_EQ(page.aboutFriendIds(), "a3");
  // p2 and p3 are already listed, so of these four posts p4 and p5 are added: 3 + 2 = 5.
  server_.answerOnce("331", Answer::entity(answerOf(posts(2, 5))));
  page.footerRefreshing();
  ASSERT_TRUE(until([&] { return page.m_dataArray().size() == 5; }));
  EXPECT_EQ(sent("331").back(), (Json{{"userid", kAnn}, {"maxSize", "20"}, {"aboutOthersId", "a3"}}));
  EXPECT_EQ(page.aboutFriendIds(), "a5");
  // A page of repeats only adds nothing.
  server_.answerOnce("331", Answer::entity(answerOf(posts(4, 5))));
  page.footerRefreshing();
  // The size stays at 5 whether or not the page has answered, so it cannot be waited on. The third
  // request (opening, first footer, this footer) and then the stopped indicator mark the end.
  ASSERT_TRUE(server_.waitForRequests("331", 3));
  ASSERT_TRUE(until([&] { return !page.loginActivity()->isAnimating(); }));
  EXPECT_EQ(page.m_dataArray().size(), 5u);
  // A refresh whose first page is empty empties the list.
  server_.answerOnce("331", Answer::entity(answerOf(Json::array())));
  page.headerRefreshing();
  ASSERT_TRUE(until([&] { return page.m_dataArray().empty(); }));
  // A refresh starts from the top and therefore sends no aboutOthersId, although the list held a5
  // as its cursor.
  EXPECT_EQ(sent("331").back(), (Json{{"userid", kAnn}, {"maxSize", "20"}}));
}

TEST_F(OnePersonTest, CommentNamesAreNicknamesAndGreyedShareEntriesNeverReact) {
  auto& page = open("1");
  // The commenter has both names, to show that the alias is passed over. destUser is a plain
  // string instead of an object, and its name must come out empty.
  const Json comment = {{"commentUser", {{"nickname", "Bob"}, {"alias", "老B"}}}, {"destUser", "x"}};
  EXPECT_EQ(page.getCommentUserNickName(comment), "Bob");
  EXPECT_EQ(page.getDestUserNickName(comment), "");
  page.ShowShareControl();
  ASSERT_EQ(page.shareMenu().size(), 8u);
  // The handler is called directly, so the entry's "0" flag has to stop the action by itself,
  // without help from a disabled button.
  for (int64_t entry : {1, 2, 4, 7}) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(GameCommon::fieldText(page.shareMenu()[static_cast<size_t>(entry)], "isOnCLick"), "0");
    auto sheet = std::make_shared<ShareMenuController>(ui::Rect::make(0, 0, 10, 10), nullptr);
    page.clickShareBtn(*sheet, entry, nullptr);
    driver_.finishTransitions();
    EXPECT_EQ(page.presentedViewController(), nullptr);
  }
}

// A post without pictures is laid out as one with them, less the pictures: its time row begins
// where the pictures would, and its row leaves as much room under the menu button.
TEST_F(OnePersonTest, ATextPostLeavesTheRoomOfAPicturePostUnderItsText) {
  // Both texts have the same length and differ by one digit, so the picture given to the second
  // post is the difference being measured.
  Json list = posts(1, 2);
  list[1]["img"] = "demo/feed-401.png";
  auto& page = open("1", answerOf(list));
  ASSERT_EQ(page.m_dataArray().size(), 2u);
  auto& table = *page.m_myTableView();
  table.layoutIfNeeded();
  const PostRoom text = roomOfPost(table, 0);
  const PostRoom picture = roomOfPost(table, 1);
  EXPECT_EQ(text.underText, picture.underText);
  // Measured heights are rounded to the pixel.
  EXPECT_NEAR(text.underMenu, picture.underMenu, 1);
}

TEST_F(OnePersonTest, ALinkCardOpensTheSharedArticleOrThePostAndBackKeepsThePlace) {
  // A shared public-account article, a shared character (not an article) and a plain link.
  Json list = posts(1, 8);
  // An infoId is not enough to open an article: the second link carries infoId=5 and still leads
  // to its post.
  list[0]["urlLink"] = "http://127.0.0.1/rss/article.html?infoId=77&from=share";
  list[1]["urlLink"] = "http://127.0.0.1/role.html?infoId=5#roleInfo";
  list[2]["urlLink"] = "http://127.0.0.1/news.html";
  auto& page = open("1", answerOf(list));
  ASSERT_EQ(page.m_dataArray().size(), 8u);
  auto& table = *page.m_myTableView();
  struct Case {
    int64_t row;
    std::string opens;  // the article's id, or "post"
  } cases[] = {{0, "77"}, {1, "post"}, {2, "post"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // A table has cells for the rows in sight, so the row is scrolled in and laid out before its
    // cell is asked for.
    table.scrollToRow(ui::IndexPath{0, c.row}, ui::TableViewScrollPosition::Middle, false);
    window_->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<UserPersonCircleCell>(table.cellForRow(ui::IndexPath{0, c.row}));
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->shareView->isHidden());
    driver_.tap(*cell->shareView);
    driver_.finishTransitions();
    auto* top = navigation_->viewControllers().back().get();
    if (c.opens == "post") {
      auto* post = dynamic_cast<OnceDynamicViewController*>(top);
      ASSERT_NE(post, nullptr);
      // Rows count from 0 and post ids from 1: row 1 shows p2.
      EXPECT_EQ(post->messageid(), "p" + std::to_string(c.row + 1));
    } else {
      auto* article = dynamic_cast<RSSChannelDetailsViewController*>(top);
      ASSERT_NE(article, nullptr);
      EXPECT_EQ(article->detailMsgId(), c.opens);
    }
    navigation_->popViewController(false);
    driver_.finishTransitions();
    ASSERT_EQ(navigation_->viewControllers().back().get(), &page);
  }

  // The page's own back button keeps where the list stood.
  CacheDraftManager::singleton().setTableViewPosition(0, OnePersonDynamicController::kPositionTag);
  // The stored position was just set to 0, so the 240 read after the tap must have been saved on
  // the way back.
  table.setContentOffset({0, 240}, false);
  std::shared_ptr<ui::Button> back;
  for (const auto& view : page.view()->subviews()) {
    auto button = std::dynamic_pointer_cast<ui::Button>(view);
    // The back button is recognised by its frame, 40 by 44 at the left edge; changing that layout
    // means changing this search.
    if (button && button->frame().size == ui::Size{40, 44} && button->frame().x() == 0) back = button;
  }
  ASSERT_TRUE(back);
  driver_.tap(*back);
  driver_.finishTransitions();
  EXPECT_EQ(navigation_->viewControllers().back(), root_);
  EXPECT_FLOAT_EQ(CacheDraftManager::singleton().getTableViewPisition(OnePersonDynamicController::kPositionTag), 240);
  // The page has already left the stack, so releasing it here makes TearDown skip its own pop.
  page_.reset();
  RequestTaskService::singleton().clearRequest("OnceDynamicViewController");
  RequestTaskService::singleton().clearRequest("RSSChannelDetailsViewController");
}

}  // namespace one_person_dynamic_controller_test

// The topic page: the hot list first (from its file at once on a later visit), the latest list
// asked silently, paging by the last post's mark without repeats, the tabs keeping their own
// scroll positions, the blue bar, the head's heights, the composer into the topic and the files'
// names.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameCommon.h"
#include "base/PropertyList.h"
#include "feed/CreateTopicController.h"
#include "feed/FeedFixture.h"
#include "feed/TopicInfoListController.h"
#include "feed/topic/TopicHeadView.h"
#include "feed/topic/TopicTopView.h"
#include "store/CacheDraftManager.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace topic_info_list_controller_test {

namespace {

using Answer = serving::ScriptedAppServer::Answer;
using Json = base::Json;

// Posts first..last of a topic list, newest first, each with its paging mark.
Json posts(int first, int last, const std::string& prefix = "p") {
  Json list = Json::array();
  // Both bounds are included, so posts(19, 25) makes seven rows. The prefix goes into the id
  // alone: posts(1, 3, "l") and posts(1, 2, "h") share the mark i1 but no id.
  for (int i = first; i <= last; ++i)
    list.push_back(Json{{"id", prefix + std::to_string(i)},
                        {"indexId", "i" + std::to_string(i)},
                        {"msg", "第" + std::to_string(i) + "条"},
                        {"createDate", "1700000000000"},
                        {"img", ""},
                        {"zanNum", "0"},
                        {"commentNum", "0"},
                        {"user", {{"userid", "30003"}, {"nickname", "Ann"}, {"shiptype", "unkown"}}}});
  return list;
}

// The id matches the default of open() and the file names the fixture removes; isBlue "1" leaves
// the blue bar hidden.
const Json kTopic = {{"id", "7"}, {"title", "上分日记"}, {"description", "分享你的上分故事"}, {"isBlue", "1"}};

}  // namespace

// Opens the page on the navigation stack and keeps a second owner of it in page_, so a test can
// still read the page while it is being popped. Pages leave files and scroll positions that
// outlive them, which is why the teardown removes both: a hot file left behind would turn the next
// test's first visit into a second one.
class TopicPageTest : public FeedTest {
 protected:
  void TearDown() override {
    driver_.wait(2);
    RequestTaskService::singleton().clearRequest("TopicInfoListController");
    // Null when the test never opened a page or has already closed it.
    if (page_) {
      navigation_->popToRootViewController(false);
      driver_.finishTransitions();
      page_.reset();
    }
    // The first test sees the hot file only after draining the loops, so the queued work is run
    // before the removal; a late write would otherwise bring a file back.
    base::drainAllLoops();
    // Only the files of topic 7 are removed; a test that stores lists of another topic has to
    // remove its own. Removing a file that does not exist is no error.
    for (const char* prefix : {"topLatster_Temp_Date_", "topHot_Temp_Date_"})
      std::filesystem::remove(base::Folders::documents() / (prefix + std::string(kMe) + "_7"));
    CacheDraftManager::singleton().clearForUserChange();
    FeedTest::TearDown();
  }

  // The reference holds until close() or the next open(), which both let go of the page.
  TopicInfoListController& open(const std::string& topicId = "7") {
    page_ = std::make_shared<TopicInfoListController>();
    // Set before the push, since the page's requests and file names are made from the id.
    page_->setDynamicTopyId(topicId);
    push(page_);
    return *page_;
  }
  // Keeps the files, unlike the teardown, so an open() after it is a later visit with a new page
  // object.
  void close() {
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    base::drainAllLoops();
    page_.reset();
  }
  static std::filesystem::path hotFile() {
    return base::Folders::documents() / (std::string("topHot_Temp_Date_") + kMe + "_7");
  }
  double sectionHeader() { return page_->heightForHeader(*page_->m_myTableView(), 0); }

  std::shared_ptr<TopicInfoListController> page_;
};

TEST_F(TopicPageTest, TheFirstVisitShowsTheHotListAndTheSecondShowsItFromItsFile) {
  // 330 answers with the topic itself, 321 with the latest list and 322 with the hot list.
  server_.answer("330", Answer::entity(kTopic));
  server_.answer("321", Answer::entity(posts(1, 3, "l")));
  // The hot page is held until the latest one has been looked at.
  auto hot = std::make_shared<test::AnswerGate>();
  server_.answer("322", Answer::entity(posts(1, 2, "h")).heldBy(hot));
  auto& page = open();
  EXPECT_TRUE(page.isChooseHot());
  // The button of the chosen tab is the disabled one.
  EXPECT_FALSE(page.headMenuView()->hotBtn->isEnabled());
  EXPECT_TRUE(page.m_dataArray().empty());
  // Without rows the header fills the screen less 160; once rows are there it falls to 45.
  EXPECT_EQ(sectionHeader(), ui::Screen::main().size().height - 160);
  // The latest page comes silently: kept, not shown.
  ASSERT_TRUE(until([&] { return page.tempLatsterArray().size() == 3; }));
  EXPECT_TRUE(page.m_dataArray().empty());
  hot->open();
  ASSERT_TRUE(until([&] { return page.m_dataArray().size() == 2; }));
  EXPECT_EQ(sectionHeader(), 45);
  EXPECT_EQ(GameCommon::fieldText(*page.m_dataArray()[0], "id"), "h1");
  // The whole body is compared, so this also shows that a first page is asked without a
  // topicIndexId.
  EXPECT_EQ(sent("321")[0], (Json{{"maxResult", "20"}, {"dynamicTopicId", "7"}}));
  // Rows are the measured height and 28.
  const double measured = GameCommon::fieldNumber(*page.m_dataArray()[0], "cellHieght");
  // The served posts have no cellHieght: a number above zero means the height was measured and
  // stored in the row itself. A measured 60 would give a row of 88.
  EXPECT_GT(measured, 0);
  EXPECT_EQ(page.heightForRow(*page.m_myTableView(), ui::IndexPath{0, 0}), measured + 28);
  ASSERT_TRUE(until([] {
    base::drainAllLoops();
    return std::filesystem::exists(hotFile());
  }));
  close();

  // The second visit shows the file before any answer.
  auto answered = std::make_shared<test::AnswerGate>();
  server_.answer("322", Answer::entity(posts(1, 2, "h")).heldBy(answered));
  auto& again = open();
  // Checked without waiting, because the rows must be there as soon as the page is pushed, with
  // the hot answer still held.
  ASSERT_EQ(again.m_dataArray().size(), 2u);
  EXPECT_EQ(GameCommon::fieldText(*again.m_dataArray()[1], "id"), "h2");
  EXPECT_TRUE(again.headMenuView()->bottomView->isHidden());
  answered->open();
}

TEST_F(TopicPageTest, LoadingMoreSendsTheLastMarkAndListsRepeatsOnce) {
  server_.answer("330", Answer::entity(kTopic));
  server_.answer("321", Answer::entity(Json::array()));
  server_.answerOnce("322", Answer::entity(posts(1, 20)));
  auto& page = open();
  ASSERT_TRUE(until([&] { return page.m_dataArray().size() == 20; }));
  // The next page repeats two posts of the first one, one after the other.
  Json next = posts(19, 25);
  // Seven rows come, p19 to p25, and two are already listed: 20 + 7 - 2 = 25.
  server_.answerOnce("322", Answer::entity(next));
  // The count before the refresh is the index of the request the refresh will send.
  const size_t asked = sent("322").size();
  page.footerRefreshing();
  ASSERT_TRUE(until([&] { return page.m_dataArray().size() == 25; }));
  EXPECT_EQ(GameCommon::fieldText(sent("322")[asked], "topicIndexId"), "i20");
  std::vector<std::string> ids;
  for (const auto& row : page.m_dataArray()) ids.push_back(GameCommon::fieldText(*row, "id"));
  // The total alone would not tell a dropped repeat from a dropped new post, so the repeated ids
  // are counted too.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "p19"), 1);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "p20"), 1);
}

TEST_F(TopicPageTest, EachTabComesBackAtItsOwnPositionAndBackResetsBoth) {
  server_.answer("330", Answer::entity(kTopic));
  server_.answer("321", Answer::entity(posts(1, 20, "l")));
  server_.answer("322", Answer::entity(posts(1, 20, "h")));
  auto& page = open();
  // Both lists must have arrived: the latest tab is filled from the array kept silently, and a
  // table needs rows to scroll.
  ASSERT_TRUE(until([&] { return page.m_dataArray().size() == 20 && page.tempLatsterArray().size() == 20; }));
  auto& table = *page.m_myTableView();
  table.setContentOffset(ui::Point{0, 400}, false);
  driver_.tap(*page.headMenuView()->latestBtn);
  EXPECT_TRUE(page.isChooseLatster());
  EXPECT_EQ(GameCommon::fieldText(*page.m_dataArray()[0], "id"), "l1");
  // The latest tab has no position of its own yet, so it starts at the top and does not inherit
  // the 400 of the hot tab.
  EXPECT_EQ(table.contentOffset().y, 0);
  table.setContentOffset(ui::Point{0, 250}, false);
  // Each switch stores the offset of the tab being left and restores that of the tab being
  // entered: 250 is kept for latest while 400 comes back for hot.
  page.onClickHot(*page.headMenuView());
  EXPECT_EQ(table.contentOffset().y, 400);
  page.onClickLates(*page.headMenuView());
  EXPECT_EQ(table.contentOffset().y, 250);
  page.backButtonClick(nullptr);
  // The positions live in the manager under the topic's id, not in the page, so they would outlast
  // it if going back did not reset them.
  EXPECT_EQ(CacheDraftManager::singleton().getTableViewPisition("cpyLatster_7"), 0);
  EXPECT_EQ(CacheDraftManager::singleton().getTableViewPisition("cpyHot_7"), 0);
}

TEST_F(TopicPageTest, TheBlueBarShowsOnlyForMarkedTopics) {
  struct Case {
    const char* isBlue;
    // Only "0" shows the bar; an empty value counts like "1".
    bool bar;
  } cases[] = {{"0", true}, {"1", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.isBlue);
    Json topic = kTopic;
    topic["isBlue"] = c.isBlue;
    server_.answer("330", Answer::entity(topic));
    auto& page = open();
    // The bar follows the topic's answer, so its state is read only after that has arrived.
    ASSERT_TRUE(until([&] { return page.tempTopicInfoDict() == topic; }));
    EXPECT_EQ(page.blueTopicView()->isHidden(), !c.bar);
    // startX is used as a vertical offset here: the table fills the view below it, less 60 for a
    // visible bar.
    const double full = page.view()->frame().height() - page.startX;
    EXPECT_EQ(page.m_myTableView()->frame().height(), full - (c.bar ? 60 : 0));
    // The button is part of the bar even while the bar is hidden, so it is expected in all three
    // cases.
    EXPECT_EQ(ui::UiTestDriver::findButton(*page.blueTopicView(), "马上体验") != nullptr, true);
    close();
  }
}

// A post without pictures is laid out as one with them, less the pictures: its time row begins
// where the pictures would, and its row leaves as much room under the menu button.
TEST_F(TopicPageTest, ATextPostLeavesTheRoomOfAPicturePostUnderItsText) {
  Json hot = posts(1, 2, "h");
  // Only the second post gets a picture; the two are otherwise alike, so a difference in room can
  // come only from the layout.
  hot[1]["img"] = "demo/feed-401.png";
  server_.answer("330", Answer::entity(kTopic));
  server_.answer("321", Answer::entity(posts(1, 1, "l")));
  server_.answer("322", Answer::entity(hot));
  auto& page = open();
  ASSERT_TRUE(until([&] { return page.m_dataArray().size() == 2; }));
  auto& table = *page.m_myTableView();
  // The cells must be laid out before their frames are measured.
  table.layoutIfNeeded();
  const PostRoom text = roomOfPost(table, 0);
  const PostRoom picture = roomOfPost(table, 1);
  EXPECT_EQ(text.underText, picture.underText);
  // Measured heights are rounded to the pixel.
  EXPECT_NEAR(text.underMenu, picture.underMenu, 1);
}

TEST_F(TopicPageTest, TheHeadIsAsHighAsItsDescriptionAndDetails) {
  auto head = std::make_shared<TopicTopView>(ui::Rect::make(0, 0, 320, 160));
  EXPECT_EQ(head->setTopViewInfo(nullptr), 160);
  const Json plain = {{"img", ""}, {"description", "分享你的上分故事"}};
  const double without = head->setTopViewInfo(&plain);
  EXPECT_TRUE(head->detailView->isHidden());
  // With the text ending at 20, the head would be 178 + 20 + 7.5 = 205.5 high, and 230.5 with
  // details.
  EXPECT_FLOAT_EQ(without, 178 + head->topTextContent->frame().maxY() + 7.5);
  const Json details = {{"img", ""}, {"description", "分享你的上分故事"}, {"href", "http://x/t.html"}};
  // The same view is filled again, so the detail view hidden by the previous call has to come
  // back.
  EXPECT_FLOAT_EQ(head->setTopViewInfo(&details), without + 25);
  EXPECT_FALSE(head->detailView->isHidden());
}

TEST_F(TopicPageTest, ThePublishButtonOpensTheTopicComposer) {
  server_.answer("330", Answer::entity(kTopic));
  server_.answer("321", Answer::entity(Json::array()));
  server_.answer("322", Answer::entity(Json::array()));
  auto& page = open();
  // The composer's title comes from the topic's answer, so publishing waits for it.
  ASSERT_TRUE(until([&] { return page.tempTopicInfoDict().is_object(); }));
  page.publishInfo();
  driver_.finishTransitions();
  auto* composer = dynamic_cast<CreateTopicController*>(navigation_->topViewController());
  ASSERT_NE(composer, nullptr);
  // Read before the pop below, which may end the composer's life.
  EXPECT_EQ(composer->dynamicTopyId(), "7");
  EXPECT_EQ(composer->dynamicTopyTitle(), "上分日记");
  navigation_->popViewController(false);
  driver_.finishTransitions();
  // A new post turns the page to the latest list.
  base::NotificationCenter::defaultCenter().post("newDynamicSend");
  // The test posts the notification itself, as nothing was published; the page reacts within that
  // call, so no wait is needed.
  EXPECT_TRUE(page.isChooseLatster());
  EXPECT_FALSE(page.headMenuView()->latestBtn->isEnabled());
}

TEST_F(TopicPageTest, AnUnsafeTopicIdNamesNoFile) {
  for (const char* id : {"../7", "a/b", ".."}) {
    SCOPED_TRACE(id);
    // The page is never pushed: the path depends on the id without any view or request.
    TopicInfoListController page;
    page.setDynamicTopyId(id);
    EXPECT_FALSE(page.cachePath(TopicInfoListController::kHot).has_value());
  }
  TopicInfoListController page;
  page.setDynamicTopyId("7");
  // An ordinary id gives exactly the path the fixture builds on its own, which ties the page's
  // file naming to the cleanup.
  EXPECT_EQ(page.cachePath(TopicInfoListController::kHot), hotFile());
}

}  // namespace topic_info_list_controller_test

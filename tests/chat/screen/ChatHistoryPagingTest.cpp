// Older group rows at the top of the chat table: the hole check below the first row, the chat
// server's history asked for what is missing, hidden rows, the marker row and the mention jump.

#include <string>
#include <vector>

#include "ChatScreenFixture.h"
#include "support/LoopbackHttpServer.h"

namespace chat_history_paging_test {

namespace {

using base::Json;

// Rows are named by serial number throughout, so a test can state a page as a range such as
// 116..130. The loopback appServer_ plays the history server: a test pulls the table down, then
// checks both the rows shown and the requests that arrived.
class ChatHistoryPagingTest : public ChatScreenTest {
 protected:
  void SetUp() override {
    ChatScreenTest::SetUp();
    // The final 1 replaces a value already in the environment, so a setting from outside cannot
    // send the requests elsewhere.
    setenv("ZORVI_HISTORY_SERVER", appServer_.baseUrl().c_str(), 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process; left set, the address would carry over into
    // the tests that run next.
    unsetenv("ZORVI_HISTORY_SERVER");
    ChatScreenTest::TearDown();
  }

  static std::string id(int serial) { return "mygroup_88_" + std::to_string(serial); }
  // Group lines with the serial numbers from..to, leaving out `missing`.
  static void putRange(int from, int to, std::vector<int> missing = {}) {
    for (int serial = from; serial <= to; ++serial) {
      // Both ends of the range count: putRange(100, 130, {108}) covers 31 serials and stores 30
      // rows.
      if (std::find(missing.begin(), missing.end(), serial) != missing.end()) continue;
      putGroup(id(serial), "20002", serial);
    }
  }
  static std::vector<std::string> ids(int from, int to) {
    std::vector<std::string> result;
    for (int serial = from; serial <= to; ++serial) result.push_back(id(serial));
    return result;
  }
  static Json historyItem(int serial) {
    // The msgTime is the same for each serial, so the id alone tells two items apart.
    return Json{{"item", "<message from=\"20002@chat.zorvi\" to=\"10001@chat.zorvi\" id=\"" +
                             id(serial) +
                             "\" msgtype=\"groupchat\" msgTime=\"1781488800123\" groupid=\"88\">"
                             "<body>{\"content\":\"补上\"}</body><payload></payload></message>"}};
  }

  std::shared_ptr<KKChatController> openGroup() {
    auto screen = makeScreen("group", kGroup);
    screen->groupUsershipType = "2";
    show(screen);
    return screen;
  }
  // The pull-down's page read, what it asks the history server answered and the page read again.
  void pullDown(KKChatController& screen, int64_t size = 15, bool toTop = false) {
    screen.loadMoreGroupChatMessages(size, toTop);
    EXPECT_TRUE(test::answerEveryRequest()) << "the history server's answer was not taken";
    settle();
  }
  // A pull-down below 116 that asks the server for the 15 lines below the first row (answered
  // with the given lines), then reads the page again.
  void expectAsked(KKChatController& screen, const std::vector<Json>& answer) {
    // The answer has to be queued before the pull-down, because the request is sent and answered
    // inside it.
    appServer_.answerOnce("query_group_msg", test::FakeAppServer::Answer::entity(answer));
    pullDown(screen);
    // A failed ASSERT leaves this helper but not the calling test, which still goes on to its own
    // row checks.
    ASSERT_GT(screen.messages.size(), 15u);
    const auto requests = appServer_.requests("query_group_msg");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].envelope["msg_id"], id(116));
    EXPECT_EQ(requests[0].envelope["size"], "15");
  }
};

TEST_F(ChatHistoryPagingTest, AFullPageWithoutAHoleIsShownAtOnce) {
  // The first page takes 116..130. The next one, 101..115, has 15 rows and 15 consecutive serials,
  // so nothing is asked and 15 + 15 = 30 rows show.
  putRange(101, 130);
  auto screen = openGroup();
  ASSERT_EQ(rowIds(*screen), ids(116, 130));
  pullDown(*screen);
  EXPECT_TRUE(appServer_.requests("query_group_msg").empty());
  EXPECT_EQ(rowIds(*screen).size(), 30u);
  EXPECT_EQ(rowIds(*screen).front(), id(101));
}

TEST_F(ChatHistoryPagingTest, AFullPageWithAHoleAsksTheServerBelowTheFirstRowThenReadsAgain) {
  // Without 108, the 15 rows below 116 reach down to 100: a full page by count, but spread over 16
  // serials. Once 108 is stored, the same 15 rows end at 101, which is why 100 is not expected
  // below.
  putRange(100, 130, {108});
  auto screen = openGroup();
  ASSERT_EQ(rowIds(*screen), ids(116, 130));
  expectAsked(*screen, {historyItem(108)});
  // The fetched line is in the page read again, which ends below the first row.
  EXPECT_EQ(rowIds(*screen), ids(101, 130));
}

TEST_F(ChatHistoryPagingTest, AShortPageAsksTheServerToo) {
  // Just six rows, 110..115, lie below the first page. The server has nothing to add, and those
  // six must still appear.
  putRange(110, 130);
  auto screen = openGroup();
  ASSERT_EQ(rowIds(*screen), ids(116, 130));
  expectAsked(*screen, {});
  EXPECT_EQ(rowIds(*screen), ids(110, 130));
}

TEST_F(ChatHistoryPagingTest, AFirstRowThatIsASystemLineAsksFromOneSerialHigher) {
  // Serial 116 is left free for the system line. The 15 rows below it have no hole, yet a request
  // is expected here, and it must name 117 instead of the first row's own 116.
  putRange(101, 115);
  putRange(117, 130);
  put("DSGroupMsgs", {{"messageuuid", id(116)}, {"sender", "sys"}, {"receiver", kGroup},
                      {"groupId", kGroup}, {"msgContent", "有人入群"},
                      {"msgType", "inGroupSystemMsgJoinGroup"}, {"payload", ""}, {"status", "1"},
                      {"serialnumber", 116}, {"hideStatus", false},
                      {"senTime", kBaseMs + 116 * 1000.0}});
  auto screen = openGroup();
  ASSERT_EQ(rowIds(*screen).front(), id(116));
  appServer_.answerOnce("query_group_msg", test::FakeAppServer::Answer::entity(Json::array()));
  pullDown(*screen);
  ASSERT_GT(screen->messages.size(), 15u);
  const auto requests = appServer_.requests("query_group_msg");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].envelope["msg_id"], id(117));
}

TEST_F(ChatHistoryPagingTest, HiddenRowsStayOutAndThePullDownKeepsTheVisibleRowsInPlace) {
  putRange(101, 130, {105});
  // The hidden row fills the gap at 105, so the page has no hole, but it is not shown: 30 stored
  // rows give 29 on the screen.
  putGroup(id(105), "20002", 105, true);
  auto screen = openGroup();
  ASSERT_TRUE(screen->tView);
  const auto visible = screen->tView->indexPathsForVisibleRows();
  ASSERT_FALSE(visible.empty());
  const std::string watched = rowIds(*screen)[static_cast<size_t>(visible.front().row)];
  // A row's rect is in content coordinates; less the content offset, it is the place on the
  // screen, which can be compared before and after rows are added above.
  const double before = screen->tView->rectForRow(visible.front()).origin.y -
                        screen->tView->contentOffset().y;
  pullDown(*screen);
  EXPECT_TRUE(appServer_.requests("query_group_msg").empty());  // hidden lines count for holes
  const auto rows = rowIds(*screen);
  ASSERT_EQ(rows.size(), 29u);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), id(105)), 0);
  // The rows added on top change the index of the watched row, so it is looked up again by its id.
  const int64_t row = screen->getMsgRowWithId(watched);
  ASSERT_GE(row, 0);
  window_->layoutIfNeeded();
  const double after = screen->tView->rectForRow(ui::IndexPath::forRow(row, 0)).origin.y -
                       screen->tView->contentOffset().y;
  EXPECT_DOUBLE_EQ(after, before);
}

TEST_F(ChatHistoryPagingTest, TheUnreadLoadAndTheMentionJumpAddTheMarkerRow) {
  putRange(101, 130);
  {
    auto screen = openGroup();
    pullDown(*screen, 10, true);
    const auto rows = rowIds(*screen);
    // One marker row, the ten older rows 106..115 and the 15 already shown make 26.
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(GameCommon::fieldText(*screen->messages[0], "msg"), "以上是历史消息");
    EXPECT_EQ(rows[1], id(106));
    EXPECT_EQ(screen->historyMsg, 1);
    EXPECT_FALSE(stored("DSGroupMsgs", rows[0]));  // never stored
    leave();
  }
  // The mention is read from the defaults under a key ending in the group id 88; the serial number
  // is saved as text.
  GameCommon::saveDefaultsInfo(Json{{"serialnumber", "110"}, {"msgId", id(110)}}, "atterme_88");
  auto screen = openGroup();
  screen->loadAiTerMessage();
  settle();
  base::drainAllLoops();
  const auto rows = rowIds(*screen);
  // The jump loads down to the mentioned line: 110..130 is 21 rows, and the marker row makes 22.
  ASSERT_EQ(rows.size(), 22u);
  EXPECT_EQ(GameCommon::fieldText(*screen->messages[0], "msg"), "以上是历史消息");
  EXPECT_EQ(rows[1], id(110));

  // A mention nowhere to be found only hides the banner.
  GameCommon::saveDefaultsInfo(Json{{"serialnumber", "500"}, {"msgId", id(500)}}, "atterme_88");
  screen->loadAiTerMessage();
  settle();
  EXPECT_EQ(rowIds(*screen).size(), 22u);
}

}  // namespace

}  // namespace chat_history_paging_test

// The full-screen channel lists and panels: the followed channels (leaving, deleting one's own
// after the typed word, the follows and edits of other screens), one user's channels page by
// page, the keyword search, and a collection's sub-channels with their banners.

#include <chrono>

#include "ChannelsFixture.h"
#include "base/Log.h"
#include "channels/ChannelContentControllFactory.h"
#include "channels/AttentionChannelListViewController.h"
#include "channels/ChannelDetailViewController.h"
#include "channels/ChannelListCell.h"
#include "channels/ChannelSeachControlView.h"
#include "channels/ChannelSearchView.h"
#include "channels/MyChannelListController.h"
#include "channels/ZVSonChannelViewController.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "widgets/FriendlyLoadingView.h"
#include "widgets/MySearchBar.h"
#include "widgets/ToastLabel.h"

namespace channels_fixture::channel_list_screens_test {

namespace {

// Runs four channel screens against a fake server and checks both sides: the exact requests they
// send and the rows, texts and alerts that result. A test scripts answers by request number, shows
// the screen or panel, and calls settle before it reads anything an answer changes. Changes from
// other screens are imitated by posting notifications with a Json payload, which the screen
// applies to its own result array. Where an answer has to come late, a gate holds it back and the
// captured log tells when it was dropped. Rows are compared mostly through their ids, so order and
// duplicates count too.
class ChannelListScreensTest : public ChannelsTest {
 protected:
  // The owner defaults to a user other than kMe, so a row counts as someone else's unless a test
  // passes kMe. Numbers are strings here, as in the answers the screens read.
  static Json channel(const std::string& id, const std::string& owner = "10002") {
    return Json{{"id", id}, {"name", "频道" + id}, {"type", "1"}, {"ownerId", owner}, {"contentTotal", "2"}};
  }
  // Keeps the order of the rows. A row without an id yields "", so it shows up as a mismatch in
  // the comparison and is not skipped.
  static std::vector<std::string> ids(const Json& list) {
    std::vector<std::string> out;
    for (const auto& row : list) out.push_back(row.value("id", ""));
    return out;
  }
  // The toast the screen shows now ("" for none).
  template <class Screen>
  std::string toast(Screen& screen) {
    // The toast does not show at once after the action that causes it, so the label is read after
    // a delay. The label may still be null then, which gives "".
    driver_.wait(0.6);
    return screen.showLabel() ? screen.showLabel()->text() : "";
  }
};

TEST_F(ChannelListScreensTest, FollowedChannelsAreLeftAtOnceOrDeletedAfterTheWord) {
  select("1");
  // One answer is enough for the list, as the deletions below are expected to change the rows
  // without loading again. The answer to 757 stays in place because three deletions use it.
  server_.answerOnce("800", Answer::entity(Json::array({channel("mine", kMe), channel("theirs"), channel("third")})));
  server_.answer("757", Answer::entity(""));
  auto screen = std::make_shared<AttentionChannelListViewController>();
  show(std::make_shared<ui::ViewController>());
  navigation_->pushViewController(screen, false);
  driver_.finishTransitions();
  settle();
  // Comparing the whole vector also proves that the list was asked for once, not just with the
  // right game.
  EXPECT_EQ(sent("800"), (std::vector<Json>{Json{{"gameid", "1"}}}));
  ASSERT_EQ(ids(screen->m_resultArray), (std::vector<std::string>{"mine", "theirs", "third"}));
  auto& table = *screen->m_tableView();
  EXPECT_TRUE(screen->isShowContentCount);

  // Someone else's channel goes at once.
  screen->commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 1});
  // Row 1 is "theirs", whose owner is not kMe, so the request goes out with no alert in between.
  settle();
  EXPECT_EQ(sent("757"), (std::vector<Json>{Json{{"channelId", "theirs"}}}));
  EXPECT_EQ(ids(screen->m_resultArray), (std::vector<std::string>{"mine", "third"}));

  // One's own asks for the word first.
  struct Case {
    const char* typed;
    bool sends;
  };
  // The word with a leading space shows that the input is compared as typed, without trimming. The
  // accepted word has to come last: it removes row 0, which the two refused rounds still need.
  for (const Case& c : {Case{" 我要删除", false}, Case{"", false}, Case{"我要删除", true}}) {
    SCOPED_TRACE(c.typed);
    // The deletion of "theirs" has already sent one 757, so each round counts from here: the
    // refused rounds stay at 1 and the accepted one goes from 1 to 2.
    const size_t before = server_.requests("757").size();
    screen->commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 0});
    auto* alert = ui::UiTestDriver::visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "请输入\"我要删除\"后删除频道");
    EXPECT_EQ(alert->textFieldAtIndex(0)->placeholder(), "我要删除");
    alert->textFieldAtIndex(0)->setText(c.typed);
    ASSERT_TRUE(driver_.pressAlertButton("确定"));
    settle();
    EXPECT_EQ(server_.requests("757").size() - before, c.sends ? 1u : 0u);
    if (!c.sends) {
      EXPECT_EQ(toast(*screen), "请输入\"我要删除\"后删除");
    }
  }
  EXPECT_EQ(sent("757").back(), (Json{{"channelId", "mine"}}));
  EXPECT_EQ(ids(screen->m_resultArray), (std::vector<std::string>{"third"}));
  // "third" has moved up to row 0 and belongs to someone else, so it goes without the word. Its
  // removal empties the list, which must bring up the empty view without a new load.
  screen->commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 0});
  settle();
  EXPECT_TRUE(screen->m_resultArray.empty());
  ASSERT_NE(screen->eView()->superview(), nullptr);
  EXPECT_EQ(screen->msgLabel()->text(), "没有频道真可怕\r\n你可以在“聊游戏”内关注你感兴趣的");
}

TEST_F(ChannelListScreensTest, FollowedChannelsFollowTheOtherScreens) {
  select("1");
  server_.answerOnce("800", Answer::entity(Json::array({channel("a"), channel("b")})));
  auto screen = std::make_shared<AttentionChannelListViewController>();
  show(screen);
  settle();
  auto& center = base::NotificationCenter::defaultCenter();
  // Notifications carry a pointer to the payload, so each payload here is a named local that
  // outlives its post.
  Json fresh = channel("n");
  center.post("attentionChannelSuccessful", &fresh);
  center.post("attentionChannelSuccessful", &fresh);
  // A payload that is a string and not an object must leave the rows as they are, neither added as
  // a row nor ending in an exception.
  Json notDictionary("x");
  center.post("attentionChannelSuccessful", &notDictionary);
  EXPECT_EQ(ids(screen->m_resultArray), (std::vector<std::string>{"n", "a", "b"})) << "on top, once";
  // The edit carries both introductions on purpose: persistIntro is copied into the row, intro is
  // not. The row for "a" is at index 1 because "n" was put in front of it.
  Json edited{{"id", "a"}, {"name", "新名"}, {"channelIcon", "k2"}, {"persistIntro", "长的"}, {"intro", "短的"}};
  center.post("updataChannelInfo", &edited);
  // This refers into the screen's own array, so it is used up before the later post that removes a
  // row and shifts the others.
  const Json& a = screen->m_resultArray[1];
  EXPECT_EQ(a["name"], "新名");
  EXPECT_EQ(a["channelIcon"], "k2");
  EXPECT_EQ(a["persistIntro"], "长的");
  EXPECT_FALSE(a.contains("intro")) << "the shown introduction stays";
  // Unlike the edit above, this notification does set intro. The payload has no color, and the row
  // then holds "" for it, not a missing key.
  Json info{{"id", "b"}, {"intro", "介绍"}};
  center.post("channelInfoSuccessful", &info);
  EXPECT_EQ(screen->m_resultArray[2]["intro"], "介绍");
  EXPECT_EQ(screen->m_resultArray[2]["color"], "");
  // Leaving is announced with the bare channel id as a string, while following is announced with
  // the whole channel object.
  Json left("n");
  center.post("cancelAttentionChannelSuccessful", &left);
  EXPECT_EQ(ids(screen->m_resultArray), (std::vector<std::string>{"a", "b"}));
  // An answer that is no list keeps the list; an empty one empties it.
  server_.answerOnce("800", Answer::entity("x"));
  screen->headerRefreshing();
  settle();
  EXPECT_EQ(screen->m_resultArray.size(), 2u);
  // An empty array is a valid answer and replaces the two rows, unlike the string "x" before it,
  // which was ignored.
  server_.answerOnce("800", Answer::entity(Json::array()));
  screen->baseViewReloadData();
  settle();
  EXPECT_TRUE(screen->m_resultArray.empty());
}

TEST_F(ChannelListScreensTest, OneUsersChannelsPageByTheLastProp) {
  auto screen = std::make_shared<MyChannelListController>();
  screen->userId = "10002";
  Json first = Json::array({channel("a"), channel("b")});
  // The props differ from the ids so that the paging request shows which of the two it uses: the
  // next page is asked for after "12", the prop of the last row, not after "b".
  first[0]["prop"] = "11";
  first[1]["prop"] = "12";
  // A count above zero, so that the hidden count label below is the screen's choice and not the
  // result of having nothing to count.
  first[0]["contentTotal"] = "5";
  server_.answerOnce("780", Answer::entity(Json{{"channels", first}}));
  show(screen);
  settle();
  EXPECT_EQ(sent("780"), (std::vector<Json>{Json{{"userid", "10002"}}}));
  window_->layoutIfNeeded();
  auto row = std::dynamic_pointer_cast<ChannelListCell>(
      screen->cellForRow(*screen->m_tableView(), ui::IndexPath{0, 0}));
  EXPECT_TRUE(row->countLable->isHidden()) << "the type icon, never a count";

  // A null in place of the array means no further page: the toast says so and the two rows stay.
  server_.answerOnce("780", Answer::entity(Json{{"channels", nullptr}}));
  screen->footerRefreshing();
  settle();
  EXPECT_EQ(sent("780")[1], (Json{{"userid", "10002"}, {"lastResultId", "12"}}));
  EXPECT_EQ(toast(*screen), "没有更多频道了");
  EXPECT_EQ(screen->m_resultArray.size(), 2u);

  // Pulling down starts over: the request carries no lastResultId, and the answer replaces "a" and
  // "b" where a further page would be added to them.
  server_.answerOnce("780", Answer::entity(Json{{"channels", Json::array({channel("c")})}}));
  screen->headerRefreshing();
  settle();
  EXPECT_EQ(sent("780")[2], (Json{{"userid", "10002"}}));
  EXPECT_EQ(ids(screen->m_resultArray), (std::vector<std::string>{"c"}));
  screen->footerRefreshing();  // "c" has no prop: the first page again
  settle();
  EXPECT_EQ(sent("780")[3], (Json{{"userid", "10002"}}));
}

TEST_F(ChannelListScreensTest, TheSearchAsksAtEveryKeywordAndDropsAnswersOfOldOnes) {
  show(std::make_shared<ui::ViewController>());
  auto panel = ChannelSeachControlView::initWithFrame(ui::Rect::make(0, 64, 320, 504));
  window_->addSubview(panel);
  auto& bar = *panel->searchView()->searchBar();
  // The answer for "a" comes late, with a channel: after the answer for "ab" has shown.
  auto late = std::make_shared<test::AnswerGate>();
  server_.answerWith("758", [late](const test::FakeAppServer::Request& request) {
    if (request.param("keyword") != "a") return Answer::entity(Json{{"channelList", Json::array()}});
    return Answer::entity(Json{{"channelList", Json::array({channel("old")})}}).heldBy(late);
  });
  // A dropped answer changes nothing on the panel, so its log line is the one sign that it
  // arrived. Without waiting for that line, the checks below could pass before the late answer had
  // come at all.
  base::log::setCapture(true);
  std::string console;
  panel->textDidChange(bar, "a");
  panel->textDidChange(bar, "ab");
  // The text for "ab" must show before the gate opens, or the two answers could arrive in the
  // order in which nothing is out of date.
  ASSERT_TRUE(test::pumpMainUntil([&] {
    return panel->eView() && panel->eView()->superview() && panel->msgLabel()->text() == "未找到\"ab\"相关频道";
  }));
  late->open();
  ASSERT_TRUE(test::pumpMainUntil([&] {
    // The captured text is gathered over the polls, so the line is found whichever poll picks it
    // up.
    console += base::log::takeCaptured();
    return console.find("an answer for an earlier keyword was dropped") != std::string::npos;
  }));
  base::log::setCapture(false);
  settle();
  // Each change of the text sends its own request at once; "a" is not held back because "ab"
  // follows directly.
  EXPECT_EQ(sent("758"), (std::vector<Json>{Json{{"keyword", "a"}}, Json{{"keyword", "ab"}}}));
  EXPECT_TRUE(panel->results().empty()) << "the answer for \"a\" came too late";
  EXPECT_EQ(panel->msgLabel()->text(), "未找到\"ab\"相关频道");

  // The prompt is expected straight after the call, with no settle, since a blank keyword has no
  // answer to wait for. Spaces alone count as blank.
  for (const char* blank : {"", " ", "   "}) {
    panel->textDidChange(bar, blank);
    EXPECT_EQ(panel->msgLabel()->text(), "输入关键字搜索更多频道");
  }
  settle();
  EXPECT_EQ(server_.requests("758").size(), 2u) << "blanks send nothing";

  // Takes the keyword handler off so that the single answers scripted below serve the next
  // requests.
  server_.answerWith("758", nullptr);
  Json found = channel("s1");
  // The panel shows the count in full, "150", where the channels tab shortens the same value to
  // "99+".
  found["contentTotal"] = "150";
  server_.answerOnce("758", Answer::entity(Json{{"channelList", Json::array({found, channel("s2")})}}));
  panel->textDidChange(bar, "频道");
  settle();
  ASSERT_EQ(panel->results().size(), 2u);
  window_->layoutIfNeeded();
  auto row = std::dynamic_pointer_cast<ChannelListCell>(panel->cellForRow(*panel->m_tableView(), ui::IndexPath{0, 0}));
  EXPECT_EQ(row->countLable->text(), "150");
  // The search above got its keyword as an argument, which left the bar itself unfilled. The
  // request for the next page must carry the keyword too, so the bar is given it first.
  bar.setText("频道");
  server_.answerOnce("758", Answer::entity(Json{{"channelList", Json::array({channel("s3")})}}));
  panel->footerRefreshing();
  settle();
  // Search results page by the id of the last row, "s2", not by a prop as one user's channels do.
  EXPECT_EQ(sent("758").back(), (Json{{"keyword", "频道"}, {"lastResultId", "s2"}}));
  EXPECT_EQ(ids(panel->results()), (std::vector<std::string>{"s1", "s2", "s3"}));
  Json followed{{"id", "s2"}};
  // A followed channel stays among the results and is marked with isGuanZhu "1".
  panel->attentionChannelNotification(followed);
  EXPECT_EQ(panel->results()[1]["isGuanZhu"], "1");
}

TEST_F(ChannelListScreensTest, ErasingTheKeywordWhileASearchRunsTakesItsLoadingTextAway) {
  show(std::make_shared<ui::ViewController>());
  auto panel = ChannelSeachControlView::initWithFrame(ui::Rect::make(0, 64, 320, 504));
  window_->addSubview(panel);
  auto& bar = *panel->searchView()->searchBar();
  // Held until the keyword has been erased.
  auto erased = std::make_shared<test::AnswerGate>();
  server_.answerWith("758", [erased](const test::FakeAppServer::Request&) {
    return Answer::entity(Json{{"channelList", Json::array({channel("late")})}}).heldBy(erased);
  });
  base::log::setCapture(true);
  panel->textDidChange(bar, "a");
  // The loading text goes up within the call itself, so it can be checked while the answer is
  // still held.
  ASSERT_TRUE(panel->friendlyLoadingView());
  EXPECT_EQ(panel->friendlyLoadingView()->superview(), panel.get()) << "the search shows its loading text";
  panel->textDidChange(bar, "");
  // The answer for "a" comes after the keyword was erased, and is dropped.
  erased->open();
  std::string console;
  ASSERT_TRUE(test::pumpMainUntil([&] {
    console += base::log::takeCaptured();
    return console.find("an answer for an earlier keyword was dropped") != std::string::npos;
  }));
  base::log::setCapture(false);
  // The loading text must be gone for good, so the check leaves time for a delayed or animated
  // change to finish.
  driver_.wait(1);
  window_->layoutIfNeeded();
  EXPECT_EQ(panel->friendlyLoadingView()->superview(), nullptr) << "no loading text over the prompt";
  EXPECT_TRUE(panel->results().empty());
  ASSERT_TRUE(panel->eView());
  // The prompt lies inside the table, as the empty text does, while the loading text was a direct
  // child of the panel.
  EXPECT_EQ(panel->eView()->superview(), panel->m_tableView().get());
  EXPECT_EQ(panel->msgLabel()->text(), "输入关键字搜索更多频道");
  server_.answerWith("758", nullptr);
}

TEST_F(ChannelListScreensTest, SubChannelsListUnderTheirBannersAndOpenByTheirType) {
  server_.answer("789", Answer::entity("no"));
  server_.answer("809", Answer::entity(Json::array()));
  server_.answer("798", Answer::entity(Json::array()));
  show(std::make_shared<ui::ViewController>());
  // Builds a new screen at each call, so the two halves of the test can open the same collection
  // without and with a selected character. The cast holds the factory to giving this screen for
  // type "8".
  auto open = [&] {
    auto screen = std::dynamic_pointer_cast<ZVSonChannelViewController>(
        ChannelContentControllFactory::bubbleChannelContrntController(Json{{"id", "col"}, {"type", "8"}}));
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    settle();
    return screen;
  };
  // No character: the banners only.
  auto screen = open();
  EXPECT_TRUE(server_.requests("798").empty());
  ASSERT_EQ(server_.requests("809").size(), 1u);
  // Names and values are two parallel arrays matched by position: the first name, channelId,
  // belongs to the first value, "col".
  EXPECT_EQ(sent("809")[0]["pos"], 2);
  EXPECT_EQ(sent("809")[0]["paramNames"], Json::array({"channelId"}));
  EXPECT_EQ(sent("809")[0]["paramValues"], Json::array({"col"}));
  navigation_->popToRootViewController(false);
  driver_.finishTransitions();

  // The character is selected before the screen opens, because the sub-channels are requested
  // while it loads. The screen opened earlier sent no 798, so the first one recorded belongs to
  // this one.
  select("1");
  screen = open();
  EXPECT_EQ(sent("798").at(0), (Json{{"gameid", "1"}, {"channelId", "col"}, {"characterId", "c1"}}));
  ASSERT_NE(screen->eView(), nullptr);
  EXPECT_NE(screen->eView()->superview(), nullptr);
  EXPECT_EQ(screen->msgLabel()->text(), "没有相关频道");

  Json subs = Json::array({channel("s1"), channel("s2")});
  // Type "12" is one the program has no screen for, which the tap on this row further down relies
  // on.
  subs[1]["type"] = "12";
  server_.answer("798", Answer::entity(subs));
  screen->headerRefreshing();
  settle();
  ASSERT_EQ(screen->m_resultArray2().size(), 2u);
  EXPECT_EQ(screen->eView()->superview(), nullptr);
  // Here leaving a channel sets its isGuanZhu to "0" and keeps the row, whereas the list of
  // followed channels removes it.
  Json left("s1");
  base::NotificationCenter::defaultCenter().post("cancelAttentionChannelSuccessful", &left);
  EXPECT_EQ(screen->m_resultArray2().size(), 2u) << "the row stays";
  EXPECT_EQ(screen->m_resultArray2()[0]["isGuanZhu"], "0");

  // Sub-channels are in section 1, so this is "s2". Its count goes from "2" to "0" even though the
  // tap ends in the version alert and opens nothing.
  screen->didSelectRow(*screen->mytableView(), ui::IndexPath{1, 1});
  EXPECT_EQ(screen->m_resultArray2()[1]["contentTotal"], "0");
  EXPECT_EQ(takeAlert(), "您的版本太旧啦|这是一个新的频道种类, 只有更新版本才能为您展示哦.");
  // A banner of a channel opens it by its type, as the list does.
  screen->actionBannerInfo(Json{{"type", "3"}, {"shareParams", {{"params", {{"channelId", "88"}, {"channelType", "2"}}}}}});
  driver_.finishTransitions();
  auto* detail = dynamic_cast<ChannelDetailViewController*>(top());
  ASSERT_NE(detail, nullptr);
  // The banner gives the channel type as the string "2", and the detail screen holds it as the
  // number 2.
  EXPECT_EQ(detail->channelId, "88");
  EXPECT_EQ(detail->type, 2);
  navigation_->popViewController(false);
  driver_.finishTransitions();
  screen->actionBannerInfo(Json{{"type", "3"}, {"shareParams", {{"params", {{"channelId", "9"}, {"channelType", "8"}}}}}});
  driver_.finishTransitions();
  EXPECT_NE(dynamic_cast<ZVSonChannelViewController*>(top()), nullptr) << "not the detail screen";
  settle();
}

}  // namespace

}  // namespace channels_fixture::channel_list_screens_test

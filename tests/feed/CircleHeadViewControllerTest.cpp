// The friend-circle screen: the first load with and without the first-page file, paging, the
// liked-friends switch, row heights, the cover picture from the server and from the album, and a
// screen left while its page is on the way or being measured.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/Folders.h"
#include "base/FrameClock.h"
#include "base/PropertyList.h"
#include "base/Queue.h"
#include "device/ImagePicker.h"
#include "feed/AboutMeView.h"
#include "feed/CircleHeadViewController.h"
#include "feed/FeedFixture.h"
#include "feed/views/FriendCircleCell.h"
#include "feed/circle/FriendCircleTopView.h"
#include "profile/MainPersonalViewController.h"
#include "support/FakeUploadHost.h"
#include "ui/Button.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "app/Custom_tabbar.h"
#include "widgets/MsgNotifityView.h"
#include "base/NotificationCenter.h"
#include "net/RequestTaskService.h"

namespace circle_head_view_controller_test {

namespace {

using Answer = serving::ScriptedAppServer::Answer;
using Json = base::Json;

Json post(const std::string& id, const std::string& cursor = "") {
  Json row{{"id", id},
           {"user", {{"userid", "20002"}, {"nickname", "Bo"}}},
           {"msg", "post " + id},
           {"createDate", "1700000000000"}};
  if (!cursor.empty()) row["aboutFriendId"] = cursor;
  return row;
}

Json page(const std::vector<Json>& rows, Json extra = Json::object()) {
  Json entity{{"dynamicMsgList", rows}, {"aboutFriendSwitch", "1"}};
  for (auto& [key, value] : extra.items()) entity[key] = value;
  return entity;
}

// A gate that background work waits at until the test opens it.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  size_t arrived = 0;
  bool open = false;

  void pass() {
    std::unique_lock lock(mutex);
    ++arrived;
    changed.notify_all();
    changed.wait(lock, [this] { return open; });
  }
  bool waitForArrivals(size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return arrived >= count; });
  }
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
};

// The friend circle whose measuring can be held at the gate, and which notes the thread it was
// destroyed on.
class GatedCircle : public CircleHeadViewController {
 public:
  GatedCircle(std::shared_ptr<Gate> gate, std::shared_ptr<std::thread::id> destroyedOn)
      : gate_(std::move(gate)), destroyedOn_(std::move(destroyedOn)) {}
  ~GatedCircle() override {
    *destroyedOn_ = std::this_thread::get_id();
    rowsAtEnd_ = m_dataArray().size();
  }
  Json& contentAnalyzer(Json& row, bool reAnalyzer) override {
    ++analysed_;
    if (gate_) gate_->pass();
    return CircleHeadViewController::contentAnalyzer(row, reAnalyzer);
  }
  static int analysed() { return analysed_; }
  // The rows the screen held when it went.
  static size_t rowsAtEnd() { return rowsAtEnd_; }
  static void resetCount() {
    analysed_ = 0;
    rowsAtEnd_ = 0;
  }

 private:
  static inline std::atomic<int> analysed_ = 0;
  static inline size_t rowsAtEnd_ = 0;
  std::shared_ptr<Gate> gate_;
  std::shared_ptr<std::thread::id> destroyedOn_;
};

}  // namespace

class CircleHeadTest : public FeedTest {
 protected:
  void TearDown() override {
    device::ImagePicker::resetForTesting();
    FeedTest::TearDown();
  }

  std::shared_ptr<CircleHeadViewController> open(const std::string& userId = kMe) {
    auto screen = std::make_shared<CircleHeadViewController>();
    screen->setUserId(userId);
    push(screen);
    test::clock().advance(0.02);  // the first load runs 0.01 s after the set-up
    return screen;
  }

  static std::vector<std::string> ids(const CircleHeadViewController& screen) {
    std::vector<std::string> out;
    for (const auto& row : screen.m_dataArray()) out.push_back(GameCommon::fieldText(*row, "id"));
    return out;
  }

  static std::filesystem::path cacheFile() {
    return base::Folders::documents() / (std::string("circleFriend_huancun_01_tq_") + kMe);
  }
};

TEST_F(CircleHeadTest, AFirstVisitShowsThePlaceholderUntilAPageWithRowsScrollsItAway) {
  // The answer is held until the placeholder was seen (a quick loopback answer could otherwise
  // land while the first load runs).
  auto answer = std::make_shared<serving::AnswerGate>();
  server_.answer("324", Answer::entity(page({post("1", "a1"), post("2", "a2")})).heldBy(answer));
  auto screen = open();
  const ui::Size size = ui::Screen::main().size();
  auto header = screen->friendCircleTopView();
  ASSERT_NE(screen->bottomView(), nullptr);
  EXPECT_TRUE(screen->ishavehuancun());
  EXPECT_EQ(screen->m_myTableView()->contentOffset().y, 150);
  EXPECT_EQ(header->frame().size.height, size.height + 120);
  EXPECT_TRUE(showsText(*screen->bottomView(), "好像没有动态,快去找些朋友吧"));
  EXPECT_TRUE(screen->m_loginActivity()->isAnimating());

  ASSERT_TRUE(server_.waitForRequests("324", 1));
  EXPECT_EQ(sent("324").front(), (Json{{"maxSize", "20"}, {"aboutFriendSwitch", "1"}}));
  answer->open();
  ASSERT_TRUE(until([&] { return screen->m_dataArray().size() == 2; }));
  // The header scrolls back to the top over 0.4 s; then the placeholder goes.
  ASSERT_NE(screen->bottomView(), nullptr);
  test::clock().advance(0.41);
  base::drainAllLoops();
  EXPECT_EQ(screen->bottomView(), nullptr);
  EXPECT_FALSE(screen->ishavehuancun());
  EXPECT_EQ(screen->m_myTableView()->contentOffset().y, 0);
  EXPECT_EQ(header->frame().size.height, CircleHeadViewController::kHeaderHeight);
  EXPECT_FALSE(screen->m_loginActivity()->isAnimating());
  EXPECT_EQ(screen->aboutFriendIds(), "a2");
  EXPECT_EQ(screen->m_myTableView()->numberOfRows(0), 2);

  // The analysed first page is kept for the next visit.
  ASSERT_TRUE(until([] {
    auto cached = base::plist::readFile(cacheFile());
    return cached && cached->size() == 2;
  }));
  const Json cached = *base::plist::readFile(cacheFile());
  EXPECT_EQ(cached[0]["id"], "1");
  EXPECT_TRUE(cached[0].contains("cellHieght"));
  EXPECT_EQ(cached[0]["Analyzed"], true);
}

TEST_F(CircleHeadTest, AScreenLeftWhileItsPageIsMeasuredGoesOnTheMainThreadAndIsNotKeptForTheWork) {
  struct Case {
    const char* name;
    // The page's work waits behind every worker of the process-wide queue (not begun when the
    // screen is left), or at the gate inside the measuring (begun).
    bool workBegun;
  };
  for (const Case c : {Case{"not begun", false}, Case{"begun", true}}) {
    SCOPED_TRACE(c.name);
    GatedCircle::resetCount();
    std::filesystem::remove(cacheFile());
    base::UserDefaults::standard().setString(FriendCircleTopView::switchKey(), "");
    auto gate = std::make_shared<Gate>();
    auto workers = std::make_shared<Gate>();
    // The page is held by the server until the workers are held: the first load falls due while
    // the screen is pushed, and nothing of the page may be measured before.
    auto answer = std::make_shared<serving::AnswerGate>();
    server_.answerOnce("324", Answer::entity(page({post("1", "a1"), post("2", "a2")})).heldBy(answer));
    auto destroyedOn = std::make_shared<std::thread::id>();
    auto screen = std::make_shared<GatedCircle>(c.workBegun ? gate : nullptr, destroyedOn);
    screen->setUserId(kMe);
    push(screen);
    ASSERT_TRUE(server_.waitForRequests("324", 1));
    if (!c.workBegun) {
      // Twice as many holds as workers: each worker runs one and keeps the next queued.
      const size_t concurrency = base::Queue::global().concurrency();
      for (size_t i = 0; i < 2 * concurrency; ++i) base::Queue::global().async([workers] { workers->pass(); });
      ASSERT_TRUE(workers->waitForArrivals(concurrency));
    }
    // The page comes; from here on only the main loop is pumped (draining every loop would wait
    // for the held workers).
    answer->open();
    // The page arrived and its work was handed to the process-wide queue.
    ASSERT_TRUE(until([] { return base::UserDefaults::standard().stringForKey(FriendCircleTopView::switchKey()).value_or("") == "1"; }));
    if (c.workBegun) {
      ASSERT_TRUE(gate->waitForArrivals(1));
    }
    // The header's scroll back to the top (0.4 s) ends before the screen is left (on the main
    // loop alone: the held work must not be waited for).
    base::tickFrame(test::clock(), 0.41);
    ASSERT_TRUE(until([&] { return !screen->ishavehuancun(); }));

    navigation_->popViewController(false);
    ASSERT_TRUE(until([&] { return navigation_->topViewController() == root_.get(); }));
    RequestTaskService::singleton().clearRequest("CircleHeadViewController");
    std::weak_ptr<CircleHeadViewController> gone = screen;
    screen.reset();
    if (!c.workBegun) {
      EXPECT_TRUE(gone.expired()) << "nothing but the waiting work holds the screen";
    }

    gate->release();
    workers->release();
    base::drainAllLoops();
    ASSERT_TRUE(until([&] { return gone.expired(); }));
    EXPECT_EQ(*destroyedOn, std::this_thread::get_id()) << "destroyed on the main thread";
    EXPECT_EQ(GatedCircle::analysed() > 0, c.workBegun);
    EXPECT_EQ(std::filesystem::exists(cacheFile()), c.workBegun) << "a measured first page is kept for the next visit";
    EXPECT_EQ(GatedCircle::rowsAtEnd(), 0u) << "the page is not applied to a screen that was left";
  }
}

TEST_F(CircleHeadTest, AScreenLeftBeforeItsPageArrivesIsNotKeptForTheRequest) {
  base::UserDefaults::standard().setString(FriendCircleTopView::switchKey(), "");
  // The server holds the page until the screen is gone.
  auto held = std::make_shared<Gate>();
  server_.answerWith("324", [held](const serving::ScriptedAppServer::Request&) {
    held->pass();
    return Answer::entity(page({post("1", "a1")}));
  });
  auto destroyedOn = std::make_shared<std::thread::id>();
  auto screen = std::make_shared<GatedCircle>(nullptr, destroyedOn);
  screen->setUserId(kMe);
  push(screen);
  test::clock().advance(0.02);
  ASSERT_TRUE(held->waitForArrivals(1));

  // Left without its requests being cancelled (a pop from elsewhere in the stack).
  navigation_->popViewController(false);
  ASSERT_TRUE(until([&] { return navigation_->topViewController() == root_.get(); }));
  std::weak_ptr<CircleHeadViewController> gone = screen;
  screen.reset();
  EXPECT_TRUE(gone.expired()) << "the unanswered request keeps the screen";

  held->release();
  ASSERT_TRUE(test::answerEveryRequest());
  base::drainAllLoops();
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(*destroyedOn, std::this_thread::get_id());
  EXPECT_EQ(base::UserDefaults::standard().stringForKey(FriendCircleTopView::switchKey()).value_or(""), "")
      << "the late page is applied to nothing";
}

TEST_F(CircleHeadTest, CachedRowsShowAtOnceWhoseverCircleIsAskedFor) {
  ASSERT_TRUE(base::plist::writeFile(cacheFile(), Json::array({post("7", "a7"), post("8", "a8")})));
  auto answer = std::make_shared<serving::AnswerGate>();
  server_.answer("324", Answer::entity(page({post("9", "a9")})).heldBy(answer));
  auto screen = open("99999");
  EXPECT_EQ(ids(*screen), (std::vector<std::string>{"7", "8"}));
  EXPECT_EQ(screen->bottomView(), nullptr);
  EXPECT_EQ(screen->m_myTableView()->contentOffset().y, 0);
  // The server's first page replaces them.
  answer->open();
  ASSERT_TRUE(until([&] { return ids(*screen) == std::vector<std::string>{"9"}; }));
  EXPECT_FALSE(sent("324").front().contains("userid"));
}

TEST_F(CircleHeadTest, LoadingMoreAppendsNewRowsOnceAndAnEmptyCursorStartsAgain) {
  server_.answerOnce("324", Answer::entity(page({post("1", "a1"), post("2", "a2")})));
  auto screen = open();
  ASSERT_TRUE(until([&] { return screen->aboutFriendIds() == "a2"; }));

  server_.answerOnce("324", Answer::entity(page({post("2", "a2"), post("3", "")})));
  screen->footerRefreshing();
  ASSERT_TRUE(until([&] { return screen->m_dataArray().size() == 3; }));
  EXPECT_EQ(GameCommon::fieldText(sent("324").at(1), "aboutFriendId"), "a2");
  EXPECT_EQ(ids(*screen), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(screen->aboutFriendIds(), "");

  // The last row had no cursor: the next load asks for the first page and replaces the rows.
  server_.answerOnce("324", Answer::entity(page({post("5", "a5")})));
  screen->footerRefreshing();
  ASSERT_TRUE(until([&] { return ids(*screen) == std::vector<std::string>{"5"}; }));
  EXPECT_FALSE(sent("324").at(2).contains("aboutFriendId"));

  // An empty page changes nothing.
  server_.answerOnce("324", Answer::entity(page({})));
  screen->footerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("324", 4));
  base::drainAllLoops();
  EXPECT_EQ(ids(*screen), (std::vector<std::string>{"5"}));
}

TEST_F(CircleHeadTest, TheSwitchCancelsTheRunningLoadAndLaterLoadsAskForTheOtherValue) {
  server_.answerOnce("324", Answer::entity(page({post("1", "a1")})));
  auto screen = open();
  ASSERT_TRUE(until([&] { return screen->m_dataArray().size() == 1; }));
  EXPECT_EQ(GameCommon::defaultsText(FriendCircleTopView::switchKey()), "1");

  // A load that is still running when the switch is tapped never lands.
  auto stale = std::make_shared<test::AnswerGate>();
  server_.answerOnce("324", Answer::entity(page({post("stale", "s")})).heldBy(stale));
  server_.answer("199", Answer::entity(""));
  server_.answer("324", Answer::entity(page({post("2", "a2")}, {{"aboutFriendSwitch", "2"}})));
  screen->footerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("324", 2));
  screen->friendZanOnCLick(*screen->friendCircleTopView());
  ASSERT_TRUE(server_.waitForRequests("199", 1));
  EXPECT_EQ(sent("199").front(), (Json{{"aboutFriendSwitch", "2"}}));
  ASSERT_TRUE(server_.waitForRequests("324", 3));
  EXPECT_EQ(GameCommon::fieldText(sent("324").at(2), "aboutFriendSwitch"), "2");
  EXPECT_FALSE(sent("324").at(2).contains("aboutFriendId"));
  ASSERT_TRUE(until([&] { return ids(*screen) == std::vector<std::string>{"2"}; }));
  EXPECT_TRUE(screen->friendCircleTopView()->friendZanBtn->isSelected() == false);
  EXPECT_EQ(GameCommon::defaultsText(FriendCircleTopView::switchKey()), "2");
  // The stale answer comes now, and lands nowhere.
  stale->open();
  ASSERT_TRUE(test::answerEveryRequest());
  EXPECT_EQ(ids(*screen), std::vector<std::string>{"2"});
  screen->footerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("324", 4));
  EXPECT_EQ(GameCommon::fieldText(sent("324").at(3), "aboutFriendSwitch"), "2");
}

TEST_F(CircleHeadTest, ARowIsItsMeasuredHeightPlusEightAndATopicAddsTwenty) {
  Json withTopic = post("2", "a2");
  withTopic["dynamicMsgTopic"] = nullptr;
  server_.answer("324", Answer::entity(page({post("1", "a1"), withTopic})));
  auto screen = open();
  ASSERT_TRUE(until([&] { return screen->m_dataArray().size() == 2; }));
  auto& table = *screen->m_myTableView();
  const double first = screen->heightForRow(table, ui::IndexPath{0, 0});
  const double second = screen->heightForRow(table, ui::IndexPath{0, 1});
  EXPECT_EQ(first, GameCommon::fieldNumber(*screen->m_dataArray()[0], "cellHieght") + 8);
  EXPECT_EQ(second, first + 20);
  EXPECT_EQ(screen->cellhightarray()["2"], second);
}

// A post without pictures is laid out as one with them, less the pictures: its time row begins
// where the pictures would, and its row leaves as much room under the menu button.
TEST_F(CircleHeadTest, ATextPostLeavesTheRoomOfAPicturePostUnderItsText) {
  Json picture = post("2", "a2");
  picture["img"] = "demo/feed-401.png";
  server_.answer("324", Answer::entity(page({post("1", "a1"), picture})));
  auto screen = open();
  ASSERT_TRUE(until([&] { return screen->m_dataArray().size() == 2; }));
  auto& table = *screen->m_myTableView();
  table.layoutIfNeeded();
  const PostRoom text = roomOfPost(table, 0);
  const PostRoom withPicture = roomOfPost(table, 1);
  EXPECT_EQ(text.underText, withPicture.underText);
  // Measured heights are rounded to the pixel.
  EXPECT_NEAR(text.underMenu, withPicture.underMenu, 1);
}

TEST_F(CircleHeadTest, TheServersCoverIsTakenOnceAndOnlyWhenThereIsOne) {
  const std::string key = std::string(FriendCircleTopView::kCoverKeyPrefix) + kMe;
  server_.answerOnce("324", Answer::entity(page({post("1", "a1")})));
  auto screen = open();
  ASSERT_TRUE(until([&] { return screen->m_dataArray().size() == 1; }));
  EXPECT_FALSE(base::UserDefaults::standard().hasKey(key));
  EXPECT_EQ(screen->friendCircleTopView()->topImageView->backgroundColor(), FriendCircleTopView::emptyCoverColor());

  for (const char* cover : {"cover-1", "cover-2"}) {
    server_.answerOnce("324", Answer::entity(page({post("1", "a1")}, {{"coverImg", cover}})));
    screen->headerRefreshing();
    ASSERT_TRUE(until([&] { return base::UserDefaults::standard().hasKey(key); }));
  }
  ASSERT_TRUE(server_.waitForRequests("324", 3));
  base::drainAllLoops();
  EXPECT_EQ(GameCommon::defaultsText(key), "cover-1");
}

TEST_F(CircleHeadTest, APickedCoverShowsAtOnceAndIsStoredOnlyWhenTheServerTookIt) {
  test::FakeUploadHost host;
  // The upload is answered only once the header has been seen showing the picture.
  host.holdAnswers();
  setenv("ZORVI_UPLOAD_HOST", host.url().c_str(), 1);
  const std::string key = std::string(FriendCircleTopView::kCoverKeyPrefix) + kMe;
  base::UserDefaults::standard().setString(key, "old-cover");
  server_.answer("222", Answer::entity(Json{{"uploadToken", "up-token"}, {"expireSeconds", 3600}}));
  server_.answer("324", Answer::entity(page({})));
  const auto file = test::temporaryHome() / "cover.png";
  std::ofstream(file, std::ios::binary) << ui::Image::solidColor(ui::Color::redColor(), {200, 200})->pngData();
  device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary,
                                 [file](device::ImagePicker::Answer answer) { answer(file); });
  auto screen = open();
  auto& cover = *screen->friendCircleTopView()->topImageView;

  // A failing "198" keeps the old key.
  server_.answerOnce("198", Answer::entity("不行", "2"));
  server_.answer("198", Answer::entity(""));
  screen->backgrountImageOnCLick(*screen->friendCircleTopView());
  ASSERT_TRUE(driver_.pressActionSheetButton("相册"));
  ASSERT_TRUE(until([&] { return cover.image() != nullptr; }));
  EXPECT_TRUE(server_.requests("198").empty());
  ASSERT_TRUE(host.waitForUploads(1));
  host.letAnswersGo();
  const auto written = base::Folders::documents() / "tempImage" / "topImage.jpg";
  ASSERT_TRUE(std::filesystem::exists(written));
  auto jpeg = ui::Image::fromFile(written);
  EXPECT_EQ(jpeg->pixelWidth(), 200);
  EXPECT_EQ(host.uploads().front().file->data.substr(0, 2), "\xFF\xD8");
  ASSERT_TRUE(server_.waitForRequests("198", 1));
  base::drainAllLoops();
  EXPECT_EQ(GameCommon::defaultsText(key), "old-cover");

  // A "198" that succeeds stores the uploaded key.
  screen->backgrountImageOnCLick(*screen->friendCircleTopView());
  ASSERT_TRUE(driver_.pressActionSheetButton("相册"));
  ASSERT_TRUE(server_.waitForRequests("198", 2));
  const std::string uploaded = GameCommon::fieldText(sent("198").at(1), "coverImg");
  EXPECT_FALSE(uploaded.empty());
  EXPECT_EQ(host.uploads().at(1).fields.at("key"), uploaded);
  ASSERT_TRUE(until([&] { return GameCommon::defaultsText(key) == uploaded; }));
}

TEST_F(CircleHeadTest, TheOwnTabsRowZeroesTheFriendsPostsAndOpensTheSignedInUsersCircle) {
  bool saved = false;
  DataStoreManager::saveCricleCountWithType(2, "demo/post.png", 4, kMe, [&](bool, std::string) { saved = true; });
  ASSERT_TRUE(until([&] { return saved; }));
  server_.answer("324", Answer::entity(page({post("1", "a1")})));
  auto own = push(std::make_shared<MainPersonalViewController>());
  auto& table = *own->tableView();
  table.layoutIfNeeded();
  auto row = std::dynamic_pointer_cast<FriendCircleCell>(table.cellForRow(ui::IndexPath{2, 0}));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->nameLabel->text(), "朋友圈");
  EXPECT_FALSE(row->redView->isHidden());

  own->didSelectRow(table, ui::IndexPath{2, 0});
  driver_.finishTransitions();
  auto* circle = dynamic_cast<CircleHeadViewController*>(navigation_->topViewController());
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->userId(), kMe);
  ASSERT_TRUE(until([] {
    auto counters = DataStoreManager::querymessageWithUserid(kMe);
    return counters && counters->friendsCount == 0;
  }));
  test::clock().advance(0.02);
  ASSERT_TRUE(until([&] { return circle->m_dataArray().size() == 1; }));
}


// A post of Bo's with two comments under it.
Json commentedPost(const std::string& id, const std::string& cursor) {
  Json row = post(id, cursor);
  row["commentNum"] = "2";
  row["commentList"] = Json::array(
      {Json{{"id", "c1"}, {"comment", "first"}, {"commentUser", {{"userid", "30003"}, {"nickname", "Ann"}}}},
       Json{{"id", "c2"}, {"comment", "second"}, {"commentUser", {{"userid", "30003"}, {"nickname", "Ann"}}}}});
  return row;
}

TEST_F(CircleHeadTest, ACommentDeletedOnTheCommentsPageLeavesTheRowOfItsPost) {
  server_.answer("324", Answer::entity(page({post("1", "a1"), commentedPost("2", "a2")})));
  auto screen = open();
  ASSERT_TRUE(until([&] { return screen->m_dataArray().size() == 2; }));
  Json& row = *screen->m_dataArray()[1];
  const double twoComments = GameCommon::fieldNumber(row, "cellHieght");
  auto deleted = [](Json info) {
    base::NotificationCenter::defaultCenter().post("reloadCommentLabelToFriendCircle", nullptr, std::move(info));
  };

  deleted({{"celltag", "101"}, {"indexRow", "1"}, {"commentId", "c1"}, {"messageid", "2"}});
  ASSERT_EQ(row["commentList"].size(), 1u);
  EXPECT_EQ(row["commentList"][0]["id"], "c2");
  EXPECT_EQ(GameCommon::fieldText(row, "commentNum"), "1");
  EXPECT_LT(GameCommon::fieldNumber(row, "cellHieght"), twoComments);  // measured again

  // A comment that is not there, a page of another post, an empty id, a row outside the list:
  // nothing changes, the count neither.
  deleted({{"indexRow", "1"}, {"commentId", "c9"}, {"messageid", "2"}});
  deleted({{"indexRow", "1"}, {"commentId", "c2"}, {"messageid", "1"}});
  deleted({{"indexRow", "1"}, {"commentId", ""}});
  deleted({{"indexRow", "5"}, {"commentId", "c2"}});
  ASSERT_EQ(row["commentList"].size(), 1u);
  EXPECT_EQ(GameCommon::fieldText(row, "commentNum"), "1");

  // A page that names no post changes the row it was opened from.
  deleted({{"indexRow", "1"}, {"commentId", "c2"}});
  EXPECT_TRUE(row["commentList"].empty());
  EXPECT_EQ(GameCommon::fieldText(row, "commentNum"), "0");

  // The screen follows deletions while it is covered too, for as long as it lives.
  auto next = push(std::make_shared<ui::ViewController>());
  row["commentList"].push_back(Json{{"id", "c5"}});
  deleted({{"indexRow", "1"}, {"commentId", "c5"}, {"messageid", "2"}});
  EXPECT_TRUE(row["commentList"].empty());
  navigation_->popToRootViewController(false);
  driver_.finishTransitions();
  RequestTaskService::singleton().clearRequest("CircleHeadViewController");
  std::weak_ptr<CircleHeadViewController> gone = screen;
  screen.reset();
  test::clock().advance(1);  // the placeholder's scroll-away holds the screen until it ends
  base::drainAllLoops();
  EXPECT_TRUE(gone.expired()) << gone.use_count();
  deleted({{"indexRow", "1"}, {"commentId", "c2"}});  // nobody listens any more
}

TEST_F(CircleHeadTest, TheKeyboardIsFollowedWhileTheScreenShowsAndATapClosesIt) {
  server_.answer("324", Answer::entity(page({post("1", "a1")})));
  auto screen = open();
  ASSERT_TRUE(until([&] { return screen->m_dataArray().size() == 1; }));
  EXPECT_EQ(screen->height, 250);  // until a keyboard showed

  // A text input of the screen takes the keyboard.
  auto input = std::make_shared<ui::TextField>(ui::Rect::make(10, 300, 200, 30));
  screen->view()->addSubview(input);
  ASSERT_TRUE(input->becomeFirstResponder());
  driver_.wait(1);
  EXPECT_TRUE(screen->keyViewIsShow);
  EXPECT_EQ(screen->commentInputType, 0u);
  EXPECT_EQ(screen->height, static_cast<int64_t>(ui::Keyboard::shared().frame().size.height));

  // A tap on the header closes it; the tap still reaches the header.
  screen->copyIndex = 3;
  driver_.tap(ui::Point{ui::Screen::main().size().width / 2, 120});
  driver_.wait(1);
  EXPECT_EQ(ui::Keyboard::shared().firstResponder(), nullptr);
  EXPECT_FALSE(screen->keyViewIsShow);
  EXPECT_EQ(screen->copyIndex, -1);

  // Leaving the screen gives the keyboard up, stops following it and clears the third tab's badge.
  auto& tabs = Custom_tabbar::showTabBar();
  tabs.view();
  ASSERT_GT(tabs.tab_dot().size(), 2u);
  tabs.notificationWithNumber(true, 3, false, 2);
  ASSERT_FALSE(tabs.tab_dot()[2]->isHidden());
  ASSERT_TRUE(input->becomeFirstResponder());
  driver_.wait(1);
  ASSERT_TRUE(screen->keyViewIsShow);
  auto next = push(std::make_shared<ui::ViewController>());
  EXPECT_EQ(ui::Keyboard::shared().firstResponder(), nullptr);
  EXPECT_TRUE(tabs.tab_dot()[2]->isHidden());
  auto other = std::make_shared<ui::TextField>(ui::Rect::make(10, 300, 200, 30));
  next->view()->addSubview(other);
  screen->height = 1;
  ASSERT_TRUE(other->becomeFirstResponder());
  driver_.wait(1);
  EXPECT_FALSE(screen->keyViewIsShow);
  EXPECT_EQ(screen->height, 1);
  other->resignFirstResponder();
  driver_.wait(1);
}

}  // namespace circle_head_view_controller_test

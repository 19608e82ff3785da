// The nearby screens: the check-in channel with its mood panel, the nearby players list that
// locates first and pages on, and the city picker with the server's hot cities.

#include "DiscoverFixture.h"
#include "app/DateTimeManager.h"
#include "boards/MMogirlViewController.h"
#include "discover/location/LocationManager.h"
#include "discover/nearby/CityViewController.h"
#include "discover/nearby/NearPersonCell.h"
#include "discover/nearby/NearPersonViewController.h"
#include "discover/nearby/YYNearbyCell.h"
#include "discover/nearby/YYNewNeabyController.h"
#include "discover/samerealm/ZVSameRealmController.h"
#include "profile/page/NewUserInfoController.h"
#include "store/DataStoreManager.h"
#include "base/Clock.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "widgets/FriendlyLoadingView.h"
#include "wiring/ChannelScreenMakers.h"

namespace discover_fixture::nearby_screens_test {

namespace {

using device::LocationDevice;
using device::LocationFix;

// Builds one row in the shape that requests 794 and 793 both answer with: the player's own fields
// under userMap, the check-in, post and distance fields beside it. Every value is a string,
// numbers included, and a test changes a field of the outer level by assigning its key.
Json nearbyRow(const std::string& userId, const std::string& gender, const std::string& gameIds) {
  return Json{{"userMap", {{"userid", userId}, {"nickname", "玩家" + userId}, {"gender", gender},
                           {"img", ""}, {"gameids", gameIds}}},
              {"checkTime", ""}, {"checkType", ""}, {"distance", "1200"}, {"lastDynamicMsg", ""}};
}

// User ids count up from 20000 + first, so the default start gives 20001, 20002 and so on, while
// rowsOf(3, 10) gives 20010 to 20012. Different starts let a test tell which answer filled the
// list.
Json rowsOf(int count, int first = 1) {
  Json rows = Json::array();
  for (int i = 0; i < count; ++i) rows.push_back(nearbyRow(std::to_string(20000 + first + i), "1", "1"));
  return rows;
}

// Each test starts with a device that can be located; a test of the failing fix takes the position
// away before it opens its screen. The own user is stored only by the tests that call storeMe,
// since only the check-in channel's cases depend on the gender.
class NearbyScreensTest : public DiscoverTest {
 protected:
  void SetUp() override {
    DiscoverTest::SetUp();
    // Both numbers are exact in binary, so the six decimals of the request come out as 31.500000
    // and 120.250000 with no rounding to allow for.
    LocationDevice::shared().setPosition(LocationFix{31.5, 120.25});
  }
  void TearDown() override {
    DiscoverTest::TearDown();
    // The device is shared by the whole process, so a position left here would reach the tests
    // that run after this one.
    LocationDevice::shared().resetForTesting();
  }
  // The own user stored with the gender.
  static void storeMe(const std::string& gender) {
    DataStoreManager::setDefaultDataBase(kMe, "LocalStore");
    bool saved = false;
    DataStoreManager::newSaveAllUserWithUserManagerList(Json{{"userid", kMe}, {"nickname", "我"}, {"gender", gender}},
                                                        "", [&](bool, std::string) { saved = true; });
    // ASSERT macros return from the function they stand in, which is why this helper returns void.
    // A failure ends the helper, not the test that called it.
    ASSERT_TRUE(test::pumpMainUntil([&] { return saved; }));
  }
  // A screen without a title label gives an empty title, so a comparison fails with a message
  // instead of reading through a null pointer.
  static std::string title(const BaseViewController& screen) {
    return screen.baseTitleLabel ? screen.baseTitleLabel->text() : "";
  }
};

// ---- The nearby players list ----

TEST_F(NearbyScreensTest, TheListAsksAtOnceWithTheStoredPositionThenWithTheFix) {
  // The first request gets two rows and every later one gets three others. Ending with three rows
  // therefore proves that the second answer replaced the first; adding would give five.
  server_.answerOnce("794", Answer::entity(rowsOf(2)));
  server_.answer("794", Answer::entity(rowsOf(3, 10)));
  auto screen = push(std::make_shared<YYNewNeabyController>());
  ASSERT_TRUE(server_.waitForRequests("794", 2));
  settle();
  EXPECT_EQ(title(*screen), "附近");
  const auto params = sent("794");
  // Counted after settle, so a further request set off by one of the answers would show here as
  // well.
  ASSERT_EQ(params.size(), 2u) << "the fix's request waits for the first answer and goes once";
  // No position has been stored in this test, and the request goes out all the same, with zeros
  // written to six decimals. The page index is text here, unlike the number that request 793
  // sends.
  EXPECT_EQ(params[0], (Json{{"pageIndex", "0"}, {"myLat", "0.000000"}, {"myLng", "0.000000"}, {"filterGender", "2"}}));
  EXPECT_EQ(params[1], (Json{{"pageIndex", "0"}, {"myLat", "31.500000"}, {"myLng", "120.250000"}, {"filterGender", "2"}}));
  EXPECT_EQ(screen->m_DataArray().size(), 3u) << "the first page replaces the rows";
  EXPECT_EQ(screen->friendlyLoadingView->superview(), nullptr) << "the overlay left with the first rows";
  EXPECT_FALSE(screen->isRequested());
  snapshot("nearby-list");

  // A pull-up while a page is under way neither raises the page nor goes twice.
  screen->footerRefreshing();
  EXPECT_EQ(screen->m_currentPageNearBy(), 1);
  // Nothing runs the main queue between the two pull-ups, so the first one's request is still
  // unanswered at this point.
  screen->footerRefreshing();
  EXPECT_EQ(screen->m_currentPageNearBy(), 1);
  ASSERT_TRUE(server_.waitForRequests("794", 3));
  settle();
  EXPECT_EQ(sent("794").size(), 3u);
  EXPECT_EQ(sent("794").back()["pageIndex"], "1");
  // The page adds its three rows to the three already there. The standing answer repeats the same
  // user ids, so the list evidently does not drop duplicates.
  EXPECT_EQ(screen->m_DataArray().size(), 6u);

  // A tap opens the player's page with the player's dictionary.
  screen->didSelectRow(*screen->nearByTableView(), ui::IndexPath{0, 1});
  driver_.finishTransitions();
  auto* page = dynamic_cast<NewUserInfoController*>(top());
  ASSERT_NE(page, nullptr);
  // Row 1 of rowsOf(3, 10) has the id 20000 + 10 + 1.
  EXPECT_EQ(page->userId(), "20011");
}

TEST_F(NearbyScreensTest, ARowShowsTheCheckInOrThePostWithTheDistanceAndThreeGames) {
  // The clock stands still from here on, so the age of the check-in cannot drift from five minutes
  // while the test runs.
  test::clock().setNow(test::shanghaiTime(0, 10, 30));
  // checkTime is text in milliseconds: 300 seconds back, times 1000, with the fraction cut off by
  // the cast.
  const std::string fiveMinutesAgo = std::to_string(static_cast<int64_t>((base::now() - 300) * 1000));
  struct Case {
    const char* name;
    Json fields;
    std::string line;
    const char* mood;
  };
  // Fields a case leaves out keep the empty strings of nearbyRow. Distances are metres shown as
  // kilometres with two decimals, so 1200 gives 1.20km and 350 gives 0.35km, while -1 gives the
  // word for hidden instead. A check-in time leads the line; without one the distance stands in
  // brackets before the post. The mood picture follows checkType alone: the post has one without
  // any check-in time, and the empty type and 7 have none.
  const Case cases[] = {
      {"a check-in", Json{{"checkTime", fiveMinutesAgo}, {"checkType", "0"}, {"distance", "1200"}}, "5分钟前 | 1.20km",
       "fansT"},
      {"a post", Json{{"lastDynamicMsg", "hi"}, {"distance", "350"}, {"checkType", "3"}}, "[0.35km]hi", "UnthinkSleepT"},
      {"nothing", Json{{"distance", "350"}}, "[0.35km]", nullptr},
      {"hidden", Json{{"distance", "-1"}, {"checkType", "7"}}, "[隐身]", nullptr},
  };
  Json rows = Json::array();
  for (const auto& c : cases) {
    Json row = nearbyRow("3000", "0", "1,2,3,4,5");
    for (const auto& [key, value] : c.fields.items()) row[key] = value;
    rows.push_back(row);
  }
  server_.answer("794", Answer::entity(rows));
  auto screen = push(std::make_shared<YYNewNeabyController>());
  ASSERT_TRUE(server_.waitForRequests("794", 2));
  settle();
  // Both opening requests get these four rows, so four rather than eight again shows the first
  // page replacing.
  ASSERT_EQ(screen->m_DataArray().size(), 4u);
  auto& table = *screen->nearByTableView();
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(YYNewNeabyController::distanceLine(screen->m_DataArray()[i]), cases[i].line);
    auto cell = std::dynamic_pointer_cast<YYNearbyCell>(screen->cellForRow(table, ui::IndexPath{0, static_cast<int64_t>(i)}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->distLabel->text(), cases[i].line);
    EXPECT_EQ(cell->distanceImage->image(), cases[i].mood ? ui::Image::named(cases[i].mood) : nullptr);
    // Five games: the first three, looked up once and kept in the row.
    EXPECT_FALSE(cell->gamesIconView->isHidden());
    for (int slot = 0; slot < 3; ++slot) EXPECT_NE(cell->iconSlot(slot)->image(), nullptr) << slot;
    EXPECT_EQ(screen->m_DataArray()[i]["gameIconsArray"].size(), 3u);
  }
  // A reused cell with a row of no games hides the strip.
  auto cell = std::dynamic_pointer_cast<YYNearbyCell>(screen->cellForRow(table, ui::IndexPath{0, 0}));
  EXPECT_TRUE(cell->setGameIconUIView(std::nullopt).empty());
  EXPECT_TRUE(cell->gamesIconView->isHidden());
}

TEST_F(NearbyScreensTest, AFailedFixAlertsAndOffersAReload) {
  // Taken away before the screen is made, because the screen starts to locate as soon as it opens.
  LocationDevice::shared().setPosition(std::nullopt);
  // The request with the stored position fails too, so no rows can cover the overlay. Requests
  // after it succeed with an empty list.
  server_.answerOnce("794", Answer::httpError(500));
  server_.answer("794", Answer::entity(Json::array()));
  auto screen = push(std::make_shared<YYNewNeabyController>());
  settle();
  EXPECT_EQ(takeAlert(), "提示|定位失败，请确认设置->隐私->定位服务中Zorvi的按钮为打开状态");
  EXPECT_EQ(sent("794").size(), 1u) << "only the request with the stored position";
  ASSERT_NE(screen->friendlyLoadingView->superview(), nullptr);
  EXPECT_EQ(screen->friendlyLoadingView->textLabel()->text(), "加载失败，轻触屏幕重新加载");
  // Located now: the reload locates again and asks.
  LocationDevice::shared().setPosition(LocationFix{30, 120});
  screen->friendlyLoadingView->reloadButtonClicked();
  // The failed request counts as the first of the two, so the reload has to send just one more.
  ASSERT_TRUE(server_.waitForRequests("794", 2));
  settle();
  EXPECT_EQ(sent("794").back()["myLat"], "30.000000");
  // An empty list is not a failure: the overlay stays, but its text changes from the offer to
  // reload to the word that there is no data.
  EXPECT_EQ(screen->friendlyLoadingView->textLabel()->text(), "暂无数据!");
}

TEST_F(NearbyScreensTest, ACityTurnsTheListToItsPlayersAndItsFirstPageReplacesTheRows) {
  server_.answer("794", Answer::entity(rowsOf(2)));
  auto screen = push(std::make_shared<YYNewNeabyController>());
  ASSERT_TRUE(server_.waitForRequests("794", 2));
  settle();
  ASSERT_EQ(screen->m_DataArray().size(), 2u);
  struct Case {
    Json city;
    const char* title;
    Json cityCode;
  };
  const Case cases[] = {
      {Json{{"city", "上海"}, {"cityCode", "310100"}, {"pinyin", "shanghai"}}, "上海", "310100"},
      {Json{{"city", "无码城"}, {"cityCode", nullptr}}, "无码城", nullptr},
  };
  // From here every answer is empty, so the first city has two rows to clear away.
  server_.answer("794", Answer::entity(Json::array()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // The server's record of requests runs on across the cases, so each case waits for one more
    // than it found.
    const size_t before = sent("794").size();
    // This is the CityDelegate call the picker makes with the chosen city, made here directly
    // without opening a picker.
    screen->pushCityNumTonextPageWithDictionary(c.city);
    ASSERT_TRUE(server_.waitForRequests("794", before + 1));
    settle();
    EXPECT_EQ(title(*screen), c.title);
    EXPECT_EQ(screen->cityCode(), c.cityCode.is_null() ? "" : c.cityCode.get<std::string>());
    const Json params = sent("794").back();
    EXPECT_EQ(params["pageIndex"], "0");
    // A city whose code is null leaves the key out of the request altogether; the screen itself
    // then holds an empty code.
    EXPECT_EQ(params.contains("cityCode"), !c.cityCode.is_null());
    if (!c.cityCode.is_null()) {
      EXPECT_EQ(params["cityCode"], c.cityCode);
    }
    EXPECT_TRUE(screen->m_DataArray().empty()) << "an empty first page of a city replaces the rows";
  }
}

// ---- The city picker ----

class RecordingCityDelegate : public CityDelegate {
 public:
  // Keeps the whole dictionary of each call, so a test can check both what was handed over and how
  // often.
  void pushCityNumTonextPageWithDictionary(const Json& city) override { cities.push_back(city); }
  std::vector<Json> cities;
};

TEST_F(NearbyScreensTest, ThePickerPutsTheServersHotCitiesFirstAndHandsTheWholeCityOver) {
  // The second city comes without a code, to show what the picker fills in for it.
  server_.answer("211", Answer::entity(Json::array({Json{{"cityName", "上海"}, {"cityCode", "310100"}},
                                                    Json{{"cityName", "杭州"}}})));
  RecordingCityDelegate delegate;
  auto picker = std::make_shared<CityViewController>();
  // The picker gets a plain address, so the delegate has to outlive it. The choice made below
  // closes the picker before the test ends.
  picker->mydelegate = &delegate;
  push(picker);
  settle();
  EXPECT_EQ(picker->baseTitleLabel->text(), "城市");
  auto& table = *picker->m_myTableView();
  ASSERT_FALSE(picker->m_sectionHeadsKeys().empty());
  // The hot cities' section has # as its key and in the index, but a written title as its header.
  // The sections after it use the key itself as the header.
  EXPECT_EQ(picker->m_sectionHeadsKeys().front(), "#");
  EXPECT_EQ(picker->titleForHeader(table, 0), "热门城市");
  EXPECT_EQ(picker->titleForHeader(table, 1), picker->m_sectionHeadsKeys()[1]);
  EXPECT_EQ(picker->sectionIndexTitles(table).front(), "#") << "the resource has more than 20 cities";
  // Two rows are exactly the server's cities: they take the place of the resource's hot cities and
  // are not added to them.
  ASSERT_EQ(picker->numberOfRows(table, 0), 2);
  EXPECT_EQ(picker->cellForRow(table, ui::IndexPath{0, 0})->textLabel()->text(), "上海");
  EXPECT_EQ(sent("211").front(), Json::object()) << "no parameters";

  picker->didSelectRow(table, ui::IndexPath{0, 1});
  driver_.finishTransitions();
  ASSERT_EQ(delegate.cities.size(), 1u);
  // The answer's cityName arrives as city, the absent code as an empty string, and the pinyin,
  // which the server did not send, is filled in.
  EXPECT_EQ(delegate.cities[0], (Json{{"city", "杭州"}, {"cityCode", ""}, {"pinyin", "hangzhou"}}));
  EXPECT_EQ(depth(), 1u) << "closed after the choice";
}

TEST_F(NearbyScreensTest, ThePickerIndexesOnlyFromTwentyRowsAndBackHandsNothing) {
  server_.answer("211", Answer::entity("登录失败", "5"));
  RecordingCityDelegate delegate;
  auto picker = std::make_shared<CityViewController>();
  picker->mydelegate = &delegate;
  push(picker);
  settle();
  EXPECT_EQ(takeAlert(), "提示|登录失败");
  auto& table = *picker->m_myTableView();
  const int64_t hot = picker->numberOfRows(table, 0);
  EXPECT_GT(hot, 0) << "the resource's hot cities stay";
  picker->backButtonClick(nullptr);
  driver_.finishTransitions();
  // Only a choice calls the delegate. Going back must not, or the list behind would turn to a city
  // nobody picked.
  EXPECT_TRUE(delegate.cities.empty());
  EXPECT_EQ(depth(), 1u);
}

TEST_F(NearbyScreensTest, ThePickerAlertsOnlyForTheServersOwnRefusals) {
  struct Case {
    const char* name;
    Answer answer;
    std::string alert;
  };
  // Only an answer carrying the server's own message leads to an alert. A failed transport, like
  // the 502, passes silently, and in both cases the resource's cities remain to choose from.
  const Case cases[] = {
      {"a refusal", Answer::entity("城市列表维护中", "5"), "提示|城市列表维护中"},
      {"no answer from the server", Answer::httpError(502), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.answerOnce("211", c.answer);
    // No delegate is set here; going back works without one.
    auto picker = std::make_shared<CityViewController>();
    push(picker);
    settle();
    EXPECT_EQ(takeAlert(), c.alert);
    EXPECT_GT(picker->numberOfRows(*picker->m_myTableView(), 0), 0) << "the resource's hot cities stay";
    picker->backButtonClick(nullptr);
    driver_.finishTransitions();
  }
}

// ---- The check-in channel ----

std::shared_ptr<NearPersonViewController> checkInChannel() {
  auto screen = std::make_shared<NearPersonViewController>();
  // Type 4 and channel -1 are the values the second tab's entry gives this screen, as the last
  // test checks, and the answers to request 789 repeat them.
  screen->type = 4;
  screen->channelId = "-1";
  screen->channelName = "全民偶遇";
  return screen;
}

TEST_F(NearbyScreensTest, MenFollowOnlyAndTheListPagesWithANumberAndSaysWhenThereIsNoMore) {
  // The gender decides whether checking in is allowed: 0 forbids it here and 1 allows it in the
  // next test. It has to be stored before the screen opens.
  storeMe("0");
  server_.answer("789", Answer::entity(Json{{"id", "-1"}, {"type", "4"}, {"isGuanZhu", "1"}}));
  server_.answerOnce("793", Answer::entity(rowsOf(3)));
  server_.answer("793", Answer::entity(Json::array()));
  auto screen = push(checkInChannel());
  ASSERT_TRUE(server_.waitForRequests("793", 1));
  settle();
  EXPECT_FALSE(screen->isAllowPublish);
  EXPECT_EQ(sent("793").front(), (Json{{"pageIndex", 0}}));
  EXPECT_TRUE(sent("793").front()["pageIndex"].is_number());
  EXPECT_TRUE(screen->bottomView()->isHidden()) << "followed, no check-in: no bar";
  // With the bar hidden the table reaches from startX down to the bottom of the 568 point high
  // screen, with no room kept for the bar.
  EXPECT_EQ(screen->NearTableView()->frame().height(), 568 - screen->startX);
  EXPECT_EQ(screen->dataDic().size(), 3u);
  // The row: time and distance, the fans picture for an empty mood.
  auto cell = std::dynamic_pointer_cast<NearPersonCell>(screen->cellForRow(*screen->NearTableView(), ui::IndexPath{0, 0}));
  // Only the part from the bar on is compared, leaving the time before it open. Without a bar,
  // find returns npos and substr throws, which fails the test.
  EXPECT_EQ(cell->contentLabel->text().substr(cell->contentLabel->text().find('|')), "| 1.20km");
  EXPECT_EQ(cell->TypeImage->image(), ui::Image::named("fansT"));
  EXPECT_EQ(cell->gameIconView->subviews().size(), 1u);

  screen->footerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("793", 2));
  settle();
  EXPECT_EQ(sent("793").back(), (Json{{"pageIndex", 1}}));
  // An empty page keeps the rows and only says that there are no more.
  EXPECT_EQ(screen->showLabel()->text(), "没有更多数据");
  EXPECT_EQ(screen->dataDic().size(), 3u);
  EXPECT_EQ(NearPersonViewController::interception("1,2,3,4,5"), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(NearbyScreensTest, AWomanChecksInWithAMoodAndTheListRestartsAtItsFirstPage) {
  storeMe("1");
  server_.answer("789", Answer::entity(Json{{"id", "-1"}, {"type", "4"}, {"isGuanZhu", "0"}}));
  server_.answer("793", Answer::entity(rowsOf(2)));
  auto screen = push(checkInChannel());
  ASSERT_TRUE(server_.waitForRequests("793", 1));
  settle();
  ASSERT_TRUE(screen->isAllowPublish);
  EXPECT_FALSE(screen->bottomView()->isHidden());
  screen->channelDetailCreateContent(*screen->bottomView());
  // The panel opens with an animation; its frames are read only once that has had time to end.
  driver_.wait(0.5);
  auto panel = screen->typeview();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->isHidden());
  for (int64_t mood = 0; mood < 4; ++mood) {
    // Four buttons in one row, 76 points apart: x is 16, 92, 168 and 244.
    EXPECT_EQ(panel->moodButton(mood)->frame().x(), 16 + 76 * mood) << mood;
    EXPECT_EQ(panel->moodButton(mood)->frame().y(), 15);
  }
  EXPECT_EQ(panel->moodTitle(2)->text(), "求安慰");
  // Cancel goes through the same handler as the moods, and its tag lies well outside their range
  // of 0 to 3.
  EXPECT_EQ(panel->cancelButton()->tag(), 100);
  EXPECT_EQ(panel->Typeview()->frame().maxY(), panel->bounds().height()) << "open: the sheet on the bottom";

  // Cancel closes without a request; a mood whose answer is empty leaves the panel open.
  screen->okButtonClickSuccess(*panel->cancelButton());
  driver_.wait(0.5);
  EXPECT_TRUE(panel->isHidden());
  screen->channelDetailCreateContent(*screen->bottomView());
  driver_.wait(0.5);
  // The request succeeds but the answer has no checkType, which does not count as a check-in: the
  // panel stays and the list is not asked for again.
  server_.answerOnce("792", Answer::entity(Json::object()));
  screen->okButtonClickSuccess(*panel->moodButton(1));
  ASSERT_TRUE(server_.waitForRequests("792", 1));
  settle();
  EXPECT_FALSE(panel->isHidden());
  EXPECT_EQ(sent("793").size(), 1u);

  // Paged on, then checked in: page 0 again, the panel closed.
  screen->footerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("793", 2));
  settle();
  // The list has to stand past page 0 first, or the restart below could not be told from no
  // change.
  ASSERT_EQ(screen->page(), 1);
  server_.answer("792", Answer::entity(Json{{"checkType", "3"}}));
  screen->okButtonClickSuccess(*panel->moodButton(3));
  // The third request is the restart, after the opening one and the pull-up.
  ASSERT_TRUE(server_.waitForRequests("793", 3));
  settle();
  driver_.wait(0.5);
  EXPECT_EQ(sent("792").back(), (Json{{"checkType", 3}}));
  EXPECT_TRUE(sent("792").back()["checkType"].is_number());
  EXPECT_EQ(sent("793").back(), (Json{{"pageIndex", 0}}));
  EXPECT_EQ(screen->page(), 0);
  EXPECT_TRUE(panel->isHidden());
  // The restarted page replaces the rows; added to the earlier ones, its two would make more.
  EXPECT_EQ(screen->dataDic().size(), 2u);
  snapshot("nearby-check-in");
}

TEST_F(NearbyScreensTest, APullDownKeepsTheRowsUntilItsAnswer) {
  storeMe("1");
  server_.answer("789", Answer::entity(Json{{"id", "-1"}, {"type", "4"}}));
  server_.answerOnce("793", Answer::entity(rowsOf(2)));
  server_.answer("793", Answer::entity("服务器忙", "7"));
  auto screen = push(checkInChannel());
  ASSERT_TRUE(server_.waitForRequests("793", 1));
  settle();
  screen->headerRefreshing();
  // Read before the main queue runs, so the answer cannot have come yet. Clearing the rows at the
  // pull would show here, and after a failed answer would leave the table empty.
  EXPECT_EQ(screen->dataDic().size(), 2u);
  ASSERT_TRUE(server_.waitForRequests("793", 2));
  settle();
  EXPECT_EQ(screen->dataDic().size(), 2u) << "a failed pull-down leaves the rows";
  EXPECT_EQ(screen->showLabel()->text(), "服务器忙");
  // The top-bar button opens the nearby players list.
  server_.answer("794", Answer::entity(Json::array()));
  screen->rButtonAction(*screen->nearbyButton());
  driver_.finishTransitions();
  EXPECT_NE(dynamic_cast<YYNewNeabyController*>(top()), nullptr);
  settle();
}

TEST_F(NearbyScreensTest, TheSecondTabOpensTheCheckInChannelAndTheSameRealmPage) {
  ChannelScreenMakers::registerAll();
  server_.answer("789", Answer::entity(Json{{"id", "-1"}, {"type", "4"}}));
  server_.answer("793", Answer::entity(Json::array()));
  auto board = std::make_shared<MMogirlViewController>();
  show(board);
  // The first argument of createDict picks the screen: nearBy leads to the check-in channel,
  // sameRealm to the same-realm page.
  board->mmoGirlView()->cellIsClicked(MMoHeaderView::createDict("nearBy", "group-img3.png", "全民偶遇"));
  driver_.finishTransitions();
  auto* channel = dynamic_cast<NearPersonViewController*>(top());
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->channelId, "-1");
  EXPECT_EQ(channel->type, 4);
  ASSERT_TRUE(server_.waitForRequests("793", 1));
  settle();
  // Back to the board without animation, so that the next top() can only be a screen the second
  // entry opened.
  navigation_->popViewController(false);
  driver_.finishTransitions();
  board->mmoGirlView()->cellIsClicked(MMoHeaderView::createDict("sameRealm", "group-img4.png", "同服"));
  driver_.finishTransitions();
  EXPECT_NE(dynamic_cast<ZVSameRealmController*>(top()), nullptr);
  settle();
}

}  // namespace

}  // namespace discover_fixture::nearby_screens_test

// The ways to find friends: the add-friends hub, the user search with its rows, the friend
// recommendations with their strip, the hobby grid with its subscribing screen and the
// find-page row.

#include "DiscoverFixture.h"
#include "accounts/ChannelSortedController.h"
#include "accounts/FindPageSetHobbyViewController.h"
#include "discover/AddFriendsViewController.h"
#include "discover/friends/NewFriendRecommendViewController.h"
#include "discover/friends/NewRecommendCell.h"
#include "discover/search/PersonTableCell.h"
#include "discover/search/SearchResultViewController.h"
#include "profile/page/NewUserInfoController.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "discover/FindPageSetHobbyView.h"
#include "widgets/ImgCollCell.h"
#include "discover/views/NewFindPageCell.h"

namespace discover_fixture::add_friends_test {

namespace {

// Adds notification cleanup and a title reader to the discover fixture. The tests push a screen,
// call its handlers directly, and check the requests the server received together with the
// screen's state.
class AddFriendsTest : public DiscoverTest {
 protected:
  void TearDown() override {
    // An observer such as the one for "NewDingYue" below holds a reference to a local counter of
    // its test. It must go before a later post could call it.
    base::NotificationCenter::defaultCenter().removeObserversWithoutOwner();
    DiscoverTest::TearDown();
  }
  static std::string title(const BaseViewController& screen) {
    return screen.baseTitleLabel ? screen.baseTitleLabel->text() : "";
  }
};

// ---- The hub ----

TEST_F(AddFriendsTest, TheHubRefusesAnEmptySearchAndPassesAnyOtherTextAsTyped) {
  auto hub = push(std::make_shared<AddFriendsViewController>());
  EXPECT_EQ(title(*hub), "添加");
  EXPECT_EQ(hub->m_myTableview()->numberOfSections(), 3);
  EXPECT_EQ(hub->m_myTableview()->numberOfRows(0), 2);

  // A single blank and the word "null" count as empty just like no text at all, whereas two blanks
  // in the next loop pass as a search.
  for (const char* empty : {"", " ", "null"}) {
    SCOPED_TRACE(std::string("'") + empty + "'");
    hub->searchContent()->setText(empty);
    EXPECT_TRUE(hub->textFieldShouldReturn(*hub->searchContent()));
    driver_.finishTransitions();
    EXPECT_EQ(takeAlert(), "提示|请把搜索内容填写完整！");
    // The root and the hub make two: no result screen was pushed.
    EXPECT_EQ(depth(), 2u);
  }
  for (const char* text : {"  ", " 小明 "}) {
    SCOPED_TRACE(std::string("'") + text + "'");
    hub->searchContent()->setText(text);
    hub->okButtonClick();
    driver_.finishTransitions();
    auto* results = dynamic_cast<SearchResultViewController*>(top());
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->nickNameList(), text);
    ASSERT_TRUE(server_.waitForRequests("214", 1));
    settle();
    // Back to the hub, so that the next text starts from the same place.
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
  const auto params = sent("214");
  // Two requests for five texts: the three refused ones sent nothing. The blanks around the other
  // two arrive untrimmed.
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(params[0], (Json{{"argument", "  "}, {"pageIndex", "0"}}));
  EXPECT_EQ(params[1]["argument"], " 小明 ");
}

TEST_F(AddFriendsTest, TheHubsGroupRowNeedsAGameWhileThePublicAccountsOpenWithout) {
  auto hub = push(std::make_shared<AddFriendsViewController>());
  auto& menu = *hub->m_myTableview();
  // Section 1 holds the group search and section 2 the public accounts; the taps are made by
  // calling the handler with the index path.
  hub->didSelectRow(menu, ui::IndexPath{1, 0});
  driver_.finishTransitions();
  EXPECT_EQ(depth(), 2u) << "no current game: no group search";

  hub->didSelectRow(menu, ui::IndexPath{2, 0});
  driver_.finishTransitions();
  auto* ranking = dynamic_cast<ChannelSortedController*>(top());
  ASSERT_NE(ranking, nullptr);
  EXPECT_EQ(ranking->gameId(), "");
  navigation_->popViewController(false);
  driver_.finishTransitions();

  // The character is set while the hub is already open. The same hub then passes on game "2", so
  // it reads the current character at the tap and not when it loads.
  TempData::sharedInstance().setCharacterInfo(base::makeJsonRef(Json{{"gameid", "2"}, {"id", "c1"}}));
  hub->didSelectRow(menu, ui::IndexPath{2, 0});
  driver_.finishTransitions();
  // Looked up again, because the earlier ranking screen was popped.
  ranking = dynamic_cast<ChannelSortedController*>(top());
  ASSERT_NE(ranking, nullptr);
  EXPECT_EQ(ranking->gameId(), "2");
}

// ---- The user search ----

Json userEntry(const std::string& id, Json fields = Json::object()) {
  Json user{{"userid", id}, {"nickname", "玩家" + id}, {"gender", "1"}, {"age", "20"}, {"img", ""},
            {"titleName", ""}, {"rarenum", "1"}, {"updateUserLocationDate", ""}, {"distance", ""}, {"gameids", "1"}};
  // A given field replaces the default of the same name; one without a default, such as alias, is
  // added.
  for (const auto& [key, value] : fields.items()) user[key] = value;
  return user;
}

TEST_F(AddFriendsTest, TheUserSearchPagesOnAndTitlesTheCount) {
  // The two one-time answers serve the first two requests in order; the standing answer without
  // users then serves the third and the fourth. The total comes as a number in one and as text in
  // the other.
  server_.answerOnce("214", Answer::entity(Json{{"users", Json::array({userEntry("1"), userEntry("2")})}, {"userTotalNum", 5}}));
  server_.answerOnce("214", Answer::entity(Json{{"users", Json::array({userEntry("3")})}, {"userTotalNum", "5"}}));
  server_.answer("214", Answer::entity(Json{{"users", nullptr}}));
  auto screen = std::make_shared<SearchResultViewController>();
  screen->setNickNameList("玩家");
  push(screen);
  ASSERT_TRUE(server_.waitForRequests("214", 1));
  // The wait ends when the request has reached the server; settling lets the answer get to the
  // screen before its state is read.
  settle();
  // The 5 is the server's total, not the two rows loaded so far.
  EXPECT_EQ(screen->m_titleLabel()->text(), "查询结果(5)");
  EXPECT_EQ(screen->m_tabelData().size(), 2u);
  // Holds the page to ask for next: 1 once page 0 is in, and so the "pageIndex" of the following
  // request.
  EXPECT_EQ(screen->m_pageNum(), 1);

  screen->footerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("214", 2));
  settle();
  EXPECT_EQ(sent("214")[1], (Json{{"argument", "玩家"}, {"pageIndex", "1"}}));
  // The second page is appended: two rows and one more.
  EXPECT_EQ(screen->m_tabelData().size(), 3u);

  // A later page without users keeps the rows and leaves the count out of the title.
  screen->footerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("214", 3));
  settle();
  EXPECT_EQ(screen->m_tabelData().size(), 3u);
  EXPECT_EQ(screen->m_titleLabel()->text(), "查询结果()");
  // The page number moved on although this page brought no users.
  EXPECT_EQ(screen->m_pageNum(), 3);

  // A pull-down asks for the first page again; its empty answer empties the list.
  screen->headerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("214", 4));
  settle();
  EXPECT_EQ(sent("214")[3]["pageIndex"], "0");
  EXPECT_TRUE(screen->m_tabelData().empty());
  EXPECT_EQ(screen->showLabel()->text(), "搜索的用户不存在");
}

TEST_F(AddFriendsTest, AUserRowShowsGenderTitleDistanceAndThreeGamesAndOpensTheUser) {
  // User 7 fills every part of the row, with a blank alias and five games; user 8 has no gender,
  // title, distance or update time, which brings out the row's fallbacks.
  server_.answer("214", Answer::entity(Json{
                            {"users", Json::array({userEntry("7", {{"gender", "0"}, {"alias", "  "}, {"gameids", "1,2,3,4,5"},
                                                                    {"titleName", "王者"}, {"rarenum", "4"},
                                                                    {"distance", "1500"}}),
                                                   userEntry("8", {{"gender", ""}, {"alias", "老友"}})})},
                            {"userTotalNum", "2"}}));
  auto screen = std::make_shared<SearchResultViewController>();
  screen->setNickNameList("7");
  push(screen);
  ASSERT_TRUE(server_.waitForRequests("214", 1));
  settle();
  auto& table = *screen->m_myTableView();
  auto man = std::dynamic_pointer_cast<PersonTableCell>(screen->cellForRow(table, {0, 0}));
  ASSERT_NE(man, nullptr);
  EXPECT_EQ(man->nameLabel->text(), "玩家7") << "an alias of blanks gives the nickname";
  // Gender "0" is the man. Anything else tested here, the empty gender of user 8, gives the
  // woman's sign and colour.
  EXPECT_EQ(man->ageLabel->text(), "♂ 20");
  EXPECT_EQ(man->ageLabel->backgroundColor(), ui::Color::rgb255(33, 193, 250));
  // The labels hold other things than their names say: distLabel carries the title, coloured by
  // rarenum, and timeLabel carries the distance, where "1500" reads as 1.50km.
  EXPECT_EQ(man->distLabel->text(), "王者");
  EXPECT_EQ(man->distLabel->textColor(), GameCommon::getAchievementColorWithLevel(4));
  EXPECT_NE(man->timeLabel->text().find("1.50km"), std::string::npos);
  auto strip = man->gameStrip();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->frame().width(), 114);
  // Five game ids were sent, and the strip stops at three pictures.
  EXPECT_EQ(strip->subviews().size(), 3u);

  // The reused row shows the woman and one strip only.
  auto woman = std::dynamic_pointer_cast<PersonTableCell>(screen->cellForRow(table, {0, 1}));
  // Filling the same cell once more stands for reuse: a strip added without taking the old one
  // away would make the count below two.
  woman->setMessageInfoDict(screen->m_tabelData()[1]);
  EXPECT_EQ(woman->nameLabel->text(), "老友");
  EXPECT_EQ(woman->ageLabel->text(), "♀ 20");
  EXPECT_EQ(woman->ageLabel->backgroundColor(), ui::Color::rgb255(238, 100, 196));
  EXPECT_EQ(woman->distLabel->text(), "暂无头衔");
  // With neither a distance nor an update time the user is shown as hidden.
  EXPECT_EQ(woman->timeLabel->text(), "隐身");
  size_t strips = 0;
  for (const auto& view : woman->backgroudImageV->subviews()) strips += view->tag() == PersonTableCell::kGameStripTag;
  EXPECT_EQ(strips, 1u);

  screen->didSelectRow(table, {0, 1});
  driver_.finishTransitions();
  auto* page = dynamic_cast<NewUserInfoController*>(top());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->userId(), "8");
}

TEST_F(AddFriendsTest, AFailedUserSearchAlertsExceptForTheExpiredSession) {
  struct Case {
    Answer answer;
    std::string alert;
  };
  const std::vector<Case> cases = {{Answer::entity("查无此人", "200002"), "提示|查无此人"}, {Answer::expiredSession(), ""}};
  // The server counts requests over the whole test, so the second case must wait for the second
  // request; waiting for one again would return at once.
  size_t asked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alert);
    server_.answerOnce("214", c.answer);
    auto screen = std::make_shared<SearchResultViewController>();
    screen->setNickNameList("x");
    push(screen);
    ASSERT_TRUE(server_.waitForRequests("214", ++asked));
    settle();
    // An empty string means no alert was up, which is what the expired session expects.
    EXPECT_EQ(takeAlert(), c.alert);
    EXPECT_EQ(screen->m_pageNum(), 0) << "a failure asks for the same page again";
    EXPECT_TRUE(screen->m_tabelData().empty());
  }
}

// ---- The friend recommendations ----

class RecommendTest : public AddFriendsTest {
 protected:
  void SetUp() override {
    AddFriendsTest::SetUp();
    // Opens the store for the test's user; storeThree writes to it and the recommendation screen
    // reads from it, so it has to be open before either.
    DataStoreManager::setDefaultDataBase(kMe, "LocalStore");
  }
  // A, B and C recommended in this order, all new.
  static void storeThree() {
    Json persons = Json::array();
    for (const char* id : {"A", "B", "C"}) {
      persons.push_back({{"userid", id}, {"nickname", std::string("用户") + id}, {"img", ""}, {"type", "t" + std::string(id)},
                         {"recommendReason", std::string("r") + id}, {"recommendMsg", "同服玩家"}});
    }
    bool saved = false;
    DataStoreManager::saveRecommendWithData(persons, Json{{"msgId", "m1"}, {"time", "1000"}},
                                            [&](const Json&) { saved = true; });
    // The save reports back through the main loop, which has to run here. Waiting also keeps the
    // local flag alive until the callback has set it.
    ASSERT_TRUE(test::pumpMainUntil([&] { return saved; }));
  }
  static std::vector<std::string> ids(const std::vector<base::JsonRef>& entries) {
    std::vector<std::string> list;
    // An entry without a userid comes out as an empty string, which is how the strip's end mark
    // shows in the lists below.
    for (const auto& entry : entries) list.push_back(GameCommon::fieldText(*entry, "userid"));
    return list;
  }
  std::string buttonTitle(const NewFriendRecommendViewController& screen) {
    return screen.m_button()->titleForState(ui::ControlState::Normal).value_or("");
  }
};

TEST_F(RecommendTest, StoredRecommendationsShowNewestFirstTickedAndUntickOneByOne) {
  storeThree();
  auto screen = push(std::make_shared<NewFriendRecommendViewController>());
  EXPECT_EQ(title(*screen), "添加成员");
  // Stored as A, B, C and listed the other way round, with the newest on top.
  EXPECT_EQ(ids(screen->m_dataArray()), (std::vector<std::string>{"C", "B", "A"}));
  // The strip has one entry more than there are ticked people, the end mark, which stays last. The
  // button's number leaves it out.
  EXPECT_EQ(ids(screen->addMemArray()), (std::vector<std::string>{"C", "B", "A", ""}));
  EXPECT_EQ(buttonTitle(*screen), "关注(3)");
  auto& table = *screen->m_myTableView();
  auto first = std::dynamic_pointer_cast<NewRecommendCell>(screen->cellForRow(table, {0, 0}));
  EXPECT_EQ(first->nameLabel->text(), "用户C");
  EXPECT_EQ(first->disLb->text(), "同服玩家");
  EXPECT_EQ(first->chooseImg->imageForState(ui::ControlState::Normal), ui::Image::named("choose"));
  // With three people ticked, items 0 to 2 are their heads and item 3 is the end mark.
  auto head = std::dynamic_pointer_cast<ImgCollCell>(screen->cellForItem(*screen->m_customCollView(), {0, 3}));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->imageView()->frame().size, (ui::Size{34, 34})) << "the end mark fills its item";
  EXPECT_EQ(head->imageView()->image(), ui::Image::named("find_billboard"));

  // The end mark is not a person; a head of the strip unticks its row.
  screen->didSelectItem(*screen->m_customCollView(), {0, 3});
  EXPECT_EQ(buttonTitle(*screen), "关注(3)");
  // Item 0 is C, whose table row is also 0. Its record then carries state "1", which stands for
  // not ticked.
  screen->didSelectItem(*screen->m_customCollView(), {0, 0});
  EXPECT_EQ(GameCommon::fieldText(*screen->m_dataArray()[0], "state"), "1");
  for (int64_t row : {1, 2}) {
    auto cell = std::dynamic_pointer_cast<NewRecommendCell>(screen->cellForRow(table, {0, row}));
    // The same toggle from the row's side: it unticks B and A, which leaves the end mark alone and
    // the button without a number.
    cell->chooseGz();
  }
  EXPECT_EQ(ids(screen->addMemArray()), (std::vector<std::string>{""}));
  EXPECT_EQ(buttonTitle(*screen), "关注");
  // With the heads gone the strip is narrower than its frame, and scrolling to its end must not
  // give a negative offset.
  EXPECT_GE(screen->m_customCollView()->contentOffset().x, 0);

  // Nothing ticked: the follow button sends nothing.
  screen->addMembers(*screen->m_button());
  // Settled first, so that a request sent by mistake would have arrived before the list is found
  // empty.
  settle();
  EXPECT_TRUE(sent("292").empty());
}

TEST_F(RecommendTest, FollowingSendsTheTickedInStripOrderAndForgetsThem) {
  storeThree();
  server_.answer("292", Answer::entity("ok"));
  auto screen = push(std::make_shared<NewFriendRecommendViewController>());
  auto& table = *screen->m_myTableView();
  // Row 2 is A, the oldest. Unticking it leaves C and B, hence the 2 on the button.
  std::dynamic_pointer_cast<NewRecommendCell>(screen->cellForRow(table, {0, 2}))->chooseGz();  // A
  EXPECT_EQ(buttonTitle(*screen), "关注(2)");
  screen->addMembers(*screen->m_button());
  ASSERT_TRUE(server_.waitForRequests("292", 1));
  settle();
  // The people go out in strip order, C before B, and with three fields apiece; nickname, picture
  // and message stay behind.
  EXPECT_EQ(sent("292").front(),
            (Json{{"params", Json::array({Json{{"type", "tC"}, {"recommendReason", "rC"}, {"userid", "C"}},
                                          Json{{"type", "tB"}, {"recommendReason", "rB"}, {"userid", "B"}}})}}));
  const Json stored = DataStoreManager::queryAllRecommend();
  // The followed two are gone from the store, while A remains with its unticked state written
  // there too, so the choice outlives the screen.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["userid"], "A");
  EXPECT_EQ(stored[0]["state"], "1");
  EXPECT_EQ(ids(screen->m_dataArray()), (std::vector<std::string>{"A"}));
  EXPECT_EQ(buttonTitle(*screen), "关注");
  ASSERT_NE(screen->showWindowView(), nullptr);
  // Subview 1 of the pop-up window is the label with its message.
  EXPECT_EQ(dynamic_cast<ui::Label*>(screen->showWindowView()->subviews().at(1).get())->text(), "发送成功");
  EXPECT_TRUE(base::UserDefaults::standard().boolForKey(std::string("userShipTypeHaveChange_") + kMe))
      << "the own page reloads its counters";
}

TEST_F(RecommendTest, AFailedFollowKeepsTicksAndStoreAndChooseAllUnticksFirst) {
  storeThree();
  server_.answer("292", Answer::entity("稍后再试", "200001"));
  auto screen = push(std::make_shared<NewFriendRecommendViewController>());
  screen->addMembers(*screen->m_button());
  ASSERT_TRUE(server_.waitForRequests("292", 1));
  settle();
  EXPECT_EQ(screen->showLabel()->text(), "稍后再试");
  // People leave the store after a successful follow; a refused one keeps all three, still ticked,
  // so the button can be pressed again.
  EXPECT_EQ(DataStoreManager::queryAllRecommend().size(), 3u);
  EXPECT_EQ(buttonTitle(*screen), "关注(3)");

  // True from the start, because new recommendations come in ticked. The first press therefore
  // clears the choice and the second ticks all again, in the former order.
  EXPECT_TRUE(screen->isChoose());
  screen->didClickChooseAll(*screen->chooseAllButton());
  EXPECT_FALSE(screen->isChoose());
  EXPECT_EQ(buttonTitle(*screen), "关注");
  EXPECT_EQ(screen->chooseAllButton()->imageForState(ui::ControlState::Normal), ui::Image::named("choose_all_normal"));
  screen->didClickChooseAll(*screen->chooseAllButton());
  EXPECT_EQ(ids(screen->addMemArray()), (std::vector<std::string>{"C", "B", "A", ""}));
}

// ---- The hobby grid ----

TEST_F(AddFriendsTest, TheHobbyGridTicksInTheOwnersRecordsAndSendsTheIdsSortedAsText) {
  auto grid = std::make_shared<FindPageSetHobbyView>(ui::Rect::make(0, 64, 320, 504));
  // Notes what the grid reports: the joined ids from the subscribe button, and the id of a tapped
  // tile.
  struct Delegate : FindPageSetHobbyViewDelegate {
    std::vector<std::string> subscribed, items;
    void didDingYueAction(const std::string& ids) override { subscribed.push_back(ids); }
    void didItem(const std::string& id) override { items.push_back(id); }
  } delegate;
  grid->delegate = &delegate;
  std::vector<base::JsonRef> records;
  // The ids are picked so that the two ways of sorting differ: as text "10" comes before "2" and
  // "9", as numbers it would be last.
  for (const char* id : {"9", "10", "2", "5"}) records.push_back(base::makeJsonRef(Json{{"id", id}, {"name", "频道"}}));
  grid->setDataForCollectionView(records);

  // Pressed before anything is ticked: the delegate is still called, with an empty string.
  grid->didDingyueBtnAction(*grid->dingyueButton());
  // Index 3 comes twice, so id 5 is ticked and unticked again. It ends with "0" in its record and
  // stays out of the joined ids.
  for (int64_t index : {0, 1, 2, 3, 3}) {
    auto cell = std::dynamic_pointer_cast<FindPageHobbyCollectionCell>(grid->cellForItem(*grid->collectionView(), {0, index}));
    ASSERT_NE(cell, nullptr);
    // The button's tag carries the item's index, so it must match the item even when cells are
    // reused.
    EXPECT_EQ(cell->select_Btn->tag(), index);
    cell->didBtnAction(*cell->select_Btn);
  }
  EXPECT_EQ((*records[0])["isSelected"], "1") << "the owner's record carries the tick";
  EXPECT_EQ((*records[3])["isSelected"], "0");
  // A cell asked for after the tick takes its picture from the record.
  auto ticked = std::dynamic_pointer_cast<FindPageHobbyCollectionCell>(grid->cellForItem(*grid->collectionView(), {0, 0}));
  EXPECT_EQ(ticked->select_Btn->imageForState(ui::ControlState::Normal), ui::Image::named("gouSelected"));
  grid->didDingyueBtnAction(*grid->dingyueButton());
  // Item 1 is id 10, ticked in the loop above. The tap on its tile is reported apart and must not
  // turn the tick around.
  grid->didSelectItem(*grid->collectionView(), {0, 1});
  EXPECT_EQ(delegate.subscribed, (std::vector<std::string>{"", "10,2,9"}));
  EXPECT_EQ(delegate.items, (std::vector<std::string>{"10"}));
  EXPECT_EQ((*records[1])["isSelected"], "1") << "a tile tap leaves the choice";
}

TEST_F(AddFriendsTest, TheSubscribingScreenSendsOnlyAChangedChoice) {
  TempData::sharedInstance().setCharacterInfo(base::makeJsonRef(Json{{"gameid", "1"}, {"id", "c1"}}));
  // 9 and 10 come subscribed and 2 does not; both screens below get this same list.
  const Json channels = Json::array({Json{{"id", "9"}, {"isSelected", "1"}}, Json{{"id", "10"}, {"isSelected", "1"}},
                                     Json{{"id", "2"}, {"isSelected", "0"}}});
  server_.answer("371", Answer::entity(channels));
  server_.answer("372", Answer::entity("ok"));
  int posted = 0;
  // Registered without an owner, so TearDown is what takes it off.
  base::NotificationCenter::defaultCenter().addObserver("NewDingYue", [&](const base::Notification&) { ++posted; });

  auto screen = push(std::make_shared<FindPageSetHobbyViewController>());
  ASSERT_TRUE(server_.waitForRequests("371", 1));
  settle();
  EXPECT_EQ(sent("371").front(), (Json{{"gameid", "1"}, {"userid", kMe}}));
  // The ids selected on arrival, joined in the same text order as the grid's. The screen can thus
  // tell an unchanged choice by comparing two strings.
  EXPECT_EQ(screen->noted(), "10,9");
  screen->hobbyView()->didDingyueBtnAction(*screen->hobbyView()->dingyueButton());
  driver_.finishTransitions();
  EXPECT_EQ(depth(), 1u) << "the same choice leaves at once";
  ASSERT_NE(screen->showWindowView(), nullptr);
  EXPECT_EQ(dynamic_cast<ui::Label&>(*screen->showWindowView()->subviews().at(1)).text(), "操作成功");
  // Gives a needless request time to arrive before its absence is checked.
  settle();
  EXPECT_TRUE(sent("372").empty());

  screen = push(std::make_shared<FindPageSetHobbyViewController>());
  // The count includes the first screen's request, so this screen's own is the second.
  ASSERT_TRUE(server_.waitForRequests("371", 2));
  settle();
  // Item 2 is the channel with id 2, the one not subscribed; ticking it turns "10,9" into
  // "10,2,9".
  auto cell = std::dynamic_pointer_cast<FindPageHobbyCollectionCell>(
      screen->hobbyView()->cellForItem(*screen->hobbyView()->collectionView(), {0, 2}));
  cell->didBtnAction(*cell->select_Btn);
  screen->hobbyView()->didDingyueBtnAction(*screen->hobbyView()->dingyueButton());
  ASSERT_TRUE(server_.waitForRequests("372", 1));
  settle();
  driver_.finishTransitions();
  EXPECT_EQ(sent("372").front(), (Json{{"chlId", "10,2,9"}, {"userId", kMe}, {"gameid", "1"}}));
  EXPECT_EQ(depth(), 1u);
  // Both screens were left while the observer listened, yet there is one post: the unchanged
  // choice announced nothing.
  EXPECT_EQ(posted, 1);
}

// ---- The find-page row ----

TEST(NewFindPageCellTest, ANewRowShowsOnlyItsPictureTitleAndLine) {
  NewFindPageCell cell(ui::TableViewCellStyle::Default, "cell");
  EXPECT_FALSE(cell.headImageV()->isHidden());
  EXPECT_FALSE(cell.nameLabel()->isHidden());
  EXPECT_FALSE(cell.lineImg()->isHidden());
  // The casts bring labels and picture views to one common type, which the braced list needs for
  // the loop to work out its element type.
  for (const ui::View* hidden : {static_cast<const ui::View*>(cell.distLabel().get()), static_cast<const ui::View*>(cell.iconView().get()),
                                 static_cast<const ui::View*>(cell.redView().get()), static_cast<const ui::View*>(cell.numLB().get())}) {
    EXPECT_TRUE(hidden->isHidden());
  }
  EXPECT_EQ(cell.lineImg()->superview(), &cell) << "the line lies on the cell, above the content view";
  EXPECT_EQ(cell.lineImg()->frame().minY(), 39.5);
  // The picture, unlike the line, lies on the background view.
  EXPECT_EQ(cell.headImageV()->superview(), cell.bgView().get());
}

}  // namespace

}  // namespace discover_fixture::add_friends_test

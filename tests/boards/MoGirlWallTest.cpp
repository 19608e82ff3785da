// The board of the second tab: the header's entries and reminders, the wall's sizes, pages, likes
// and new photos, and the tab screen's posting check.

#include "BoardsFixture.h"
#include "app/GameCommon.h"
#include "boards/MMoGirlCell.h"
#include "boards/MMoGirlDDCell.h"
#include "boards/MMoGirlChannelContentController.h"
#include "boards/MMoGirlViewH5Controller.h"
#include "boards/MMogirlViewController.h"
#include "boards/SendMoGirlPhotoViewController.h"
#include "boards/gagwall/ZVGagWallController.h"
#include "discover/nearby/NearPersonViewController.h"
#include "feed/OnceDynamicViewController.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/Screen.h"
#include "widgets/FriendlyLoadingView.h"

namespace boards_fixture::mogirl_wall_test {

namespace {

// A photo item of "380".
Json photo(const std::string& id, const std::string& poster, const std::string& isZan, const std::string& zanNum,
           const std::string& gameids = "2") {
  // The fields are derived from the id, so a check can tell which one was used: photo "1" has the
  // message id "m1" and the text "照片1". Sizes and counts are strings here.
  return Json{{"magicGirlId", id},     {"messageId", "m" + id}, {"msg", "照片" + id}, {"img", "k" + id},
              {"width", "300"},        {"height", "400"},       {"isZan", isZan},      {"zanNum", zanNum},
              {"commentNum", "3"},     {"gameids", gameids},
              {"user", {{"userid", poster}, {"nickname", "魔女" + poster}, {"img", "h" + poster}}}};
}

Json page(int first, int count) {
  Json list = Json::array();
  // Ids start at 100, so pages with different ranges never share a photo: page(0, 4) gives 100 to
  // 103 and page(4, 2) gives 104 and 105.
  for (int i = first; i < first + count; ++i) list.push_back(photo(std::to_string(100 + i), "20002", "0", "9"));
  return list;
}

class MoGirlWallTest : public BoardsTest {
 protected:
  void TearDown() override {
    // Some tests never open the board, hence the check. The wall lets go of its delegate before
    // the board is released.
    if (board_) board_->mmoGirlView()->setDelegate(nullptr);
    board_.reset();
    BoardsTest::TearDown();
  }

  // The tab screen on the stack, showing the wall of the character's game.
  void openBoard(const Json& characterDic) {
    // The board becomes the root of the stack, so popToRootViewController brings a test back to
    // it. An answer meant for the first page has to be scripted before this call.
    select(characterDic);
    board_ = std::make_shared<MMogirlViewController>();
    navigation_->setViewControllers({board_}, false);
    driver_.finishTransitions();
    window_->layoutIfNeeded();
    board_->selectCharacter(nullptr, characterDic);
  }
  MMoGirlView& wall() { return *board_->mmoGirlView(); }
  // Lets the answers of the requests sent so far arrive.
  void settleList() {
    // The loading flag alone is not enough: work still queued on the loops has to run and the grid
    // has to be laid out before a cell can be looked up.
    ASSERT_TRUE(until([&] { return !wall().isLoading(); }));
    base::drainAllLoops();
    window_->layoutIfNeeded();
  }
  WaterFCell& cell(int64_t index) {
    // The local pointer ends with this function, so the returned reference relies on the grid
    // keeping the cell. Tests ask again after a change instead of holding on to an old one.
    auto found = std::dynamic_pointer_cast<WaterFCell>(wall().cView()->cellForItem(ui::IndexPath::forItem(index, 0)));
    EXPECT_NE(found, nullptr);
    return *found;
  }

  std::shared_ptr<MMogirlViewController> board_;
};

TEST(MoGirlSizesTest, APhotoTakesTheColumnWidthAndItsProportions) {
  struct Case {
    const char* name;
    Json item;
    ui::Size size;
  };
  // On a screen 320 wide a column is 145. The photo is scaled to that width and 60 or 67 is added
  // for the lines below it: 300 by 300 gives 145 + 60 = 205, and 300 by 900 gives 435 + 67 = 502.
  // Sizes may come as strings or numbers, and a missing or zero width falls back to a square.
  const Case cases[] = {
      {"square", {{"width", "300"}, {"height", "300"}}, {145, 205}},
      {"tall: the information line is longer", {{"width", "300"}, {"height", "900"}}, {145, 502}},
      {"wide", {{"width", "900"}, {"height", "300"}}, {145, 145.0 / 3 + 67}},
      {"numbers", {{"width", 400}, {"height", 200}}, {145, 72.5 + 60}},
      {"no size shows a square", Json::object(), {145, 205}},
      {"zero width shows a square", {{"width", "0"}, {"height", "300"}}, {145, 205}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ui::Size size = MMoGirlView::itemSize(c.item, 320);
    EXPECT_DOUBLE_EQ(size.width, c.size.width);
    // 145 / 3 has no exact binary value, so the height is compared with a tolerance.
    EXPECT_NEAR(size.height, c.size.height, 0.001);
  }
}

TEST_F(MoGirlWallTest, TheHeaderFollowsTheCharacterAndTheTeamSupport) {
  struct Case {
    const char* name;
    Json character;
    std::string support;
    double wallHeader;
    std::vector<std::vector<std::string>> sections;
  };
  // The wall's header height and the header's sections treat an unknown team support differently.
  // With no value the height is 205, the same as with teams, while the list has no team section;
  // only "0" takes the team part out of both.
  const Case cases[] = {
      {"league character, teams", character("2"), "1", 245, {{"team"}, {"nearBy", "sameRealm", "gagWall"}, {"momGril"}}},
      {"league character, no teams", character("2"), "0", 195, {{"nearBy", "sameRealm", "gagWall"}, {"momGril"}}},
      {"other game, no value", character("1"), "", 205, {{"nearBy", "sameRealm"}, {"momGril"}}},
      {"other game, teams", character("1"), "1", 205, {{"team"}, {"nearBy", "sameRealm"}, {"momGril"}}},
      {"no character", nullptr, "0", 155, {{"nearBy", "sameRealm"}, {"momGril"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    select(c.character);
    // The value is stored per game, so it has to be set after the character, whose game getGameid
    // gives.
    teamSupport(TempData::sharedInstance().getGameid(), c.support);
    EXPECT_DOUBLE_EQ(MMoGirlView::headerHeight(), c.wallHeader);
    auto header = MMoHeaderView::initWithFrame(ui::Rect::make(0, 0, 320, 0));
    std::vector<std::vector<std::string>> tags;
    double rows = 0;
    for (const auto& section : header->dataArray()) {
      tags.emplace_back();
      for (const auto& entry : section) tags.back().push_back(entry["tagName"]);
      rows += static_cast<double>(section.size());
    }
    EXPECT_EQ(tags, c.sections);
    // Each row takes 40 and each section 10 more. The league with teams has 5 rows in 3 sections:
    // 200 + 30 = 230.
    EXPECT_DOUBLE_EQ(header->tableView()->frame().height(), rows * 40 + 10 * static_cast<double>(tags.size()));
  }
  // The league's team entry talks and shows no reminder.
  select(character("2"));
  teamSupport("2", "1");
  auto header = MMoHeaderView::initWithFrame(ui::Rect::make(0, 0, 320, 0));
  // In game "2" the team row has a picture and title of its own. The whole entry is compared, so a
  // change in any of its three values shows up here.
  EXPECT_EQ(header->dataArray()[0][0], MMoHeaderView::createDict("team", "team-img2", "聊游戏"));
  EXPECT_DOUBLE_EQ(header->tableView()->frame().height(), 230);
  auto row = std::dynamic_pointer_cast<MMoGirlCell>(
      header->tableView()->dataSource()->cellForRow(*header->tableView(), ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->reminderLable->isHidden());
  // The support value is kept outside the header, so it is put back to no value for whatever runs
  // next.
  teamSupport("2", "");
}

TEST_F(MoGirlWallTest, TheHeaderAsksForItsRemindersAndEmptiesThemOnFailure) {
  select(character("1"));
  teamSupport("1", "1");
  // The two answers differ in form: "264" gives a list whose first item has the description to
  // show, and "801" gives a single object with an intro.
  server_.answerOnce("264", Answer::entity(Json::array({{{"description", "3支队伍在招人"}}})));
  server_.answerOnce("801", Answer::entity(Json{{"intro", "附近有5位玩家"}}));
  auto header = MMoHeaderView::initWithFrame(ui::Rect::make(0, 0, 320, 0));
  header->loadNewGoupInfo("c1", "1");
  header->loadNewNearByInfo();
  // The requests are answered independently and in no fixed order, so the test waits for both.
  ASSERT_TRUE(until([&] { return !header->groupDic().is_null() && !header->nearByDic().is_null(); }));
  // The row has room for one reminder, so a single team is asked for.
  EXPECT_EQ(sent("264").back(), (Json{{"characterId", "c1"}, {"gameid", "1"}, {"preferenced", "1"},
                                      {"firstResult", "0"}, {"maxSize", "1"}}));
  auto& table = *header->tableView();
  // The index path takes the row first and the section second. With teams supported, section 0
  // holds the team row and section 1 starts with the nearby row.
  auto teamRow = std::dynamic_pointer_cast<MMoGirlCell>(table.dataSource()->cellForRow(table, ui::IndexPath::forRow(0, 0)));
  auto nearRow = std::dynamic_pointer_cast<MMoGirlCell>(table.dataSource()->cellForRow(table, ui::IndexPath::forRow(0, 1)));
  EXPECT_EQ(teamRow->reminderLable->text(), "3支队伍在招人");
  EXPECT_EQ(nearRow->reminderLable->text(), "附近有5位玩家");

  // Two kinds of failure: an answer with the error code "1", and one that succeeds but brings a
  // list where an object is expected. Both must clear the reminder of the earlier success.
  server_.answerOnce("264", Answer::entity("失败", "1"));
  server_.answerOnce("801", Answer::entity(Json::array()));
  header->loadNewGoupInfo("c1", "1");
  header->loadNewNearByInfo();
  ASSERT_TRUE(until([&] { return header->groupDic().is_null() && header->nearByDic().is_null(); }));
  // The cell is asked for anew, since the data source fills in the text when it makes the row.
  teamRow = std::dynamic_pointer_cast<MMoGirlCell>(table.dataSource()->cellForRow(table, ui::IndexPath::forRow(0, 0)));
  EXPECT_EQ(teamRow->reminderLable->text(), "");
  teamSupport("1", "");
}

TEST_F(MoGirlWallTest, EntriesOpenTheirScreensAndTheBoardButtonFollowsTheGender) {
  openBoard(character("2"));
  settleList();
  struct Case {
    const char* tag;
    std::function<bool(ui::ViewController*)> opened;
  };
  // Each entry is recognised by its tag alone, so the picture and the title can stay empty. The
  // predicates check the type and channel the wall gives the new screen, as well as its class.
  const Case cases[] = {
      {"nearBy",
       [](ui::ViewController* s) {
         auto* near = dynamic_cast<NearPersonViewController*>(s);
         return near && near->type == 4 && near->channelId == "-1";
       }},
      {"gagWall",
       [](ui::ViewController* s) {
         auto* gag = dynamic_cast<ZVGagWallController*>(s);
         return gag && gag->type == 6 && gag->channelId == "-3";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    wall().cellIsClicked(MMoHeaderView::createDict(c.tag, "", ""));
    driver_.finishTransitions();
    EXPECT_TRUE(c.opened(top()));
    // A pushed screen must not have the tab bar over it. No bar at all is accepted too, because
    // this fixture need not have built one.
    EXPECT_TRUE(Custom_tabbar::showTabBar().tabBarView() == nullptr || Custom_tabbar::showTabBar().tabBarView()->isHidden());
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
  // The board row itself opens nothing.
  wall().cellIsClicked(MMoHeaderView::createDict("momGril", "", "魔女榜"));
  driver_.finishTransitions();
  EXPECT_EQ(top(), board_.get());

  // A male user sees the crown and gets the day's page; a female user the camera and the check.
  struct Gender {
    const char* gender;
    const char* picture;
  };
  for (const Gender& g : {Gender{"0", "crown-img.png"}, Gender{"1", "camera-img.png"}}) {
    SCOPED_TRACE(g.gender);
    storeMe({{"gender", g.gender}, {"level", "2"}, {"nickname", "我"}});
    // A new header is made for each gender, after the record is stored, so that its button is
    // chosen from that record.
    auto header = MMoHeaderView::initWithFrame(ui::Rect::make(0, 0, 320, 0));
    auto& table = *header->tableView();
    // The board's row is in the last section, whose index depends on the game and on team support,
    // so it is computed.
    const int64_t last = table.dataSource()->numberOfSections(table) - 1;
    auto row = std::dynamic_pointer_cast<MMoGirlDDCell>(table.dataSource()->cellForRow(table, ui::IndexPath::forRow(0, last)));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->cameraButton->imageForState(ui::ControlState::Normal), ui::Image::named(g.picture));
    // With the wall as delegate, the tap takes its full way: from the row's button through the
    // header to the wall, and on to the board's screen.
    header->setDelegate(&wall());
    row->cameraButton->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    driver_.finishTransitions();
    if (std::string(g.gender) == "0") {
      EXPECT_NE(dynamic_cast<MMoGirlViewH5Controller*>(top()), nullptr);
      navigation_->popToRootViewController(false);
      driver_.finishTransitions();
    } else {
      // Level 2: refused before the gender is looked at.
      EXPECT_EQ(alertMessage(), "3级以上才可以发送魔女榜哦~");
      EXPECT_EQ(top(), board_.get());
    }
    // The header lives for one round only and is detached from the wall before it goes.
    header->setDelegate(nullptr);
  }
}

TEST_F(MoGirlWallTest, ThePostingCheckTakesTheLevelFirstThenTheGender) {
  openBoard(character("2"));
  settleList();
  struct Case {
    const char* name;
    Json record;
    const char* alert;
  };
  // Level 3 is the lowest that may post, and a record without a gender is treated like a man's.
  const Case cases[] = {
      {"female of level 2", {{"gender", "1"}, {"level", "2"}}, "3级以上才可以发送魔女榜哦~"},
      {"male of level 5", {{"gender", "0"}, {"level", "5"}}, "只有女生才能发魔女榜哦~"},
      {"no stored gender", {{"level", "5"}}, "只有女生才能发魔女榜哦~"},
      {"female of level 3", {{"gender", "1"}, {"level", "3"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storeMe(c.record);
    board_->rightBtnOnClick2222();
    driver_.finishTransitions();
    EXPECT_EQ(alertMessage(), c.alert);
    auto* posting = dynamic_cast<SendMoGirlPhotoViewController*>(top());
    // Each case ends in exactly one of two ways: an alert and no new screen, or the posting screen
    // and no alert.
    EXPECT_EQ(posting != nullptr, std::string(c.alert).empty());
    if (posting) {
      EXPECT_EQ(posting->gameid(), "2");
    }
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(MoGirlWallTest, PagesAreAskedByWhatIsHeldAndMergeAsAsked) {
  // Scripted before the board opens, because opening it sends the first request.
  server_.answerOnce("380", Answer::entity(page(0, 4)));
  openBoard(character("2"));
  settleList();
  EXPECT_EQ(sent("380").back(), (Json{{"gameid", "2"}, {"firstResult", "0"}, {"maxSize", "4"}}));
  ASSERT_EQ(wall().m_array().size(), 4u);

  // The footer asks for 20 more after the 4 held.
  server_.answerOnce("380", Answer::entity(page(4, 2)));
  wall().footerRefreshing();
  settleList();
  // The number of photos held is the offset of the next page, so the request starts at 4, however
  // many were asked for before.
  EXPECT_EQ(sent("380").back(), (Json{{"gameid", "2"}, {"firstResult", "4"}, {"maxSize", "20"}}));
  EXPECT_EQ(wall().m_array().size(), 6u);

  // An empty later page keeps the list; an empty first page empties it and says so.
  server_.answerOnce("380", Answer::entity(Json::array()));
  // The first argument is the offset. At 6 the answer is added to the list, so an empty one
  // changes nothing; at 0, below, the answer replaces the list.
  wall().getInfoFromNetWithCount(6, true);
  settleList();
  EXPECT_EQ(wall().m_array().size(), 6u);
  server_.answerOnce("380", Answer::entity(Json::array()));
  wall().getInfoFromNetWithCount(0, true, 4);
  settleList();
  EXPECT_TRUE(wall().m_array().empty());
  ASSERT_NE(wall().friendlyLoadingView(), nullptr);
  EXPECT_EQ(wall().friendlyLoadingView()->textLabel()->text(), MMoGirlView::kEmptyText);

  // A load in flight drops the others.
  server_.answerOnce("380", Answer::entity(page(0, 2)));
  // Counted before the three calls, so that the check below sees only what they send.
  const size_t before = server_.requests("380").size();
  wall().getInfoFromNetWithCount(0, false);
  wall().getInfoFromNetWithCount(0, true, 4);
  wall().getInfoFromNetWithCount(2, true);
  settleList();
  // Only the first of the three calls went out. The other two were dropped and not queued, or more
  // requests would follow once the list settles.
  EXPECT_EQ(server_.requests("380").size(), before + 1);
  EXPECT_EQ(wall().m_array().size(), 2u);

  // A photo just posted goes first, also over the empty prompt.
  const Json posted = photo("999", kMe, "0", "0");
  // The record is passed by address and the list is checked on the next line, so the wall has to
  // take the photo in during the call itself.
  base::NotificationCenter::defaultCenter().post(MMoGirlView::kNewPhotoNotification, &posted);
  ASSERT_EQ(wall().m_array().size(), 3u);
  EXPECT_EQ(wall().m_array()[0]["magicGirlId"], "999");
  // The wall scrolls back to the top.
  driver_.wait(0.5);
  EXPECT_EQ(wall().cView()->contentOffset().y, 0);
  const Json nothing = Json::object();
  // A record without any photo data is ignored and the list keeps its 3 entries.
  base::NotificationCenter::defaultCenter().post(MMoGirlView::kNewPhotoNotification, &nothing);
  EXPECT_EQ(wall().m_array().size(), 3u);
}

// The wall's load-more footer: below the last photos, spinning while the next page loads, and
// after the new end once it came.
TEST_F(MoGirlWallTest, TheFooterSpinsBelowThePhotosWhileTheNextPageLoads) {
  // Twelve photos are meant to reach past the bottom of the screen, so that there is an end to
  // pull beyond.
  server_.answerOnce("380", Answer::entity(page(0, 12)));
  openBoard(character("2"));
  settleList();
  ui::CollectionView& grid = *wall().cView();
  ui::LoadMoreFooterView* footer = nullptr;
  // The footer is looked for among the grid's subviews, since it is not one of its cells.
  for (const auto& subview : grid.subviews())
    if (auto* found = dynamic_cast<ui::LoadMoreFooterView*>(subview.get())) footer = found;
  ASSERT_NE(footer, nullptr) << "no footer under the photos";
  EXPECT_EQ(footer->frame().y(), grid.contentSize().height);
  // The bottom inset makes room for the footer, which lies after the content and could not be
  // scrolled into view without it.
  EXPECT_GE(grid.contentInset().bottom, ui::LoadMoreFooterView::kHeight);
  EXPECT_FALSE(footer->isLoading());

  // Pulled past the end, the footer spins until the page is in.
  auto gate = std::make_shared<serving::AnswerGate>();
  // The gate holds the answer back, so the loading state can be checked without racing the server.
  // Opening it lets the page arrive.
  server_.answerOnce("380", Answer::entity(page(12, 4)).heldBy(gate));
  // The offset at which the lower edge of the inset meets the lower edge of the view. With a
  // content height of 1500, an inset of 50 and a view 400 high it would be 1150, and the pull goes
  // to 1161.
  const double end = grid.contentSize().height + grid.contentInset().bottom - grid.bounds().height();
  grid.setContentOffset({0, end + 11}, false);
  EXPECT_TRUE(footer->isLoading());
  EXPECT_TRUE(footer->activityView()->isAnimating());
  // The first page was the first request and the pull sends the second. The wait is needed because
  // the request reaches the server on its own time.
  ASSERT_TRUE(server_.waitForRequests("380", 2));
  EXPECT_EQ(sent("380").back(), (Json{{"gameid", "2"}, {"firstResult", "12"}, {"maxSize", "20"}}));
  gate->open();
  settleList();
  EXPECT_EQ(wall().m_array().size(), 16u);
  EXPECT_FALSE(footer->isLoading());
  EXPECT_EQ(footer->frame().y(), grid.contentSize().height);
  // The offset is never set back by the test, so this also shows that the footer does not ask
  // again when its page is in.
  EXPECT_EQ(server_.requests("380").size(), 2u) << "one pull, one page";
}

TEST_F(MoGirlWallTest, ACellShowsItsPhotoPosterGamesAndCounts) {
  // The two photos cover opposite cases: one with two games and not liked, one with no games and
  // already liked.
  Json items = Json::array({photo("1", "20002", "0", "9", "2,1"), photo("2", "20003", "1", "12", "")});
  server_.answerOnce("380", Answer::entity(items));
  openBoard(character("2"));
  settleList();
  WaterFCell& first = cell(0);
  EXPECT_EQ(first.tag(), 1000);
  EXPECT_EQ(first.introduceLB->text(), "照片1");
  EXPECT_EQ(first.nameLB->text(), "魔女20002");
  EXPECT_EQ(first.zanLB->text(), "9");
  EXPECT_EQ(first.commentLB->text(), "3");
  EXPECT_EQ(first.zanBtn->imageForState(ui::ControlState::Normal), ui::Image::named("zanIconA"));
  // Game "2" stands at the right, game "1" left of it, the third place stays empty.
  EXPECT_FALSE(first.gameView->isHidden());
  // The icons are placed from right to left in steps of 18: the first game at 48, the next at 30.
  EXPECT_DOUBLE_EQ(first.gameIcons[0]->frame().origin.x, 48);
  EXPECT_DOUBLE_EQ(first.gameIcons[1]->frame().origin.x, 30);
  EXPECT_EQ(first.gameIcons[2]->image(), nullptr);
  // The server's record has no such field. The wall adds it to the item, one entry for each game
  // in "2,1".
  EXPECT_EQ(wall().m_array()[0]["gameIconsArray"].size(), 2u);
  WaterFCell& second = cell(1);
  // An empty game list hides the whole strip, not just its icons.
  EXPECT_TRUE(second.gameView->isHidden());
  EXPECT_EQ(second.zanBtn->imageForState(ui::ControlState::Normal), ui::Image::named("zanIconB"));

  // The picture opens the post, the head the poster's page.
  first.tapAction();
  driver_.finishTransitions();
  auto* post = dynamic_cast<OnceDynamicViewController*>(top());
  ASSERT_NE(post, nullptr);
  // The post is opened by the photo's messageId, "m1", and not by its magicGirlId, "1".
  EXPECT_EQ(post->messageid(), "m1");
  EXPECT_TRUE(post->isMoGirl);
  navigation_->popToRootViewController(false);
  driver_.finishTransitions();
  // An empty id opens nothing on this board, unlike on the channel's board.
  board_->lookBigImage("");
  EXPECT_EQ(top(), board_.get());
}

TEST_F(MoGirlWallTest, ALikeFlipsAtOnceAndIsSentOrKeptForLater) {
  // The second photo is posted by the user, which makes its like a forbidden one.
  Json items = Json::array({photo("1", "20002", "0", "9"), photo("2", kMe, "0", "4")});
  server_.answerOnce("380", Answer::entity(items));
  // This answer stays in place for every "381" request, since the like and the unlike each send
  // one.
  server_.answer("381", Answer::entity(Json::object()));
  openBoard(character("2"));
  settleList();

  // One's own photo.
  cell(1).didZan();
  EXPECT_EQ(alertMessage(), "不能赞自己呦~");
  EXPECT_EQ(wall().m_array()[1]["zanNum"], "4");

  cell(0).didZan();
  // The count goes up before the server has answered. It is kept as a string but counted as a
  // number: "9" becomes "10".
  EXPECT_EQ(wall().m_array()[0]["zanNum"], "10");
  EXPECT_EQ(wall().m_array()[0]["isZan"], "1");
  // The item has changed, but the cell shows its new picture only after a layout.
  window_->layoutIfNeeded();
  EXPECT_EQ(cell(0).zanBtn->imageForState(ui::ControlState::Normal), ui::Image::named("zanIconB"));
  ASSERT_NE(wall().flyAnimatation(), nullptr);
  EXPECT_EQ(wall().flyAnimatation()->superview(), &wall());
  // The flying picture is taken out of the wall when its animation ends, so the wait goes a little
  // beyond its duration. The object itself is kept, which is why its superview can still be asked.
  driver_.wait(MMoGirlView::kFlyDuration + 0.1);
  EXPECT_EQ(wall().flyAnimatation()->superview(), nullptr);
  cell(0).didZan();
  EXPECT_EQ(wall().m_array()[0]["zanNum"], "9");
  EXPECT_EQ(wall().m_array()[0]["isZan"], "0");
  ASSERT_TRUE(until([&] { return server_.requests("381").size() == 2; }));
  // The request names the game and the photo only, and both taps send to the same "381".
  EXPECT_EQ(sent("381").front(), (Json{{"gameid", "2"}, {"magicGirlId", "1"}}));

  // Without a network: kept for later; an unlike of a like still kept cancels it.
  app_.reach->setStatusForTesting(io::NetworkStatus::NotReachable);
  // Reads the kept likes as plain records, so that a whole row can be compared at once.
  auto stored = [] {
    std::vector<Json> rows;
    for (const auto& row : DataStoreManager::queryallOfflineZan())
      rows.push_back(Json{{"msgId", row->text("msgId")}, {"uuid", row->text("uuid")}, {"type", row->text("type")}});
    return rows;
  };
  cell(0).didZan();
  EXPECT_EQ(wall().m_array()[0]["zanNum"], "10");
  ASSERT_TRUE(until([&] { return stored().size() == 1; }));
  // The msgId column holds the game "2", not the photo's message id "m1"; the photo's own id "1"
  // is in uuid.
  EXPECT_EQ(stored().front(), (Json{{"msgId", "2"}, {"uuid", "1"}, {"type", "mGirl"}}));
  cell(0).didZan();
  EXPECT_EQ(wall().m_array()[0]["zanNum"], "9");
  // The unlike removes the kept like instead of adding a second row, since the server never heard
  // of the first. The list itself still goes back to 9 at once.
  ASSERT_TRUE(until([&] { return stored().empty(); }));
  // Still the two requests from before the network was lost.
  EXPECT_EQ(server_.requests("381").size(), 2u);
}

TEST_F(MoGirlWallTest, TheChannelsBoardHasNoHeaderAndChecksThePosterItself) {
  select(character("2"));
  server_.answerOnce("380", Answer::entity(page(0, 2)));
  auto channel = std::make_shared<MMoGirlChannelContentController>();
  // The channel and the type are set before the push, which shows the screen and starts its first
  // load.
  channel->channelId = "cg1050";
  channel->type = 5;
  push(channel);
  auto& wall = *channel->mmoGirlView();
  ASSERT_TRUE(until([&] { return wall.m_array().size() == 2; }));
  EXPECT_EQ(sent("380").back(), (Json{{"gameid", "2"}, {"firstResult", "0"}, {"maxSize", "4"}}));
  // Without a header only a gap of 10 remains above the photos.
  EXPECT_DOUBLE_EQ(*wall.heightForHeaderInSection(*wall.cView(), *wall.flowLayout(), 0), 10);
  EXPECT_EQ(wall.header(), nullptr);
  EXPECT_EQ(wall.hud(), nullptr);

  struct Case {
    const char* name;
    Json record;
    const char* alert;
  };
  // The channel's screen makes the same checks by itself, with no tab screen behind it, and has to
  // give the same alerts.
  const Case cases[] = {
      {"level 2", {{"gender", "1"}, {"level", "2"}}, "3级以上才可以发送魔女榜哦~"},
      {"a man", {{"gender", "0"}, {"level", "4"}}, "只有女生才能发魔女榜哦~"},
      {"a woman of level 3", {{"gender", "1"}, {"level", "3"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storeMe(c.record);
    channel->publishMMogirl();
    driver_.finishTransitions();
    EXPECT_EQ(alertMessage(), c.alert);
    auto* posting = dynamic_cast<SendMoGirlPhotoViewController*>(top());
    EXPECT_EQ(posting != nullptr, std::string(c.alert).empty());
    if (posting) {
      EXPECT_EQ(posting->gameid(), "2");
      // Only the posting screen is taken off. Going back to the root would remove the channel as
      // well, and the remaining cases need it.
      navigation_->popViewController(false);
      driver_.finishTransitions();
    }
  }
  // Any post opens, also without an id.
  channel->lookBigImage("");
  driver_.finishTransitions();
  EXPECT_NE(dynamic_cast<OnceDynamicViewController*>(top()), nullptr);
  // TearDown looks after board_ only, so this wall's delegate has to be cleared here.
  channel->mmoGirlView()->setDelegate(nullptr);
}

}  // namespace

}  // namespace boards_fixture::mogirl_wall_test

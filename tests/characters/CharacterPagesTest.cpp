// The character pages through the real request stack on the fake application server: the native
// League of Legends view (its requests, paging, the empty state, the screenshot height, binding,
// the rows it fills), the character tab screen that switches between it and the web view, and
// the web view's address, bridge and paging on a scripted page.

#include <memory>
#include <string>
#include <vector>

#include "characters/BindingFixture.h"
#include "characters/ViewController.h"
#include "characters/pages/HeadTableViewCell.h"
#include "characters/pages/ZVAllControlView.h"
#include "characters/pages/ZVCharacterView.h"
#include "characters/pages/ZVLOLCharacterView.h"
#include "characters/records/MiddleTableViewCell.h"
#include "characters/records/RecordCell.h"
#include <filesystem>

#include "app/CharacterGuideView2.h"
#include "app/screen/LeastScreenController.h"
#include "characters/AgainstRecordController.h"
#include "characters/MainCharacterInfoViewController.h"
#include "characters/pages/CharacterPageShare.h"
#include "net/UpLoadFileService.h"
#include "support/FakeUploadHost.h"
#include "base/Folders.h"
#include "ui/KeyCommand.h"
#include "ui/AlertView.h"
#include "ui/TextView.h"
#include "widgets/FriendlyLoadingView.h"
#include "web/ChannelSendCircleController.h"
#include "web/SelectUserController.h"
#include "app/Custom_tabbar.h"
#include "base/NotificationCenter.h"
#include "characters/records/ZVScreenshotViewController.h"
#include "net/AppServer.h"
#include "ui/ImageView.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/Pasteboard.h"
#include "ui/PopupMenu.h"
#include "ui/ScriptedWebView.h"
#include "ui/SegmentedControl.h"
#include "widgets/ShareMenuController.h"

namespace characters_test {

namespace character_pages_test {

namespace {

using base::Json;

// The number n becomes both the kills and the gid, so a row can be traced to its battle: battle(2)
// reads "2/1/2" and has the gid "g2". The win flag is a number while the figures are strings.
Json battle(int n, int win = 1) {
  return Json{{"champion", ""}, {"kill", std::to_string(n)}, {"deaths", "1"}, {"assists", "2"},
              {"battleType", "排位赛"}, {"date", "12-01"}, {"win", win}, {"superStar", 0},
              {"blame", 0}, {"gid", "g" + std::to_string(n)}};
}

// Numbers run on from the first one, so pages can be told apart: battles(11, 10) holds g11 to g20.
Json battles(int from, int count) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i) list.push_back(battle(from + i));
  return list;
}

// A label that was never made and one already taken off its parent both give an empty string, so a
// match means that the toast is on show at this moment.
std::string toastText(BaseView& view) {
  return view.showLabel() && view.showLabel()->superview() ? view.showLabel()->text() : "";
}

// Keeps the controllers the view wants to open instead of pushing them. The shared pointers hold
// them alive for later checks.
class Recorder : public ZVLOLCharacterViewDelegate {
 public:
  void didClickTableViewCellEnterNextPageWithController(const std::shared_ptr<ui::ViewController>& c) override {
    pushed.push_back(c);
  }
  std::vector<std::shared_ptr<ui::ViewController>> pushed;
};

class CharacterPagesTest : public BindingTest {
 protected:
  // Codes 502 and 802 get standing answers that serve every request not covered by an answerOnce.
  // Code 503 gets none here, because each test needs battles of its own.
  void SetUp() override {
    BindingTest::SetUp();
    server_.answer("502", Answer::entity(Json{{"characterBase", {{"characterName", "晨风追光"}, {"realm", "华东一区"},
                                                                  {"total", "1600"}, {"tier", "白银 II"},
                                                                  {"winPoint", "40"}, {"level", "30"}}}}));
    server_.answer("802", Answer::entity(Json{{"winRate", "55"}, {"skilledHero", Json::array()},
                                              {"skilledPostion", Json::array()}}));
  }

  // The name, realm, character id and game passed here differ from record() except for the game,
  // so a request built from the wrong source shows in its params. The window holds the view too,
  // so dropping the returned pointer does not end it.
  std::shared_ptr<ZVLOLCharacterView> lolView(bool isbtn = false) {
    auto view = ZVLOLCharacterView::create(ui::Rect::make(0, 64, 320, 450), false, "他人", isbtn, "R", "cX", "2");
    view->delegate = &recorder_;
    app_->window->addSubview(view);
    return view;
  }
  // The params of the last request of a code.
  Json lastParams(const std::string& code) {
    // Gives a null Json when nothing was sent, which equals none of the param objects the tests
    // compare with.
    const auto requests = server_.requests(code);
    return requests.empty() ? Json() : requests.back().params();
  }
  // Section 1 holds the entries row and, below it, one row for each battle, so 23 battles make 24
  // rows.
  size_t rows(ZVLOLCharacterView& view) { return static_cast<size_t>(view.numberOfRows(*view.Tableview, 1)); }

  static const Json& record() {
    // The record names its realm in simpleRealm, while the requests send it as "realm".
    static const Json character = {{"id", "c1003"}, {"gameid", "2"}, {"name", "晨风追光"}, {"simpleRealm", "华东一区"}};
    return character;
  }

  Recorder recorder_;
};

TEST_F(CharacterPagesTest, PagesOfBattlesAppendAPullDownStartsAgainAndAnEmptyPageSaysSo) {
  // The three answers are used up in the order of the requests: 10, 10 and 3 battles for the first
  // page and two pull-ups.
  server_.answerOnce("503", Answer::entity(Json{{"battles", battles(1, 10)}, {"medals", Json::array({{{"img", "m"}}})}}));
  server_.answerOnce("503", Answer::entity(Json{{"battles", battles(11, 10)}}));
  server_.answerOnce("503", Answer::entity(Json{{"battles", battles(21, 3)}}));
  auto view = lolView();
  view->selectCharacter(record());
  // Each page is awaited before the next pull-up, because the next request's start is taken from
  // the number of battles already loaded.
  ASSERT_TRUE(settle([&] { return view->listCount() == 10; }));
  EXPECT_EQ(lastParams("502"), (Json{{"characterName", "晨风追光"}, {"realm", "华东一区"}}));
  EXPECT_EQ(lastParams("503")["firstResult"], 0);
  view->footerRefreshing();
  ASSERT_TRUE(settle([&] { return view->listCount() == 20; }));
  view->footerRefreshing();
  ASSERT_TRUE(settle([&] { return view->listCount() == 23; }));
  EXPECT_EQ(rows(*view), 24u);

  // The next page starts after the 23 loaded; an empty page adds nothing and says so.
  server_.answerOnce("503", Answer::entity(Json{{"battles", Json::array()}}));
  view->footerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("503", 4));
  // The start is the count of loaded battles, 10 + 10 + 3 = 23, and not three full pages, 30. It
  // is sent as a number, the page size as a string.
  EXPECT_EQ(lastParams("503"), (Json{{"characterName", "晨风追光"}, {"realm", "华东一区"}, {"firstResult", 23},
                                     {"maxSize", "10"}}));
  ASSERT_TRUE(settle([&] { return toastText(*view) == "没有更多数据"; }));
  EXPECT_EQ(view->listCount(), 23);

  // A pull-down asks for the base data, then the first page again, which replaces the list.
  server_.answerOnce("503", Answer::entity(Json{{"battles", battles(100, 2)}}));
  // The pull-down is queued with two battles against the 23 on show, so a list that was added to
  // instead of replaced would count 25.
  view->headerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("502", 2));
  ASSERT_TRUE(settle([&] { return view->listCount() == 2; }));
  EXPECT_EQ(lastParams("503")["firstResult"], 0);
  // The count alone could not tell old battles from new; the gid "g100" belongs to the new page.
  EXPECT_EQ(GameCommon::fieldText(view->mutabDic["list"][0], "gid"), "g100");

  // The screenshot's height follows the list: 3 battles, 25 battles, and the charts' rows.
  struct Case {
    int count;
    int64_t num;
  };
  for (const Case& c : {Case{3, 420}, Case{25, 1440}}) {
    view->mutabDic["list"] = battles(1, c.count);
    // On the second pass a screenshot from the first one already exists, so waiting for any
    // non-null one would end at once. The former is remembered and the wait is for a different
    // one.
    const auto before = view->screenshot();
    view->saveScreenImage();
    // The screenshot comes once the pictures of the rows are in.
    ASSERT_TRUE(settle([&] { return view->screenshot() != nullptr && view->screenshot() != before; })) << c.count;
    EXPECT_EQ(view->screenshot()->num, c.num) << c.count;
    ASSERT_NE(view->screenshot()->imageL, nullptr);
  }
  // The finished screenshot screen is handed to the delegate to be opened, and it is the same
  // object that the view keeps.
  EXPECT_EQ(recorder_.pushed.back(), view->screenshot());
  EXPECT_EQ(view->screenshot()->characterName, "晨风追光");
}

TEST_F(CharacterPagesTest, NoRecordsEmptiesThePageUntilTheNextBaseData) {
  // This answers the first base request with the code for no data. The refresh at the end of the
  // test then falls back on the standing answer from SetUp.
  server_.answerOnce("502", Answer::entity("没有数据", "200001"));
  auto view = lolView();
  // Set by hand so that the check below proves a reset and not just an untouched default.
  view->isSwitch = true;
  view->selectCharacter(record());
  ASSERT_TRUE(settle([&] { return view->errorview != nullptr; }));
  EXPECT_FALSE(view->isSwitch);
  // Just the entries row is left, and no battles are asked for: the request for them follows base
  // data that arrived.
  EXPECT_EQ(rows(*view), 1u);
  EXPECT_TRUE(server_.requests("503").empty());
  auto* entries = dynamic_cast<MiddleTableViewCell*>(view->Tableview->cellForRow(ui::IndexPath{1, 0}).get());
  ASSERT_NE(entries, nullptr);
  EXPECT_EQ(entries->QueryLabel->text(), "关键词查询");
  // The header row without base data, the segment of the battles selected.
  view->Tableview->reloadData();
  view->Tableview->layoutIfNeeded();
  auto* head = dynamic_cast<HeadTableViewCell*>(view->Tableview->cellForRow(ui::IndexPath{0, 0}).get());
  ASSERT_NE(head, nullptr);
  // With no base data the labels keep their fixed prefix and nothing after it.
  EXPECT_EQ(head->LevelLabel->text(), "  战力:");
  EXPECT_EQ(head->MedalLabel->text(), "LV ");
  ASSERT_NE(view->vosegment, nullptr);
  EXPECT_EQ(view->vosegment->selectedSegmentIndex(), 0);

  // Segments send nothing.
  const size_t sent = server_.requests().size();
  view->vosegment->setSelectedSegmentIndex(1);
  view->segmentCtrlValuechange(*view->vosegment);
  // The second segment has three rows whatever the battles, and no load-more footer, as there is
  // nothing to page through. Going back to the first one restores the footer.
  EXPECT_EQ(rows(*view), 3u);
  EXPECT_EQ(view->Tableview->tableFooterView(), nullptr);
  view->vosegment->setSelectedSegmentIndex(0);
  view->segmentCtrlValuechange(*view->vosegment);
  EXPECT_NE(dynamic_cast<ui::LoadMoreFooterView*>(view->Tableview->tableFooterView().get()), nullptr);
  EXPECT_EQ(server_.requests().size(), sent);

  server_.answer("503", Answer::entity(Json{{"battles", battles(1, 1)}}));
  view->headerRefreshing();
  // Checked with no wait, so the empty state is removed by the refresh itself and not by the
  // answer that comes later.
  EXPECT_EQ(view->errorview, nullptr);
  ASSERT_TRUE(settle([&] { return view->listCount() == 1; }));
}

TEST_F(CharacterPagesTest, AnAnswerForAnEarlierCharacterIsDropped) {
  // The single answer goes to the first character's request and carries the name "旧的"; the second
  // character's request gets the standing answer with "晨风追光". The name on show therefore tells
  // which answer was used.
  server_.answerOnce("502", Answer::entity(Json{{"characterBase", {{"characterName", "旧的"}}}}));
  server_.answer("503", Answer::entity(Json{{"battles", battles(1, 1)}}));
  auto view = lolView();
  view->selectCharacter(record());
  Json other = record();
  other["name"] = "新的";
  // Without a simpleRealm the request still carries a realm, an empty one, which the 802 params
  // below confirm.
  other.erase("simpleRealm");
  view->selectCharacter(other);
  ASSERT_TRUE(server_.waitForRequests("802", 2));
  EXPECT_EQ(lastParams("802"), (Json{{"characterName", "新的"}, {"realm", ""}}));
  // One request for battles, not two: the base data dropped for the earlier character must not
  // start its own list.
  ASSERT_TRUE(settle([&] { return server_.requests("503").size() == 1 && view->listCount() == 1; }));
  // The first answer, whenever it comes, changes nothing.
  ASSERT_TRUE(settle([&] { return server_.requests("502").size() == 2; }));
  // That something does not happen cannot be awaited as a condition, so 20 waits of 0.05 seconds
  // give a late answer one second to do harm.
  for (int i = 0; i < 20; ++i) driver_.wait(0.05);
  EXPECT_EQ(GameCommon::fieldText(view->mutabDic, "characterName"), "晨风追光");
  EXPECT_EQ(server_.requests("503").size(), 1u);
}

TEST_F(CharacterPagesTest, BattleRowsShowBadgesAndRolesAndAReusedRowIsCleared) {
  // Both marks are set on this battle, and the picture "101" is what must show when they meet. Of
  // its eight tags six get a place.
  Json won = battle(1, 1);
  won["superStar"] = 1;
  won["blame"] = 1;
  won["battle_tag_list"] = Json::array({1, 2, 3, 4, 5, 13, 7, 8});
  Json lost = battle(2, 0);
  // The mark is a string here and a number in the battle above, so both forms have to be
  // understood.
  lost["blame"] = "1";
  server_.answer("503", Answer::entity(Json{{"battles", Json::array({won, lost})}}));
  for (bool isbtn : {false, true}) {
    SCOPED_TRACE(isbtn);
    auto view = lolView(isbtn);
    view->selectCharacter(record());
    ASSERT_TRUE(settle([&] { return view->listCount() == 2; }));
    view->Tableview->layoutIfNeeded();
    auto* first = dynamic_cast<RecordCell*>(view->Tableview->cellForRow(ui::IndexPath{1, 1}).get());
    auto* second = dynamic_cast<RecordCell*>(view->Tableview->cellForRow(ui::IndexPath{1, 2}).get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->RoleTypeImageView->image(), ui::Image::named("101"));
    ASSERT_EQ(first->imagesview->subviews().size(), 6u);
    EXPECT_EQ(first->imagesview->subviews()[5]->frame().x(), 100);
    // The sixth tag, 13, keeps its place at x 100 but has no picture; it is not skipped in favour
    // of the tags 7 and 8 behind it.
    EXPECT_EQ(dynamic_cast<ui::ImageView&>(*first->imagesview->subviews()[5]).image(), nullptr);
    // The blame mark of the lost battle shows just in a view made with isbtn, hence the two passes
    // of the loop.
    EXPECT_EQ(second->RoleTypeImageView->image(), isbtn ? ui::Image::named("104") : nullptr);
    EXPECT_EQ(second->NumberLabel->text(), "2/1/2");

    // The row of the first battle shows another one: nothing of the former stays.
    view->mutabDic["list"][0] = battle(9, 1);
    view->Tableview->reloadData();
    view->Tableview->layoutIfNeeded();
    // The cell is looked up again, because after a reload the row may be served by another cell
    // than the one held so far.
    first = dynamic_cast<RecordCell*>(view->Tableview->cellForRow(ui::IndexPath{1, 1}).get());
    EXPECT_EQ(first->RoleTypeImageView->image(), nullptr);
    EXPECT_TRUE(first->imagesview->subviews().empty());
    view->removeFromSuperview();
  }
}

TEST_F(CharacterPagesTest, BindingTheShownCharacterLooksItUpThenAddsIt) {
  // The look-up, 115, answers without an id on purpose, to see what the add request, 118, does
  // then.
  server_.answer("115", Answer::entity(Json::object()));
  server_.answer("118", Answer::entity(""));
  server_.answer("202", Answer::entity(Json::array()));
  std::vector<std::string> posted;
  auto& center = base::NotificationCenter::defaultCenter();
  for (const char* name : {"addGameId", "kUpdataUserInfoFromNet"})
    center.addObserver(this, name, nullptr, [&posted](const base::Notification& n) {
      // Appends the user info to the name only when there is one, so a single string shows both:
      // the first notification carries the game id, the second stands bare.
      posted.push_back(n.name + (n.userInfo.is_null() ? "" : n.userInfo.dump()));
    });
  server_.answer("503", Answer::entity(Json{{"battles", Json::array()}}));
  auto view = lolView();
  view->selectCharacter(record());
  // Called right after the selection, without waiting for the base data, so the look-up has to
  // work from the record alone.
  view->bangdingrole();
  ASSERT_TRUE(server_.waitForRequests("118", 1));
  EXPECT_EQ(lastParams("115"), (Json{{"gameid", "2"}, {"gamerealm", "华东一区"}, {"gamename", "晨风追光"}}));
  // A look-up answer without "id" adds with an empty one.
  EXPECT_EQ(lastParams("118"), (Json{{"gameid", "2"}, {"characterid", ""}}));
  ASSERT_TRUE(server_.waitForRequests("202", 1));
  ASSERT_TRUE(settle([&] { return view->showWindowView() != nullptr; }));
  // Comparing the whole vector fixes the order as well: the game is announced first, then the
  // user's information is refreshed, and neither is posted twice.
  EXPECT_EQ(posted, (std::vector<std::string>{"addGameId{\"gameId\":\"2\"}", "kUpdataUserInfoFromNet"}));
  // The block writes to a local vector by reference, so it has to be gone before that vector is.
  center.removeObserver(this);
}


class CharacterTabTest : public CharacterPagesTest {
 protected:
  // Stores one character of game "1" and one of game "2" for the test user, the two kinds that the
  // screen shows in different views. The haveUsed flag keeps the guide, which a later test brings
  // up by removing it, out of the way.
  void SetUp() override {
    CharacterPagesTest::SetUp();
    server_.answer("503", Answer::entity(Json{{"battles", battles(1, 2)}}));
    base::UserDefaults::standard().setBool("haveUsed", true);
    store::saveNow([](db::Context& context) {
      for (const Json& c : {Json{{"id", "c1001"}, {"gameid", "1"}, {"name", "晨风剑客"}, {"simpleRealm", "艾欧尼亚"}},
                            record()}) {
        auto row = context.create("DSCharacters");
        row->set("userid", std::string(kUser));
        for (const char* key : {"id", "gameid", "name", "simpleRealm"}) row->set(key, GameCommon::fieldText(c, key));
      }
    });
  }
  // The chosen character is kept in the user defaults under this key, so it is removed to let the
  // next test start with no choice made.
  void TearDown() override {
    GameCommon::removeDefaultsInfo(GameCommon::selectedCharacterKey());
    base::UserDefaults::standard().removeObjectForKey("haveUsed");
    CharacterPagesTest::TearDown();
  }
  // The properties are set before the push, so they are in place when the screen builds its views.
  // With isbtn the screen gets a game, name and realm of its own, as for another player's page.
  std::shared_ptr<ViewController> page(bool isAdd = false, bool isbtn = false) {
    auto screen = std::make_shared<ViewController>();
    screen->setIsAdd(isAdd);
    screen->setIsbtn(isbtn);
    if (isbtn) {
      screen->setGameID("2");
      screen->setCharacterName("他人");
      screen->setRealm("R");
    }
    stack()->pushViewController(screen, false);
    driver_.finishTransitions();
    return screen;
  }
  // Any game but "2" gives the character of game "1"; both match the rows stored in SetUp.
  static Json character(const char* gameId) {
    return gameId == std::string("2") ? record()
                                      : Json{{"id", "c1001"}, {"gameid", "1"}, {"name", "晨风剑客"}, {"simpleRealm", "艾欧尼亚"}};
  }
};

TEST_F(CharacterTabTest, BeforeTheBindingStepNoViewShows) {
  // Nothing is chosen here, so both views exist but stay hidden, and no base data is requested.
  auto screen = page();
  EXPECT_NE(screen->baseTopView(), nullptr);
  EXPECT_TRUE(screen->lolView()->isHidden());
  EXPECT_TRUE(screen->webView()->isHidden());
  EXPECT_TRUE(screen->rightBtn()->isHidden());
  EXPECT_TRUE(server_.requests("502").empty());
}

TEST_F(CharacterTabTest, TheGameOfTheCharacterChoosesTheViewAndTheSameCharacterChangesNothing) {
  auto screen = page();
  // No menu takes part, so null is passed in its place and the record alone decides: game "1" goes
  // to the web view, "2" to the native one.
  screen->selectCharacter(nullptr, character("1"));
  EXPECT_TRUE(screen->lolView()->isHidden());
  EXPECT_FALSE(screen->webView()->isHidden());
  EXPECT_TRUE(screen->rightBtn()->isHidden());
  EXPECT_EQ(screen->webView()->characterName, "晨风剑客");

  screen->selectCharacter(nullptr, character("2"));
  EXPECT_FALSE(screen->lolView()->isHidden());
  EXPECT_TRUE(screen->webView()->isHidden());
  EXPECT_FALSE(screen->rightBtn()->isHidden());
  EXPECT_EQ(screen->rightBtn()->titleForState(ui::ControlState::Normal), "战绩截图");
  // Code 802 is awaited so that the first round is out before the same character is chosen again;
  // a second round would then raise the count of 502 above one.
  ASSERT_TRUE(server_.waitForRequests("802", 1));
  screen->selectCharacter(nullptr, character("2"));
  driver_.wait(0.1);
  EXPECT_EQ(server_.requests("502").size(), 1u);

  // Going back also has to take away the screenshot button, which belongs to the native view.
  screen->selectCharacter(nullptr, character("1"));
  EXPECT_TRUE(screen->lolView()->isHidden());
  EXPECT_TRUE(screen->rightBtn()->isHidden());
  EXPECT_FALSE(screen->webView()->isHidden());
}

TEST_F(CharacterTabTest, TheAddMenuOffersTheScreenshotAndBindingFromItsRectangle) {
  server_.answer("115", Answer::entity(Json{{"id", "c1003"}}));
  server_.answer("118", Answer::entity(""));
  server_.answer("202", Answer::entity(Json::array()));
  auto screen = page(true);
  // With isAdd the button carries a picture instead of the screenshot title, as it opens a menu of
  // two entries rather than acting itself.
  EXPECT_EQ(screen->rightBtn()->imageForState(ui::ControlState::Normal), ui::Image::named("dian"));
  screen->selectCharacter(nullptr, character("2"));
  driver_.tap(*screen->rightBtn());
  auto menu = ui::PopupMenu::current();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items().size(), 2u);
  EXPECT_EQ(menu->items()[0].title, "战绩截图");
  EXPECT_EQ(menu->items()[0].tag, 0);
  EXPECT_EQ(menu->items()[1].title, "角色绑定");
  EXPECT_EQ(menu->items()[1].tag, 1);
  EXPECT_TRUE(menu->items()[0].centred && menu->items()[1].centred);
  const double width = ui::Screen::main().size().width;
  // The list is centred 30 from the right edge unless it is too wide for that. On a width of 320,
  // a list of 40 takes min(290, 295) = 290, while one of 100 takes min(290, 265) = 265 and ends 5
  // short of the edge.
  EXPECT_DOUBLE_EQ(menu->listFrame().midX(),
                   std::min(width - 30, width - 5 - menu->listFrame().width() / 2));
  // Despite its name startX is used as a height here: the list begins 15 above it plus the menu's
  // gap, so 64 would give 49 + kGap.
  EXPECT_DOUBLE_EQ(menu->listFrame().y(), screen->startX - 40 + 25 + ui::PopupMenu::kGap);

  // A tap outside closes it and runs nothing.
  driver_.tap(ui::Point{10, 400});
  EXPECT_EQ(ui::PopupMenu::current(), nullptr);
  EXPECT_TRUE(server_.requests("115").empty());

  driver_.tap(*screen->rightBtn());
  ASSERT_TRUE(ui::PopupMenu::current()->pickItem("角色绑定"));
  EXPECT_EQ(ui::PopupMenu::current(), nullptr);
  ASSERT_TRUE(server_.waitForRequests("118", 1));
  // The id found by the look-up is passed on to the add request, in contrast to the empty id sent
  // when the look-up has none.
  EXPECT_EQ(lastParams("118"), (Json{{"gameid", "2"}, {"characterid", "c1003"}}));
}

TEST_F(CharacterTabTest, APushedPageShowsItsOwnCharacterAndNeverTheTabBar) {
  auto& tabbar = Custom_tabbar::showTabBar();
  auto screen = page(false, true);
  screen->selectCharacter(nullptr, character("1"));
  // Game "2" of the screen wins over the record's game.
  EXPECT_FALSE(screen->lolView()->isHidden());
  ASSERT_TRUE(server_.waitForRequests("502", 1));
  // Name and realm also come from the screen and not from the record that was passed in.
  EXPECT_EQ(lastParams("502"), (Json{{"characterName", "他人"}, {"realm", "R"}}));
  // Appearing again is the moment at which a tab bar could come back, and the second of waiting
  // lets a delayed change take place.
  screen->viewWillAppear(false);
  driver_.wait(1);
  // The tab bar may have no view at all, in which case there is nothing that could be showing.
  if (tabbar.tabBarView()) {
    EXPECT_TRUE(tabbar.tabBarView()->isHidden());
  }
}

class WebCharacterTest : public CharacterPagesTest {
 protected:
  void SetUp() override {
    CharacterPagesTest::SetUp();
    base::UserDefaults::standard().setBool("haveUsed", true);
    view_ = ZVCharacterView::create(ui::Rect::make(0, 64, 320, 450));
    app_->window->addSubview(view_);
  }
  // The view is taken down before the base class's TearDown, while the window and the server it
  // works with still exist.
  void TearDown() override {
    view_->removeFromSuperview();
    view_.reset();
    base::UserDefaults::standard().removeObjectForKey("haveUsed");
    CharacterPagesTest::TearDown();
  }
  // The cast is to a reference, so a web view of another class throws std::bad_cast instead of
  // giving a null to run into later.
  ui::ScriptedWebView& web() { return dynamic_cast<ui::ScriptedWebView&>(*view_->m_myWebView); }
  // Shows the character's page, finished.
  void show(const Json& character) {
    // Choosing a character starts the load and finishLoading ends it at once, so callers can go on
    // without waiting.
    view_->selectCharacter(character);
    web().finishLoading();
  }
  // The footer sits among the subviews of the web view's scroll view. The pointer is borrowed from
  // there, and null means that no footer has been added.
  ui::LoadMoreFooterView* footer() {
    for (const auto& sub : view_->m_myWebView->scrollView()->subviews())
      if (auto* more = dynamic_cast<ui::LoadMoreFooterView*>(sub.get())) return more;
    return nullptr;
  }
  std::shared_ptr<ZVCharacterView> view_;
};

TEST_F(WebCharacterTest, TheAddressCarriesTheTokenTheShareAddressTheUserAndAnAmpersandSplitsNothing) {
  // Name and realm both contain an ampersand, and the name an equals sign too, the characters that
  // would break a query if left unescaped.
  show(Json{{"id", "c1"}, {"gameid", "1"}, {"name", "晨风&x=1"}, {"simpleRealm", "艾欧&尼亚"}});
  const std::string loaded = view_->m_myWebView->request().url;
  EXPECT_TRUE(loaded.starts_with(AppServer::address() + "/newzorvirolesdetail/xdefault_1.html?")) << loaded;
  EXPECT_TRUE(loaded.ends_with("&from=ios&token=tok-10001&isMine=0")) << loaded;
  // The two addresses differ on purpose: the one loaded has the token and no user id, the one for
  // sharing has the user id and no token.
  EXPECT_EQ(loaded.find("userid"), std::string::npos);
  // Escaped once: the page gets the name as "%E6%99%A8..." and the "&" as "%26".
  EXPECT_NE(loaded.find("characterName=%E6%99%A8%E9%A3%8E%26x%3D1&"), std::string::npos) << loaded;
  const std::string query = loaded.substr(loaded.find('?') + 1, loaded.find("&token=") - loaded.find('?') - 1);
  // Four separators mean five parameters. Left raw, the ampersands in name and realm would bring
  // the count to six.
  EXPECT_EQ(std::count(query.begin(), query.end(), '&'), 4);
  EXPECT_TRUE(view_->myURL.ends_with("&from=ios&userid=10001"));
  // This address is given to other people by the shares, so the user's token must not be in it.
  EXPECT_EQ(view_->myURL.find("token"), std::string::npos);

  // A record without a realm still loads, with an empty one.
  show(Json{{"id", "c2"}, {"gameid", "1"}, {"name", "无服"}});
  EXPECT_NE(view_->m_myWebView->request().url.find("?realm=&characterName="), std::string::npos);
}

TEST_F(WebCharacterTest, TheBridgeObeysTheServersPagesInItsOrder) {
  show(Json{{"id", "c1"}, {"gameid", "1"}, {"name", "晨风剑客"}, {"simpleRealm", "艾欧尼亚"}});
  // The share command inside a copy command's argument wins: it comes first.
  EXPECT_FALSE(web().clickLink("objc://onCopyClick/%7B%22content%22%3A%22objc://onShareClick%22%7D"));
  ShareMenuController* sheet = nullptr;
  for (const auto& sub : app_->window->subviews())
    if (auto* found = dynamic_cast<ShareMenuController*>(sub.get())) sheet = found;
  ASSERT_NE(sheet, nullptr);
  sheet->hide();

  // The argument decodes to {"content":"晨"}, and just the content reaches the pasteboard, not the
  // JSON around it.
  EXPECT_FALSE(web().clickLink("objc://onCopyClick/%7B%22content%22%3A%22%E6%99%A8%22%7D"));
  EXPECT_EQ(ui::Pasteboard::general().string().value_or(""), "晨");

  // Four fields are not a record command; five are.
  EXPECT_FALSE(web().clickLink("objc://onRecordItemClick//p,c9,n,r"));
  // The character is unchanged: a command with too few fields is still swallowed, but none of its
  // fields may be taken over.
  EXPECT_EQ(view_->characterId, "c1");
  EXPECT_TRUE(recorder_.pushed.empty());

  // onPullSuccess goes on loading; other addresses load too.
  EXPECT_TRUE(web().clickLink("objc://onPullSuccess/0"));
  driver_.wait(1);
}

TEST_F(WebCharacterTest, PagingCodesToastAndThePullsEndEachOther) {
  show(Json{{"id", "c1"}, {"gameid", "1"}, {"name", "晨风剑客"}, {"simpleRealm", "艾欧尼亚"}});
  struct Case {
    const char* code;
    const char* toast;
  };
  // Each code has a text of its own, so a toast left from the pass before cannot satisfy the wait.
  // Code "3" has to be last, because the footer checks after the loop rely on the state it leaves.
  for (const Case& c : {Case{"1", "加载数据失败，请重试"}, Case{"2", "加载数据超时，请重试"}, Case{"3", "没有更多数据"}}) {
    SCOPED_TRACE(c.code);
    show(Json{{"id", "c1"}, {"gameid", "1"}, {"name", "晨风剑客"}, {"simpleRealm", "艾欧尼亚"}});
    web().clickLink(std::string("objc://onPullSuccess/") + c.code);
    ASSERT_TRUE(settle([&] { return toastText(*view_) == c.toast; }));
  }
  ASSERT_NE(footer(), nullptr);
  EXPECT_TRUE(footer()->hasNoMoreData());
  // A fresh page may have more to offer, so reloading lifts the footer's end mark; otherwise
  // pull-ups would stay dead.
  view_->reloadWebView();
  EXPECT_FALSE(footer()->hasNoMoreData());

  // A pull-down while a pull-up runs ends at once, with no script.
  footer()->beginLoading();
  // Beginning a pull-up has already run "doadd();", so the count is taken after it, and an
  // unchanged count shows that the pull-down asked the page for nothing.
  const size_t scripts = web().evaluatedScripts().size();
  EXPECT_EQ(web().evaluatedScripts().back(), "doadd();");
  view_->headerRefreshing();
  EXPECT_EQ(web().evaluatedScripts().size(), scripts);
  EXPECT_TRUE(footer()->isLoading());
  // Code "0" is the page's report of success; it ends the pull-up that the pull-down had left
  // running.
  web().clickLink("objc://onPullSuccess/0");
  EXPECT_FALSE(footer()->isLoading());
}

TEST_F(WebCharacterTest, OnlyLoadsBeforeTheFirstFinishedOneShowTheOverlayAndTheGuideShowsOnce) {
  // SetUp sets this flag to keep the guide away, so it has to be removed before the first choice
  // of a character.
  base::UserDefaults::standard().removeObjectForKey("haveUsed");
  const Json lol = Json{{"id", "c3"}, {"gameid", "2"}, {"name", "晨风追光"}, {"simpleRealm", "华东一区"}};
  auto guides = [&] {
    size_t count = 0;
    // The comparison adds 1 for each subview that is a guide and 0 for the rest, so a guide shown
    // twice would count as two.
    for (const auto& sub : view_->subviews()) count += dynamic_cast<CharacterGuideView2*>(sub.get()) != nullptr;
    return count;
  };
  view_->selectCharacter(lol);
  const std::string address = view_->m_myWebView->request().url;
  ui::ScriptedWebPage failing;
  failing.failure = ui::WebError{ui::WebError::kTimedOut, "slow", address};
  // The address is known only once the request has been made, so the failure is scripted after the
  // selection but before the wait, during which the load runs.
  web().setPage(address, failing);
  driver_.wait(1);
  ASSERT_NE(view_->friendlyLoadingView(), nullptr);
  EXPECT_EQ(view_->friendlyLoadingView()->superview(), view_.get());
  EXPECT_EQ(guides(), 1u);

  web().setPage(address, ui::ScriptedWebPage{});
  // The overlay's retry loads the same address, which is now scripted to succeed, and the overlay
  // then leaves the view.
  view_->baseViewReloadData();
  driver_.wait(1);
  driver_.wait(1);
  EXPECT_EQ(view_->friendlyLoadingView()->superview(), nullptr);
  // A second selection would show a guide again if the first showing had not been remembered.
  view_->selectCharacter(lol);
  EXPECT_EQ(guides(), 1u);
}


class PushRecorder : public ZVCharacterViewDelegate {
 public:
  // Stores the controller instead of showing it, so a test can cast it to the expected screen and
  // call back into the view with it.
  void pushViewController(const std::shared_ptr<ui::ViewController>& controller) override { pushed.push_back(controller); }
  std::vector<std::shared_ptr<ui::ViewController>> pushed;
};

class CharacterShareTest : public WebCharacterTest {
 protected:
  // The upload address is put into the environment before any share, and the token answer lets an
  // upload start. The page is shown last, so each test begins with a finished one and a known
  // character.
  void SetUp() override {
    WebCharacterTest::SetUp();
    setenv("ZORVI_UPLOAD_HOST", host_.url().c_str(), 1);
    server_.answer("222", Answer::entity({{"uploadToken", "up-token"}, {"expireSeconds", 3600}}));
    view_->delegate = &pushes_;
    show(Json{{"id", "c1"}, {"gameid", "1"}, {"name", "晨风剑客"}, {"simpleRealm", "艾欧尼亚"}});
  }
  // The upload token and its expiry are cached in the user defaults. They are removed so that the
  // next test asks for a token itself, and the stored pictures go with them.
  void TearDown() override {
    base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kTokenKey);
    base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kExpiryKey);
    std::filesystem::remove_all(base::Folders::documents() / "shareImage");
    WebCharacterTest::TearDown();
  }
  // The sheet is never shown; it just fills the argument of clickShareBtn, and the index passed
  // next to it picks the target.
  std::shared_ptr<ShareMenuController> sheet() { return std::make_shared<ShareMenuController>(view_->bounds(), nullptr); }
  PushRecorder pushes_;
  test::FakeUploadHost host_;
};

TEST_F(CharacterShareTest, AFriendGetsTheScreenshotAndTheCircleReusesIt) {
  view_->clickShareBtn(*sheet(), 0, nullptr);
  ASSERT_EQ(pushes_.pushed.size(), 1u);
  auto picker = std::dynamic_pointer_cast<SelectUserController>(pushes_.pushed.back());
  ASSERT_NE(picker, nullptr);
  EXPECT_FALSE(view_->isShareType());
  // The picture is taken before a friend is chosen, so it shows the page as it was when the share
  // began. The upload waits for the choice.
  ASSERT_NE(view_->currentImage(), nullptr);

  // An empty alias names the friend by the nickname.
  view_->didSelectUser(*picker, Json{{"userid", "10002"}, {"alias", " "}, {"nickname", "夜雨"}});
  ASSERT_TRUE(host_.waitForUploads(1));
  ASSERT_TRUE(settle([&] { return view_->shareView() != nullptr; }));
  EXPECT_FALSE(view_->imgName.empty());
  EXPECT_EQ(view_->shareView()->nameLabel()->text(), "分享给：夜雨");
  EXPECT_EQ(view_->shareView()->textLabel()->text(), "分享艾欧尼亚-晨风剑客的角色详情");
  // Two texts are kept apart: the card's preview says "分享", the title sent along says "分享了".
  EXPECT_EQ(view_->shareTitle(), "分享了艾欧尼亚-晨风剑客的角色详情");
  EXPECT_EQ(view_->shareView()->shareImage(), view_->imgName);

  // Sent with no chat connection: refused.
  view_->shareView()->sendButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(settle([&] { return view_->showWindowView() != nullptr; }));

  // The circle takes the key already uploaded.
  view_->clickShareBtn(*sheet(), 1, nullptr);
  auto composer = std::dynamic_pointer_cast<ChannelSendCircleController>(pushes_.pushed.back());
  ASSERT_NE(composer, nullptr);
  // The upload to the friend is still the only one, since a stored key makes a second upload of
  // the same picture needless.
  EXPECT_EQ(host_.uploads().size(), 1u);
  EXPECT_EQ(composer->iChannelImg, view_->imgName);
  EXPECT_EQ(composer->iChannelContent, "分享艾欧尼亚-晨风剑客的角色详情");
  // The link is built on the address without the token, with a fragment added for the page's role
  // section.
  EXPECT_EQ(composer->iChannelUrlLink, view_->myURL + "#roleInfo");

  // Another character forgets the key: its circle share uploads anew, and a failure says so.
  show(Json{{"id", "c2"}, {"gameid", "1"}, {"name", "北风"}, {"simpleRealm", "北风峡谷"}});
  // The key belongs to the former character's picture; keeping it would put that picture on the
  // new character's share.
  EXPECT_TRUE(view_->imgName.empty());
  // Set before the share, so the second upload reaches the host and is refused there. The count of
  // two awaited below includes it.
  host_.failWith(500, "down");
  view_->clickShareBtn(*sheet(), 1, nullptr);
  ASSERT_TRUE(host_.waitForUploads(2));
  ASSERT_TRUE(settle([&] { return alert() != nullptr; }));
  EXPECT_EQ(alert()->title(), "提示");
  EXPECT_EQ(alert()->message(), "分享失败，请检查网络");
}

TEST_F(CharacterShareTest, TheCardTheLinkAndTargetsBeyondTheSheet) {
  // The arguments are the picture key, the title, the character's id, the game, the name and the
  // realm. Distinct values show a mix-up: "N" has to end up in characterName and "R" in gamerealm.
  const Json card = Json::parse(CharacterPageShare::cardPayload("k1", "分享R-N的角色详情", "c1", "1", "N", "R"));
  EXPECT_EQ(card, (Json{{"thumb", "k1"}, {"title", "分享R-N的角色详情"}, {"shiptype", "1"}, {"messageid", ""},
                        {"msg", ""}, {"type", "3"}, {"isDyn", "2"}, {"characterId", "c1"}, {"gameid", "1"},
                        {"characterName", "N"}, {"gamerealm", "R"}}));
  // Target 7 copies the link, with a marker for shares at its end and again without the token.
  view_->clickShareBtn(*sheet(), 7, nullptr);
  const std::string copied = ui::Pasteboard::general().string().value_or("");
  EXPECT_TRUE(copied.ends_with("&userid=10001&toshare=share")) << copied;
  EXPECT_EQ(copied.find("token"), std::string::npos);

  // An outside share leaves the page awaiting the service's result; a success reaches the page.
  view_->clickShareBtn(*sheet(), 2, nullptr);
  ASSERT_TRUE(app_->isH5Shared);
  ASSERT_TRUE(app_->sharedHandler);
  // Calling the handler by hand plays the part of the outside service reporting a success, so no
  // other app is needed.
  app_->sharedHandler(true);
  EXPECT_FALSE(app_->isH5Shared);
  const auto& scripts = web().evaluatedScripts();
  // The next lines read the last two scripts, so there must be two. The first puts the call into a
  // script element of the page, the second makes the same call directly.
  ASSERT_GE(scripts.size(), 2u);
  EXPECT_NE(scripts[scripts.size() - 2].find("script.text = \"zorviShareSuccess()\";"), std::string::npos);
  EXPECT_EQ(scripts.back(), "zorviShareSuccess();");

  // The marker text and the cleared flag make any effect of target 8 visible: the copy, the
  // outside share and the push must all stay away.
  ui::Pasteboard::general().setString("before");
  app_->isH5Shared = false;
  view_->clickShareBtn(*sheet(), 8, nullptr);
  EXPECT_FALSE(app_->isH5Shared);
  EXPECT_EQ(ui::Pasteboard::general().string().value_or(""), "before");
  EXPECT_TRUE(pushes_.pushed.empty());

  // Fields a record command brought arrive escaped and are shared decoded.
  EXPECT_FALSE(web().clickLink("objc://onRecordItemClick//p?x=1,c9,%E5%8C%97%E9%A3%8E,%E5%8C%97%E5%B8%82,1"));
  ASSERT_EQ(pushes_.pushed.size(), 1u);
  auto record = std::dynamic_pointer_cast<AgainstRecordController>(pushes_.pushed.back());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->myURL(), AppServer::address() + "/p?x=1");
  // Decodes the stored fields in place; until then name and realm are still in the percent form in
  // which the link brought them.
  view_->getUTF8String();
  EXPECT_EQ(view_->characterName, "北风");
  EXPECT_EQ(view_->realmName, "北市");
}

// Counts the calls instead of loading, which shows that the base class's retry goes through the
// virtual method.
class TestRecordPage : public MainCharacterInfoViewController {
 public:
  void reloadWebView() override { ++reloads; }
  int reloads = 0;
};

TEST_F(CharacterPagesTest, TheInformationScreenReloadsOnlyForAnotherCharacterAndClosesOnPageFinish) {
  base::UserDefaults::standard().setBool("haveUsed", true);
  // Opened first, so that the stack has a screen to return to when the page asks to be closed.
  auto below = open<LeastScreenController>();
  auto screen = std::make_shared<MainCharacterInfoViewController>();
  stack()->pushViewController(screen, false);
  driver_.finishTransitions();
  const Json character = {{"id", "c1"}, {"gameid", "1"}, {"name", "晨风剑客"}, {"simpleRealm", "艾欧尼亚"}};
  screen->selectCharacter(nullptr, character);
  auto& page = dynamic_cast<ui::ScriptedWebView&>(*screen->m_myWebView);
  const std::string loaded = page.request().url;
  EXPECT_TRUE(loaded.ends_with("&token=tok-10001&isMine=0")) << loaded;
  page.finishLoading();
  screen->selectCharacter(nullptr, character);
  // One entry in the history means that the second, equal selection did not load the page again.
  EXPECT_EQ(page.historyURLs().size(), 1u);
  // onPullSuccess is an address like any other here.
  EXPECT_TRUE(page.clickLink("objc://onPullSuccess/3"));
  page.loadRequest(loaded);
  page.finishLoading();
  // The command is not loaded as an address; instead the screen leaves the stack, and the one
  // below is on top again.
  EXPECT_FALSE(page.clickLink("objc://onPageFinish"));
  driver_.finishTransitions();
  EXPECT_EQ(stack()->topViewController(), below.get());

  // The reload prompt reaches a subclass's own loading.
  auto record = std::make_shared<TestRecordPage>();
  stack()->pushViewController(record, false);
  driver_.finishTransitions();
  ASSERT_NE(record->friendlyLoadingView, nullptr);
  record->baseViewReloadData();
  // The prompt's retry is called once and must reach the override exactly once.
  EXPECT_EQ(record->reloads, 1);
  base::UserDefaults::standard().removeObjectForKey("haveUsed");
}

// The information screen's share to a friend in the app: the chooser closes itself before it names
// the friend, and the screen's own close finds nothing left to close; the screenshot uploads all the
// same and the card for the friend follows.
TEST_F(CharacterPagesTest, TheInformationScreensFriendShareUploadsOnceTheChooserHasClosedItself) {
  test::FakeUploadHost host;
  setenv("ZORVI_UPLOAD_HOST", host.url().c_str(), 1);
  // Holding the answers keeps the upload unfinished until the test lets it go, so the chooser is
  // certain to be closed by the time the result arrives.
  host.holdAnswers();
  server_.answer("222", Answer::entity({{"uploadToken", "up-token"}, {"expireSeconds", 3600}}));
  base::UserDefaults::standard().setBool("haveUsed", true);
  auto below = open<LeastScreenController>();
  auto screen = std::make_shared<MainCharacterInfoViewController>();
  stack()->pushViewController(screen, false);
  driver_.finishTransitions();
  screen->selectCharacter(nullptr, Json{{"id", "c1"}, {"gameid", "1"}, {"name", "晨风剑客"}, {"simpleRealm", "艾欧尼亚"}});
  dynamic_cast<ui::ScriptedWebView&>(*screen->m_myWebView).finishLoading();

  auto sheet = std::make_shared<ShareMenuController>(app_->window->bounds(), nullptr);
  screen->clickShareBtn(*sheet, 0, nullptr);
  driver_.finishTransitions();
  // The chooser is looked up as the frontmost controller of the window, because this screen shows
  // it itself and no recording delegate stands between them.
  auto* chooser = dynamic_cast<SelectUserController*>(ui::KeyCommand::frontmostController(*app_->window));
  ASSERT_NE(chooser, nullptr) << "no friend chooser";
  chooser->itemClick(Json{{"userid", "10002"}, {"alias", ""}, {"nickname", "夜雨"}});
  ASSERT_TRUE(settle([&] { return !host.uploads().empty(); })) << "the screenshot never uploaded";
  // The upload has arrived but is still unanswered. Released now, its result has to lead to the
  // card without help from the chooser.
  host.letAnswersGo();
  ASSERT_TRUE(settle([&] { return screen->shareView() != nullptr; }));
  EXPECT_EQ(screen->shareView()->nameLabel()->text(), "分享给：夜雨");
  base::UserDefaults::standard().removeObjectForKey("haveUsed");
  base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kTokenKey);
  base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kExpiryKey);
  std::filesystem::remove_all(base::Folders::documents() / "shareImage");
}

TEST(ZVAllControlViewTest, ColumnsStandFiveToAWidthAndALayoutReplacesThePanel) {
  ZVAllControlView panel(ui::Rect::make(0, 0, 320, 315.5));
  panel.setContent("before");
  // Before a layout there is no label to take the text, so setting it must neither fail nor add a
  // view.
  EXPECT_TRUE(panel.subviews().empty());
  Json heroes = Json::array();
  for (const char* rate : {"50", "80", "40", "60", "20"}) heroes.push_back(Json{{"winRate", rate}});
  panel.createControlView(heroes, 40, false, "80");
  panel.setContent("好");
  std::vector<double> xs;
  // Each hero's column has one subview at y 50, so picking those gives one x for each column.
  for (const auto& sub : panel.subviews())
    if (sub->frame().y() == 50) xs.push_back(sub->frame().x());
  const double w = ui::Screen::main().bounds().width();
  ASSERT_EQ(xs.size(), 5u);
  // On a width of 320 a step is (320 - 60) / 5 = 52, which puts the columns at 40, 92, 144, 196
  // and 248. The 40 is the offset passed to createControlView.
  for (size_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(xs[i], (w - 60) / 5 * static_cast<double>(i) + 40);
  EXPECT_EQ(panel.contentLabel()->text(), "好");
  panel.createControlView(Json::array(), 40, false, "");
  // An empty list still leaves two subviews, the label among them. Its text is empty again, so the
  // "好" of the former layout is gone and has to be set anew after each layout.
  EXPECT_EQ(panel.subviews().size(), 2u);
  EXPECT_EQ(panel.contentLabel()->text(), "");
}

}  // namespace

}  // namespace character_pages_test

}  // namespace characters_test

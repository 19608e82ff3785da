/*
 * Puts a paged tab screen into a window and checks that its title strip, pager and list page agree
 * on the selected page, the title blend and the current character. The tests build a Screen and
 * then act through touches, hand-made scroll callbacks, direct calls or a posted notification,
 * reading the result back from the strip and the pager. Sign-in data, stored character and team
 * records and TempData are shared by the whole process, so tests that depend on them reset them
 * before the Screen is built. Movements run on the test clock, which has to advance before resting
 * values are compared.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/screen/BaseScrollerController.h"
#include "app/screen/BaseScrollerTableVIew.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/TableViewCell.h"
#include "ui/TouchDriver.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "characters/views/SelectCharacterMenu.h"

namespace base_scroller_controller_test {

namespace {

// A long list page.
class ListPage : public BaseScrollerTableVIew, public ui::TableViewDataSource {
 public:
  // The scroll callbacks come from BaseScrollerTableVIew, so the page can be the table's delegate
  // without adding any here. setM_tableView hands the table to the base class, and the destructor
  // and the tests fetch it from there.
  explicit ListPage(const ui::Rect& frame) : BaseScrollerTableVIew(frame) {
    auto table = std::make_shared<ui::TableView>(bounds());
    table->setDelegate(this);
    table->setDataSource(this);
    addSubview(table);
    setM_tableView(table);
  }
  // The table knows the page by plain pointer and is shared, so it may outlive the page; the link
  // is cut while the page still exists.
  ~ListPage() override { m_tableView()->setDataSource(nullptr); }
  int64_t numberOfRows(ui::TableView&, int64_t) override { return 30; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override {
    return std::make_shared<ui::TableViewCell>();
  }
};

// A tab screen with three pages; the first is a list, the others plain views.
class PagedScreen : public BaseScrollerController {
 public:
  std::string className() const override { return "MainTeamViewController"; }
  // The base class sets itself up first, and initMainView then adds the strip and pager. Names and
  // pages pair up by position, so both lists need the same length. The list page is kept in a
  // field because tests scroll its table directly.
  void viewDidLoad() override {
    BaseScrollerController::viewDidLoad();
    list = std::make_shared<ListPage>(ui::Rect::make(0, 0, 320, 454));
    initMainView("组队", {list, std::make_shared<ui::View>(), std::make_shared<ui::View>()},
                 {"全部", "附近", "好友"});
  }
  std::shared_ptr<ListPage> list;
};

// Repeats the names given to initMainView, in the same order; expectOnPage looks up the expected
// strip text here.
const std::vector<std::string> kNames = {"全部", "附近", "好友"};

// The screen and window are created by their member initializers, which run before the constructor
// body although they are declared further down.
struct Screen {
  Screen() {
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    // Gives work scheduled by the first display a little time on the test clock before the test
    // body starts.
    test::clock().advance(0.1);
  }
  // Both accessors ask the screen again at each call, so after a rebuild they return the new
  // views, not the ones from the start.
  BaseTopTitleView& strip() { return *screen->baseTopView(); }
  XLScrollViewer& pager() { return *screen->scroll(); }
  // Whether the strip names page `index` and the screen, the pager and the strip agree on it.
  void expectOnPage(int64_t index) {
    EXPECT_EQ(screen->scrollerIndex(), index);
    EXPECT_EQ(pager().currentIndex(), index);
    EXPECT_EQ(strip().idx(), index);
    EXPECT_EQ(strip().changtitleLable()->text(), kNames[static_cast<size_t>(index)]);
    EXPECT_EQ(strip().pageControl()->currentPage(), index);
    // Pages are 320 wide and lie side by side, so page 2 rests at x = 640. The exact comparison
    // holds only once the slide has finished.
    EXPECT_DOUBLE_EQ(pager().scrollView()->contentOffset().x, 320.0 * static_cast<double>(index));
  }

  std::shared_ptr<PagedScreen> screen = std::make_shared<PagedScreen>();
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
};

// The user id matters beyond signing in: the stored character's key ends in the same 1001.
void signIn() {
  auto& defaults = base::UserDefaults::standard();
  defaults.setString("MyUserId", "1001");
  defaults.setString("MyToken", "token");
}

TEST(BaseScrollerControllerTest, PagesAndStripStayInStepOnTapsAndSwipes) {
  Screen s;
  s.expectOnPage(0);
  ui::TouchDriver touches(s.window);
  // The order covers two-page jumps forward and single steps back, and it ends on page 2, a plain
  // page, where the swipes below start.
  for (int64_t index : {2, 1, 0, 2}) {
    SCOPED_TRACE(index);
    touches.tap(*s.pager().buttons()[static_cast<size_t>(index)]);
    touches.wait(1.0);
    s.expectOnPage(index);
  }
  // A swipe to the right on a plain page turns back one page.
  touches.drag(ui::Point{60, 400}, ui::Point{260, 400}, 10, 0.2);
  touches.wait(1.0);
  s.expectOnPage(1);
  // The same 200 points in the other direction lead from page 1 forward to page 2.
  touches.drag(ui::Point{260, 400}, ui::Point{60, 400}, 10, 0.2);
  touches.wait(1.0);
  s.expectOnPage(2);
}

TEST(BaseScrollerControllerTest, ScrollingAListPageHandsTheTitleToThePageName) {
  Screen s;
  auto& table = *s.screen->list->m_tableView();
  // The callbacks are called by hand in the order of a real drag: begin, offset change, end. The
  // begin call has to precede the offset change, so that the change counts as part of a drag.
  s.screen->list->scrollViewWillBeginDragging(table);
  // The blend is complete at 110 points, so 55 / 110 gives 0.5 for both labels. The button row is
  // 31 high and is already hidden at this offset.
  table.setContentOffset(ui::Point{0, 55});
  // Half-way: the page name and the title blend.
  EXPECT_DOUBLE_EQ(s.strip().changtitleLable()->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(s.strip().titleLable()->alpha(), 0.5);
  EXPECT_TRUE(s.pager().topViewHide());

  ui::Point target{0, 55};
  // The target is passed by pointer, so the page can change where the table comes to rest. With
  // zero velocity it starts out equal to the current offset.
  s.screen->list->scrollViewWillEndDragging(table, ui::Point{}, &target);
  test::clock().advance(1.0);
  // A release at 55 settles back at 31, exactly the height of the hidden row, and the
  // half-finished blend is completed towards the page name.
  EXPECT_DOUBLE_EQ(table.contentOffset().y, 31);
  EXPECT_DOUBLE_EQ(s.strip().changtitleLable()->alpha(), 1);
  EXPECT_DOUBLE_EQ(s.strip().titleLable()->alpha(), 0);
  EXPECT_EQ(s.strip().changtitleLable()->text(), "全部");

  // Back near the top, released: the row and the title return.
  s.screen->list->scrollViewWillBeginDragging(table);
  table.setContentOffset(ui::Point{0, 10});
  target = ui::Point{0, 10};
  // 10 is nearer to 0 than to 31, so this release goes back to the top instead of hiding the row
  // again.
  s.screen->list->scrollViewWillEndDragging(table, ui::Point{}, &target);
  test::clock().advance(1.0);
  EXPECT_DOUBLE_EQ(table.contentOffset().y, 0);
  EXPECT_FALSE(s.pager().topViewHide());
  EXPECT_DOUBLE_EQ(s.strip().titleLable()->alpha(), 1);
  EXPECT_DOUBLE_EQ(s.strip().changtitleLable()->alpha(), 0);
}

TEST(BaseScrollerControllerTest, BuildingTwiceReplacesThePagerAndKeepsOneStrip) {
  Screen s;
  // Holding the old pager allows asking for its superview after the screen has replaced it.
  auto firstPager = s.screen->scroll();
  // Leaves the first pager on its last page. The rebuilt one has just two pages, so index 2 must
  // not carry over; the check for index 0 below depends on this step.
  s.pager().selectPage(2, false);
  s.screen->initMainView(ui::Rect::make(0, 64, 320, 454), "回到顶部",
                         {std::make_shared<ui::View>(), std::make_shared<ui::View>()}, {"甲", "乙"},
                         false);
  EXPECT_NE(s.screen->scroll(), firstPager);
  EXPECT_EQ(firstPager->superview(), nullptr);
  int strips = 0;
  int pagers = 0;
  for (const auto& view : s.screen->view()->subviews()) {
    strips += dynamic_cast<BaseTopTitleView*>(view.get()) != nullptr;
    pagers += dynamic_cast<XLScrollViewer*>(view.get()) != nullptr;
  }
  EXPECT_EQ(strips, 1);
  EXPECT_EQ(pagers, 1);
  // The strip must come last among the subviews, so that it stays in front of the pager added by
  // the rebuild.
  EXPECT_EQ(s.screen->view()->subviews().back().get(), s.screen->baseTopView().get());
  EXPECT_EQ(s.strip().titleNames(), (std::vector<std::string>{"甲", "乙"}));
  EXPECT_EQ(s.strip().titleLable()->text(), "回到顶部");
  EXPECT_TRUE(s.strip().titleLable()->isUserInteractionEnabled());
  EXPECT_EQ(s.screen->scrollerIndex(), 0);
  EXPECT_EQ(s.strip().changtitleLable()->text(), "甲");
  // The new pager builds its pages at its first display.
  s.pager().displayIfNeeded();
  ASSERT_NE(s.pager().scrollView(), nullptr);
  // Reflects the false passed as last argument to initMainView.
  EXPECT_FALSE(s.pager().scrollView()->isScrollEnabled());

  s.screen->initBaseTopTitleView("组队", {"甲", "乙"});
  EXPECT_FALSE(s.strip().titleLable()->isUserInteractionEnabled());
}

TEST(BaseScrollerControllerTest, ShowingTheScreenSelectsTheCharacterOnlyForABoundUser) {
  // An empty gameid means that no character is expected to be selected.
  struct Case {
    std::string name;
    bool signedIn;
    bool bound;
    bool alert;
    std::string gameid;
  };
  const std::vector<Case> cases = {
      {"signed in with characters", true, true, true, "3"},
      {"signed in without characters", true, false, false, ""},
      {"signed out", false, true, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& defaults = base::UserDefaults::standard();
    // Defaults outlive a case, so the previous sign-in is removed before the row decides whether
    // to sign in again.
    defaults.removeObjectForKey("MyUserId");
    defaults.removeObjectForKey("MyToken");
    if (c.signedIn) signIn();
    // The update flag and the stored character are the same for all three rows, so differences in
    // the outcome come from the sign-in and binding state alone.
    defaults.setBool("IOSMUSTUPDATE", true);
    GameCommon::saveDefaultsInfo(base::Json{{"id", "77"}, {"gameid", "3"}},
                                 "selectCharacterInfosssMM_1001");
    TempData::sharedInstance().isBindingRolesWithBool(c.bound);
    // Without this, the character chosen in an earlier case could pass for one chosen by this
    // screen.
    TempData::sharedInstance().setCharacterInfo(nullptr);

    Screen s;
    ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
    EXPECT_EQ(alert != nullptr, c.alert);
    if (alert != nullptr) {
      EXPECT_EQ(alert->message(), "由于版本过旧，您必须升级新版本才能继续使用Zorvi");
      // Dismisses the alert so that the next case does not find it still visible.
      ui::UiTestDriver().pressAlertButton("确定");
    }
    EXPECT_EQ(s.screen->gameid(), c.gameid);
    EXPECT_EQ(TempData::sharedInstance().getGameid(), c.gameid);
    if (c.gameid.empty()) continue;
    // Despite its name, the function must return the same colour for the same game id, or these
    // comparisons would fail.
    const ui::Color theme = BaseViewController::setTopViewRandomColor(c.gameid);
    EXPECT_EQ(s.strip().topImageView()->backgroundColor(), theme);
    EXPECT_EQ(s.pager().theamColor(), theme);
    EXPECT_EQ(s.screen->currentCharacterInfo(), TempData::sharedInstance().getCharacterInfo());
  }
}

TEST(BaseScrollerControllerTest, CharacterButtonIsRefusedWhileTheUserIsInATeam) {
  // A null team stands for no stored record, and an empty message means the character menu should
  // open. The type appears once as text and once as a number, so both forms have to be understood.
  struct Case {
    std::string name;
    base::Json team;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"created a team", {{"teamUserShipType", "0"}}, "您已创建了1个队伍，更换角色之前请先解散当前队伍"},
      {"joined a team", {{"teamUserShipType", 1}}, "您已加入了1个队伍，更换角色之前请先退出当前队伍"},
      {"no team", nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    signIn();
    // Removes the team saved by the previous case; otherwise the last row would still find the
    // joined team.
    GameCommon::removeDefaultsInfo("newTeamInfo");
    if (!c.team.is_null()) GameCommon::saveDefaultsInfo(c.team, "newTeamInfo");
    Screen s;
    ui::TouchDriver touches(s.window);
    touches.tap(*s.strip().characterBtn());
    touches.wait(0.5);
    ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
    if (c.message.empty()) {
      EXPECT_EQ(alert, nullptr);
      // The menu is created on demand: it exists after an accepted tap and is still null after a
      // refused one.
      ASSERT_NE(s.screen->characterV(), nullptr);
      EXPECT_FALSE(s.screen->characterV()->isHidden());
    } else {
      ASSERT_NE(alert, nullptr);
      EXPECT_EQ(alert->title(), "提示");
      EXPECT_EQ(alert->message(), c.message);
      EXPECT_EQ(s.screen->characterV(), nullptr);
      ui::UiTestDriver().pressAlertButton("确定");
    }
  }
}

TEST(BaseScrollerControllerTest, CharacterChangesAndTheColourNotification) {
  signIn();
  // The tab bar is shared, and its view has to be loaded before its first button can be fetched
  // below.
  Custom_tabbar::showTabBar().loadViewIfNeeded();
  Screen s;
  const auto& firstTab = Custom_tabbar::showTabBar().tab_btn()[0];

  struct Case {
    base::Json character;
    bool changed;
  };
  // Before any character: only a dictionary with an id counts as a change.
  EXPECT_FALSE(s.screen->isChangCharacter(base::Json::object()));
  EXPECT_TRUE(s.screen->isChangCharacter(base::Json{{"id", "5"}}));

  s.screen->selectCharacter(nullptr, base::Json{{"id", "5"}, {"gameid", 2}});
  EXPECT_EQ(s.screen->gameid(), "2");
  EXPECT_EQ(firstTab->imageForState(ui::ControlState::Selected), ui::Image::named("tab-a6"));
  // The choice is also written to the signed-in user's stored record, not just kept in the screen.
  EXPECT_EQ(GameCommon::fieldText(GameCommon::getDefaultsInfo("selectCharacterInfosssMM_1001"), "id"), "5");
  const std::vector<Case> cases = {
      {base::Json{{"id", "5"}, {"gameid", "2"}}, false},
      {base::Json{{"id", 5}, {"gameid", " 2 "}}, false},
      {base::Json{{"id", "5"}, {"gameid", "3"}}, true},
      {base::Json{{"id", "6"}, {"gameid", "2"}}, true},
      {nullptr, true},
  };
  // All rows are compared with id 5 in game 2, as asking does not change the selection. The number
  // 5 and the text " 2 " count as equal to the stored values, while a different id, a different
  // game or null is a change.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.character.dump());
    EXPECT_EQ(s.screen->isChangCharacter(c.character), c.changed);
  }

  s.screen->selectCharacter(nullptr, base::Json{{"id", "8"}, {"gameid", "3"}});
  EXPECT_EQ(firstTab->imageForState(ui::ControlState::Selected), ui::Image::named("tab-a1"));

  // The games' colours arrived: the strip takes the current game's colour again.
  const ui::Color marker = ui::Color::rgb255(1, 2, 3);
  // The marker differs from the game's colour, so the check after the post shows that the
  // notification really repainted the strip.
  s.strip().setTitleColor(marker);
  base::NotificationCenter::defaultCenter().post("MuploadTopColor");
  EXPECT_EQ(s.strip().topImageView()->backgroundColor(), BaseViewController::setTopViewRandomColor("3"));

  // Without a current game the notification changes nothing.
  s.screen->setGameid("");
  s.strip().setTitleColor(marker);
  base::NotificationCenter::defaultCenter().post("MuploadTopColor");
  EXPECT_EQ(s.strip().topImageView()->backgroundColor(), marker);
}

}  // namespace

}  // namespace base_scroller_controller_test

/*
 * Drives a screen's pop-ups and page jumps in a real window with simulated touches: the character
 * menu, the share sheet, the reward pop-up, the web page's share notice and the opening of user
 * and channel pages. A test builds a Stack, calls a method on the screen, lets the driver run time
 * forward and then reads the view tree, the navigation stack or the user defaults. User defaults,
 * the documents folder and the shared AppDelegate outlive a Stack, so what one step leaves there
 * is seen by the next.
 */
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/screen/BaseView.h"
#include "app/screen/BaseViewController.h"
#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/PropertyList.h"
#include "base/UserDefaults.h"
#include "channels/ChannelContentControllFactory.h"
#include "profile/UserLeveController.h"
#include "profile/page/NewUserInfoController.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScriptedWebView.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "widgets/ShareMenuController.h"
#include "profile/views/ExperienceVIew.h"
#include "characters/views/SelectCharacterMenu.h"
#include "characters/views/SelectCharacterTableCell.h"

namespace base_view_controller_menus_test {

namespace {

// A screen whose user has three characters.
class CharacterScreen : public BaseViewController {
 public:
  // Two characters share game id "2", so only the name tells which of them was chosen. A test may
  // append to this list before it opens the menu.
  base::Json list = base::Json::array({{{"name", "剑士"}, {"gameid", "1"}},
                                       {{"name", "法师"}, {"gameid", "2"}},
                                       {{"name", "牧师"}, {"gameid", "2"}}});
  base::Json characters() const override { return list; }

  // Starts at -1 because 0 is a valid item index and could not mean "nothing reported".
  int64_t sharedType = -1;
  bool cancelled = false;
  void clickShareBtn(ShareMenuController&, int64_t shareType, ui::Button*) override { sharedType = shareType; }
  void clickCancleBtn(ShareMenuController&, ui::Button*) override { cancelled = true; }
};

struct Stack {
  // Members are initialised in this order, and the navigation controller is built from the screen,
  // so the screen must be declared before it.
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  std::shared_ptr<CharacterScreen> screen = std::make_shared<CharacterScreen>();
  std::shared_ptr<ui::NavigationController> navigation =
      std::make_shared<ui::NavigationController>(screen);
  ui::UiTestDriver driver;

  Stack() {
    // Signs user 9 in before the screen enters the window, so code that runs as the screen appears
    // finds a user. A test that wants nobody signed in has to remove the id after building its
    // Stack.
    base::UserDefaults::standard().setString("MyUserId", "9");
    base::UserDefaults::standard().setString("MyToken", "t");
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    driver.finishTransitions();
  }
};

// The names the menu's rows show, then the text of its footer.
std::vector<std::string> titles(SelectCharacterMenu& menu) {
  std::vector<std::string> out;
  auto& table = *menu.roleTableView();
  // The layout pass comes first so that the rows exist when they are asked for.
  table.layoutIfNeeded();
  for (int64_t row = 0; row < table.numberOfRows(0); ++row) {
    auto cell = std::dynamic_pointer_cast<SelectCharacterTableCell>(table.cellForRow(ui::IndexPath{0, row}));
    // A missing cell or one of another class gives "" instead of being skipped, so the rows after
    // it keep their positions in the comparison.
    out.push_back(cell ? cell->titleLabel->text() : "");
  }
  if (auto footer = table.footerViewForSection(0))
    for (const auto& view : footer->subviews())
      if (auto* label = dynamic_cast<ui::Label*>(view.get())) out.push_back(label->text());
  return out;
}

// The menu's row showing the name.
ui::View* rowNamed(SelectCharacterMenu& menu, const std::string& name) {
  auto& table = *menu.roleTableView();
  table.layoutIfNeeded();
  // Only rows on screen are searched, so a row scrolled out of sight counts as not found. The
  // table owns the returned view; look it up again after the menu has been reopened.
  for (const auto& cell : table.visibleCells())
    if (auto* row = dynamic_cast<SelectCharacterTableCell*>(cell.get()); row && row->titleLabel->text() == name)
      return row;
  return nullptr;
}

TEST(BaseViewControllerMenusTest, FirstCharacterInfo) {
  struct Case {
    const char* name;
    base::Json list;
    base::Json expected;
  };
  // b and c carry the same game id as a string and as a number, and both must match. In {a, b, c}
  // the answer is b, the earlier match; {a, d} has no match and falls back to a.
  const base::Json a = {{"name", "a"}, {"gameid", "1"}};
  const base::Json b = {{"name", "b"}, {"gameid", "2"}};
  const base::Json c = {{"name", "c"}, {"gameid", 2}};
  const base::Json d = {{"name", "d"}, {"gameid", "3"}};
  const std::vector<Case> cases = {
      {"the first of game 2", base::Json::array({a, b, c}), b},
      {"game id as a number", base::Json::array({a, c}), c},
      {"no game 2: the first", base::Json::array({a, d}), a},
      {"empty", base::Json::array(), nullptr},
      {"signed out", nullptr, nullptr},
      {"not a list", base::Json::object({{"x", 1}}), nullptr},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(BaseViewController::firstCharacterOf(t.list), t.expected);
  }
}

TEST(BaseViewControllerMenusTest, DropDownMenuListsChoosesAndToggles) {
  Stack stack;
  auto& screen = *stack.screen;
  // The call is a toggle: it opens the menu when none is showing and closes an open one.
  screen.showSelectCharacterView();
  auto menu = screen.characterV();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->superview(), screen.view().get());
  // The menu starts at startX, the height of the top bar, and so leaves the bar uncovered.
  EXPECT_EQ(menu->frame().y(), screen.startX);
  stack.driver.wait(0.2);
  EXPECT_EQ(titles(*menu),
            (std::vector<std::string>{"剑士", "法师", "牧师", SelectCharacterMenu::kManagerTitle}));

  // A tap beside the list closes it.
  stack.driver.tap(ui::Point{160, 500});
  stack.driver.wait(0.2);
  // The test's own shared pointer keeps the menu alive after it is closed, so a null superview can
  // be read as "closed".
  EXPECT_EQ(menu->superview(), nullptr);

  // A second call closes it.
  screen.showSelectCharacterView();
  // The menu is fetched again after each opening, so the test does not depend on the same object
  // being reused.
  menu = screen.characterV();
  ASSERT_NE(menu->superview(), nullptr);
  screen.showSelectCharacterView();
  stack.driver.wait(0.2);
  EXPECT_TRUE(menu->isHidden());
  EXPECT_EQ(menu->superview(), nullptr);

  // Choosing a character makes it the selected one and closes the menu.
  screen.showSelectCharacterView();
  menu = screen.characterV();
  stack.driver.wait(0.2);
  ASSERT_NE(rowNamed(*menu, "牧师"), nullptr);
  stack.driver.tap(*rowNamed(*menu, "牧师"));
  stack.driver.wait(0.2);
  // The whole record is stored, not just the game id; the id alone could not tell this character
  // from the other one of game "2".
  EXPECT_EQ(GameCommon::getDefaultsInfo("selectCharacterInfosssMM_9"),
            (base::Json{{"name", "牧师"}, {"gameid", "2"}}));
  EXPECT_EQ(menu->superview(), nullptr);

  // Leaving the screen closes an open menu.
  screen.showSelectCharacterView();
  menu = screen.characterV();
  stack.navigation->pushViewController(std::make_shared<UserLeveController>(), false);
  stack.driver.wait(0.2);
  EXPECT_EQ(menu->superview(), nullptr);
}

TEST(BaseViewControllerMenusTest, EveryReaderFindsTheChosenCharacterSignedInOrNot) {
  ASSERT_TRUE(base::Folders::ensure(base::Folders::documents()));
  // A game of this test's own: the catalogue's colours stay cached for the process.
  ASSERT_TRUE(base::plist::writeFile(base::Folders::documents() / "gamecolor_tq",
                                     base::Json{{"gameColor_77", "0099FF"}}));
  // The stored text splits into hex pairs: 00 is 0, 99 is 153 and FF is 255.
  const ui::Color gameColour = ui::Color::rgb255(0, 153, 255);
  struct Case {
    const char* name;
    std::optional<std::string> userId;
    // The raw key carries the user id twice, although GameCommon is asked for a name that ends in
    // it once. With no user, the text "(null)" takes both places.
    const char* storedUnder;  // the user-defaults key of the selection
  };
  for (const Case& c : std::vector<Case>{{"signed in", "9", "selectCharacterInfosssMM_9_9"},
                                         {"nobody signed in", std::nullopt,
                                          "selectCharacterInfosssMM_(null)_(null)"}}) {
    SCOPED_TRACE(c.name);
    Stack stack;
    auto& defaults = base::UserDefaults::standard();
    // This has to follow the Stack, whose constructor stores user 9.
    if (c.userId)
      defaults.setString("MyUserId", *c.userId);
    else
      defaults.removeObjectForKey("MyUserId");
    // An earlier selection would change the starting colour, so it is removed before the default
    // is checked.
    defaults.removeObjectForKey(c.storedUnder);
    auto& screen = *stack.screen;
    screen.list.push_back({{"name", "游侠"}, {"gameid", "77"}});
    ASSERT_EQ(screen.getColor(), ui::Color::rgb255(36, 39, 46));

    screen.showSelectCharacterView();
    stack.driver.wait(0.2);
    auto* ranger = rowNamed(*screen.characterV(), "游侠");
    ASSERT_NE(ranger, nullptr);
    stack.driver.tap(*ranger);
    stack.driver.wait(0.2);
    EXPECT_TRUE(defaults.hasKey(c.storedUnder));
    // The screen, GameCommon and BaseView each look the colour up through their own call. All
    // three must reach the record the menu saved, or parts of one page would differ in colour.
    EXPECT_EQ(screen.getColor(), gameColour);
    EXPECT_EQ(GameCommon::getColor(1), gameColour);
    EXPECT_EQ(BaseView::getColor(), gameColour);
    defaults.removeObjectForKey(c.storedUnder);
  }
  std::filesystem::remove(base::Folders::documents() / "gamecolor_tq");
}

TEST(BaseViewControllerMenusTest, OpeningAUsersPageOrAChannel) {
  Stack stack;
  stack.screen->actionToUerInfo("1001");
  stack.driver.finishTransitions();
  auto* page = dynamic_cast<NewUserInfoController*>(stack.navigation->topViewController());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->userId(), "1001");
  EXPECT_EQ(page->getClassName(), "");
  // Back to the root, so that the next check of the top screen cannot be met by this page.
  stack.navigation->popToRootViewController(false);

  base::Json opened;
  // This maker replaces the real channel page for type 0: it keeps the dictionary it is given and
  // returns a screen class that is easy to recognise.
  ChannelContentControllFactory::registerMaker(0, [&](const base::Json& channel) {
    opened = channel;
    return std::make_shared<UserLeveController>();
  });
  stack.screen->actionToChannelInfo({{"channelId", "c7"}});
  stack.driver.finishTransitions();
  // "channelId" arrives as "id", the absent type becomes the string "0", and empty share
  // parameters are filled in.
  EXPECT_EQ(opened, (base::Json{{"id", "c7"}, {"type", "0"}, {"shareParams", {{"params", base::Json::object()}}}}));
  EXPECT_NE(dynamic_cast<UserLeveController*>(stack.navigation->topViewController()), nullptr);
  stack.navigation->popToRootViewController(false);

  // Type 12 gives an alert and no new screen. The alert must be dismissed before the next step,
  // which expects none.
  stack.screen->actionToChannelInfo({{"channelId", "c8"}, {"channelType", 12}});
  auto* alert = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "您的版本太旧啦");
  EXPECT_EQ(alert->message(), "这是一个新的频道种类, 只有更新版本才能为您展示哦.");
  EXPECT_TRUE(stack.driver.pressAlertButton("知道啦"));

  stack.screen->actionToChannelInfo("c9");  // not a dictionary: nothing
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_EQ(stack.navigation->topViewController(), stack.screen.get());
}

TEST(BaseViewControllerMenusTest, ShareSheetReportsTheTappedItem) {
  Stack stack;
  // The sheet is attached to the window and not to the screen's view. It is searched for afresh
  // because a raw pointer from an earlier call may be stale once the sheet has closed.
  auto sheetOnWindow = [&stack]() -> ShareMenuController* {
    ShareMenuController* sheet = nullptr;
    for (const auto& view : stack.window->subviews())
      if (auto* found = dynamic_cast<ShareMenuController*>(view.get())) sheet = found;
    return sheet;
  };
  stack.screen->showShareAlertView();
  ShareMenuController* sheet = sheetOnWindow();
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(sheet->captions().size(), 8u);
  EXPECT_EQ(sheet->captions()[2]->text(), "微信好友");
  stack.driver.wait(0.5);
  // The number reported is the item's position: button 2, captioned by label 2, gives share type
  // 2.
  stack.driver.tap(*sheet->itemButtons()[2]);
  EXPECT_EQ(stack.screen->sharedType, 2);
  stack.driver.wait(1);
  EXPECT_EQ(sheetOnWindow(), nullptr);

  // A list passed in replaces the eight default items, so one entry gives a sheet with one
  // caption. Cancel is a separate button and reports through its own callback.
  stack.screen->showShareAlertView(base::Json::array(
      {ShareMenuController::createDefaultMenuDict("1501share0", "举报", "1", ui::Color::black())}));
  stack.driver.wait(0.5);
  sheet = sheetOnWindow();
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(sheet->captions().size(), 1u);
  EXPECT_EQ(sheet->captions()[0]->text(), "举报");
  auto* cancel = ui::UiTestDriver::findButton(*stack.window, ShareMenuController::kCancelTitle);
  ASSERT_NE(cancel, nullptr);
  stack.driver.tap(*cancel);
  EXPECT_TRUE(stack.screen->cancelled);
  stack.driver.wait(1);
  EXPECT_EQ(sheetOnWindow(), nullptr);
}

TEST(BaseViewControllerMenusTest, WebPageShareNotice) {
  AppDelegate app;
  // The shared pointer refers to a local object, so it is set back to null before the test ends.
  AppDelegate::setShared(&app);
  struct Case {
    bool success;
    // On success one script defines the page's function and a second calls it; on failure none
    // runs.
    size_t scripts;
  };
  for (const Case& c : std::vector<Case>{{true, 2}, {false, 0}}) {
    SCOPED_TRACE(c.success);
    Stack stack;
    // Screens hold the installed engine's web view; here the scripted one stands in for it.
    const std::shared_ptr<ui::WebView> page = ui::WebView::create({});
    auto web = std::dynamic_pointer_cast<ui::ScriptedWebView>(page);
    ASSERT_NE(web, nullptr);
    // This only arms the notice. The test then calls the stored handler itself, in place of a
    // finished share.
    stack.screen->sharedSuccessFromWebViewCallBack(page);
    EXPECT_TRUE(app.isH5Shared);
    ASSERT_TRUE(app.sharedHandler);
    app.sharedHandler(c.success);
    // The flag is cleared on failure as well as on success.
    EXPECT_FALSE(app.isH5Shared);
    ASSERT_EQ(web->evaluatedScripts().size(), c.scripts);
    if (c.scripts == 2) {
      EXPECT_NE(web->evaluatedScripts()[0].find("script.text = \"function zorviShareSuccess()\";"),
                std::string::npos);
      EXPECT_EQ(web->evaluatedScripts()[1], "zorviShareSuccess();");
    }
  }
  // A screen left while its share waits: nothing runs and the notice stays armed.
  auto web = std::make_shared<ui::ScriptedWebView>();
  {
    // The inner block destroys the Stack and its screen while the web view lives on, so an empty
    // script list shows that the handler did nothing, not that the page was gone.
    Stack stack;
    stack.screen->sharedSuccessFromWebViewCallBack(web);
  }
  app.sharedHandler(true);
  EXPECT_TRUE(web->evaluatedScripts().empty());
  EXPECT_TRUE(app.isH5Shared);
  AppDelegate::setShared(nullptr);
}

TEST(BaseViewControllerMenusTest, RewardPopUpClosesByItselfOrOpensTheLevelScreen) {
  Stack stack;
  stack.screen->showrewardView();
  auto reward = stack.screen->eppp();
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->experienceLabel()->text(), "+15");
  // The pop-up is still there after 3.9 s and gone after 4.1 s, so it closes about four seconds
  // after it is shown.
  stack.driver.wait(3.9);
  EXPECT_EQ(reward->superview(), stack.screen->view().get());
  stack.driver.wait(0.2);
  EXPECT_EQ(reward->superview(), nullptr);

  stack.screen->showrewardView();
  reward = stack.screen->eppp();
  stack.driver.wait(0.3);  // shown
  stack.driver.tap(*reward->pickButton());
  stack.driver.finishTransitions();
  // The tap both removes the pop-up and opens the next screen, without the four-second wait.
  EXPECT_EQ(reward->superview(), nullptr);
  EXPECT_NE(dynamic_cast<UserLeveController*>(stack.navigation->topViewController()), nullptr);
}

}  // namespace

}  // namespace base_view_controller_menus_test

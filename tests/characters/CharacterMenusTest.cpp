// The character switch menu, the character chooser and the character badge of the title strip,
// on a window, with user 42's stored characters.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/screen/BaseViewController.h"
#include "app/GameListManager.h"
#include "app/TempData.h"
#include "base/Folders.h"
#include "base/PropertyList.h"
#include "base/UserDefaults.h"
#include "characters/CharacterListController.h"
#include "store/LocalStoreFixture.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"
#include "ui/NavigationController.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "characters/views/CharacterCell.h"
#include "characters/views/CharacterTopView.h"
#include "characters/views/CharacterView.h"
#include "characters/views/SelectCharacterMenu.h"
#include "characters/views/SelectCharacterTableCell.h"

namespace character_menus_test {

namespace {

using base::Json;

// Every shown field is built from the id, so a test can foretell a row's text: id "a" gives the
// name "名a", realm and simpleRealm "区a" and value1 "va". The sort key goes in as a string.
Json character(const std::string& id, const std::string& gameId, const std::string& sort) {
  return Json{{"id", id},     {"gameid", gameId},     {"name", "名" + id},
              {"sort", sort}, {"realm", "区" + id},  {"simpleRealm", "区" + id}, {"value1", "v" + id}};
}

// A screen telling what its menus and choosers report.
class OwnerScreen : public BaseViewController {
 public:
  // The menu reports into chosen and the chooser into picked, so a test can tell the two callbacks
  // apart. Each report is appended, which makes a callback told twice visible as a second element.
  std::vector<Json> chosen;
  std::vector<Json> picked;
  void selectCharacter(SelectCharacterMenu&, const Json& characterDic) override { chosen.push_back(characterDic); }
  void selectCharacter(CharacterView&, const Json& characterInfo) override { picked.push_back(characterInfo); }
};

class CharacterMenusTest : public LocalStoreTest {
 protected:
  // The stored characters are cleared first, so a test sees just what it stores. The plist must be
  // on disk before the game list manager is reset, since what the manager reads after the reset
  // has to include games 71 to 73.
  void SetUp() override {
    LocalStoreTest::SetUp();
    base::UserDefaults::standard().setString("MyUserId", "42");
    base::UserDefaults::standard().setString("MyToken", "tok-42");
    store::saveNow([](db::Context& c) { c.deleteAll("DSCharacters", db::Predicate::all()); });
    ASSERT_TRUE(base::Folders::ensure(base::Folders::documents()));
    // Games of this test's own: 71 and 73 play in teams, 72 does not.
    ASSERT_TRUE(base::plist::writeFile(
        base::Folders::documents() / "gameTeamSuppert_tq",
        Json{{"gameTeamSuppert_71", "1"}, {"gameTeamSuppert_72", "0"}, {"gameTeamSuppert_73", "2"}}));
    GameListManager::singleton().resetForTesting();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    driver_.finishTransitions();
  }
  // The plist goes before the second reset, so that a manager reading it afresh cannot pick up
  // this test's games. The base class's TearDown comes last because the steps here still use the
  // environment it set up.
  void TearDown() override {
    window_->resignVisible();
    base::UserDefaults::standard().removeObjectForKey("MyToken");
    std::filesystem::remove(base::Folders::documents() / "gameTeamSuppert_tq");
    GameListManager::singleton().resetForTesting();
    LocalStoreTest::TearDown();
  }

  // The save reports through a callback that writes to a local by reference, so the loops are
  // drained before this returns. A failed ASSERT_TRUE here leaves just this helper: the calling
  // test goes on and fails at its own checks.
  static void storeCharacters(const Json& list) {
    bool done = false;
    DataStoreManager::saveDSCharacters2(list, "42", [&](bool, std::string) { done = true; });
    base::drainAllLoops();
    ASSERT_TRUE(done);
  }

  // Sets the delegate and the parent view before the list is handed over, then waits 0.2 seconds
  // and lays the table out, because the tests look cells up by row and read frames right after
  // this returns.
  std::shared_ptr<SelectCharacterMenu> openMenu(const Json& list) {
    auto menu = std::make_shared<SelectCharacterMenu>(ui::Rect::make(0, 64, 320, 400));
    menu->setDelegate(screen_.get());
    screen_->view()->addSubview(menu);
    menu->setDate(list);
    driver_.wait(0.2);
    menu->roleTableView()->layoutIfNeeded();
    return menu;
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<OwnerScreen> screen_ = std::make_shared<OwnerScreen>();
  // Built from screen_, so it has to stay declared after it: members are initialised in the order
  // of their declaration.
  std::shared_ptr<ui::NavigationController> navigation_ = std::make_shared<ui::NavigationController>(screen_);
  ui::UiTestDriver driver_;
};

TEST_F(CharacterMenusTest, TheMenuGrowsWithItsCharactersUpToFourRowsAndItsManageEntryWhole) {
  struct Case {
    size_t characters;
    double height;
  };
  // The height is 50 for each row plus 57, with the rows counted up to four: 1 gives 107, 3 gives
  // 207, 4 gives 257, and 5 stays at 257.
  for (const Case c : {Case{1, 107}, Case{3, 207}, Case{4, 257}, Case{5, 257}}) {
    SCOPED_TRACE(c.characters);
    Json list = Json::array();
    for (size_t i = 0; i < c.characters; ++i) list.push_back(character(std::to_string(i), "71", std::to_string(i)));
    auto menu = openMenu(list);
    EXPECT_EQ(menu->bgImageView()->frame(), ui::Rect::make(10, 0, 170, c.height));
    EXPECT_EQ(menu->roleTableView()->frame(), ui::Rect::make(5, 12, 160, c.height - 17));
    EXPECT_FALSE(menu->roleTableView()->isHidden());
    // Up to four characters, "管理角色" shows whole below the rows; more scroll.
    const double content = 50.0 * static_cast<double>(c.characters) + 40;
    // The table is 17 lower than the background. Four characters need 50 * 4 + 40 = 240, just what
    // 257 - 17 leaves; five need 290 and must scroll.
    EXPECT_EQ(content <= menu->roleTableView()->bounds().height(), c.characters <= 4);
    menu->removeFromSuperview();
  }
  // Nothing to list: the menu stays shut and the first tap takes it away.
  auto empty = openMenu(Json::array());
  EXPECT_EQ(empty->bgImageView()->frame().height(), 0);
  EXPECT_TRUE(empty->roleTableView()->isHidden());
  driver_.tap(ui::Point{200, 300});
  driver_.wait(0.2);
  EXPECT_EQ(empty->superview(), nullptr);
}

TEST_F(CharacterMenusTest, ARowShowsTheCharacterAndATapHidesTheMenuTellingTheOwnerOnce) {
  // The second record has a null game id and no name or realm at all, so its row proves that null
  // and missing fields turn into empty text and the placeholder picture.
  auto menu = openMenu(Json::array({character("a", "71", "1"), Json{{"gameid", nullptr}}}));
  auto first = std::dynamic_pointer_cast<SelectCharacterTableCell>(menu->roleTableView()->cellForRow({0, 0}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->titleLabel->text(), "名a");
  EXPECT_EQ(first->serverLabel->text(), "区a");
  auto blank = std::dynamic_pointer_cast<SelectCharacterTableCell>(menu->roleTableView()->cellForRow({0, 1}));
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->titleLabel->text(), "");
  EXPECT_EQ(blank->headerImageView->image(), ui::Image::named("nofond.png"));

  // A tap on the list's rows is not the background's: only the row's own choice hides it.
  driver_.tap(*first);
  driver_.wait(0.2);
  // Comparing the whole vector checks two things at once: the record arrives unchanged, and the
  // owner is told exactly once.
  EXPECT_EQ(screen_->chosen, (std::vector<Json>{character("a", "71", "1")}));
  EXPECT_EQ(menu->superview(), nullptr);
  EXPECT_TRUE(menu->isHidden());
}

TEST_F(CharacterMenusTest, ManagingTheCharactersHidesTheMenuAndOpensTheirList) {
  storeCharacters(Json::array({character("a", "71", "1")}));
  // Here the screen opens the menu itself, instead of openMenu, so the footer's tap travels the
  // real way from menu to screen to navigation stack.
  screen_->showSelectCharacterView();
  auto menu = screen_->characterV();
  ASSERT_TRUE(menu);
  driver_.wait(0.2);
  menu->roleTableView()->layoutIfNeeded();
  auto footer = menu->roleTableView()->footerViewForSection(0);
  ASSERT_TRUE(footer);
  driver_.tap(*footer);
  driver_.wait(0.5);
  driver_.finishTransitions();
  EXPECT_EQ(menu->superview(), nullptr);
  auto* list = dynamic_cast<CharacterListController*>(navigation_->topViewController());
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->isFromMeet());
  // Managing is not choosing: the owner must not be told of a character when the footer is tapped.
  EXPECT_TRUE(screen_->chosen.empty());
}

TEST_F(CharacterMenusTest, TheChooserListsTeamGamesInSortOrderAndReadsEachRow) {
  // Stored out of order on purpose. "solo" has the lowest sort but is left out, as game 72 is
  // marked "0"; the others follow their sort values 2, 3, 4 and 5, giving gone, late, bare, dawn.
  storeCharacters(Json::array({character("late", "71", "3"), character("solo", "72", "1"),
                               Json{{"id", "gone"}, {"gameid", "73"}, {"name", "旧号"}, {"sort", "2"},
                                    {"failedmsg", "404"}, {"realm", "区"}, {"value1", "9"}},
                               Json{{"id", "bare"}, {"gameid", "71"}, {"name", "无值"}, {"sort", "4"},
                                    {"realm", "南区"}},
                               Json{{"id", "dawn"}, {"gameid", "71"}, {"name", "晨曦牧者"}, {"sort", "5"},
                                    {"realm", "晨曦之地"}, {"value1", "战力 760"}}}));
  auto chooser = std::make_shared<CharacterView>(ui::Rect::make(0, 64, 320, 504));
  chooser->setCharacterDelegate(screen_.get());
  screen_->view()->addSubview(chooser);
  std::vector<std::string> ids;
  for (const auto& record : chooser->characterArray()) ids.push_back(record["id"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"gone", "late", "bare", "dawn"}));

  auto& table = *chooser->roleTableView();
  table.layoutIfNeeded();
  // The cast yields null for a missing cell or one of another class, so rows are asserted before
  // they are dereferenced.
  auto row = [&](int64_t index) { return std::dynamic_pointer_cast<CharacterCell>(table.cellForRow({0, index})); };
  ASSERT_TRUE(row(0) && row(1) && row(2));
  // A record with a failedmsg shows this notice in place of its realm and figure, although it has
  // both.
  EXPECT_EQ(row(0)->serverLabel->text(), "角色不存在");
  EXPECT_EQ(row(0)->headerImageView->image(), ui::Image::named("nofond.png"));
  EXPECT_EQ(row(1)->serverLabel->text(), "区late vlate");
  EXPECT_EQ(row(2)->serverLabel->text(), "南区 ") << "an empty figure leaves the blank";
  EXPECT_EQ(row(2)->titleLabel->text(), "无值");
  // A realm and figure show whole: the line takes the row's width up to the arrow.
  ASSERT_TRUE(row(3));
  const auto& dawn = *row(3)->serverLabel;
  EXPECT_EQ(dawn.text(), "晨曦之地 战力 760");
  // Measures the text in the label's own font, since text() returns the full string even when the
  // label is too narrow to draw it.
  EXPECT_LE(ui::TextLayout::measure(dawn.text(), dawn.font()).width, dawn.bounds().width());

  // A tap on the title closes it and tells nobody.
  driver_.tap(*chooser->titleLabel());
  driver_.wait(0.3);
  EXPECT_EQ(chooser->superview(), nullptr);
  EXPECT_TRUE(screen_->picked.empty());
  EXPECT_EQ(chooser->characterDelegate(), nullptr);
}

TEST_F(CharacterMenusTest, ChoosingARowTellsTheDelegateOnceWhileThePopUpFades) {
  storeCharacters(Json::array({character("a", "71", "1"), character("b", "73", "2")}));
  auto chooser = std::make_shared<CharacterView>(ui::Rect::make(0, 64, 320, 504));
  chooser->setCharacterDelegate(screen_.get());
  screen_->view()->addSubview(chooser);
  chooser->roleTableView()->layoutIfNeeded();
  driver_.tap(*chooser->roleTableView()->cellForRow({0, 1}));
  // Checked before any waiting: the delegate is told during the tap, while the chooser is still in
  // its parent. The count is checked again after the fade, so a second report at its end would
  // show.
  ASSERT_EQ(screen_->picked.size(), 1u);
  EXPECT_EQ(screen_->picked[0]["id"], "b");
  EXPECT_EQ(chooser->superview(), screen_->view().get()) << "still fading";
  driver_.wait(0.3);
  EXPECT_EQ(chooser->superview(), nullptr);
  EXPECT_EQ(screen_->picked.size(), 1u);

  // No team-capable character: the title and background, no list.
  store::saveNow([](db::Context& c) { c.deleteAll("DSCharacters", db::Predicate::all()); });
  auto empty = std::make_shared<CharacterView>(ui::Rect::make(0, 64, 320, 504));
  // This chooser is never added to a view, so the list is read during construction and the store
  // has to be emptied before that.
  EXPECT_TRUE(empty->roleTableView()->isHidden());
  EXPECT_EQ(empty->characterArray(), Json::array());
}

TEST_F(CharacterMenusTest, TheBadgeShowsNameAndShortRealmAndEmptiesForAnythingElse) {
  CharacterTopView badge(ui::Rect::make(10, 20, 105, 44));
  EXPECT_EQ(badge.gameImageView->frame(), ui::Rect::make(7.5, 11, 22, 22));
  EXPECT_EQ(badge.characterNameLable->frame(), ui::Rect::make(32.5, 9.5, 72.5, 14.5));
  EXPECT_EQ(badge.imageV->frame(), ui::Rect::make(32.5, 24.5, 7, 7));
  EXPECT_EQ(badge.characterPowLable->frame().y(), 25);

  // The blanks around the name are trimmed, and simpleRealm is shown although realm is present
  // too.
  badge.setCharacterInfo(Json{{"gameid", "71"}, {"name", " 晨风 "}, {"realm", "长名"}, {"simpleRealm", "短名"}});
  EXPECT_EQ(badge.characterNameLable->text(), "晨风");
  EXPECT_EQ(badge.characterPowLable->text(), "短名");
  EXPECT_EQ(badge.gameImageView->image(), ui::Image::named("clazz_icon.png")) << "no icon known: the placeholder";
  // Null, a string and an array are no character records. The first of them has to clear the name
  // and realm left by the record above.
  for (const Json& other : {Json(), Json("text"), Json::array()}) {
    badge.setCharacterInfo(other);
    EXPECT_EQ(badge.characterNameLable->text(), "");
    EXPECT_EQ(badge.characterPowLable->text(), "");
  }
}

}  // namespace

}  // namespace character_menus_test

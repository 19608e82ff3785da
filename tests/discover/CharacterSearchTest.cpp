// The search of players by game character: the game chooser and the form, the characters found
// with their rows, the judging lookup form, and the guild members with binding a member.

#include "DiscoverFixture.h"
#include "base/Folders.h"
#include "base/PropertyList.h"
#include "base/Text.h"
#include "characters/H5CharacterDetailsViewController.h"
#include "characters/ViewController.h"
#include "characters/form/AddCharacterInputCell.h"
#include "characters/binding/AuthViewController.h"
#include "characters/binding/BinRoleViewController.h"
#include "characters/form/GameZoneView.h"
#include "app/GameItemView.h"
#include "app/NSelectGameView.h"
#include "discover/GuildMembersViewController.h"
#include "discover/search/RoleCell.h"
#include "discover/search/SearchJSViewController.h"
#include "discover/search/SearchWithCharacterController.h"
#include "discover/search/SearchWithGameViewController.h"
#include "judging/profile/OthersPigInfoViewController.h"
#include "profile/page/NewUserInfoController.h"
#include "settings/HelpViewController.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/RefreshHeaderView.h"
#include "ui/TouchDriver.h"

namespace discover_fixture::character_search_test {

namespace {

// Supported games: "isNew" as text, as a number, and neither; game 2 has two rows of one param.
Json searchGames() {
  // The realm sits in commonParams and the name in searchCharacterParams, so the form of game 1
  // has the game in row 0, the realm in row 1 and the name in row 2. The tests address rows by
  // these indexes, so a change of params here shifts them.
  const Json realm = {{"param", "gamerealm"}, {"tip", "请选择服务器"}, {"type", "list"}};
  const Json name = {{"param", "gamename"}, {"tip", "请输入角色名"}, {"type", "text"}};
  // This param has no "type", unlike the other two, and the search test still types into its row,
  // so a missing type has to give a text row.
  const Json nick = {{"param", "gamename"}, {"tip", "昵称"}};
  const Json one = {{"commonParams", Json::array({realm})}, {"searchCharacterParams", Json::array({name})},
                    {"bindCharacterParams", Json::array()}};
  const Json two = {{"commonParams", Json::array({realm})}, {"searchCharacterParams", Json::array({name, nick})}};
  // Games 7 and 8 must show up in neither zone: the chooser test compares the whole tile list of
  // both zones, so a stray tile fails it just as a missing one does.
  return Json::array({
      {{"id", "1"}, {"name", "远古征途"}, {"img", ""}, {"isNew", "0"}, {"gameParams", one}},
      {{"id", "2"}, {"name", "峡谷争锋"}, {"img", ""}, {"isNew", 1}, {"gameParams", two}},
      {{"id", "7"}, {"name", "旧版"}, {"img", ""}, {"isNew", "2"}, {"gameParams", one}},
      {{"id", "8"}, {"name", "无组"}, {"img", ""}},
  });
}

// The "user" key is left out, not set to null, when there is no binder. That gives three kinds of
// rows: no user, a user with an id, and, with binder(""), a user whose id is empty.
Json character(const std::string& id, Json user = nullptr) {
  Json record{{"id", id}, {"name", "角色" + id}, {"realm", "艾欧尼亚"}, {"img", ""}};
  if (!user.is_null()) record["user"] = std::move(user);
  return record;
}

// The nickname follows from the id, so binder("u0") is expected on screen as 玩家u0. The gender is
// text, and the guild tests expect it unchanged in the report's data.
Json binder(const std::string& id, const std::string& gender = "0") {
  return {{"userid", id}, {"nickname", "玩家" + id}, {"gender", gender}, {"img", ""}};
}

// The form tests call the screens' own handlers for taps and realm choice, and use the driver to
// let animations and page changes finish. The helpers work on CharacterBindFormController, so the
// player search and the judging lookup share them.
class CharacterSearchTest : public DiscoverTest {
 protected:
  void SetUp() override {
    DiscoverTest::SetUp();
    // The folder has to exist before the list can be written into it, and the list has to be on
    // disk before a test pushes a form that shows the games.
    ASSERT_TRUE(base::Folders::ensure(base::Folders::documents()));
    ASSERT_TRUE(base::plist::writeFile(gameListFile(), Json{{"gamelist", searchGames()}}));
  }
  void TearDown() override {
    // The list is removed so that it does not outlive the test. gtest runs TearDown even when
    // SetUp stopped at a failed assertion, and removing a file that does not exist is no error.
    DiscoverTest::TearDown();
    std::filesystem::remove(gameListFile());
  }
  static std::filesystem::path gameListFile() { return base::Folders::documents() / "openDatas2.plist"; }

  // Returns the tile names in display order. A zone that is not there gives an empty list, so
  // comparing with the expected names also notices a missing zone.
  static std::vector<std::string> zoneGames(CharacterBindFormController& screen, const std::string& title) {
    std::vector<std::string> names;
    for (const auto& view : screen.nSelectGameView->subviews())
      if (auto* zone = dynamic_cast<GameZoneView*>(view.get()); zone && zone->title()->text() == title)
        for (const auto& item : zone->tiles()) names.push_back(item->name->text());
    return names;
  }
  // Looks for the tile in every zone and hands it to the form's handler. The wait lets the chooser
  // close, and the layout afterwards gives the table its new rows before a test asks for a cell.
  void chooseGame(CharacterBindFormController& screen, const std::string& gameName) {
    for (const auto& view : screen.nSelectGameView->subviews())
      if (auto* zone = dynamic_cast<GameZoneView*>(view.get()))
        for (const auto& item : zone->tiles())
          if (item->name->text() == gameName) {
            screen.didSelectedGameItemView(*item);
            driver_.wait(0.5);
            driver_.finishTransitions();
            screen.m_myTableView->layoutIfNeeded();
            return;
          }
    ADD_FAILURE() << "no tile " << gameName;
  }
  // Types into the form's text row of the index, as the keyboard does.
  void type(CharacterBindFormController& screen, int64_t row, const std::string& text) {
    // The cast gives null both for a missing cell and for a cell of another kind. A failed ASSERT
    // leaves just this helper; the calling test runs on.
    auto cell = std::dynamic_pointer_cast<AddCharacterInputCell>(screen.m_myTableView->cellForRow(ui::IndexPath{0, row}));
    ASSERT_NE(cell, nullptr) << row;
    auto& field = *cell->inputTextView();
    field.becomeFirstResponder();
    // The caret goes to the end, so text is added to what the row already holds. The position
    // counts UTF-16 units, not bytes: 星 is one unit but three bytes in UTF-8. Typing "   " and
    // later "星" thus leaves "   星".
    field.setSelectedRange({base::utf16Length(field.text()), 0});
    field.insertText(text);
  }
  // Gives one entry per form row, starting with the game's name in row 0. The tests expect "" for
  // a row that is not filled in yet.
  static std::vector<std::string> contents(const CharacterBindFormController& screen) {
    std::vector<std::string> out;
    for (const auto& row : screen.m_dataArray) out.push_back(GameCommon::fieldText(row, "content"));
    return out;
  }
  // The label's text counts only while the label is in a view. Once it has been taken off the
  // screen the result is "", so an old message is not mistaken for a new one.
  std::string toast(BaseViewController& screen) {
    return screen.showLabel() && screen.showLabel()->superview() ? screen.showLabel()->text() : "";
  }
  // Transitions are finished first, so that top() is the page that has arrived. The result is null
  // if another kind of page is on top. The pointer does not own the page, so do not use it after
  // back().
  template <class Page>
  Page* pushed() {
    driver_.finishTransitions();
    return dynamic_cast<Page*>(top());
  }
  void back() {
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
};

// ---- The search form ----

TEST_F(CharacterSearchTest, TheChooserGroupsTheGamesAndEveryChoiceClearsTheForm) {
  auto screen = push(std::make_shared<SearchJSViewController>());
  EXPECT_EQ(screen->baseTitleLabel->text(), "通过游戏角色查找");
  EXPECT_FALSE(screen->nSelectGameView->isHidden()) << "shown as soon as the games are in";
  EXPECT_TRUE(screen->m_okButton->isHidden());
  EXPECT_TRUE(screen->helpLabel()->isHidden());
  EXPECT_EQ(zoneGames(*screen, "最新游戏"), (std::vector<std::string>{"峡谷争锋"}));
  EXPECT_EQ(zoneGames(*screen, "更多支持游戏"), (std::vector<std::string>{"远古征途"}));

  chooseGame(*screen, "远古征途");
  EXPECT_TRUE(screen->nSelectGameView->isHidden());
  ASSERT_EQ(screen->m_dataArray.size(), 3u) << "game row, common params, search params";
  EXPECT_FALSE(screen->m_okButton->isHidden());
  // Three rows of 44 make 132, so the button starts 206 below startX and the help label 182 below
  // it. Despite its name, startX is a vertical offset here.
  EXPECT_EQ(screen->m_okButton->frame().minY(), screen->startX + 74 + 3 * 44);
  EXPECT_EQ(screen->helpLabel()->frame().minY(), screen->startX + 50 + 3 * 44);
  screen->selectOneRealmWithName("艾欧尼亚", "1");
  type(*screen, 2, "晨风");
  EXPECT_EQ(contents(*screen), (std::vector<std::string>{"远古征途", "艾欧尼亚", "晨风"}));

  // The first pass picks the game that is already chosen, so the form has to clear on every choice
  // and not only when the game changes. Tapping row 0 brings the chooser back.
  for (const char* again : {"远古征途", "峡谷争锋"}) {
    SCOPED_TRACE(again);
    screen->didSelectRow(*screen->m_myTableView, ui::IndexPath{0, 0});
    driver_.wait(0.5);
    EXPECT_FALSE(screen->nSelectGameView->isHidden());
    chooseGame(*screen, again);
    EXPECT_EQ(contents(*screen)[0], again);
    // Starts at 1 because row 0 holds the name of the game just chosen. The loop follows the size
    // of the form: three rows for game 1, four for game 2.
    for (size_t i = 1; i < screen->m_dataArray.size(); ++i) EXPECT_EQ(contents(*screen)[i], "") << i;
  }
}

TEST_F(CharacterSearchTest, TheSearchSendsEveryFieldUnderItsParamAndOpensTheResults) {
  // Queued answers are used in order: the first search finds a guild and no characters, the second
  // finds one character. Both must be queued before the button is pressed.
  server_.answerOnce("215", Answer::entity(Json{{"guilds", Json::array({{{"name", "晨风公会"}}})}}));
  server_.answerOnce("215", Answer::entity(Json{{"characters", Json::array({character("c1")})}, {"characterTotalNum", "1"}}));
  auto screen = push(std::make_shared<SearchJSViewController>());
  chooseGame(*screen, "峡谷争锋");
  ASSERT_EQ(screen->m_dataArray.size(), 4u);

  // Blanks only count as nothing: no request.
  screen->selectOneRealmWithName("华东一区", "1");
  type(*screen, 2, "   ");
  type(*screen, 3, "夜雨");
  screen->okButtonClick();
  EXPECT_EQ(toast(*screen), "请将信息填写完整");

  type(*screen, 2, "星");
  screen->okButtonClick();
  ASSERT_TRUE(server_.waitForRequests("215", 1));
  settle();
  // This first recorded request already carries 夜雨 and comes after the blank attempt, so it also
  // shows that the press with blanks sent nothing. Row 2 holds "   星" by now, but row 3 has the
  // same param and replaces it.
  EXPECT_EQ(sent("215")[0], (Json{{"gameid", "2"}, {"gamerealm", "华东一区"}, {"gamename", "夜雨"}}))
      << "the later row of a param wins";
  EXPECT_EQ(takeAlert(), "提示|搜索无结果") << "guilds but no characters";
  // The depth is still the root plus the form, so no empty results page was opened behind the
  // alert.
  EXPECT_EQ(depth(), 2u);

  screen->okButtonClick();
  ASSERT_TRUE(server_.waitForRequests("215", 2));
  settle();
  auto* results = pushed<SearchWithGameViewController>();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->gameid(), "2");
  EXPECT_EQ(results->myInfoType, 1);
  EXPECT_EQ(results->m_dataArray().size(), 1u);
  EXPECT_EQ(contents(*screen)[3], "夜雨") << "the form keeps its values";

  // A refusal is a toast of the server's message.
  back();
  server_.answerOnce("215", Answer::entity("查询太频繁", "200002"));
  screen->okButtonClick();
  ASSERT_TRUE(server_.waitForRequests("215", 3));
  settle();
  EXPECT_EQ(toast(*screen), "查询太频繁");
  EXPECT_EQ(takeAlert(), "");
}

TEST_F(CharacterSearchTest, HelpWishAndLengthRule) {
  auto screen = push(std::make_shared<SearchJSViewController>());
  struct HelpCase {
    const char* game;
    const char* page;
  };
  for (const HelpCase c : {HelpCase{"远古征途", "content.html?5"}, HelpCase{"峡谷争锋", "content.html?8"}}) {
    chooseGame(*screen, c.game);
    screen->enterHelp();
    auto* help = pushed<HelpViewController>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->myUrl(), c.page);
    back();
    // Reopens the chooser for the next pass. After the last pass it stays open, which is the state
    // the chooseGame call near the end of this test starts from.
    screen->didSelectRow(*screen->m_myTableView, ui::IndexPath{0, 0});
  }

  // The wish: nothing for "", " " and "null", two blanks as typed.
  server_.answer("430", Answer::entity("ok"));
  for (const char* wish : {"", " ", "null", "  ", "新游戏"}) {
    screen->handleGes();
    auto* alert = ui::UiTestDriver::visibleAlert();
    ASSERT_NE(alert, nullptr);
    alert->textFieldAtIndex(0)->setText(wish);
    ASSERT_TRUE(driver_.pressAlertButton("确定"));
    // The size is in bytes: "" has 0 and " " has 1, so both are skipped, while two blanks have 2
    // and 新游戏 has 9. The request count adds up over the loop, hence 1 for the blanks and 2 for the
    // last wish.
    if (std::string(wish).size() > 1 && std::string(wish) != "null") {
      ASSERT_TRUE(server_.waitForRequests("430", std::string(wish) == "  " ? 1 : 2));
      settle();
      EXPECT_EQ(takeAlert(), "提示|上传成功!");
    }
  }
  // Settling once more gives a late request time to arrive, so the count of exactly two shows that
  // the three ignored wishes sent nothing.
  settle();
  const auto wishes = sent("430");
  ASSERT_EQ(wishes.size(), 2u);
  EXPECT_EQ(wishes[0], (Json{{"gameName", "  "}}));
  EXPECT_EQ(wishes[1], (Json{{"gameName", "新游戏"}}));

  chooseGame(*screen, "远古征途");
  auto cell = std::dynamic_pointer_cast<AddCharacterInputCell>(screen->m_myTableView->cellForRow(ui::IndexPath{0, 2}));
  ASSERT_NE(cell, nullptr);
  // The handler is asked directly and nothing is inserted, so the field itself stays empty. The
  // answer therefore depends on where the change starts: 40 is accepted, 41 is refused with the
  // alert.
  for (const auto& [location, accepted] : {std::pair{size_t{40}, true}, std::pair{size_t{41}, false}}) {
    EXPECT_EQ(screen->shouldChangeCharactersInRange(*cell->inputTextView(), ui::TextRange{location, 0}, "x"), accepted);
    EXPECT_EQ(takeAlert(), accepted ? "" : "提示|游戏名称最长20个汉字,或者40个字母");
  }
}

// ---- The characters found ----

std::shared_ptr<SearchWithGameViewController> results(const std::string& gameId, Json characters, Json total) {
  // Builds the results page as if the form had handed it an answer. A null total leaves
  // characterTotalNum out altogether, and everything is set before the caller pushes the screen.
  auto screen = std::make_shared<SearchWithGameViewController>();
  screen->dataDic = Json{{"characters", std::move(characters)}};
  if (!total.is_null()) screen->dataDic["characterTotalNum"] = std::move(total);
  screen->myInfoType = 1;
  screen->setGameid(gameId);
  return screen;
}

TEST_F(CharacterSearchTest, MoreThanFiftyMatchesBringTheBanner) {
  struct Case {
    Json total;
    const char* banner;
  };
  // The cases cover the limit from both sides, 50 without a banner and 51 with one, a missing
  // total, and totals sent as text and as a number. One character is listed each time, so the
  // banner has to follow the total and not the number of rows.
  const std::vector<Case> cases = {{50, nullptr}, {nullptr, nullptr}, {"51", "查询到51条,建议输入更精确的信息"},
                                   {120, "查询到120条,建议输入更精确的信息"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total.dump());
    auto screen = push(results("1", Json::array({character("c1")}), c.total));
    auto* banner = dynamic_cast<ui::Label*>(screen->m_myTableView()->tableHeaderView().get());
    if (!c.banner) {
      EXPECT_EQ(banner, nullptr);
      continue;
    }
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->text(), c.banner);
  }
}

TEST_F(CharacterSearchTest, RowsShowTheBinderOrNobodyAlsoInReusedCells) {
  // Enough rows that cells are reused while scrolling.
  Json list = Json::array();
  // Even rows have a binder and odd rows have none, so neighbouring rows need opposite looks.
  for (int i = 0; i < 24; ++i) list.push_back(i % 2 == 0 ? character(std::to_string(i), binder("u" + std::to_string(i)))
                                                          : character(std::to_string(i)));
  auto screen = push(results("1", list, "24"));
  auto& table = *screen->m_myTableView();
  // Going from the top to the end and back makes rows 0 and 1 appear again after their cells may
  // have served other rows. A look left over from the other kind of row would show up here.
  for (int64_t row : {0, 1, 22, 23, 0, 1}) {
    SCOPED_TRACE(row);
    table.scrollToRow(ui::IndexPath{0, row}, ui::TableViewScrollPosition::Middle, false);
    table.layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<RoleCell>(table.cellForRow(ui::IndexPath{0, row}));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->lineLabel1->isHidden());
    if (row % 2 == 0) {
      EXPECT_EQ(cell->nickNameLabel->text(), "玩家u" + std::to_string(row));
      EXPECT_EQ(cell->nickNameLabel->frame().minX(), 86);
      EXPECT_EQ(cell->roleLabel->textColor(), ui::Color::rgb255(0, 188, 251));
      EXPECT_FALSE(cell->genderImgView->isHidden());
    } else {
      // An unbound row has to undo everything a bound one sets: the name moves 20 points left to
      // 66 as the gender icon is hidden, the role turns black and the head image is cleared.
      EXPECT_EQ(cell->nickNameLabel->text(), "未绑定");
      EXPECT_EQ(cell->nickNameLabel->frame().minX(), 66);
      EXPECT_EQ(cell->roleLabel->textColor(), ui::Color::black());
      EXPECT_TRUE(cell->genderImgView->isHidden());
      EXPECT_EQ(cell->headImgBtn->image(), nullptr);
    }
  }
}

TEST_F(CharacterSearchTest, ARowOpensTheBindersPageOrTheCharactersPageByGame) {
  const Json list = Json::array({character("c1", binder("20001")), character("c2"), character("c3", binder(""))});
  {
    auto screen = push(results("2", list, nullptr));
    screen->didSelectRow(*screen->m_myTableView(), ui::IndexPath{0, 0});
    auto* user = pushed<NewUserInfoController>();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->userId(), "20001");
    back();
    screen->didSelectRow(*screen->m_myTableView(), ui::IndexPath{0, 2});
    EXPECT_EQ(pushed<SearchWithGameViewController>(), screen.get()) << "a binder without id opens nothing";

    screen->didSelectRow(*screen->m_myTableView(), ui::IndexPath{0, 1});
    auto* native = pushed<::ViewController>();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->characterName(), "角色c2");
    EXPECT_TRUE(native->isAdd());
    EXPECT_TRUE(native->isbtn());
    EXPECT_EQ(native->gameID(), "2");
  }
  {
    // As a number "02" would equal 2 and lead to the native page, so this id tells a text
    // comparison from a numeric one.
    auto screen = push(results("02", list, nullptr));
    screen->didSelectRow(*screen->m_myTableView(), ui::IndexPath{0, 1});
    auto* web = pushed<H5CharacterDetailsViewController>();
    ASSERT_NE(web, nullptr) << "only the text \"2\" opens the native page";
    EXPECT_TRUE(web->canBandCharacter());
    EXPECT_EQ(web->characterId(), "c2");
    EXPECT_EQ(web->realm(), "艾欧尼亚");
    back();
    screen->enterToHelpPage();
    auto* help = pushed<HelpViewController>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->myUrl(), "content.html?8");
  }
}

// ---- The judging lookup ----

TEST_F(CharacterSearchTest, TheLookupNeedsRealmAndNameForTheCurrentGame) {
  // The current game is shared state and must be set before the screen is made. Id "1" is in the
  // game list, so the form has its three rows at once, without the chooser.
  TempData::sharedInstance().setCharacterInfo(base::makeJsonRef(Json{{"gameid", "1"}, {"id", "c1"}}));
  auto screen = push(std::make_shared<SearchWithCharacterController>());
  ASSERT_EQ(screen->m_dataArray.size(), 3u);
  EXPECT_FALSE(screen->m_okButton->isHidden());
  EXPECT_EQ(screen->m_myTableView->frame().height(), 132);
  screen->didSelectRow(*screen->m_myTableView, ui::IndexPath{0, 0});
  EXPECT_EQ(GameCommon::fieldText(screen->m_dataArray[0], "gameid"), "1") << "the game cannot change";

  // With both fields empty the realm is reported first; the name is reported once the realm is
  // filled in. The blank fields are named one by one here, unlike in the player search with its
  // single message.
  screen->okButtonClick();
  EXPECT_EQ(toast(*screen), "服务器不能为空");
  screen->selectOneRealmWithName("艾欧尼亚", "1");
  screen->okButtonClick();
  EXPECT_EQ(toast(*screen), "角色名不能为空");
  type(*screen, 2, "夜雨星辰");
  screen->okButtonClick();
  auto* page = pushed<OthersPigInfoViewController>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->characterName(), "夜雨星辰");
  EXPECT_EQ(page->realm(), "艾欧尼亚");
  EXPECT_EQ(page->ptmId(), "");
  EXPECT_FALSE(page->isMe());
  // The lookup hands the realm and the name straight to the page and does not run the character
  // search first.
  EXPECT_TRUE(server_.requests("215").empty());
}

TEST_F(CharacterSearchTest, WithoutTheCurrentGameTheLookupStaysEmpty) {
  // No game in the list has the id "99", so there are no params to build rows from: the game row
  // stays alone and the button stays hidden.
  TempData::sharedInstance().setCharacterInfo(base::makeJsonRef(Json{{"gameid", "99"}}));
  auto screen = push(std::make_shared<SearchWithCharacterController>());
  EXPECT_EQ(screen->m_dataArray.size(), 1u);
  EXPECT_TRUE(screen->m_okButton->isHidden());
}

// ---- The guild members ----

class GuildMembersTest : public DiscoverTest {
 protected:
  // The guild, realm and game are set before the push, because opening the screen already requests
  // the first page. The default name contains "&" so that the tests notice if it is sent in any
  // other form.
  std::shared_ptr<GuildMembersViewController> open(const std::string& guild = "晨风&公会") {
    auto screen = std::make_shared<GuildMembersViewController>();
    screen->setGuildStr(guild);
    screen->setRealmStr("艾欧尼亚");
    screen->setGameidStr("1");
    push(screen);
    return screen;
  }
  // Queues the answer for one page request. Call it before open(), which uses up the first answer,
  // and once more for each later page in the order the test loads them.
  void answerPage(Json members) { server_.answerOnce("219", Answer::entity(std::move(members))); }
  void tapRow(GuildMembersViewController& screen, int64_t row) {
    screen.didSelectRow(*screen.m_myTableView(), ui::IndexPath{0, row});
  }
  // Reads the alert without closing it, so answerAlert can still press a button. An empty message
  // leaves two bars in a row, as in "提示||取消".
  std::string alertText() {
    auto* alert = ui::UiTestDriver::visibleAlert();
    if (!alert) return "";
    std::string text = alert->title() + "|" + alert->message();
    for (int64_t i = 0; i < alert->numberOfButtons(); ++i) text += "|" + alert->buttonTitleAtIndex(i);
    return text;
  }
  // Presses the alert's button of the index, as the user does.
  void answerAlert(int64_t index) {
    // The index counts the buttons in the order alertText lists them, so 0 is 取消 when the alert
    // has one. The driver presses by title, hence the lookup.
    auto* alert = ui::UiTestDriver::visibleAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(driver_.pressAlertButton(alert->buttonTitleAtIndex(index)));
    driver_.finishTransitions();
  }
};

TEST_F(GuildMembersTest, ThePullDownHeaderShowsAsTheListIsPulled) {
  answerPage(Json::array({character("a")}));
  answerPage(Json::array({character("b")}));
  auto screen = open();
  ASSERT_TRUE(server_.waitForRequests("219", 1));
  settle();
  auto& table = *screen->m_myTableView();
  ui::RefreshHeaderView* header = nullptr;
  for (const auto& view : table.subviews())
    if (auto* found = dynamic_cast<ui::RefreshHeaderView*>(view.get())) header = found;
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->alpha(), 0) << "the header shows over a list at rest";

  ui::TouchDriver touches(window_);
  const ui::Point start{160, table.frame().minY() + 100};
  touches.down(start);
  touches.move({160, start.y + 20});
  touches.wait(0.03);
  EXPECT_GT(header->alpha(), 0) << "a short pull does not show the header";
  EXPECT_LT(header->alpha(), 1) << "a short pull shows the whole header";
  // Ten steps of 30 take the finger from 20 to 320 points below its start, with a short wait after
  // each so that the header can follow. The release is at the same 320.
  for (int i = 1; i <= 10; ++i) {
    touches.move({160, start.y + 20 + 30 * i});
    touches.wait(0.03);
  }
  EXPECT_EQ(header->alpha(), 1);
  touches.up({160, start.y + 320});
  touches.wait(1.0);
  ASSERT_TRUE(server_.waitForRequests("219", 2));
  settle();
  // The answer has arrived by now, but the list still needs time to slide back; checking the alpha
  // earlier could catch the header halfway.
  touches.wait(1.0);
  EXPECT_EQ(sent("219")[1]["pageIndex"], 0);
  EXPECT_EQ(header->alpha(), 0) << "the header stays shown once the list is back at rest";
}

TEST_F(GuildMembersTest, PagesGoOnUntilAPullDownStartsAgain) {
  // The answers serve pages 0, 1 and 2 and then page 0 again after the pull down. The third is
  // empty to show that the page number moves on even when nothing is added.
  answerPage(Json::array({character("a"), character("b")}));
  answerPage(Json::array({character("c")}));
  answerPage(Json::array());
  answerPage(Json::array({character("d")}));
  auto screen = open();
  EXPECT_EQ(screen->baseTitleLabel->text(), "晨风&公会");
  ASSERT_TRUE(server_.waitForRequests("219", 1));
  settle();
  EXPECT_EQ(sent("219")[0], (Json{{"organizationName", "晨风&公会"}, {"gameid", "1"}, {"gamerealm", "艾欧尼亚"},
                                  {"pageIndex", 0}, {"maxSize", "20"}}));
  screen->footerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("219", 2));
  settle();
  screen->footerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("219", 3));
  settle();
  EXPECT_EQ(sent("219")[2]["pageIndex"], 2);
  EXPECT_EQ(screen->m_dataArray().size(), 3u);
  EXPECT_EQ(screen->m_pageCount(), 3) << "an empty page still advances";

  screen->headerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("219", 4));
  settle();
  EXPECT_EQ(sent("219")[3]["pageIndex"], 0);
  // Three members were listed before, so a single one left means that the reload replaces the list
  // and does not append to it.
  ASSERT_EQ(screen->m_dataArray().size(), 1u);
  EXPECT_EQ(GameCommon::fieldText(screen->m_dataArray()[0], "id"), "d");

  // A failed page keeps the list and the page.
  server_.answerOnce("219", Answer::entity("稍后再试", "200001"));
  screen->footerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("219", 5));
  settle();
  EXPECT_EQ(takeAlert(), "提示|稍后再试");
  // The count is the index of the next page to ask for: it went back to 1 when page 0 was
  // reloaded, and the failure leaves it there, so page 1 can be requested again.
  EXPECT_EQ(screen->m_pageCount(), 1);
  EXPECT_EQ(screen->m_dataArray().size(), 1u);
}

TEST_F(GuildMembersTest, RowsShowTheBinderOrTheUnboundMark) {
  answerPage(Json::array({character("a", binder("20001")), character("b")}));
  auto screen = open();
  ASSERT_TRUE(server_.waitForRequests("219", 1));
  settle();
  auto& table = *screen->m_myTableView();
  table.layoutIfNeeded();
  auto bound = std::dynamic_pointer_cast<RoleCell>(table.cellForRow(ui::IndexPath{0, 0}));
  auto unbound = std::dynamic_pointer_cast<RoleCell>(table.cellForRow(ui::IndexPath{0, 1}));
  ASSERT_TRUE(bound && unbound);
  EXPECT_EQ(bound->nickNameLabel->text(), "玩家20001");
  EXPECT_FALSE(bound->headImgBtn->isHidden());
  EXPECT_EQ(bound->genderImgView->image(), nullptr);
  EXPECT_EQ(unbound->nickNameLabel->text(), "未绑定");
  EXPECT_TRUE(unbound->headImgBtn->isHidden());
  // The unbound mark uses the image view that otherwise shows the gender, so the name stays at 86
  // here, while the search results hide that view and move the name to 66.
  EXPECT_EQ(unbound->genderImgView->image(), ui::Image::named("weibangding"));
  EXPECT_EQ(unbound->nickNameLabel->frame().minX(), 86);
}

TEST_F(GuildMembersTest, BindingAnUnboundMemberLooksItUpAddsItAndCloses) {
  answerPage(Json::array({character("a", binder("20001", "1")), character("b")}));
  server_.answerOnce("115", Answer::entity(Json{{"gameid", "1"}, {"id", "c9"}}));
  server_.answerOnce("118", Answer::entity("ok"));
  auto screen = open();
  ASSERT_TRUE(server_.waitForRequests("219", 1));
  settle();

  tapRow(*screen, 0);
  EXPECT_EQ(alertText(), "提示||取消|查看角色信息|举报该用户");
  answerAlert(2);
  auto* report = dynamic_cast<BinRoleViewController*>(top());
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->type, "2");
  EXPECT_EQ(report->gameId, "1");
  // The report takes id, name and realm from the member and the gender from its binder, merged
  // into one flat record.
  EXPECT_EQ(report->dataDic, (Json{{"characterImg", ""}, {"characterid", "a"}, {"charactername", "角色a"},
                                   {"realm", "艾欧尼亚"}, {"value", ""}, {"img", ""}, {"gender", "1"}}));
  navigation_->popViewController(false);
  driver_.finishTransitions();

  tapRow(*screen, 1);
  EXPECT_EQ(alertText(), "提示|该角色尚未在Zorvi绑定|取消|立刻绑定|邀请好友绑定");
  answerAlert(1);
  ASSERT_TRUE(server_.waitForRequests("118", 1));
  settle();
  driver_.finishTransitions();
  EXPECT_EQ(sent("115")[0], (Json{{"gameid", "1"}, {"gamerealm", "艾欧尼亚"}, {"gamename", "角色b"}}));
  // The id that is added is "c9" from the lookup's answer, not the "b" of the listed member, so
  // the second request has to wait for the first.
  EXPECT_EQ(sent("118")[0], (Json{{"gameid", "1"}, {"characterid", "c9"}}));
  EXPECT_EQ(depth(), 1u) << "the screen closes after adding";
}

TEST_F(GuildMembersTest, AFailedBindOffersCertificationOrShowsTheMessage) {
  answerPage(Json::array({character("b")}));
  auto screen = open("1");
  ASSERT_TRUE(server_.waitForRequests("219", 1));
  settle();
  struct Case {
    Answer answer;
    const char* alert;
  };
  // A refusal shows the server's message with one button. An expired session must bring no alert
  // from this screen.
  const std::vector<Case> cases = {{Answer::entity("不存在", "200002"), "提示|不存在|确定"},
                                   {Answer::expiredSession(), ""}};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].alert);
    server_.answerOnce("115", cases[i].answer);
    tapRow(*screen, 0);
    answerAlert(1);
    ASSERT_TRUE(server_.waitForRequests("115", i + 1));
    settle();
    EXPECT_EQ(alertText(), cases[i].alert);
    // The open alert is closed before the next pass, so the next check does not read it again. The
    // expired session leaves none, and answerAlert would fail without one.
    if (ui::UiTestDriver::visibleAlert()) answerAlert(0);
  }
  EXPECT_TRUE(server_.requests("118").empty());

  // Held by another account: certification of the member, its name escaped on its own.
  server_.answer("219", Answer::entity(Json::array({Json{{"id", "x"}, {"name", "A&B=C"}, {"realm", "艾欧尼亚"}}})));
  screen->headerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("219", 2));
  settle();
  server_.answerOnce("115", Answer::entity("已被绑定", "100014"));
  tapRow(*screen, 0);
  answerAlert(1);
  ASSERT_TRUE(server_.waitForRequests("115", 3));
  settle();
  EXPECT_EQ(alertText(), "提示|已被绑定|取消|认证");
  answerAlert(1);
  auto* auth = dynamic_cast<AuthViewController*>(top());
  ASSERT_NE(auth, nullptr);
  EXPECT_EQ(auth->gameId, "1");
  EXPECT_FALSE(auth->isComeFromFirstOpen);
  // Unescaped, the name would split the text into charactername=A and a further parameter B=C. The
  // characterid stays empty although the member has the id "x".
  EXPECT_EQ(auth->paramsString,
            "gameid=1&characterid=&charactername=" + GameCommon::encodeToPercentEscapeString("A&B=C") + "&realm=" +
                GameCommon::encodeToPercentEscapeString("艾欧尼亚"));
  EXPECT_EQ(auth->paramsString.find("A&B"), std::string::npos);
}

TEST_F(GuildMembersTest, AnAnswerForARowNoLongerListedDoesNothing) {
  answerPage(Json::array({character("a"), character("b")}));
  answerPage(Json::array());
  auto screen = open();
  ASSERT_TRUE(server_.waitForRequests("219", 1));
  settle();
  // The order matters: the alert is opened for row 1, the list is emptied behind it, and only then
  // is a button pressed. The remembered row then lies past the end of the list, and reading it
  // would go out of bounds.
  tapRow(*screen, 1);
  screen->headerRefreshing();
  ASSERT_TRUE(server_.waitForRequests("219", 2));
  settle();
  ASSERT_TRUE(screen->m_dataArray().empty());
  answerAlert(2);
  // The root and the members screen are still the only pages, so the invitation opened nothing and
  // the screen did not close.
  EXPECT_EQ(depth(), 2u);
}

}  // namespace

}  // namespace discover_fixture::character_search_test

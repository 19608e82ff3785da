// The realm picker on the fake application server: the cached list, the request and its cache,
// a failure and its reload, the sections, the search and the choice handed back.

#include "characters/BindingFixture.h"
#include "characters/form/RealmsSelectViewController.h"
#include "ui/SearchBar.h"
#include "widgets/FriendlyLoadingView.h"
#include "widgets/MySearchBar.h"

namespace realms_select_view_controller_test {

namespace {

using base::Json;

// Keeps the choices in the order they arrive, each as the realm's name and the number the picker
// hands back with it.
struct Chooser : RealmSelectDelegate {
  std::vector<std::pair<std::string, std::string>> chosen;
  void selectOneRealmWithName(const std::string& name, const std::string& num) override {
    chosen.emplace_back(name, num);
  }
};

// The entries cover the awkward data: a name with blanks around it, accented letters, an entry
// without "value", and a section that is null instead of a list.
const Json kRealms = {{"网通", Json::array({Json{{"value", " 北风峡谷 "}}, Json{{"value", "Éternité"}}})},
                      {"电信", Json::array({Json{{"value", "艾欧"}}, Json{{"other", "x"}}})},
                      {"A", nullptr}};

class RealmsSelectViewControllerTest : public characters_test::BindingTest {
 protected:
  // The game and param must be set before the push, since together they name the cache file and
  // make up the request. A plain screen is opened first so that the picker has something to pop
  // back to. The delegate is a bare pointer to a member of the fixture, which outlives the test
  // body.
  std::shared_ptr<RealmsSelectViewController> picker(const std::string& gameId, const std::string& param) {
    auto screen = std::make_shared<RealmsSelectViewController>();
    screen->gameId = gameId;
    screen->prama = param;
    screen->indexCount = "1";
    screen->realmSelectDelegate = &chooser_;
    open<BaseViewController>();
    stack()->pushViewController(screen, false);
    driver_.finishTransitions();
    return screen;
  }
  // Asks the picker for its cells directly, so rows outside the visible part are read too.
  static std::vector<std::string> names(RealmsSelectViewController& screen, int64_t section) {
    std::vector<std::string> out;
    auto& table = *screen.realmsTableView();
    for (int64_t row = 0; row < table.numberOfRows(section); ++row)
      out.push_back(screen.cellForRow(table, {section, row})->textLabel()->text());
    return out;
  }
  Chooser chooser_;
};

TEST_F(RealmsSelectViewControllerTest, ACachedListShowsWithoutAskingInAscendingSections) {
  // The file has to be there before the picker opens. Its name is built from the game and the
  // param: "61" and "gamerealm" give openInfogameid_61_gamerealm.
  ASSERT_TRUE(base::plist::writeFile(base::Folders::documents() / "openInfogameid_61_gamerealm", kRealms));
  auto screen = picker("61", "gamerealm");
  EXPECT_TRUE(server_.requests("216").empty());
  // The data names 网通 first, but the sections ascend: A, then 电信, then 网通. The section numbers
  // below follow this order.
  EXPECT_EQ(screen->realmsIndexArray(), (std::vector<std::string>{"A", "电信", "网通"}));
  EXPECT_EQ(screen->realmsTableView()->numberOfRows(0), 0) << "a null section has no rows";
  // An entry without "value" keeps its row with an empty text, so row numbers still match the
  // entries of the section.
  EXPECT_EQ(names(*screen, 1), (std::vector<std::string>{"艾欧", ""}));
  EXPECT_EQ(names(*screen, 2), (std::vector<std::string>{" 北风峡谷 ", "Éternité"}));
  EXPECT_EQ(screen->sectionIndexTitles(*screen->realmsTableView()), screen->realmsIndexArray());

  // A realm with surrounding blanks comes back without them; the picker pops.
  screen->didSelectRow(*screen->realmsTableView(), {2, 0});
  driver_.finishTransitions();
  // Blanks are removed when the realm is chosen, not when it is shown. The "1" is the indexCount
  // set in picker(), returned unchanged.
  EXPECT_EQ(chooser_.chosen, (std::vector<std::pair<std::string, std::string>>{{"北风峡谷", "1"}}));
  EXPECT_NE(stack()->topViewController(), screen.get());
}

TEST_F(RealmsSelectViewControllerTest, PlainLettersFindTheirAccentedAndUpperCaseForms) {
  ASSERT_TRUE(base::plist::writeFile(base::Folders::documents() / "openInfogameid_61_gamerealm", kRealms));
  auto screen = picker("61", "gamerealm");
  auto* search = screen->searchController();
  ASSERT_NE(search, nullptr);
  // The search runs over one flat list of the realms, in the order of the sections; the null
  // section adds nothing to it.
  EXPECT_EQ(screen->tempKeys(), (std::vector<std::string>{"艾欧", "", " 北风峡谷 ", "Éternité"}));
  screen->shouldReloadTableForSearchString(*search, "e");
  EXPECT_EQ(screen->results(), (std::vector<std::string>{"Éternité"}));
  screen->shouldReloadTableForSearchString(*search, "峡");
  EXPECT_EQ(screen->results(), (std::vector<std::string>{" 北风峡谷 "}));
  // The same methods serve both tables and tell them apart by the table passed in. Row 0 of
  // section 0 is the found realm here, while section 0 of the full list is the empty "A".
  auto& results = *search->searchResultsTableView();
  EXPECT_EQ(screen->numberOfRows(results, 0), 1);
  screen->didSelectRow(results, {0, 0});
  EXPECT_EQ(chooser_.chosen.back().first, "北风峡谷");
}

TEST_F(RealmsSelectViewControllerTest, AFailureOffersAReloadAndTheAnswerIsCached) {
  // The first request gets the error and later ones the list, so the reload succeeds. No file is
  // written for game 62 beforehand, so the picker has to ask.
  server_.answerOnce("216", Answer::httpError(500));
  server_.answer("216", Answer::entity(kRealms));
  auto screen = picker("62", "gamerealm");
  ASSERT_TRUE(waitFor([&] { return screen->loadingView()->loadingLabel()->text() ==
                                   RealmsSelectViewController::kFailureText; }));
  EXPECT_EQ(server_.requests("216")[0].params(), (Json{{"gameid", "62"}, {"param", "gamerealm"}}));
  // A failure must leave no file, or the next opening would show that instead of asking again.
  EXPECT_FALSE(std::filesystem::exists(base::Folders::documents() / "openInfogameid_62_gamerealm"));

  screen->loadingView()->reloadButtonClicked();
  ASSERT_TRUE(server_.waitForRequests("216", 2));
  ASSERT_TRUE(waitFor([&] { return screen->realmsIndexArray().size() == 3; }));
  const auto cached = base::plist::readFile(base::Folders::documents() / "openInfogameid_62_gamerealm");
  ASSERT_TRUE(cached && cached->is_object());
  // The realms are cached as they were answered, with the blanks around 北风峡谷 kept.
  EXPECT_EQ((*cached)["网通"], kRealms["网通"]);
}

TEST_F(RealmsSelectViewControllerTest, AParamThatCouldLeaveTheFolderReadsAndWritesNoFile) {
  const std::filesystem::path outside = base::Folders::documents().parent_path() / "openInfogameid_61_x";
  // This file holds the single section "Z", so the three sections awaited below can only come from
  // the server's answer.
  ASSERT_TRUE(base::plist::writeFile(outside, Json{{"Z", Json::array({Json{{"value", "外"}}})}}));
  server_.answer("216", Answer::entity(kRealms));
  auto screen = picker("61", "../../x");
  ASSERT_TRUE(server_.waitForRequests("216", 1));
  ASSERT_TRUE(waitFor([&] { return screen->realmsIndexArray().size() == 3; })) << "the list still shows";
  // Unchanged content shows that the answer was not written over the file. It lies outside the
  // documents folder, so the test removes it itself.
  EXPECT_EQ(base::plist::readFile(outside), (Json{{"Z", Json::array({Json{{"value", "外"}}})}}));
  std::filesystem::remove(outside);
}

}  // namespace

}  // namespace realms_select_view_controller_test

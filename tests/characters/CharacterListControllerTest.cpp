// The user's list of game characters on the fake application server: what a row shows for each
// certification state, the order sent when the server holds none and when edit mode is left,
// deleting (refused for the only character), certifying, and what a row opens.

#include "base/NotificationCenter.h"
#include "characters/BindingFixture.h"
#include "characters/CharacterListCell.h"
#include "characters/CharacterListController.h"
#include "characters/H5CharacterDetailsViewController.h"
#include "characters/ViewController.h"
#include "characters/binding/AuthViewController.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"

namespace character_list_controller_test {

namespace {

using base::Json;

// Name and usership id follow from the id: "a" gives "角色a" and "gua". The defaults describe a
// certified character with no failure, so a test spells out just what differs.
Json character(const std::string& id, const std::string& gameId, const std::string& sort,
               const std::string& auth = "1", const std::string& failed = "") {
  return Json{{"id", id}, {"gameid", gameId}, {"name", "角色" + id}, {"simpleRealm", "风暴之眼"}, {"realm", "风暴之眼"},
              {"img", ""}, {"auth", auth}, {"failedmsg", failed}, {"value1", "3200"},
              {"sort", sort}, {"gameUsershipId", "gu" + id}};
}

// openList() brings the list to rest after its first fetch. The tests then call the controller's
// table and button methods directly and judge the outcome by the recorded requests, the rows and
// the top of the stack.
class CharacterListControllerTest : public characters_test::BindingTest {
 protected:
  void TearDown() override {
    screen_.reset();
    characters_test::BindingTest::TearDown();
  }
  // The list opened over a plain screen, after its first fetch has been answered and shown.
  void openList(const Json& characters) {
    // Fetching the list, sending the order and deleting all get standing answers, because opening
    // the list can already send an order when the records carry none.
    server_.answer("202", Answer::entity(characters));
    server_.answer("354", Answer::entity(""));
    server_.answer("119", Answer::entity(""));
    below_ = open<BaseViewController>();
    screen_ = std::make_shared<CharacterListController>();
    stack()->pushViewController(screen_, false);
    driver_.finishTransitions();
    // Both conditions count: the size shows that the records have arrived, and the enabled edit
    // button that the screen is ready for the next action. For an empty list the size matches from
    // the start, so the button alone decides.
    ASSERT_TRUE(settle([&] { return screen_->editInfoBtn->isEnabled() && screen_->m_characterArray.size() == characters.size(); }));
    screen_->m_myTabelView->layoutIfNeeded();
  }
  // Lays the table out before asking for the cell. The result is null when there is no such cell,
  // so callers check it before use.
  CharacterListCell* row(int64_t index) {
    screen_->m_myTabelView->layoutIfNeeded();
    return dynamic_cast<CharacterListCell*>(screen_->m_myTabelView->cellForRow({0, index}).get());
  }
  // Calls the delegate method in place of a touch, then finishes the transition so that the top of
  // the stack can be read at once.
  void tapRow(int64_t index) {
    screen_->didSelectRow(*screen_->m_myTabelView, {0, index});
    driver_.finishTransitions();
  }

  std::shared_ptr<BaseViewController> below_;
  std::shared_ptr<CharacterListController> screen_;
};

TEST_F(CharacterListControllerTest, EachCertificationStateShowsItsBadgeAndButton) {
  struct Case {
    Json record;
    bool badge;
    const char* badgeImage;
    bool button;
  };
  // For game 61 a failure of "404" outranks the certified state and brings the button back, while
  // the unlisted states 2 and 9 show nothing. Game 3 has neither badge nor button, even with a
  // failure. The sort values are all above zero, so opening this list must not send an order.
  const std::vector<Case> cases = {
      {character("1", "61", "1", "1"), true, "chara_auth_1", false},
      {character("2", "61", "2", "0"), true, "chara_auth_2", true},
      {character("3", "61", "3", "2"), false, "", false},
      {character("4", "61", "4", "1", "404"), true, "chara_auth_3", true},
      {character("5", "3", "5", "0", "404"), false, "", false},
      {character("6", "3", "6", "0"), false, "", false},
      {character("7", "61", "7", "9"), false, "", false},
  };
  Json list = Json::array();
  for (const auto& c : cases) list.push_back(c.record);
  openList(list);
  EXPECT_EQ(screen_->baseTitleLabel->text(), "游戏角色");
  for (size_t i = 0; i < cases.size(); ++i) {
    auto* cell = row(static_cast<int64_t>(i));
    ASSERT_NE(cell, nullptr) << i;
    EXPECT_EQ(!cell->authBg->isHidden(), cases[i].badge) << i;
    if (cases[i].badge) {
      EXPECT_EQ(cell->authBg->image(), ui::Image::named(cases[i].badgeImage)) << i;
      // The badge under the head is drawn at its own size: nothing squashes it.
      ASSERT_NE(cell->authBg->image(), nullptr) << i;
      EXPECT_EQ(cell->authBg->image()->size(), cell->authBg->frame().size) << i;
    }
    // Without a picture of his own the character shows the placeholder head, which is seen on
    // the row's white: more than a third of its pixels are not white.
    const auto head = cell->heardImg->image();
    ASSERT_NE(head, nullptr) << i;
    int coloured = 0;
    for (int y = 0; y < head->pixelHeight(); ++y) {
      for (int x = 0; x < head->pixelWidth(); ++x) {
        const ui::Color pixel = head->pixelColor(x, y);
        // A pixel counts when it is more than half opaque and at least one channel is below 0.8,
        // so white and very light grey are left out. The bool adds 0 or 1.
        coloured += pixel.alpha > 0.5 && (pixel.red < 0.8 || pixel.green < 0.8 || pixel.blue < 0.8);
      }
    }
    // Multiplying by three keeps the comparison in integers: a head of 40 by 40 has 1600 pixels
    // and needs at least 534 coloured ones.
    EXPECT_GT(coloured * 3, head->pixelWidth() * head->pixelHeight()) << i;
    EXPECT_EQ(!cell->authBtn->isHidden(), cases[i].button) << i;
    EXPECT_EQ(cell->nameLabel->text(), "角色" + cases[i].record["id"].get<std::string>());
    // The second line joins the realm and value1 with a space.
    EXPECT_EQ(cell->realmLabel->text(), "风暴之眼 3200");
  }
  EXPECT_TRUE(server_.requests("354").empty()) << "the server holds an order";
}

TEST_F(CharacterListControllerTest, TheShownOrderIsSentOnceWhenTheServerHoldsNone) {
  // A sort of "0" on the records means that the server holds no order yet.
  openList(Json::array({character("a", "61", "0"), character("b", "62", "0")}));
  ASSERT_TRUE(server_.waitForRequests("354", 1));
  // The list is fetched again after the order has been sent. The standing answer still says "0"
  // for both, so this second fetch would start another round if nothing held it back.
  ASSERT_TRUE(settle([&] { return server_.requests("202").size() == 2 && screen_->editInfoBtn->isEnabled(); }));
  // Leaves time for an unwanted second order to reach the server before the count is checked.
  driver_.wait(0.5);
  EXPECT_EQ(server_.requests("354").size(), 1u) << "the fetch after the order does not send it again";
  // The expected text is built from the rows as shown, because the two records have equal sort
  // values and the test does not fix which comes first. The length check afterwards makes sure
  // that both ids are in it.
  std::string shown;
  for (const auto& row : screen_->m_characterArray) shown += (shown.empty() ? "" : ",") + GameCommon::fieldText(row, "gameUsershipId");
  EXPECT_EQ(server_.requests("354")[0].params(), (Json{{"gameUsershipIds", shown}}));
  EXPECT_EQ(shown.size(), std::string("gua,gub").size());
}

TEST_F(CharacterListControllerTest, LeavingEditModeSendsTheOrderMovedOrNotAndNothingWithoutRows) {
  openList(Json::array({character("a", "61", "1"), character("b", "62", "2"), character("c", "62", "3")}));
  // The same action enters edit mode on the first call and leaves it on the second; leaving is
  // what sends the order, even though no row has moved.
  screen_->didEditBtnAction();
  EXPECT_TRUE(screen_->m_myTabelView->isEditing());
  screen_->didEditBtnAction();
  ASSERT_TRUE(server_.waitForRequests("354", 1));
  EXPECT_EQ(server_.requests("354")[0].params()["gameUsershipIds"], "gua,gub,guc");
  // Lets the first exchange finish, so the next edit round starts from a screen at rest.
  ASSERT_TRUE(settle([&] { return screen_->editInfoBtn->isEnabled(); }));

  screen_->didEditBtnAction();
  // The target index is the row's place after the move: a, b, c becomes b, c, a.
  screen_->moveRow(*screen_->m_myTabelView, {0, 0}, {0, 2});
  screen_->didEditBtnAction();
  ASSERT_TRUE(server_.waitForRequests("354", 2));
  EXPECT_EQ(server_.requests("354")[1].params()["gameUsershipIds"], "gub,guc,gua");
  ASSERT_TRUE(settle([&] { return screen_->editInfoBtn->isEnabled(); }));

  // Empties the rows behind the screen's back to reach the case without characters. Leaving edit
  // mode must then send nothing, so the count stays at 2, and the edit button must not be left
  // disabled.
  screen_->m_characterArray = Json::array();
  screen_->didEditBtnAction();
  screen_->didEditBtnAction();
  driver_.wait(0.3);
  EXPECT_EQ(server_.requests("354").size(), 2u);
  EXPECT_TRUE(screen_->editInfoBtn->isEnabled());
}

TEST_F(CharacterListControllerTest, TheOnlyCharacterIsNotDeleted) {
  openList(Json::array({character("a", "61", "1")}));
  // The refusal comes before any request: the alert appears, no "119" is sent and the row stays.
  screen_->commitEditingStyle(*screen_->m_myTabelView, ui::TableViewCellEditingStyle::Delete, {0, 0});
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->title(), "提示");
  EXPECT_EQ(alert()->message(), "您只有一个角色啦，不能删除！");
  EXPECT_TRUE(driver_.pressAlertButton("确定"));
  driver_.wait(0.3);
  EXPECT_TRUE(server_.requests("119").empty());
  EXPECT_EQ(screen_->m_characterArray.size(), 1u);
}

TEST_F(CharacterListControllerTest, DeletingTheLastCharacterOfAGameTakesTheGameOffTheUsersGames) {
  // The user's games are filled in first, because the expected lists below are compared whole,
  // order included.
  UserManager::singleton().addNewGameId("61");
  UserManager::singleton().addNewGameId("62");
  openList(Json::array({character("a", "61", "1"), character("b", "62", "2"), character("c", "62", "3")}));
  int updates = 0;
  std::vector<std::string> removed;
  auto& center = base::NotificationCenter::defaultCenter();
  // The observers write to local variables by reference, so they are removed below before those
  // variables go out of scope.
  const auto update = center.addObserver("kUpdataUserInfoFromNet", [&](const base::Notification&) { ++updates; });
  const auto remove = center.addObserver("roleRemoveNotify", [&](const base::Notification& note) {
    removed.push_back(GameCommon::fieldText(note.userInfo, "characterId"));
  });
  struct Case {
    int64_t row;
    const char* id;
    const char* game;
    std::vector<std::string> gamesAfter;
  };
  // Game 62 has two characters, so deleting b leaves it in place through c. Rows refer to the list
  // at that moment: once b has gone, row 0 is a, the last character of game 61, and the game goes
  // with it.
  const std::vector<Case> cases = {{1, "b", "62", {"61", "62"}}, {0, "a", "61", {"62"}}};
  for (size_t i = 0; i < cases.size(); ++i) {
    screen_->commitEditingStyle(*screen_->m_myTabelView, ui::TableViewCellEditingStyle::Delete, {0, cases[i].row});
    ASSERT_TRUE(server_.waitForRequests("119", i + 1));
    EXPECT_EQ(server_.requests("119")[i].params(), (Json{{"gameid", cases[i].game}, {"characterid", cases[i].id}}));
    // The notification marks the end of the deletion on this side; the request reaching the server
    // does not yet mean that the games have been updated.
    ASSERT_TRUE(settle([&] { return updates == static_cast<int>(i + 1); }));
    EXPECT_EQ(UserManager::singleton().getUserGameIdArray(), cases[i].gamesAfter) << i;
    EXPECT_FALSE(screen_->containsGameId(cases[i].id));
  }
  center.removeObserver(update);
  center.removeObserver(remove);
  // The removal notice carries the character's id, once per deletion and in the order they were
  // made.
  EXPECT_EQ(removed, (std::vector<std::string>{"b", "a"}));
  ASSERT_EQ(screen_->m_characterArray.size(), 1u);
  EXPECT_EQ(screen_->m_characterArray[0]["id"], "c");
}

TEST_F(CharacterListControllerTest, CertifyingSendsEachValueEscapedOnceAndGameFourItsIdAsName) {
  Json odd = character("x9", "4", "1", "0");
  // The "&" would split the parameter string if it were sent as it is.
  odd["name"] = "刀&锋";
  Json plain = character("p1", "61", "2", "0");
  plain["name"] = "刀&锋";
  openList(Json::array({odd, plain}));
  struct Case {
    int64_t row;
    const char* params;
  };
  // Both records have the same name, but game 4 sends its id "x9" in its place. For game 61 the
  // "&" becomes %26; escaping it a second time would give %2526.
  const std::vector<Case> cases = {
      {0, "gameid=4&characterid=x9&charactername=x9&realm=%E9%A3%8E%E6%9A%B4%E4%B9%8B%E7%9C%BC"},
      {1, "gameid=61&characterid=p1&charactername=%E5%88%80%26%E9%94%8B&realm=%E9%A3%8E%E6%9A%B4%E4%B9%8B%E7%9C%BC"},
  };
  for (const auto& c : cases) {
    auto* cell = row(c.row);
    ASSERT_NE(cell, nullptr);
    ASSERT_FALSE(cell->authBtn->isHidden());
    cell->authBtnClick();
    driver_.finishTransitions();
    auto* page = dynamic_cast<AuthViewController*>(stack()->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->paramsString, c.params);
    EXPECT_FALSE(page->isComeFromFirstOpen);
    // Returns to the list so that the next case finds its row and button there.
    stack()->popViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(CharacterListControllerTest, ARowOpensTheCharactersPageOrSaysWhyItCannot) {
  // The first record has both an unsupported game and a failure. The toast about the game shows
  // that the game is looked at first; the failure message needs a game that is supported, such as
  // 2.
  openList(Json::array({character("a", "3", "1", "0", "404"), character("b", "2", "2", "1", "notSupport"),
                        character("c", "2", "3"), character("d", "61", "4")}));
  tapRow(0);
  EXPECT_EQ(toast(*screen_), "该游戏暂不支持角色详情展示");
  tapRow(1);
  EXPECT_EQ(toast(*screen_), "无法获取角色详情数据,由于角色不存在或暂不支持");
  // Neither refusal may push a screen.
  EXPECT_EQ(stack()->topViewController(), screen_.get());

  tapRow(2);
  // The leading :: picks the class in the global namespace.
  auto* native = dynamic_cast<::ViewController*>(stack()->topViewController());
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(native->characterId(), "c");
  EXPECT_EQ(native->gameID(), "2");
  stack()->popViewController(false);
  driver_.finishTransitions();

  // Game 61 opens a web page, so its load needs a reply that is not tied to one of the numbered
  // requests.
  server_.setFallback(Answer::text("<html></html>"));
  tapRow(3);
  auto* web = dynamic_cast<H5CharacterDetailsViewController*>(stack()->topViewController());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->characterId(), "d");
  EXPECT_EQ(web->gameId(), "61");
  EXPECT_EQ(web->characterName(), "角色d");
  EXPECT_EQ(web->realm(), "风暴之眼");
  // The page is opened from the user's own list, and it is given view type 1.
  EXPECT_EQ(web->myViewType(), 1);
}

}  // namespace

}  // namespace character_list_controller_test

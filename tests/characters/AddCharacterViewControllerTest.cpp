// The add-a-character screen on the fake application server: presets of a character the server
// no longer finds, the look-up and adding, its refusals, and the length limit of its fields.

#include "web/GameIntroduceController.h"
#include "base/NotificationCenter.h"
#include "characters/BindingFixture.h"
#include "characters/binding/AddCharacterViewController.h"
#include "characters/binding/AuthViewController.h"
#include "app/NSelectGameView.h"
#include "ui/ProgressHUD.h"

namespace add_character_view_controller_test {

namespace {

using base::Json;

// Opens the add screen on the introduction's stack over a plain screen, which the tests recognise
// when the add screen leaves by itself. Empty strings, the defaults, mean no preset.
class AddCharacterViewControllerTest : public characters_test::BindingTest {
 protected:
  // The screen over a plain screen of the introduction's stack, with the presets.
  std::shared_ptr<AddCharacterViewController> add(const std::string& gameId = "", const std::string& realm = "",
                                                  const std::string& name = "") {
    // Each call opens a new plain screen and below_ then points at that one, so a test that calls
    // add() twice pops to the old one first.
    below_ = open<BaseViewController>();
    auto screen = std::make_shared<AddCharacterViewController>();
    // The presets go in before the push, so that the form has them when its view loads.
    screen->setGameId(gameId);
    screen->setRealm(realm);
    screen->setCharacterName(name);
    stack()->pushViewController(screen, false);
    driver_.finishTransitions();
    base::drainAllLoops();
    // The tests look up the name field and the rows to tap among the table's cells, so the table
    // is laid out before the screen is handed over.
    screen->m_myTableView->layoutIfNeeded();
    return screen;
  }
  std::shared_ptr<BaseViewController> below_;
};

// The look-up 115 sends game, realm and name; the id it answers with, c9, is what 118 then sends
// to add the character.
TEST_F(AddCharacterViewControllerTest, ACharacterNotFoundComesPresetAndOneTapLooksUpAndAdds) {
  server_.answer("115", Answer::entity(Json{{"id", "c9"}}));
  server_.answer("118", Answer::entity(""));
  auto screen = add("61", "北风峡谷", "北风之刃");
  EXPECT_TRUE(screen->nSelectGameView->isHidden());
  ASSERT_EQ(screen->m_dataArray.size(), 3u);
  EXPECT_EQ(screen->m_dataArray[1]["content"], "北风峡谷") << "only the row \"gamerealm\"";
  EXPECT_EQ(screen->m_dataArray[2]["content"], "北风之刃");
  EXPECT_FALSE(screen->m_okButton->isHidden());
  EXPECT_FALSE(screen->helplable()->isHidden());
  EXPECT_EQ(screen->m_okButton->titleForState(ui::ControlState::Normal), "添 加");

  bool posted = false;
  // The observer writes to a local by reference, so it is registered before the tap that leads to
  // the notification and removed while that local still exists.
  const auto token = base::NotificationCenter::defaultCenter().addObserver(
      "kUpdataUserInfoFromNet", [&](const base::Notification&) { posted = true; });
  driver_.tap(*screen->m_okButton);
  // 118 carries the id from the answer to 115, so once 118 has arrived the list for 115 has its
  // entry 0 as well.
  ASSERT_TRUE(server_.waitForRequests("118", 1));
  EXPECT_EQ(server_.requests("115")[0].params(),
            (Json{{"gameid", "61"}, {"gamerealm", "北风峡谷"}, {"gamename", "北风之刃"}}));
  EXPECT_EQ(server_.requests("118")[0].params(), (Json{{"gameid", "61"}, {"characterid", "c9"}}));
  ASSERT_TRUE(settle([&] { return posted; }));
  base::NotificationCenter::defaultCenter().removeObserver(token);
  ASSERT_TRUE(screen->showWindowView());
  bool shown = false;
  for (const auto& view : screen->showWindowView()->subviews())
    if (auto* label = dynamic_cast<ui::Label*>(view.get())) shown = shown || label->text() == "添加成功";
  EXPECT_TRUE(shown);
  // The screen leaves without another tap; the wait gives it time to start, and finishing the
  // transitions settles the stack before its top is read.
  driver_.wait(0.5);
  driver_.finishTransitions();
  EXPECT_EQ(stack()->topViewController(), below_.get()) << "popped back";
  EXPECT_EQ(UserManager::singleton().getUserGameIdArray(), (std::vector<std::string>{"61"}));
  EXPECT_TRUE(server_.requests("202").empty()) << "the list refreshes itself when it shows";
}

TEST_F(AddCharacterViewControllerTest, APresetRealmNeedsTheRowGamerealmAndAnUnknownGameLeavesTheChooser) {
  // Game 99 is not found, so the form keeps a single row and the realm and name have no row to go
  // into; with game 61 the same presets give three rows.
  auto unknown = add("99", "R", "N");
  EXPECT_FALSE(unknown->nSelectGameView->isHidden());
  EXPECT_EQ(unknown->m_dataArray.size(), 1u);
  // Back to the screen below (the introduction at the root would close a signed-in stack).
  stack()->popToViewController(below_.get(), false);

  // Opened without a game, the chooser slides in; the help link and button wait for a game.
  auto plain = add();
  EXPECT_FALSE(plain->nSelectGameView->isHidden());
  EXPECT_TRUE(plain->m_okButton->isHidden());
  EXPECT_TRUE(plain->helplable()->isHidden());
  chooseGame(*plain, "三号");
  EXPECT_TRUE(plain->helplable()->isHidden()) << "no help for the game 3";
  driver_.tap(*plain->m_myTableView->cellForRow({0, 0}));  // the game row brings the chooser back
  driver_.wait(0.5);
  EXPECT_FALSE(plain->nSelectGameView->isHidden());
  chooseGame(*plain, "远古征途");
  EXPECT_FALSE(plain->helplable()->isHidden());
  const double w = ui::Screen::main().size().width;
  // The button keeps 10 points free on both sides: on a screen 320 wide it runs from x 10 to x
  // 310.
  EXPECT_EQ(plain->m_okButton->frame(), ui::Rect::make(10, plain->startX + 94 + 132, w - 20, 40));
}

TEST_F(AddCharacterViewControllerTest, RefusalsOfTheAddingShowTheServersTextOrNothing) {
  server_.answer("115", Answer::entity(Json{{"id", "c9"}}));
  auto screen = add("61", "R", "N");
  // An empty alertText means that no alert may come up; otherwise it is the alert's title, message
  // and button title joined by slashes.
  struct Case {
    const char* what;
    Answer answer;
    std::string alertText;
  };
  const Case cases[] = {
      {"held elsewhere", Answer::entity("该角色已被其他玩家绑定", "100014"), "提示/该角色已被其他玩家绑定/取消"},
      {"the transport", Answer::httpError(500), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server_.answerOnce("118", c.answer);
    // The recorded requests pile up over the cases, so each case waits for one more than it found:
    // the first for 1, the second for 2.
    const size_t before = server_.requests("118").size();
    screen->okButtonClick();
    ASSERT_TRUE(server_.waitForRequests("118", before + 1));
    ASSERT_TRUE(settle([&] { return !screen->hud->isShowing() && (c.alertText.empty() || alert()); }));
    // For the transport failure the wait above ends as soon as the HUD is gone; this pause gives
    // an unwanted alert time to show before its absence is checked.
    driver_.wait(0.3);
    EXPECT_EQ(alertMessage(), c.alertText);
    if (!c.alertText.empty()) {
      EXPECT_EQ(alert()->tag(), 18);
      EXPECT_EQ(screen->alertView1().get(), alert());
    }
    // An alert left open would satisfy the next case's wait before that case had its own answer.
    closeAlert();
    EXPECT_EQ(screen->m_dataArray[2]["content"], "N");
    EXPECT_EQ(stack()->topViewController(), screen.get());
  }

  // "认证" of the refusal opens the certification page without a type.
  server_.answerOnce("118", Answer::entity("有人绑定了", "100014"));
  screen->okButtonClick();
  ASSERT_TRUE(settle([&] { return alert() != nullptr; }));
  ASSERT_TRUE(driver_.pressAlertButton("认证"));
  driver_.finishTransitions();
  auto* page = dynamic_cast<AuthViewController*>(stack()->topViewController());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Type, "");
  EXPECT_FALSE(page->isComeFromFirstOpen);
  // Realm and name are each passed twice under different keys, and characterid is the c9 from the
  // look-up, so the certification page needs no look-up of its own.
  EXPECT_EQ(page->paramsString, "gameid=61&gamerealm=R&gamename=N&characterid=c9&charactername=N&realm=R");
}

TEST_F(AddCharacterViewControllerTest, AChangeStartingAfterFortyCharactersIsRefused) {
  auto screen = add("61");
  ui::TextField* field = nameField(*screen);
  ASSERT_NE(field, nullptr);
  struct Case {
    size_t location;
    const char* replacement;
    bool accepted;
  };
  // Only the place where the change starts counts. A letter at 40 becomes the 41st character and
  // is accepted, one at 41 is refused, and a paste of 39 Chinese characters is accepted because it
  // starts at 0.
  for (const Case c : {Case{40, "x", true}, Case{41, "x", false}, Case{0, "很长的一段粘贴文字很长的一段粘贴文字很长的一段粘贴文字很长的一段粘贴文字很长的", true}}) {
    SCOPED_TRACE(c.location);
    EXPECT_EQ(screen->shouldChangeCharactersInRange(*field, ui::TextRange{c.location, 0}, c.replacement), c.accepted);
    EXPECT_EQ(alertMessage(), c.accepted ? "" : "提示/游戏名称最长20个汉字,或者40个字母/确定");
    closeAlert();
  }
  // Typed through the keyboard: the 42nd character does not go in.
  type(*field, std::string(41, 'a'));
  EXPECT_EQ(field->text().size(), 41u);
  closeAlert();
  // With 41 characters in the field this one would start at 41, the first refused location, so the
  // size stays 41.
  type(*field, "b");
  EXPECT_EQ(field->text().size(), 41u);
  closeAlert();
}

TEST_F(AddCharacterViewControllerTest, ANewGameShowsItsIntroductionUnlessOpenedFromIt) {
  auto screen = add();
  // The topic flag holds back the introduction for one choice only: tapping the game row to choose
  // again clears it, and the same game then opens its page.
  screen->setIsTopic(true);
  chooseGame(*screen, "星海");
  EXPECT_EQ(stack()->topViewController(), screen.get()) << "opened from a topic: no introduction";
  screen->m_myTableView->layoutIfNeeded();
  driver_.tap(*screen->m_myTableView->cellForRow({0, 0}));
  driver_.wait(0.5);  // a tap right after would count as the second of a double tap
  EXPECT_FALSE(screen->isTopic());
  EXPECT_FALSE(screen->nSelectGameView->isHidden());
  chooseGame(*screen, "星海");
  auto* page = dynamic_cast<GameIntroduceController*>(stack()->topViewController());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->gameId(), "63");
  EXPECT_FALSE(page->binFinish());
  // Its bind button brings the form back, the game chosen.
  page->onBin();
  driver_.finishTransitions();
  EXPECT_EQ(stack()->topViewController(), screen.get());
  EXPECT_EQ(screen->m_dataArray[0]["content"], "星海");
}

}  // namespace

}  // namespace add_character_view_controller_test

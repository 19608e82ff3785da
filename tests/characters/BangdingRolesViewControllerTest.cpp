// The binding screen after sign-up on the fake application server: the chooser's groups, the
// form, the button's states, the look-up and the binding, the refusals, certification and
// signing out.

#include "characters/BindingFixture.h"
#include "characters/binding/AuthViewController.h"
#include "characters/binding/BangdingRolesViewController.h"
#include "characters/form/RealmsSelectViewController.h"
#include "app/NSelectGameView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/ProgressHUD.h"
#include "web/GameIntroduceController.h"

namespace bangding_roles_view_controller_test {

namespace {

using base::Json;

// Works the binding screen the way a user does, by tapping tiles, typing and pressing alert
// buttons, while each case scripts the server's answers by request number. A binding sends 115
// with the form's values, then 262 with the id that 115 returned, then refreshes the user through
// 201 and 202. The cases check the parameters sent, the alert or toast shown, and which screen
// ends up on top. Rows of m_dataArray are read by position: 0 is the game, 1 the realm, 2 the
// name.
class BangdingRolesViewControllerTest : public characters_test::BindingTest {
 protected:
  // Draining the loops lets queued work finish before a case looks at the chooser.
  std::shared_ptr<BangdingRolesViewController> binding() {
    auto screen = open<BangdingRolesViewController>();
    base::drainAllLoops();
    return screen;
  }
  // Chooses the game, the realm and types the name.
  void fill(BangdingRolesViewController& screen, const std::string& name) {
    // The game comes first, because choosing one clears the realm and the name.
    chooseGame(screen, "远古征途");
    pickRealm(screen, "北风峡谷");
    typeText(*nameField(screen), name);
  }
  // The button's colour lives in its background image, so one pixel is sampled. A missing image
  // reads as clear, which matches neither the grey nor the blue.
  static ui::Color buttonColour(const ui::Button& button) {
    const auto image = button.backgroundImageForState(ui::ControlState::Normal);
    return image ? image->pixelColor(2, 2) : ui::Color::clear();
  }
  // Counts the buttons in the top bar; each successful cast adds one, so 0 means there is nothing
  // to go back with.
  static int backButtons(BaseViewController& screen) {
    int count = 0;
    for (const auto& view : screen.topImageView->subviews()) count += dynamic_cast<ui::Button*>(view.get()) != nullptr;
    return count;
  }
};

TEST_F(BangdingRolesViewControllerTest, TheChooserCoversTheScreenWithTwoGroupsAndThereIsNoWayBack) {
  auto screen = binding();
  EXPECT_EQ(backButtons(*screen), 0);
  ASSERT_TRUE(screen->nSelectGameView);
  EXPECT_FALSE(screen->nSelectGameView->isHidden());
  const auto groups = zones(*screen);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0]->title()->text(), "最新游戏");
  EXPECT_EQ(groups[1]->title()->text(), "更多支持游戏");
  auto names = [](GameZoneView& zone) {
    std::vector<std::string> out;
    for (const auto& item : zone.tiles()) out.push_back(item->name->text());
    return out;
  };
  // In the catalogue 62 has isNew 1 and 63 has "1", so both land in the first group; 61 and 3 have
  // "0" and land in the second. Game 64 with "2" and game 65 without the key appear in neither.
  // Each group keeps the catalogue's order.
  EXPECT_EQ(names(*groups[0]), (std::vector<std::string>{"峡谷争锋", "星海"})) << "the number 1 and the text";
  EXPECT_EQ(names(*groups[1]), (std::vector<std::string>{"远古征途", "三号"}));
  EXPECT_EQ(groups[0]->zone()->frame().height(), 30);
  EXPECT_EQ(groups[1]->frame().y(), groups[0]->frame().maxY()) << "below the first line";
  // The catalogue gives this game an empty img, so the tile shows the built-in picture.
  EXPECT_EQ(groups[0]->tiles()[0]->icon->image(), ui::Image::named("clazz_0"));
  ASSERT_TRUE(screen->suggestButton());
  EXPECT_EQ(screen->suggestButton()->frame().y(), groups[1]->frame().maxY() + 20);

  // Before a game is chosen the button is grey; a tap finds the values missing and asks nothing.
  EXPECT_EQ(buttonColour(*screen->m_okButton), ui::Color::rgb255(237, 237, 237));
  // Called directly, so the check for missing values is tested apart from the button's own state.
  screen->step2ButtonOK();
  driver_.wait(0.6);
  EXPECT_EQ(toast(*screen), "请将信息填写完整");
  EXPECT_TRUE(server_.requests("115").empty());
}

TEST_F(BangdingRolesViewControllerTest, TheFormFollowsTheGameAndTheButtonFollowsTheTypedName) {
  auto screen = binding();
  chooseGame(*screen, "远古征途");
  EXPECT_TRUE(screen->nSelectGameView->isHidden());
  // One row for the game, one from commonParams and one from bindCharacterParams.
  ASSERT_EQ(screen->m_dataArray.size(), 3u);
  EXPECT_EQ(screen->m_dataArray[0]["content"], "远古征途");
  EXPECT_EQ(screen->m_dataArray[0]["gameid"], "61");
  const double w = ui::Screen::main().size().width;
  // Three rows of 44 give the height 132. The table then ends at 60 + 132 = 192, and the button
  // sits 44 below that, at 236.
  EXPECT_EQ(screen->m_myTableView->frame(), ui::Rect::make(0, 60, w, 132));
  EXPECT_EQ(screen->m_okButton->frame(), ui::Rect::make(10, 236, w - 20, 40));
  EXPECT_FALSE(screen->registerButton->isHidden());

  ui::TextField* field = nameField(*screen);
  ASSERT_NE(field, nullptr);
  typeText(*field, " 晨 ");
  EXPECT_EQ(screen->m_dataArray[2]["content"], "晨") << "kept trimmed";
  EXPECT_TRUE(screen->m_okButton->isEnabled());
  EXPECT_EQ(screen->m_okButton->titleColorForState(ui::ControlState::Normal), ui::Color::whiteColor());
  EXPECT_EQ(buttonColour(*screen->m_okButton), ui::Color::rgb255(0, 188, 251));
  field->becomeFirstResponder();
  while (!field->text().empty()) field->deleteBackward();
  // The button follows every edit, so emptying the field must turn it off and grey again.
  EXPECT_FALSE(screen->m_okButton->isEnabled());
  EXPECT_EQ(buttonColour(*screen->m_okButton), ui::Color::rgb255(237, 237, 237));

  // Choosing the game again clears what was typed and picked; the game "3" hides the help link.
  pickRealm(*screen, "北风峡谷");
  typeText(*field, "x");
  // Index 0 is game 61, the one already chosen: even the same choice starts the form afresh.
  screen->didSelectGame(characters_test::bindingGames()[0]);
  EXPECT_EQ(screen->m_dataArray[1]["content"], "");
  EXPECT_EQ(screen->m_dataArray[2]["content"], "");
  // Index 5 is the game "3", which has no gameParams.
  screen->didSelectGame(characters_test::bindingGames()[5]);
  EXPECT_EQ(screen->m_dataArray.size(), 1u) << "no descriptors: the game row alone";
  EXPECT_TRUE(screen->registerButton->isHidden());
  // The links move with the table: the 44 is the height of the single row left, where three rows
  // took 132.
  EXPECT_EQ(screen->findPasButton->frame(), ui::Rect::make(w / 4, 44 + 159, w / 2 - 5, 20));
}

TEST_F(BangdingRolesViewControllerTest, ANewGamesIntroductionBindButtonBringsTheFormBack) {
  auto screen = binding();
  // This game has isNew "1", so its introduction is pushed over the form; 远古征途 with "0" goes
  // straight to the form.
  chooseGame(*screen, "星海");
  auto* page = dynamic_cast<GameIntroduceController*>(stack()->topViewController());
  ASSERT_NE(page, nullptr) << "a new game shows its introduction";
  EXPECT_FALSE(page->binFinish());
  page->onBin();
  driver_.finishTransitions();
  EXPECT_EQ(stack()->topViewController(), screen.get());
  EXPECT_EQ(screen->m_dataArray[0]["content"], "星海") << "the form keeps the game";
}

TEST_F(BangdingRolesViewControllerTest, BlankOrNullValuesSendNothing) {
  auto screen = binding();
  // Blanks trim to nothing, and the literal text "null" is treated as a missing value too.
  for (const char* typed : {"   ", "null"}) {
    SCOPED_TRACE(typed);
    fill(*screen, typed);
    screen->step2ButtonOK();
    driver_.wait(0.6);
    EXPECT_EQ(toast(*screen), "请将信息填写完整");
    EXPECT_FALSE(screen->hud->isShowing());
    // typeText appends at the end of the field, so the old value is cleared before the next one is
    // typed.
    screen->didSelectGame(characters_test::bindingGames()[0]);
  }
  EXPECT_TRUE(server_.requests("115").empty());
}

TEST_F(BangdingRolesViewControllerTest, ABindingAddsTheGameRefreshesTheUserAndOpensTheFirstTab) {
  // The id in this answer is the one 262 must send back as characterId. Request 201 fails, and the
  // binding must finish regardless.
  server_.answer("115", Answer::entity(Json{{"id", "c2002"}, {"gameid", "61"}}));
  server_.answer("262", Answer::entity(""));
  server_.answer("201", Answer::httpError(500));
  server_.answer("202", Answer::entity(Json::array({Json{{"id", "c2002"}, {"gameid", "61"}, {"name", "北风之刃"}}})));
  // Starting on tab 3 makes the final index 0 a real change and not the state the test began with.
  Custom_tabbar::showTabBar().when_tabbar_is_selected(3);
  auto screen = binding();
  fill(*screen, " 北风之刃 ");
  driver_.wait(0.5);  // the keyboard has lifted the content
  driver_.tap(*screen->m_okButton);
  ASSERT_TRUE(server_.waitForRequests("202", 1));
  ASSERT_TRUE(settle([&] { return TempData::sharedInstance().isBindingRoles; }));
  // The name was typed with a space on either side and is sent without them.
  EXPECT_EQ(server_.requests("115")[0].params(),
            (Json{{"gameid", "61"}, {"gamerealm", "北风峡谷"}, {"gamename", "北风之刃"}}));
  EXPECT_EQ(server_.requests("262")[0].params(), (Json{{"gameid", "61"}, {"characterId", "c2002"}}));
  ASSERT_TRUE(server_.waitForRequests("201", 1));
  driver_.wait(1);
  driver_.finishTransitions();
  EXPECT_EQ(stack(), nullptr) << "the binding stack is closed";
  EXPECT_EQ(Custom_tabbar::showTabBar().selectedIndex(), 0);
  EXPECT_EQ(UserManager::singleton().getUserGameIdArray(), (std::vector<std::string>{"61"}));
  // The characters may reach the local store later than the screen closes, so the query is
  // repeated until it finds them.
  ASSERT_TRUE(waitFor([] { return !DataStoreManager::queryCharacters(kUser).empty(); }));
  // The key ends in the user's id, and the new character has become the selected one.
  EXPECT_EQ(GameCommon::getDefaultsInfo("selectCharacterInfosssMM_10001")["id"], "c2002");
}

TEST_F(BangdingRolesViewControllerTest, RefusalsShowTheirAlertsAndKeepTheForm) {
  auto screen = binding();
  fill(*screen, "北风之刃");
  struct Case {
    const char* what;
    Answer answer;
    std::string alertText;
  };
  // Code 100014 leads to the offer to certify, another code shows the server's own text, and a
  // transport failure shows a fixed text. An empty alertText means that the case names no alert to
  // wait for.
  const Case cases[] = {
      {"held elsewhere", Answer::entity("已被绑定", "100014"),
       "提示/    已被其他玩家绑定，若该角色为您所有，您可点击认证将其认证到您名下/取消"},
      {"another refusal", Answer::entity("服务器忙", "200001"), "提示/服务器忙/确定"},
      {"the transport", Answer::httpError(500), "提示/绑定角色失败,请检查网络/确定"},
      {"an ended session", Answer::expiredSession(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server_.answerOnce("115", c.answer);
    // The count is taken before the press, so the wait is for this case's request: in the second
    // case it is 1, and the wait is for 2.
    const size_t before = server_.requests("115").size();
    screen->step2ButtonOK();
    ASSERT_TRUE(server_.waitForRequests("115", before + 1));
    // The hidden overlay marks the end of the request; an alert is awaited too where the case
    // expects one.
    ASSERT_TRUE(settle([&] { return !screen->hud->isShowing() && (c.alertText.empty() || alert()); }));
    if (c.what == std::string("an ended session")) {
      // The session's own notice may show; the form shows nothing of its own.
      EXPECT_NE(alertMessage(), "提示/服务器忙/确定");
    } else {
      EXPECT_EQ(alertMessage(), c.alertText);
    }
    if (c.what == std::string("held elsewhere")) {
      EXPECT_EQ(alert()->tag(), 2001);
    }
    // An alert left open would be read as the next case's answer.
    closeAlert();
    EXPECT_EQ(screen->m_dataArray[2]["content"], "北风之刃");
  }
  // A refused 115 stops the sequence, so 262 is not sent.
  EXPECT_TRUE(server_.requests("262").empty());
}

TEST_F(BangdingRolesViewControllerTest, CertifyingOpensThePageWithTheFormsValuesEscapedOnce) {
  // Here 115 succeeds and 262 is refused with 100014, so the offer to certify can come from the
  // second step as well.
  server_.answer("115", Answer::entity(Json{{"id", "77"}}));
  server_.answer("262", Answer::entity("", "100014"));
  auto screen = binding();
  chooseGame(*screen, "远古征途");
  pickRealm(*screen, "R");
  typeText(*nameField(*screen), "N");
  // Before any answer characterid is empty. The realm and the name each appear twice, under the
  // form's own keys and under the keys realm and charactername.
  EXPECT_EQ(screen->certificationParams(), "gameid=61&gamerealm=R&gamename=N&characterid=&charactername=N&realm=R");
  screen->step2ButtonOK();
  ASSERT_TRUE(settle([&] { return alert() != nullptr; }));
  // The id from 115 is kept although 262 was refused, so the certification can name the character.
  EXPECT_EQ(screen->certificationParams(), "gameid=61&gamerealm=R&gamename=N&characterid=77&charactername=N&realm=R");
  ASSERT_TRUE(driver_.pressAlertButton("认证"));
  driver_.finishTransitions();
  auto* page = dynamic_cast<AuthViewController*>(stack()->topViewController());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Type, "register");
  // With this flag set, a finished certification completes the binding and closes the whole flow.
  EXPECT_TRUE(page->isComeFromFirstOpen);
  EXPECT_EQ(page->gameId, "61");

  // A name holding "&" or "=" adds no field.
  screen->m_dataArray[2]["content"] = "a&b=c 晨";
  // "&" becomes %26, "=" becomes %3D and the space %20, so the name stays one value in both places
  // where it is used.
  EXPECT_EQ(screen->certificationParams(),
            "gameid=61&gamerealm=R&gamename=a%26b%3Dc%20%E6%99%A8&characterid=77&charactername=a%26b%3Dc%20%E6%99%A8&realm=R");
}

TEST_F(BangdingRolesViewControllerTest, SigningOutAsksTheServerAndLeavesWhateverItAnswers) {
  server_.answer("102", Answer::httpError(500));
  auto screen = binding();
  chooseGame(*screen, "远古征途");  // the chooser covers the links until then
  driver_.tap(*screen->findPasButton);
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->tag(), BangdingRolesViewController::kSignOutAlertTag);
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  // Checked before the second tap, since that one does send 102.
  EXPECT_TRUE(server_.requests("102").empty());

  driver_.tap(*screen->findPasButton);
  ASSERT_TRUE(driver_.pressAlertButton("确定退出"));
  driver_.finishTransitions();
  ASSERT_TRUE(server_.waitForRequests("102", 1));
  EXPECT_FALSE(server_.requests("102")[0].envelope.contains("params"));
  // The server answered 102 with an error, yet the token is gone: signing out locally does not
  // depend on the answer.
  EXPECT_FALSE(base::UserDefaults::standard().hasKey("MyToken"));
  EXPECT_NE(dynamic_cast<IntroduceViewController*>(stack()->topViewController()), nullptr);
}

TEST_F(BangdingRolesViewControllerTest, TheKeyboardLiftsTheContentAndSuggestionsTrimBeforeTheirTest) {
  auto screen = binding();
  chooseGame(*screen, "远古征途");
  nameField(*screen)->becomeFirstResponder();
  driver_.wait(0.5);
  EXPECT_EQ(screen->mainScrollView->contentOffset().y, BangdingRolesViewController::kKeyboardLift);
  // While the content is lifted the links take no taps; they work again once the keyboard is gone.
  EXPECT_FALSE(screen->findPasButton->isUserInteractionEnabled());
  nameField(*screen)->resignFirstResponder();
  driver_.wait(0.5);
  EXPECT_EQ(screen->mainScrollView->contentOffset().y, 0);
  EXPECT_TRUE(screen->registerButton->isUserInteractionEnabled());

  server_.answer("430", Answer::entity(""));
  // The first text trims to nothing and is not sent. The second passes the test but goes out as
  // typed, with its trailing space.
  for (const char* typed : {"  ", "新游戏 "}) {
    screen->handleGes();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->tag(), CharacterBindFormController::kSuggestGameAlertTag);
    alert()->textFieldAtIndex(0)->setText(typed);
    ASSERT_TRUE(driver_.pressAlertButton("确定"));
  }
  ASSERT_TRUE(server_.waitForRequests("430", 1));
  EXPECT_EQ(server_.requests("430")[0].params(), (Json{{"gameName", "新游戏 "}}));
  ASSERT_TRUE(settle([&] { return alert() != nullptr; }));
  EXPECT_EQ(alertMessage(), "提示/上传成功!/确定");
  closeAlert();
  // Two prompts were confirmed and one request was made, so the blank one sent nothing later
  // either.
  EXPECT_EQ(server_.requests("430").size(), 1u);
}

}  // namespace

}  // namespace bangding_roles_view_controller_test

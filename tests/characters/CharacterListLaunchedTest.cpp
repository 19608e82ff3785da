// The list of his characters in the program launched on the stand-ins, reached as a person
// reaches it: the character menu's "管理角色". Its edit button shows one picture at a time, the
// one of the mode the list is in; a character another player has taken from him leaves his
// list, and the tab then shows one that he still holds.

#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/TempData.h"
#include "characters/CharacterAndTitleService.h"
#include "characters/CharacterListCell.h"
#include "characters/CharacterListController.h"
#include "characters/ViewController.h"
#include "characters/pages/ZVCharacterView.h"
#include "io/HttpClient.h"
#include "profile/page/NewUserInfoController.h"
#include "net/AppServer.h"
#include "serving/AccountBook.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

namespace character_list_launched_test {

namespace {

using test::LaunchedApp;

// 管理角色 opened from the character menu of the tab shown; null (with the failure said) when it
// does not open.
CharacterListController* openCharacterList(LaunchedApp& app) {
  app.tap(ui::Point{40, 42});
  if (!app.tapText("管理角色")) {
    ADD_FAILURE() << "the character menu offers no 管理角色";
    return nullptr;
  }
  return app.frontmostAs<CharacterListController>();
}

TEST(CharacterListLaunchedTest, TheEditButtonShowsThePictureOfItsModeAlone) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(2));
  auto* list = openCharacterList(app);
  ASSERT_NE(list, nullptr);
  ui::Button& button = *list->editInfoBtn;
  ASSERT_TRUE(LaunchedApp::isVisible(button));
  struct Mode {
    bool editing;
    const char* picture;
  };
  const Mode modes[] = {{false, "edit01"}, {true, "finish_btn_icon_normal"}, {false, "edit01"}};
  for (size_t step = 0; step < std::size(modes); ++step) {
    const Mode& mode = modes[step];
    SCOPED_TRACE(mode.picture);
    if (step > 0) {
      ASSERT_TRUE(app.tap(button));
    }
    EXPECT_EQ(list->m_myTabelView->isEditing(), mode.editing);
    // One picture shows, whether the button draws it as its picture or behind its title.
    std::vector<std::shared_ptr<ui::Image>> shown;
    for (const auto& picture : {button.currentImage(), button.currentBackgroundImage()})
      if (picture) shown.push_back(picture);
    ASSERT_EQ(shown.size(), 1u) << "the button shows " << shown.size() << " pictures at once";
    EXPECT_EQ(shown.front(), ui::Image::named(mode.picture));
  }
}

// In edit mode each row shows its red delete control at its left; a tap on it offers "删除", whose
// tap deletes the character from his list.
TEST(CharacterListLaunchedTest, EditModeShowsEachRowsDeleteControlWhoseTapOffersDelete) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(2));
  auto* list = openCharacterList(app);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return list->m_myTabelView->visibleCells().size() == 2; }));
  ASSERT_TRUE(app.tap(*list->editInfoBtn));
  app.wait(0.5);
  const auto rows = list->m_myTabelView->visibleCells();
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) {
    const auto& control = row->editingControl();
    ASSERT_NE(control, nullptr) << "a row in edit mode shows no delete control";
    ASSERT_EQ(control->window(), &app.window());
    EXPECT_FALSE(control->isHidden());
    const ui::Rect shown = control->convertRectToView(control->bounds(), nullptr);
    const ui::Rect cell = row->convertRectToView(row->bounds(), nullptr);
    EXPECT_GT(shown.width(), 10);
    EXPECT_TRUE(cell.contains(ui::Point{shown.midX(), shown.midY()}));
    EXPECT_LE(shown.maxX(), cell.minX() + ui::TableViewCell::kEditingIndent) << "the control is not in the row's indent";
  }
  const auto& second = rows.back();
  const std::string gone = dynamic_cast<CharacterListCell&>(*second).nameLabel->text();
  const ui::Rect control = second->editingControl()->convertRectToView(second->editingControl()->bounds(), nullptr);
  app.tap({control.midX(), control.midY()});
  app.wait(0.5);
  ASSERT_TRUE(LaunchedApp::showsText("删除")) << "the control's tap offers no delete";
  ASSERT_TRUE(app.tapText("删除"));
  ASSERT_TRUE(app.waitUntil([&] { return list->m_myTabelView->visibleCells().size() == 1; }));
  EXPECT_FALSE(LaunchedApp::showsText(gone));
}

// The other user proves the character his with the code its owner reads in the game, as the
// certification page's form posts it; the stand-ins move it to him. True when they did.
bool otherCertifiesAway(LaunchedApp& app, const std::string& characterId, const std::string& code) {
  bool done = false;
  std::string answer;
  io::HttpClient client;
  client.setAcceptableContentTypes({});
  auto finish = [&](const io::HttpOperationRef& operation) {
    done = true;
    answer = operation->responseString();
  };
  client.post(AppServer::address() + "/share/certificate/certify",
              "token=" + app.other().token() + "&characterid=" + characterId + "&proof=" + code,
              "application/x-www-form-urlencoded", [&](const io::HttpOperationRef& op, const base::Json&) { finish(op); },
              [&](const io::HttpOperationRef& op, const io::HttpError&) { finish(op); });
  return app.waitUntil([&] { return done; }) && answer == "0";
}

// 晨风 plays three characters, 晨风追光 (game 2) his current one; 夜雨 claims it from him. Once his
// list has shown him that it is gone, neither his tab nor his menu keeps it as his.
TEST(CharacterListLaunchedTest, ACharacterTakenByAnotherPlayerIsNoLongerHisCurrentOne) {
  LaunchedApp::Options options;
  options.beforeLaunch = [](serving::StandInServers& servers) {
    const auto mine = servers.accounts().findByUserId(test::demoUserA().userId);
    ASSERT_TRUE(mine.has_value());
    base::Json characters = mine->characters;
    characters.push_back(
        {{"id", "c2005"}, {"gameid", "1"}, {"name", "晨风牧师"}, {"realm", "艾欧尼亚"}, {"sort", "3"}});
    servers.accounts().setCharacters(test::demoUserA().userId, characters);
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(2));
  auto* tab = app.frontmostAs<ViewController>();
  ASSERT_NE(tab, nullptr);
  ASSERT_EQ(CharacterAndTitleService::selectedCharacter().value("id", ""), "c1003");
  ASSERT_TRUE(otherCertifiesAway(app, "c1003", "N5A4W2PF"));

  auto* list = openCharacterList(app);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return list->m_myTabelView->visibleCells().size() == 2; }));
  EXPECT_FALSE(LaunchedApp::showsText("晨风追光"));
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmostAs<ViewController>(), tab);

  EXPECT_NE(CharacterAndTitleService::selectedCharacter().value("id", ""), "c1003");
  const base::JsonRef current = TempData::sharedInstance().getCharacterInfo();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->value("id", ""), "c1001") << "the tab keeps a character he no longer holds";
  EXPECT_TRUE(LaunchedApp::isVisible(*tab->webView())) << "晨风剑客 plays game 1: his page is the web one";
  EXPECT_FALSE(LaunchedApp::isVisible(*tab->lolView()));
  EXPECT_EQ(tab->webView()->characterId, "c1001");
  app.tap(ui::Point{40, 42});
  EXPECT_FALSE(LaunchedApp::showsText("晨风追光")) << "the menu still offers the character taken from him";
  EXPECT_TRUE(LaunchedApp::showsText("晨风剑客"));
}


// Each row's name, and whether it shows the badge of a certified character.
std::vector<std::pair<std::string, bool>> badgesShown(CharacterListController& list) {
  std::vector<std::pair<std::string, bool>> rows;
  for (const auto& row : list.m_myTabelView->visibleCells()) {
    auto& cell = dynamic_cast<CharacterListCell&>(*row);
    rows.emplace_back(cell.nameLabel->text(), LaunchedApp::isVisible(*cell.authBg) &&
                                                  cell.authBg->image() == ui::Image::named("chara_auth_1"));
  }
  return rows;
}

// His certified characters show "已认证" in his list whether it is read from the server or, with
// the network gone, from what the program kept of them, the last copy of which came with his own
// record (his page, opened in between).
TEST(CharacterListLaunchedTest, CertifiedCharactersKeepTheirBadgeWithTheNetworkGone) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(2));
  auto* list = openCharacterList(app);
  ASSERT_NE(list, nullptr);
  const std::vector<std::pair<std::string, bool>> certified = {{"晨风剑客", true}, {"晨风追光", true}};
  ASSERT_TRUE(app.waitUntil([&] { return badgesShown(*list) == certified; }))
      << ::testing::PrintToString(badgesShown(*list));
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText(app.user().name));
  ASSERT_NE(app.frontmostAs<NewUserInfoController>(), nullptr);
  app.wait(1);
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.selectTab(2));
  app.networkGoes();
  list = openCharacterList(app);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return list->m_myTabelView->visibleCells().size() == 2; }));
  app.wait(1);
  EXPECT_EQ(badgesShown(*list), certified) << "the kept characters lost their certification";
}

}  // namespace

}  // namespace character_list_launched_test

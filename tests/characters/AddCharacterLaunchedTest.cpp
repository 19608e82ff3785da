// The add-a-character screen in the program launched on the stand-ins, reached as a user reaches
// it: the character menu's "管理角色", then "添加角色". A new game of the list opens its
// introduction page, which the stand-ins serve and whose bind button brings the form back; the
// name field's clear button empties the name the form sends.
// Game icons the chooser could not fetch while the network was gone come once it is back.

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "characters/CharacterListController.h"
#include "characters/ViewController.h"
#include "characters/binding/AddCharacterViewController.h"
#include "characters/views/MyCharacterCell.h"
#include "characters/form/AddCharacterInputCell.h"
#include "app/GameItemView.h"
#include "io/HttpClient.h"
#include "media/UIImageViewNetImage.h"
#include "profile/page/NewUserInfoController.h"
#include "serving/CloudStorage.h"
#include "serving/StandInServers.h"
#include "support/ViewsOfKind.h"
#include "support/app/LaunchedApp.h"
#include "support/app/VisibleViews.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScriptedWebView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "web/GameIntroduceController.h"

namespace add_character_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

struct Fetched {
  int status = 0;
  std::string html;
};

// The page the web view asked for, as the window's web engine gets it from the stand-ins.
Fetched fetched(LaunchedApp& app, const std::string& address) {
  bool done = false;
  Fetched page;
  io::HttpClient client;
  client.setAcceptableContentTypes({});
  auto finish = [&](const io::HttpOperationRef& operation) {
    done = true;
    page.status = operation->statusCode();
    page.html = operation->responseString();
  };
  client.get(address, [&](const io::HttpOperationRef& operation, const Json&) { finish(operation); },
             [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
  EXPECT_TRUE(app.waitUntil([&] { return done; })) << address;
  return page;
}

AddCharacterInputCell* nameRow(AddCharacterViewController& screen) {
  for (const auto& cell : screen.m_myTableView->visibleCells())
    if (auto* input = dynamic_cast<AddCharacterInputCell*>(cell.get())) return input;
  return nullptr;
}

// From the tab bar to the add screen's game list.
AddCharacterViewController* openAddScreen(LaunchedApp& app) {
  app.closeActivityPopUp();
  if (!app.selectTab(2)) return nullptr;
  app.tap(ui::Point{40, 42});
  if (!app.tapText("管理角色") || !app.tapText("添加角色")) return nullptr;
  return app.frontmostAs<AddCharacterViewController>();
}

TEST(AddCharacterLaunchedTest, ANewGameShowsItsServedIntroductionWhoseBindButtonBringsTheFormBack) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  AddCharacterViewController* screen = openAddScreen(app);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(app.tapText("峡谷争锋"));
  auto* introduction = app.frontmostAs<GameIntroduceController>();
  ASSERT_NE(introduction, nullptr) << "a new game opened no introduction page";
  EXPECT_TRUE(LaunchedApp::showsText("新游戏介绍页"));

  auto& web = dynamic_cast<ui::ScriptedWebView&>(*introduction->webView());
  const Fetched page = fetched(app, web.request().url);
  EXPECT_EQ(page.status, 200) << page.html;
  EXPECT_NE(page.html.find("峡谷争锋"), std::string::npos);
  EXPECT_NE(page.html.find("五对五"), std::string::npos) << "the page says nothing of the game";
  EXPECT_NE(page.html.find("href=\"objc://onBindBtnClick\""), std::string::npos) << "no bind button";
  EXPECT_EQ(fetched(app, GameIntroduceController::pageAddress("99", "x")).status, 404) << "a game of no catalogue";

  web.clickLink("objc://onBindBtnClick");
  app.settle();
  EXPECT_EQ(app.frontmostAs<AddCharacterViewController>(), screen) << "bind did not bring the form back";
  EXPECT_TRUE(LaunchedApp::showsText("请输入角色名"));
}

TEST(AddCharacterLaunchedTest, TheNameFieldsClearButtonEmptiesTheNameTheFormSends) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  AddCharacterViewController* screen = openAddScreen(app);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(app.tapText("远古征途"));
  AddCharacterInputCell* row = nameRow(*screen);
  ASSERT_NE(row, nullptr);
  ui::TextField& field = *row->inputTextView();
  ASSERT_TRUE(app.tap(field));
  ASSERT_TRUE(app.type("晨风剑客"));
  ASSERT_TRUE(LaunchedApp::isVisible(*field.clearButton())) << "no clear button while typing";
  ASSERT_TRUE(app.tap(*field.clearButton()));
  EXPECT_EQ(field.text(), "");
  EXPECT_TRUE(LaunchedApp::showsText("请输入角色名")) << "the placeholder does not come back";
  const size_t at = static_cast<size_t>(field.tag());
  ASSERT_LT(at, screen->m_dataArray.size());
  EXPECT_EQ(screen->m_dataArray[at]["content"], "") << "the form keeps the cleared name";
  // A redraw of the form shows what the form holds.
  screen->m_myTableView->reloadData();
  app.settle();
  ASSERT_NE(nameRow(*screen), nullptr);
  EXPECT_EQ(nameRow(*screen)->inputTextView()->text(), "");
}


// The dialog of a game he would like to see supported opens with its field taking the typing, as
// a phone's keyboard comes up with it, and its "确定" sends the name typed.
TEST(AddCharacterLaunchedTest, TheSuggestedGamesDialogTakesTheTypingAtOnceAndSendsIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openAddScreen(app), nullptr);
  ASSERT_TRUE(app.tapText("说说还想Zorvi支持哪款游戏!"));
  ui::AlertView* dialog = LaunchedApp::alert();
  ASSERT_NE(dialog, nullptr) << "no dialog for the game's name";
  EXPECT_EQ(dialog->title(), "填写游戏名称");
  ui::TextField* field = dialog->textFieldAtIndex(0);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(LaunchedApp::firstResponder(), field) << "the dialog's field does not take the typing";
  ASSERT_TRUE(app.type("星际远航"));
  EXPECT_EQ(field->text(), "星际远航");
  ASSERT_TRUE(app.tapText("确定"));
  ASSERT_TRUE(app.waitUntil([] {
    ui::AlertView* answer = LaunchedApp::alert();
    return answer != nullptr && answer->message() == "上传成功!";
  })) << "the name was not sent";
}

// A character of the game's catalogue added through the form, and then shown wherever his
// characters are listed: his own page's row shows its portrait (and its figure), not the grey
// placeholder.
TEST(AddCharacterLaunchedTest, ACharacterAddedShowsItsPortraitOnHisPage) {
  constexpr const char* kName = "晨风牧师";
  constexpr const char* kPortrait = "demo/character-c2005.png";
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  AddCharacterViewController* screen = openAddScreen(app);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(app.tapText("远古征途"));
  ASSERT_TRUE(app.tapText("请选择服务器"));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("艾欧尼亚"); }));
  ASSERT_TRUE(app.tapText("艾欧尼亚"));
  AddCharacterInputCell* row = nameRow(*screen);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(app.tap(*row->inputTextView()));
  ASSERT_TRUE(app.type(kName));
  ASSERT_TRUE(app.tapText("添 加"));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<CharacterListController>() != nullptr; }))
      << "the character was not added";

  // Back to the tabs, to his own tab.
  for (int back = 0; back < 4 && app.frontmostAs<CharacterListController>() != nullptr; ++back) app.pressEscape();
  while (app.frontmostAs<ViewController>() == nullptr && app.pressEscape()) {
  }
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText(app.user().name));
  ASSERT_NE(app.frontmostAs<NewUserInfoController>(), nullptr) << "his own row opened no page of his";
  MyCharacterCell* line = nullptr;
  for (int turn = 0; turn < 8 && line == nullptr; ++turn) {
    app.window().layoutIfNeeded();
    for (MyCharacterCell* each : test::visibleViewsOfKind<MyCharacterCell>(app))
      if (each->nameLabel->text() == kName) line = each;
    if (line == nullptr) app.wheel(ui::Point{160, 400}, 0, 200);
  }
  ASSERT_NE(line, nullptr) << "his page lists no " << kName;
  const auto bytes = app.servers().cloud().file(kPortrait);
  ASSERT_TRUE(bytes.has_value());
  const ui::Color field = ui::Image::fromBytes(*bytes)->pixelColor(1, 1);
  EXPECT_TRUE(app.waitUntil([&] {
    const auto shown = line->heardImg->image();
    if (!shown) return false;
    const ui::Color corner = shown->pixelColor(1, 1);
    return std::abs(corner.red - field.red) < 0.05 && std::abs(corner.green - field.green) < 0.05 &&
           std::abs(corner.blue - field.blue) < 0.05;
  })) << "the row shows no portrait of the character";
  EXPECT_EQ(line->realmLabel->text(), "艾欧尼亚 战力 870");
}

// The game chooser opened while the network is gone: its icons cannot be fetched and show their
// placeholder; once the network is back each comes without the screen being opened again.
TEST(AddCharacterLaunchedTest, GameIconsThatFailedOfflineComeWhenTheNetworkReturns) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  // Nothing the launch asked for is still on its way when the network goes.
  ASSERT_TRUE(app.waitUntil([] { return io::HttpClient::transfersInFlight() == 0; }));
  app.networkGoes();
  AddCharacterViewController* screen = openAddScreen(app);
  ASSERT_NE(screen, nullptr);
  std::vector<GameItemView*> found;
  test::collect(app.window(), found);
  std::vector<GameItemView*> tiles;
  for (auto* tile : found)
    if (LaunchedApp::isVisible(*tile) && tile->icon && !UIImageViewNetImage::imageURL(*tile->icon).value_or("").empty())
      tiles.push_back(tile);
  ASSERT_FALSE(tiles.empty()) << "no game tile with an icon address";
  const auto placeholder = ui::Image::named("clazz_0");
  ASSERT_TRUE(app.waitUntil([&] {
    for (auto* tile : tiles)
      if (UIImageViewNetImage::isLoading(*tile->icon)) return false;
    return true;
  }));
  for (auto* tile : tiles)
    ASSERT_TRUE(tile->icon->image() == placeholder)
        << tile->name->text() << ": its icon came with the network gone ("
        << UIImageViewNetImage::imageURL(*tile->icon).value_or("") << ")";

  app.networkReturns();
  const auto iconsCame = [&] {
    for (auto* tile : tiles)
      if (!tile->icon->image() || tile->icon->image() == placeholder) return false;
    return true;
  };
  EXPECT_TRUE(app.waitUntil(iconsCame));
  for (auto* tile : tiles)
    EXPECT_TRUE(tile->icon->image() != placeholder) << tile->name->text() << ": its icon was never asked for again";
}

}  // namespace

}  // namespace add_character_launched_test

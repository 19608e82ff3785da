// Claiming a character that another account holds, in the program launched on the stand-ins: the
// binding screen after sign-in looks the character up, the stand-ins answer that someone else
// holds it, and its certification page (served by the stand-ins) takes it over when the user
// types the character's code. The web view here runs no script, so the test does what the page's
// own script does: it posts the form the page names and follows the page to the address it
// reports. A certification page that could not be loaded loads again from its alert's
// "重新加载".

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/TempData.h"
#include "base/Json.h"
#include "base/UserDefaults.h"
#include "characters/CharacterAndTitleService.h"
#include "characters/ViewController.h"
#include "characters/CharacterListController.h"
#include "characters/binding/AddCharacterViewController.h"
#include "characters/binding/AuthViewController.h"
#include "characters/binding/BangdingRolesViewController.h"
#include "characters/form/AddCharacterInputCell.h"
#include "characters/pages/ZVCharacterView.h"
#include "characters/views/touxianTableViewCell.h"
#include "profile/MainPersonalViewController.h"
#include "profile/page/NewUserInfoController.h"
#include "profile/personal/PersonalMenuCell.h"
#include "profile/relations/FriendListViewController.h"
#include "profile/views/NewPersonalTableViewCell.h"
#include "widgets/TextButton.h"
#include "ui/Label.h"
#include "serving/CharacterRequests.h"
#include "serving/StandInAppServer.h"
#include "io/HttpClient.h"
#include "serving/AccountBook.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/ViewsOfKind.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ScriptedWebView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/WebView.h"

namespace certification_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

struct Answer {
  int status = 0;
  std::string text;
};

Answer httpAnswer(LaunchedApp& app, const std::string& address, const std::string* postBody) {
  bool done = false;
  Answer answer;
  io::HttpClient client;
  client.setAcceptableContentTypes({});
  auto finish = [&](const io::HttpOperationRef& operation) {
    done = true;
    answer.status = operation->statusCode();
    answer.text = operation->responseString();
  };
  auto success = [&](const io::HttpOperationRef& operation, const Json&) { finish(operation); };
  auto failure = [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); };
  if (postBody)
    client.post(address, *postBody, "application/x-www-form-urlencoded", success, failure);
  else
    client.get(address, success, failure);
  EXPECT_TRUE(app.waitUntil([&] { return done; })) << address;
  return answer;
}

using test::collect;

// The text of a script variable the page sets, `var <name>="...";`.
std::string scriptVariable(const std::string& html, const std::string& name) {
  const std::string head = "var " + name + "=\"";
  const size_t at = html.find(head);
  if (at == std::string::npos) return "<none>";
  const size_t from = at + head.size();
  return html.substr(from, html.find('"', from) - from);
}

// 晨风 without a character: the binding screen is the first thing he sees.
LaunchedApp::Options withoutCharacters() {
  LaunchedApp::Options options;
  options.beforeLaunch = [](serving::StandInServers& servers) {
    servers.accounts().setCharacters(test::demoUserA().userId, Json::array());
  };
  return options;
}

TEST(CertificationLaunchedTest, ACharacterHeldElsewhereIsClaimedFromTheBindingScreenWithItsCode) {
  constexpr const char* kName = "夜雨法师";  // 夜雨's, in 艾欧尼亚
  constexpr const char* kCharacterId = "c1004";
  constexpr const char* kCode = "Z3GGE5PA";  // what its owner reads in the game
  LaunchedApp app(withoutCharacters());
  ASSERT_TRUE(app.launched());
  auto* binding = app.frontmostAs<BangdingRolesViewController>();
  ASSERT_NE(binding, nullptr) << "a user without characters is not asked to bind one";
  ASSERT_TRUE(app.tapText("远古征途"));
  ASSERT_TRUE(app.tapText("请选择服务器"));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("艾欧尼亚"); }));
  ASSERT_TRUE(app.tapText("艾欧尼亚"));
  AddCharacterInputCell* nameRow = nullptr;
  for (const auto& cell : binding->m_myTableView->visibleCells())
    if (auto* input = dynamic_cast<AddCharacterInputCell*>(cell.get())) nameRow = input;
  ASSERT_NE(nameRow, nullptr);
  ASSERT_TRUE(app.tap(*nameRow->inputTextView()));
  ASSERT_TRUE(app.type(kName));
  ASSERT_TRUE(app.tap(*binding->m_okButton));
  ASSERT_NE(LaunchedApp::alert(), nullptr) << "no word that another player holds the character";
  ASSERT_TRUE(app.tapText("认证"));
  auto* page = app.frontmostAs<AuthViewController>();
  ASSERT_NE(page, nullptr) << "认证 opened no certification page";

  // The page the web view asked for names the character, and its form names it too.
  auto& web = dynamic_cast<ui::ScriptedWebView&>(*page->webView());
  const std::string address = web.request().url;
  const Answer served = httpAnswer(app, address, nullptr);
  ASSERT_EQ(served.status, 200) << served.text;
  EXPECT_NE(served.text.find(kName), std::string::npos) << "the page does not show the character";
  const std::string posted = scriptVariable(served.text, "characterId");
  EXPECT_EQ(posted, kCharacterId) << "the page's form names no character to certify";

  // The page's certify button: the code goes to the server, whose answer the page reports.
  const std::string origin = address.substr(0, address.find("/share/"));
  const std::string body = "token=" + base::UserDefaults::standard().stringForKey("MyToken").value_or("") +
                           "&characterid=" + posted + "&proof=" + kCode;
  const Answer certified = httpAnswer(app, origin + "/share/certificate/certify", &body);
  ASSERT_EQ(certified.status, 200);
  // A command of the page is never loaded as a page.
  EXPECT_FALSE(web.clickLink("objc://closeWindows/" + std::string(certified.text == "0" ? "0" : "1")));
  app.settle();
  EXPECT_FALSE(LaunchedApp::showsText("认证失败")) << "the right code did not certify the character";

  // The binding flow closes on the tabs, and the character is his and shown as his.
  ASSERT_EQ(app.frontmostAs<AuthViewController>(), nullptr) << "the page stays after a certification";
  ASSERT_EQ(app.frontmostAs<BangdingRolesViewController>(), nullptr) << "the binding screen stays";
  EXPECT_TRUE(TempData::sharedInstance().isBindingRoles);
  EXPECT_EQ(CharacterAndTitleService::selectedCharacter().value("id", ""), kCharacterId);
  const auto mine = app.servers().accounts().findByUserId(test::demoUserA().userId);
  ASSERT_TRUE(mine.has_value());
  ASSERT_EQ(mine->characters.size(), 1u);
  EXPECT_EQ(mine->characters[0].value("id", ""), kCharacterId);
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(2));
  auto* tab = app.frontmostAs<ViewController>();
  ASSERT_NE(tab, nullptr);
  ASSERT_NE(tab->webView(), nullptr);
  EXPECT_EQ(tab->webView()->characterId, kCharacterId) << "the character tab shows another character";
}

// Every web view made while it lives fails its loads until `reachable` is set, as pages do while
// the network is down; the views made before stay as they were.
class UnreachablePages {
 public:
  UnreachablePages() {
    ui::WebView::setFactory([this](const ui::Rect& frame) {
      auto view = std::make_shared<ui::ScriptedWebView>(frame);
      view->setFailsUnknownPages(!reachable_);
      views_.push_back(view);
      return view;
    });
  }
  ~UnreachablePages() { ui::WebView::setFactory({}); }
  void reachable() {
    reachable_ = true;
    for (const auto& each : views_)
      if (auto view = each.lock()) view->setFailsUnknownPages(false);
  }

 private:
  bool reachable_ = false;
  std::vector<std::weak_ptr<ui::ScriptedWebView>> views_;
};

// From 添加角色 a character that 夜雨 holds leads to the certification page; while the network is
// down it cannot load and says so, and once the network is back "重新加载" brings the page.
TEST(CertificationLaunchedTest, APageThatFailedToLoadLoadsAgainFromItsAlert) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(2));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("管理角色"));
  ASSERT_TRUE(app.tapText("添加角色"));
  auto* add = app.frontmostAs<AddCharacterViewController>();
  ASSERT_NE(add, nullptr);
  ASSERT_TRUE(app.tapText("远古征途"));
  ASSERT_TRUE(app.tapText("请选择服务器"));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("艾欧尼亚"); }));
  ASSERT_TRUE(app.tapText("艾欧尼亚"));
  AddCharacterInputCell* nameRow = nullptr;
  for (const auto& cell : add->m_myTableView->visibleCells())
    if (auto* input = dynamic_cast<AddCharacterInputCell*>(cell.get())) nameRow = input;
  ASSERT_NE(nameRow, nullptr);
  ASSERT_TRUE(app.tap(*nameRow->inputTextView()));
  ASSERT_TRUE(app.type("夜雨法师"));
  ASSERT_TRUE(app.tap(*add->m_okButton));
  ASSERT_NE(LaunchedApp::alert(), nullptr) << "no word that another player holds the character";

  UnreachablePages pages;
  ASSERT_TRUE(app.tapText("认证"));
  auto* page = app.frontmostAs<AuthViewController>();
  ASSERT_NE(page, nullptr) << "认证 opened no certification page";
  app.wait(1);  // the page loads
  ASSERT_TRUE(app.waitUntil([] {
    ui::AlertView* alert = LaunchedApp::alert();
    return alert != nullptr && alert->message() == "加载失败";
  })) << "the failed load says nothing";

  pages.reachable();
  ASSERT_TRUE(app.tapText("重新加载"));
  auto& web = dynamic_cast<ui::ScriptedWebView&>(*page->webView());
  app.wait(1);
  EXPECT_EQ(LaunchedApp::alert(), nullptr) << "the page failed again";
  EXPECT_EQ(app.frontmostAs<AuthViewController>(), page);
  EXPECT_NE(web.request().url.find("/share/certificate.html?"), std::string::npos)
      << "重新加载 loaded no page: \"" << web.request().url << "\"";
}

// 晨风 certifies 夜雨星辰, the character whose title 夜之猎手 夜雨's page shows: the character is
// his now, and her page, opened next, shows its title no more.
TEST(CertificationLaunchedTest, ATitleLeavesTheFormerHoldersPageWithItsCertifiedCharacter) {
  constexpr const char* kTitle = "夜之猎手";
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  std::string seen;
  const auto herPageShows = [&](const std::string& text) {
    if (!app.selectTab(4)) return false;
    auto* own = app.frontmostAs<MainPersonalViewController>();
    if (own == nullptr) return false;
    std::vector<PersonalMenuCell*> menus;
    collect(*own->view(), menus);
    if (menus.empty() || !app.tap(*menus.front()->friendTb)) return false;
    auto* list = app.frontmostAs<FriendListViewController>();
    if (list == nullptr) return false;
    NewPersonalTableViewCell* her = nullptr;
    for (int turn = 0; turn < 10 && her == nullptr; ++turn) {
      std::vector<NewPersonalTableViewCell*> rows;
      collect(*list->view(), rows);
      for (auto* row : rows)
        if (row->nameLabel->text() == test::demoUserB().name && LaunchedApp::isVisible(*row)) her = row;
      if (her == nullptr) app.wheel(ui::Point{160, 400}, 0, 200);
    }
    if (her == nullptr || !app.tap(*her)) return false;
    auto* page = app.frontmostAs<NewUserInfoController>();
    if (page == nullptr) return false;
    app.settle();
    // The title's row, whose label the row draws over itself.
    const auto titleRowShows = [&] {
      std::vector<touxianTableViewCell*> cells;
      collect(*page->view(), cells);
      for (auto* cell : cells)
        if (!cell->isHidden() && !cell->touxianTitleLabel->isHidden() && cell->touxianTitleLabel->text() == text &&
            LaunchedApp::isVisible(*cell))
          return true;
      return false;
    };
    bool shown = titleRowShows();
    for (int turn = 0; turn < 8 && !shown; ++turn) {
      app.wheel(ui::Point{160, 400}, 0, 200);
      shown = titleRowShows();
    }
    seen = ::testing::PrintToString(LaunchedApp::visibleTexts());
    app.pressEscape();
    app.pressEscape();
    return shown;
  };
  ASSERT_TRUE(herPageShows(kTitle)) << "her page does not show the title to begin with: " << seen;

  const std::string body = "token=" + base::UserDefaults::standard().stringForKey("MyToken").value_or("") +
                           "&characterid=c1002&proof=VRXZKQFR";
  const Answer certified =
      httpAnswer(app, app.servers().app().baseUrl() + serving::CharacterRequests::kCertifyPath, &body);
  ASSERT_EQ(certified.text, "0") << "the certification was refused";
  EXPECT_FALSE(herPageShows(kTitle)) << "the title of the character he took stays on her page";
}

}  // namespace

}  // namespace certification_launched_test

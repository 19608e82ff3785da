// Sharing a battle-record page, and the character page it leads back to, with a friend in the
// program launched on the stand-ins: the character tab's page opens the record screen as its own
// link does, the share sheet's first target opens the friend picker, and the friend picked gets
// the card, its picture uploaded to the stand-ins' cloud.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "characters/AgainstRecordController.h"
#include "characters/H5CharacterDetailsViewController.h"
#include "characters/ViewController.h"
#include "characters/pages/ZVCharacterView.h"
#include "io/HttpClient.h"
#include "serving/CloudStorage.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/ScriptedWebView.h"
#include "ui/Window.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"
#include "widgets/ShareMenuController.h"

namespace character_share_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

// What the overlay showed when it went.
struct HidingWatch : ui::ProgressHUDDelegate {
  std::vector<std::string> hiddenLabels;
  void hudWasHidden(ui::ProgressHUD& hud) override { hiddenLabels.push_back(hud.labelText()); }
};

// The page the web view asked for, as the window's web engine gets it from the stand-ins.
std::string fetched(LaunchedApp& app, const std::string& address) {
  bool done = false;
  std::string html;
  io::HttpClient client;
  client.setAcceptableContentTypes({});
  auto finish = [&](const io::HttpOperationRef& operation) {
    done = true;
    if (operation->statusCode() == 200) html = operation->responseString();
  };
  client.get(address, [&](const io::HttpOperationRef& operation, const Json&) { finish(operation); },
             [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
  EXPECT_TRUE(app.waitUntil([&] { return done; })) << address;
  return html;
}

// The script string the page assigns to the variable.
std::string pageVariable(const std::string& html, const std::string& name) {
  const std::string marker = "var " + name + "=";
  const size_t at = html.find(marker);
  if (at == std::string::npos) return {};
  const size_t end = html.find(";", at);
  const auto value = base::parseJson(html.substr(at + marker.size(), end - at - marker.size()));
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

struct Case {
  const char* name;
  // Back to the character's page inside the record screen before sharing.
  bool characterPage;
  const char* isDyn;
};

// The character tab on 晨风剑客, of a game whose page is the server's web page, once its page has
// loaded: the tab's screen, or nullptr when it did not show with its web page.
ViewController* openSwordsmansTab(LaunchedApp& app) {
  app.closeActivityPopUp();
  if (!app.selectTab(2)) return nullptr;
  app.tap(ui::Point{40, 42});
  if (!app.tapText("晨风剑客")) return nullptr;
  auto* tab = app.frontmostAs<ViewController>();
  if (tab == nullptr || tab->webView() == nullptr) return nullptr;
  app.wait(1);
  return tab;
}

class CharacterShareLaunchedTest : public ::testing::TestWithParam<Case> {};

TEST_P(CharacterShareLaunchedTest, TheFriendPickedGetsTheCardWithItsUploadedPicture) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* tab = openSwordsmansTab(app);
  ASSERT_NE(tab, nullptr);
  auto& page = dynamic_cast<ui::ScriptedWebView&>(*tab->webView()->m_myWebView);

  // The page's "战绩" link.
  const std::string html = fetched(app, page.request().url);
  const std::string recordItem = pageVariable(html, "recordItem");
  ASSERT_FALSE(recordItem.empty()) << "the character page names no record page";
  page.clickLink("objc://onRecordItemClick/" + recordItem);
  app.settle();
  auto* record = app.frontmostAs<AgainstRecordController>();
  ASSERT_NE(record, nullptr) << "the record link opened no record screen";
  auto& recordPage = dynamic_cast<ui::ScriptedWebView&>(*record->m_myWebView);
  app.wait(1);
  if (GetParam().characterPage) {
    const std::string html = fetched(app, recordPage.request().url);
    const size_t at = html.find("objc://onRoleItemClick/");
    ASSERT_NE(at, std::string::npos) << "the record page leads back to no character page";
    recordPage.clickLink(html.substr(at, html.find('"', at) - at));
    app.wait(1);
    ASSERT_TRUE(record->isCharacterInfoPage);
  }

  ASSERT_NE(record->shareBtn, nullptr);
  ASSERT_TRUE(app.tap(*record->shareBtn));
  // The sheet's first target, "Zorvi好友".
  ShareMenuController* sheet = nullptr;
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    if (auto* found = dynamic_cast<ShareMenuController*>(&view)) sheet = found;
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  for (ui::Window* window : ui::Window::windows()) walk(*window);
  ASSERT_NE(sheet, nullptr) << "no share sheet";
  ASSERT_EQ(sheet->captions().front()->text(), "Zorvi好友");
  ASSERT_TRUE(app.tap(*sheet->itemButtons().front()));
  ASSERT_NE(app.frontmostAs<SelectUserController>(), nullptr) << "no friend picker";
  HidingWatch watch;
  ASSERT_NE(record->hud, nullptr);
  record->hud->setDelegate(&watch);
  ASSERT_TRUE(app.tapText("阿杰"));

  // The picker gone, the picture uploaded, the overlay gone, the panel up for 阿杰.
  EXPECT_EQ(app.frontmostAs<AgainstRecordController>(), record) << "the picker stayed";
  EXPECT_EQ(watch.hiddenLabels, std::vector<std::string>{"正在上传图片..."});
  EXPECT_FALSE(record->hud->isShowing()) << "the upload overlay stayed up";
  const std::string key = record->imgName;
  ASSERT_FALSE(key.empty()) << "nothing was uploaded";
  EXPECT_TRUE(app.servers().cloud().file(key).has_value()) << key;
  const auto& panel = record->shareView();
  ASSERT_NE(panel, nullptr) << "no share panel";
  ASSERT_TRUE(LaunchedApp::isVisible(*panel->sendButton()));
  EXPECT_EQ(panel->nameLabel()->text(), "分享给：阿杰");

  test::OtherUser friendOfHis(app.servers(), "10570", "阿杰");
  ASSERT_TRUE(app.tap(*panel->sendButton()));
  const auto got = friendOfHis.receive([](const ChatMsg& message) { return message.payload.has_value(); });
  ASSERT_TRUE(got.has_value()) << "阿杰 got no card";
  EXPECT_EQ(got->from.substr(0, got->from.find('@')), app.user().userId);
  const Json payload = base::parseJson(*got->payload, false).value_or(Json());
  EXPECT_EQ(GameCommon::fieldText(payload, "thumb"), key);
  EXPECT_EQ(GameCommon::fieldText(payload, "isDyn"), GetParam().isDyn);
  EXPECT_EQ(GameCommon::fieldText(payload, "characterName"), "晨风剑客");
  EXPECT_TRUE(LaunchedApp::showsText("发送成功"));
  record->hud->setDelegate(nullptr);
}

INSTANTIATE_TEST_SUITE_P(RecordAndCharacterPages, CharacterShareLaunchedTest,
                         ::testing::Values(Case{"RecordPage", false, "3"}, Case{"CharacterPage", true, "2"}),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });


// Where the character page's own "分享" link shows: on the character tab's page, whose screen
// answers it with the share sheet; not on the page of the character details screen or of the
// record screen's way back to the character, which share from the button of their title bar, nor
// on the page of the address they share (a tap on it would do nothing there).
TEST(CharacterPageLaunchedTest, ThePageOffersItsShareLinkOnlyWhereItsScreenAnswersIt) {
  constexpr const char* kShareLink = "href=\"objc://onShareClick\"";
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(2));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("晨风剑客"));
  auto* tab = app.frontmostAs<ViewController>();
  ASSERT_NE(tab, nullptr);
  ASSERT_NE(tab->webView(), nullptr);
  auto& tabPage = dynamic_cast<ui::ScriptedWebView&>(*tab->webView()->m_myWebView);
  app.wait(1);
  const std::string tabHtml = fetched(app, tabPage.request().url);
  ASSERT_NE(tabHtml.find(kShareLink), std::string::npos) << "the tab's page offers no share link";
  tabPage.clickLink("objc://onShareClick");
  app.settle();
  bool sheet = false;
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    if (dynamic_cast<ShareMenuController*>(&view) != nullptr && LaunchedApp::isVisible(view)) sheet = true;
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  for (ui::Window* window : ui::Window::windows()) walk(*window);
  EXPECT_TRUE(sheet) << "the tab's page's share link opened no share sheet";
  app.pressEscape();

  // The record screen's way back to the character.
  tabPage.clickLink("objc://onRecordItemClick/" + pageVariable(tabHtml, "recordItem"));
  app.settle();
  auto* record = app.frontmostAs<AgainstRecordController>();
  ASSERT_NE(record, nullptr) << "the tab's record link opened no record screen";
  auto& recordPage = dynamic_cast<ui::ScriptedWebView&>(*record->m_myWebView);
  app.wait(1);
  const std::string recordHtml = fetched(app, recordPage.request().url);
  const size_t at = recordHtml.find("objc://onRoleItemClick/");
  ASSERT_NE(at, std::string::npos);
  recordPage.clickLink(recordHtml.substr(at, recordHtml.find('"', at) - at));
  app.wait(1);
  ASSERT_TRUE(record->isCharacterInfoPage);
  const std::string backHtml = fetched(app, recordPage.request().url);
  ASSERT_NE(backHtml.find("晨风剑客"), std::string::npos);
  EXPECT_EQ(backHtml.find(kShareLink), std::string::npos)
      << "the record screen's character page offers a share link its screen does not answer";
  // Back a page inside the screen, then its close button, now shown, back to the tab.
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.tap(*record->backButton));
  ASSERT_EQ(app.frontmostAs<ViewController>(), tab);

  // The character details screen of the same character, from his characters.
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("管理角色"));
  ASSERT_TRUE(app.tapText("晨风剑客"));
  auto* details = app.frontmostAs<H5CharacterDetailsViewController>();
  ASSERT_NE(details, nullptr);
  app.wait(1);
  const std::string detailsHtml = fetched(app, details->webView->request().url);
  ASSERT_NE(detailsHtml.find("晨风剑客"), std::string::npos);
  EXPECT_EQ(detailsHtml.find(kShareLink), std::string::npos)
      << "the details screen's page offers a share link its screen does not answer";
  // The address it shares opens in a post's page, which answers no share link either.
  const std::string sharedHtml = fetched(app, details->myURL);
  ASSERT_NE(sharedHtml.find("晨风剑客"), std::string::npos);
  EXPECT_EQ(sharedHtml.find(kShareLink), std::string::npos) << "the shared address's page offers a share link";
}

// The server's page of a character says "我的角色" on his own character, from his characters or
// his character tab, and on nobody else's, such as a character a friend shared with him.
TEST(CharacterPageLaunchedTest, ThePageCallsOnlyHisOwnCharacterHis) {
  constexpr const char* kMine = "我的角色";
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(2));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("晨风剑客"));
  auto* tab = app.frontmostAs<ViewController>();
  ASSERT_NE(tab, nullptr);
  app.wait(1);
  const std::string tabPage = dynamic_cast<ui::ScriptedWebView&>(*tab->webView()->m_myWebView).request().url;
  EXPECT_NE(fetched(app, tabPage).find(kMine), std::string::npos) << "his character tab's page does not call it his";

  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("管理角色"));
  ASSERT_TRUE(app.tapText("晨风剑客"));
  auto* own = app.frontmostAs<H5CharacterDetailsViewController>();
  ASSERT_NE(own, nullptr);
  app.wait(1);
  EXPECT_NE(fetched(app, own->webView->request().url).find(kMine), std::string::npos)
      << "his own character's page does not call it his";

  // 夜雨 shares her character 夜雨法师 with him.
  const std::string title = "分享艾欧尼亚-夜雨法师的角色详情";
  const Json card = {{"thumb", ""}, {"title", title}, {"shiptype", "1"}, {"messageid", ""}, {"msg", ""},
                     {"type", "3"}, {"isDyn", "2"}, {"characterId", "c1004"}, {"gameid", "1"},
                     {"characterName", "夜雨法师"}, {"gamerealm", "艾欧尼亚"}};
  ASSERT_TRUE(app.otherWrites("看看我的号"));
  ASSERT_NE(app.other().sendCard(test::OtherUser::user(app.user().userId), title, card), "");
  while (app.frontmostAs<ViewController>() == nullptr && app.pressEscape()) {
  }
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.tapText(test::demoUserB().name));
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(title); }));
  ASSERT_TRUE(app.tapText(title));
  auto* hers = app.frontmostAs<H5CharacterDetailsViewController>();
  ASSERT_NE(hers, nullptr) << "the card opened no page of her character";
  EXPECT_EQ(hers->characterId(), "c1004");
  app.wait(1);
  EXPECT_EQ(fetched(app, hers->webView->request().url).find(kMine), std::string::npos)
      << "the page of her character calls it his";
}

}  // namespace

}  // namespace character_share_launched_test

namespace character_tab_share_launched_test {

namespace {

using base::Json;
using character_share_launched_test::openSwordsmansTab;
using test::LaunchedApp;

std::vector<ShareMenuController*> visibleSheets() {
  std::vector<ShareMenuController*> sheets;
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    if (auto* found = dynamic_cast<ShareMenuController*>(&view); found && LaunchedApp::isVisible(view))
      sheets.push_back(found);
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  for (ui::Window* window : ui::Window::windows()) walk(*window);
  return sheets;
}

// The character tab's own page shared with a friend: once he is picked, the panel to send it to
// him is on top, with no share sheet left over it, and he gets the card.
TEST(CharacterTabShareLaunchedTest, TheFriendPickedGetsTheCardFromThePanelOnTop) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* tab = openSwordsmansTab(app);
  ASSERT_NE(tab, nullptr);
  auto& page = dynamic_cast<ui::ScriptedWebView&>(*tab->webView()->m_myWebView);
  page.clickLink("objc://onShareClick");
  app.settle();
  auto sheets = visibleSheets();
  ASSERT_EQ(sheets.size(), 1u) << "the page's share link opened no share sheet";
  ASSERT_TRUE(app.tap(*sheets.front()->itemButtons().front()));
  ASSERT_NE(app.frontmostAs<SelectUserController>(), nullptr) << "no friend picker";
  ASSERT_TRUE(app.tapText("阿杰"));
  app.wait(1);

  EXPECT_TRUE(visibleSheets().empty()) << "a share sheet is over the panel";
  const auto& panel = tab->webView()->shareView();
  ASSERT_NE(panel, nullptr) << "no share panel";
  ASSERT_TRUE(LaunchedApp::isVisible(*panel->sendButton()));
  test::OtherUser friendOfHis(app.servers(), "10570", "阿杰");
  ASSERT_TRUE(app.tap(*panel->sendButton()));
  const auto got = friendOfHis.receive([](const ChatMsg& message) { return message.payload.has_value(); });
  ASSERT_TRUE(got.has_value()) << "阿杰 got no card";
  const Json payload = base::parseJson(*got->payload, false).value_or(Json());
  EXPECT_EQ(GameCommon::fieldText(payload, "isDyn"), "2");
  EXPECT_EQ(GameCommon::fieldText(payload, "characterName"), "晨风剑客");
}

}  // namespace

}  // namespace character_tab_share_launched_test

// The share sheets live in the window, over the screen that showed them. The back keys close a
// sheet first, as a tap outside it does, and leave the screen beneath as it was (a web page keeps
// its history); a screen that goes while its sheet is up takes the sheet with it, and nothing of
// it can call the screen that is gone.

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "boards/WaterFCell.h"
#include "characters/AgainstRecordController.h"
#include "characters/ViewController.h"
#include "characters/pages/ZVCharacterView.h"
#include "feed/OnceDynamicViewController.h"
#include "io/HttpClient.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScriptedWebView.h"
#include "ui/Window.h"
#include "web/ShareDynamicView.h"
#include "widgets/ShareMenuController.h"

namespace share_sheet_test {

namespace {

using test::LaunchedApp;

ShareMenuController* shareSheetInWindow() {
  ShareMenuController* found = nullptr;
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    if (auto* sheet = dynamic_cast<ShareMenuController*>(&view)) found = sheet;
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  for (ui::Window* window : ui::Window::windows()) walk(*window);
  return found;
}

template <typename View>
View* firstVisible() {
  View* found = nullptr;
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    if (auto* each = dynamic_cast<View*>(&view); each != nullptr && found == nullptr && LaunchedApp::isVisible(*each))
      found = each;
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  for (ui::Window* window : ui::Window::windows()) walk(*window);
  return found;
}

template <typename Sheet>
Sheet* visibleInWindow() {
  Sheet* found = nullptr;
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    if (auto* sheet = dynamic_cast<Sheet*>(&view); sheet != nullptr && LaunchedApp::isVisible(*sheet)) found = sheet;
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  for (ui::Window* window : ui::Window::windows()) walk(*window);
  return found;
}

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
  client.get(address, [&](const io::HttpOperationRef& operation, const base::Json&) { finish(operation); },
             [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
  EXPECT_TRUE(app.waitUntil([&] { return done; })) << address;
  return html;
}

TEST(ShareSheetTest, ASheetGoesWithTheScreenThatShowedIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  // A post of the board's picture wall, and its share sheet from the top-right menu.
  ASSERT_TRUE(app.selectTab(1));
  WaterFCell* post = nullptr;
  ASSERT_TRUE(app.waitUntil([&] { return (post = firstVisible<WaterFCell>()) != nullptr; }))
      << "the picture wall shows no post";
  ASSERT_TRUE(app.tap(*post));
  auto* postScreen = app.frontmostAs<OnceDynamicViewController>();
  ASSERT_NE(postScreen, nullptr);
  app.tap(ui::Point{287.5, 42});
  ASSERT_TRUE(app.tapText("分享"));
  ASSERT_NE(shareSheetInWindow(), nullptr) << "no share sheet";

  // The post goes back beneath the sheet (its stack pops it, as the program does when a post
  // goes away).
  ui::NavigationController* stack = postScreen->navigationController();
  ASSERT_NE(stack, nullptr);
  stack->popViewController(true);
  app.settle();
  ASSERT_EQ(app.frontmostAs<OnceDynamicViewController>(), nullptr);
  EXPECT_EQ(shareSheetInWindow(), nullptr) << "the sheet outlived its screen";
  // What shows of it still does nothing harmful when tapped.
  if (shareSheetInWindow() != nullptr && LaunchedApp::showsText("QQ说说")) app.tapText("QQ说说");
  EXPECT_NE(app.frontmost(), nullptr);
}

struct BackKeyCase {
  const char* name;
  bool altLeft;
  // The friend's confirmation panel (after a friend is picked in the sheet) rather than the sheet.
  bool confirmation;
};

void PrintTo(const BackKeyCase& each, std::ostream* out) { *out << each.name; }

class ShareSheetBackKeyTest : public ::testing::TestWithParam<BackKeyCase> {};

// The battle record's web page, stepped on to the character's page so that it has a history.
TEST_P(ShareSheetBackKeyTest, TheBackKeyClosesTheSheetAndLeavesTheWebPageBeneathWhereItWas) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(2));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("晨风剑客"));
  auto* tab = app.frontmostAs<ViewController>();
  ASSERT_NE(tab, nullptr);
  ASSERT_NE(tab->webView(), nullptr);
  auto& characterPage = dynamic_cast<ui::ScriptedWebView&>(*tab->webView()->m_myWebView);
  app.wait(1);
  const std::string html = fetched(app, characterPage.request().url);
  const std::string marker = "var recordItem=";
  const size_t item = html.find(marker);
  ASSERT_NE(item, std::string::npos) << "the character page names no record page";
  const auto recordItem = base::parseJson(html.substr(item + marker.size(), html.find(';', item) - item - marker.size()));
  ASSERT_TRUE(recordItem && recordItem->is_string());
  characterPage.clickLink("objc://onRecordItemClick/" + recordItem->get<std::string>());
  app.settle();
  auto* record = app.frontmostAs<AgainstRecordController>();
  ASSERT_NE(record, nullptr) << "the record link opened no record screen";
  auto& page = dynamic_cast<ui::ScriptedWebView&>(*record->m_myWebView);
  app.wait(1);
  const std::string recordHtml = fetched(app, page.request().url);
  const size_t link = recordHtml.find("objc://onRoleItemClick/");
  ASSERT_NE(link, std::string::npos) << "the record page leads to no character page";
  page.clickLink(recordHtml.substr(link, recordHtml.find('"', link) - link));
  app.wait(1);
  ASSERT_TRUE(page.canGoBack());
  const auto history = page.historyURLs();
  const std::string shown = page.request().url;

  ASSERT_TRUE(app.tap(*record->shareBtn));
  ASSERT_NE(visibleInWindow<ShareMenuController>(), nullptr) << "no share sheet";
  if (GetParam().confirmation) {
    ASSERT_TRUE(app.tap(*visibleInWindow<ShareMenuController>()->itemButtons().front()));
    ASSERT_TRUE(app.tapText("阿杰"));
    ASSERT_EQ(app.frontmostAs<AgainstRecordController>(), record);
    ASSERT_NE(visibleInWindow<ShareDynamicView>(), nullptr) << "no confirmation panel";
  }

  GetParam().altLeft ? app.pressAltLeft() : app.pressEscape();
  EXPECT_EQ(visibleInWindow<ShareMenuController>(), nullptr) << "the share sheet stayed up";
  EXPECT_EQ(visibleInWindow<ShareDynamicView>(), nullptr) << "the confirmation panel stayed up";
  EXPECT_EQ(app.frontmostAs<AgainstRecordController>(), record);
  EXPECT_EQ(page.request().url, shown) << "the page stepped back beneath the sheet";
  EXPECT_EQ(page.historyURLs(), history);

  // With the sheet gone, the key steps the page back.
  GetParam().altLeft ? app.pressAltLeft() : app.pressEscape();
  app.wait(1);
  EXPECT_EQ(app.frontmostAs<AgainstRecordController>(), record);
  EXPECT_NE(page.request().url, shown) << "the key did nothing once the sheet was gone";
}

INSTANTIATE_TEST_SUITE_P(Keys, ShareSheetBackKeyTest,
                         ::testing::Values(BackKeyCase{"EscapeOverTheSheet", false, false},
                                           BackKeyCase{"AltLeftOverTheSheet", true, false},
                                           BackKeyCase{"EscapeOverTheConfirmation", false, true}),
                         [](const ::testing::TestParamInfo<BackKeyCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace share_sheet_test

// A card the user shares with a friend is his own message: in the program launched on the
// stand-ins, sharing a battle-record page with 阿杰 leaves the messages tab's unread count as it
// was, and the messages tab then lists the card under the conversation with 阿杰, not as a
// stranger's greeting. Before the messages tab was first opened the tab bar's counter keeps the
// count on its own; after, the conversation list does.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "base/Json.h"
#include "characters/AgainstRecordController.h"
#include "characters/ViewController.h"
#include "io/HttpClient.h"
#include "messages/MainMessageListViewController.h"
#include "serving/StandInServers.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScriptedWebView.h"
#include "ui/Window.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"
#include "widgets/MsgNotifityView.h"
#include "widgets/ShareMenuController.h"

namespace own_share_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

// The number on the messages tab's badge, "" when it shows none (read whether or not a pushed
// screen covers the tab bar).
std::string messagesBadge(LaunchedApp& app) {
  const auto& view = app.tabBar().tab_dot().at(3);
  if (!view->isShowingBadge() || view->isDot()) return "";
  return view->countLabel()->text();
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
  client.get(address, [&](const io::HttpOperationRef& operation, const Json&) { finish(operation); },
             [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
  EXPECT_TRUE(app.waitUntil([&] { return done; })) << address;
  return html;
}

std::string pageVariable(const std::string& html, const std::string& name) {
  const std::string marker = "var " + name + "=";
  const size_t at = html.find(marker);
  if (at == std::string::npos) return {};
  const size_t end = html.find(";", at);
  const auto value = base::parseJson(html.substr(at + marker.size(), end - at - marker.size()));
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

ShareMenuController* shareSheet() {
  ShareMenuController* sheet = nullptr;
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    if (auto* found = dynamic_cast<ShareMenuController*>(&view)) sheet = found;
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  for (ui::Window* window : ui::Window::windows()) walk(*window);
  return sheet;
}

class OwnShareLaunchedTest : public ::testing::TestWithParam<bool> {};

TEST_P(OwnShareLaunchedTest, ACardSharedWithAFriendIsNoUnreadGreeting) {
  const bool listOpenedFirst = GetParam();
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  if (listOpenedFirst) {
    ASSERT_TRUE(app.selectTab(3));
    ASSERT_NE(app.frontmostAs<MainMessageListViewController>(), nullptr);
  }
  app.wait(1.5);
  const std::string badgeBefore = messagesBadge(app);
  ASSERT_NE(badgeBefore, "") << "the demo world leaves nothing unread";

  // 晨风剑客's battle record, shared through the sheet's first target with 阿杰.
  ASSERT_TRUE(app.selectTab(2));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("晨风剑客"));
  auto* tab = app.frontmostAs<ViewController>();
  ASSERT_NE(tab, nullptr);
  ASSERT_NE(tab->webView(), nullptr);
  auto& page = dynamic_cast<ui::ScriptedWebView&>(*tab->webView()->m_myWebView);
  app.wait(1);
  const std::string recordItem = pageVariable(fetched(app, page.request().url), "recordItem");
  ASSERT_FALSE(recordItem.empty()) << "the character page names no record page";
  page.clickLink("objc://onRecordItemClick/" + recordItem);
  app.settle();
  auto* record = app.frontmostAs<AgainstRecordController>();
  ASSERT_NE(record, nullptr) << "the record link opened no record screen";
  app.wait(1);
  ASSERT_NE(record->shareBtn, nullptr);
  ASSERT_TRUE(app.tap(*record->shareBtn));
  ShareMenuController* sheet = shareSheet();
  ASSERT_NE(sheet, nullptr) << "no share sheet";
  ASSERT_TRUE(app.tap(*sheet->itemButtons().front()));
  ASSERT_NE(app.frontmostAs<SelectUserController>(), nullptr) << "no friend picker";
  ASSERT_TRUE(app.tapText("阿杰"));
  const auto& panel = record->shareView();
  ASSERT_NE(panel, nullptr) << "no share panel";
  test::OtherUser aJie(app.servers(), "10570", "阿杰");
  ASSERT_TRUE(app.tap(*panel->sendButton()));
  ASSERT_TRUE(aJie.receive([](const ChatMsg& message) { return message.payload.has_value(); }).has_value())
      << "阿杰 got no card";
  ASSERT_TRUE(LaunchedApp::showsText("发送成功"));
  // Counted messages show half a second after the last one.
  app.wait(1.5);
  EXPECT_EQ(messagesBadge(app), badgeBefore) << "the own card was counted unread";

  // The messages tab: the card tops the conversation with 阿杰; no greeting row came of it.
  while (app.frontmostAs<AgainstRecordController>() != nullptr && app.pressEscape()) {
  }
  ASSERT_TRUE(app.selectTab(3));
  app.wait(1.5);
  EXPECT_TRUE(LaunchedApp::showsText("阿杰"));
  EXPECT_FALSE(LaunchedApp::showsText("有新的打招呼信息"));
  EXPECT_EQ(messagesBadge(app), badgeBefore);
}

INSTANTIATE_TEST_SUITE_P(BeforeAndAfterTheListWasOpened, OwnShareLaunchedTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "ListOpenedFirst" : "ListNeverOpened";
                         });

}  // namespace

}  // namespace own_share_launched_test

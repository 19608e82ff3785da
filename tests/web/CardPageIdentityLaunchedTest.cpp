// A chat card's link to one of the server's own pages opens it with the reader's identity alone,
// in the program launched on the stand-ins as 晨风: an identity the link itself carries (the
// sender's session) is left out before his own is added, and the server's pages refuse an address
// that names an identity field twice.

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "base/PercentEscape.h"
#include "base/UserDefaults.h"
#include "serving/AccountBook.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/WebView.h"
#include "web/OtherWebViewController.h"

namespace card_page_identity_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

// The values of the query's fields of that name, in order.
std::vector<std::string> valuesOf(const std::string& address, const std::string& name) {
  std::vector<std::string> values;
  const size_t question = address.find('?');
  if (question == std::string::npos) return values;
  std::string_view query = std::string_view(address).substr(question + 1);
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const size_t equals = pair.find('=');
    if (pair.substr(0, equals) == name)
      values.push_back(base::percentUnescape(equals == std::string_view::npos ? "" : pair.substr(equals + 1)).value_or(""));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return values;
}

TEST(CardPageIdentityLaunchedTest, ACardsOwnTokenIsLeftOutOfTheServersPage) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const auto account = app.servers().accounts().findByUserId(test::demoUserA().userId);
  ASSERT_TRUE(account && account->characters.is_array() && !account->characters.empty());
  const std::string character = GameCommon::fieldText(account->characters[0], "id");
  // 夜雨 sends a card that links to the certification page with his own session in it.
  const std::string link = app.servers().app().baseUrl() + "/share/certificate.html?token=" + app.other().token() +
                           "&characterid=" + character + "&userid=" + app.other().userId();
  const base::Json card = {{"type", "3"}, {"isDyn", "4"}, {"urlLink", link}, {"title", "认证你的角色"},
                           {"isShowTitle", "1"}, {"thumb", ""}, {"msg", "点这里认证角色"}};
  ASSERT_TRUE(app.otherWrites("给你看个东西"));
  ASSERT_NE(app.other().sendCard(OtherUser::user(test::demoUserA().userId), "点这里认证角色", card), "");
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.tapText(test::demoUserB().name));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("点这里认证角色"); }));
  ASSERT_TRUE(app.tapText("点这里认证角色"));
  auto* page = app.frontmostAs<OtherWebViewController>();
  ASSERT_NE(page, nullptr) << "the card opened no page";
  ASSERT_TRUE(page->m_myWebView());
  const std::string loaded = page->m_myWebView()->request().url;
  const std::string myToken = base::UserDefaults::standard().stringForKey("MyToken").value_or("");
  ASSERT_FALSE(myToken.empty());
  EXPECT_EQ(valuesOf(loaded, "token"), std::vector<std::string>{myToken}) << loaded;
  EXPECT_EQ(valuesOf(loaded, "userid"), std::vector<std::string>{test::demoUserA().userId}) << loaded;
  EXPECT_EQ(valuesOf(loaded, "characterid"), std::vector<std::string>{character}) << loaded;
}

}  // namespace

}  // namespace card_page_identity_launched_test

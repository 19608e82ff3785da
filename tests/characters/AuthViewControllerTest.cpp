// The certification page: its address, the page's commands from the server's own origin only,
// the end of a certification in the binding flow and elsewhere, and failed loads.

#include "characters/BindingFixture.h"
#include "characters/binding/AuthViewController.h"
#include "characters/binding/BangdingRolesViewController.h"
#include "net/AppServer.h"
#include "ui/ProgressHUD.h"
#include "ui/ScriptedWebView.h"

namespace auth_view_controller_test {

namespace {

using base::Json;

class AuthViewControllerTest : public characters_test::BindingTest {
 protected:
  // The fields are set before the push so the page has them when it loads. The query is already
  // escaped (%26 is an "&" inside the name), and the address takes its gameid from this query, not
  // from the padded gameId.
  std::shared_ptr<AuthViewController> certify(bool fromFirstOpen, const std::string& type = "") {
    below_ = open<BaseViewController>();
    auto page = std::make_shared<AuthViewController>();
    page->Type = type;
    page->gameId = " 61 ";
    page->isComeFromFirstOpen = fromFirstOpen;
    page->paramsString = "gameid=61&charactername=%E6%99%A8%26x&realm=R";
    stack()->pushViewController(page, false);
    driver_.finishTransitions();
    driver_.wait(1);
    return page;
  }
  // The cast to a reference throws if the page holds another kind of web view, so a wrong setup
  // ends the test here.
  static ui::ScriptedWebView& web(AuthViewController& page) {
    return dynamic_cast<ui::ScriptedWebView&>(*page.webView());
  }
  std::shared_ptr<BaseViewController> below_;
};

TEST_F(AuthViewControllerTest, TheAddressCarriesTheSessionTypeAndTheQueryEscapedOnce) {
  const std::string base = AppServer::address() + "/share/certificate.html?";
  // The raw character becomes %E8%89%BE, while the realm that was already escaped stays as it is
  // and does not turn into %25E8.
  EXPECT_EQ(AuthViewController::pageAddress("tok", "register", "gameid=1&realm=%E8%89%BE&x=艾"),
            base + "token=tok&type=register&from=from_client_ios&gameid=1&realm=%E8%89%BE&x=%E8%89%BE");
  // An empty type keeps its key, but an empty or blank query leaves no "&" at the end.
  EXPECT_EQ(AuthViewController::pageAddress("tok", "", ""), base + "token=tok&type=&from=from_client_ios");
  EXPECT_EQ(AuthViewController::pageAddress("tok", "", " "), base + "token=tok&type=&from=from_client_ios");

  auto page = certify(false);
  // The token is the one BindingTest::SetUp stored under MyToken.
  EXPECT_EQ(page->webView()->request().url,
            base + "token=tok-10001&type=&from=from_client_ios&gameid=61&charactername=%E6%99%A8%26x&realm=R");
  EXPECT_FALSE(page->hud->isShowing());
}

TEST_F(AuthViewControllerTest, CertifiedInTheBindingFlowCompletesTheBindingAndClosesTheFlow) {
  // Request 201 fails on purpose: the flow must still complete, with the game ids taken from the
  // answer to 202.
  server_.answer("201", Answer::httpError(500));
  server_.answer("202", Answer::entity(Json::array({Json{{"id", "c1"}, {"gameid", "61"}}})));
  auto page = certify(true, "register");
  EXPECT_FALSE(web(*page).clickLink("objc://closeWindows/0"));
  ASSERT_TRUE(server_.waitForRequests("202", 1));
  ASSERT_TRUE(server_.waitForRequests("201", 1));
  EXPECT_TRUE(TempData::sharedInstance().isBindingRoles);
  EXPECT_EQ(UserManager::singleton().getUserGameIdArray(), (std::vector<std::string>{"61"}));
  driver_.wait(1);
  driver_.finishTransitions();
  EXPECT_EQ(stack(), nullptr);
}

TEST_F(AuthViewControllerTest, ElsewhereACertificationReturnsAndAFailureStays) {
  auto page = certify(false);
  // The argument must be exactly "0": another number, a missing argument and "0x", which merely
  // begins with a zero, all count as failures.
  for (const char* failed : {"objc://closeWindows/1", "objc://closeWindows", "objc://closeWindows/0x"}) {
    SCOPED_TRACE(failed);
    EXPECT_FALSE(web(*page).clickLink(failed));
    driver_.wait(0.6);
    EXPECT_EQ(toast(*page), "认证失败");
    EXPECT_EQ(stack()->topViewController(), page.get());
  }
  // Inside a query value, the command counts as well.
  EXPECT_FALSE(web(*page).clickLink(AppServer::address() + "/x?next=objc://onPageFinish"));
  // Unlike the failures above, onPageFinish takes the page off the stack. Outside the binding flow
  // this asks for no characters, hence no 202.
  driver_.finishTransitions();
  EXPECT_EQ(stack()->topViewController(), below_.get());
  EXPECT_TRUE(server_.requests("202").empty());

  page = certify(false);
  EXPECT_FALSE(web(*page).clickLink("objc://closeWindows/0"));
  driver_.finishTransitions();
  EXPECT_EQ(stack()->topViewController(), below_.get());
  EXPECT_FALSE(TempData::sharedInstance().isBindingRoles);
}

TEST_F(AuthViewControllerTest, APageOfAnotherOriginIsNotObeyed) {
  auto page = certify(true);
  web(*page).setPage("http://elsewhere.example/p", ui::ScriptedWebPage{.html = "<p>x</p>"});
  // The other origin has to be loaded before the clicks, since the same commands from the server's
  // own page would close this flow.
  page->webView()->loadRequest("http://elsewhere.example/p");
  driver_.wait(1);
  EXPECT_FALSE(web(*page).clickLink("objc://closeWindows/0"));
  EXPECT_FALSE(web(*page).clickLink("objc://onPageFinish"));
  driver_.finishTransitions();
  EXPECT_EQ(stack()->topViewController(), page.get());
  EXPECT_FALSE(TempData::sharedInstance().isBindingRoles);
  EXPECT_TRUE(server_.requests("202").empty());
}

TEST_F(AuthViewControllerTest, AFailedLoadAsksToReloadACancelledOneOnlyHidesTheOverlay) {
  auto page = certify(false);
  page->hud->show(false);
  // The overlay was shown by hand just before, so finding it hidden proves that the cancelled load
  // did it.
  page->didFailLoadWithError(*page->webView(), ui::WebError{ui::WebError::kCancelled, "cancelled", ""});
  driver_.wait(0.5);
  EXPECT_FALSE(page->hud->isShowing());
  EXPECT_EQ(alert(), nullptr);

  const std::string address = page->webView()->request().url;
  web(*page).setPage(address, ui::ScriptedWebPage{.failure = ui::WebError{ui::WebError::kTimedOut, "slow", address}});
  page->webView()->reload();
  driver_.wait(1);
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->title() + "/" + alert()->message(), "提示/加载失败");
  EXPECT_EQ(alert()->buttonTitleAtIndex(0), "知道了");
  EXPECT_EQ(alert()->buttonTitleAtIndex(1), "重新加载");
  // The good page must be in place before the button is pressed, because the press loads the same
  // address again.
  web(*page).setPage(address, ui::ScriptedWebPage{.html = "<p>ok</p>"});
  ASSERT_TRUE(driver_.pressAlertButton("重新加载"));
  driver_.wait(1);
  EXPECT_EQ(web(*page).html(), "<p>ok</p>");

  web(*page).setPage(address, ui::ScriptedWebPage{.failure = ui::WebError{ui::WebError::kTimedOut, "slow", address}});
  page->webView()->reload();
  driver_.wait(1);
  // The other button gives up on the page and returns to the screen below.
  ASSERT_TRUE(driver_.pressAlertButton("知道了"));
  driver_.finishTransitions();
  EXPECT_EQ(stack()->topViewController(), below_.get());
}

}  // namespace

}  // namespace auth_view_controller_test

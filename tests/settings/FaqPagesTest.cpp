// The help and rules pages of the server's "/faq/" folder, the read-only text documents.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "pay/PayViewController.h"
#include "settings/HelpViewController.h"
#include "settings/InterfaceController.h"
#include "settings/RuleViewController.h"
#include "settings/ShowTextViewController.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/ScriptedWebView.h"
#include "ui/Switch.h"
#include "ui/TextView.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

namespace faq_pages_test {

namespace {

// Drives the help, rules, document and level-switch screens in a window with a navigation stack,
// judging the web pages mainly by the address each web view was last asked to load. The fixture
// stores a server address and a session before a test builds its screen, then pushes that screen
// without animation and lets the transition finish. Tests reach the scripted web view behind a
// page to click links or make loads fail. Environment variables are shared by the whole process,
// so a test that sets one of its own unsets it before it ends.
constexpr const char* kServer = "http://127.0.0.1:47062";
// The last path part is percent-encoded JSON, {"goodsId":"1002","sellerId":"zorvi"}; the rules
// test reads the same two values back from the pay screen.
const std::string kBuy =
    "objc://actionToPurchaseOfGoods/%7B%22goodsId%22%3A%221002%22%2C%22sellerId%22%3A%22zorvi%22%7D";

class FaqPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", kServer, 1);
    base::UserDefaults::standard().setString("MyUserId", "10001");
    base::UserDefaults::standard().setString("MyToken", "tok-faq");
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    window_->resignVisible();
  }

  // Returns the screen with its own type, so it can be made and pushed in one expression. The
  // transition has to finish before a test reads or taps the screen.
  template <typename Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    return screen;
  }
  // The cast is to a reference, so a web view of another kind throws instead of yielding a null
  // pointer.
  static ui::ScriptedWebView& web(FaqWebViewController& page) {
    return dynamic_cast<ui::ScriptedWebView&>(*page.contentWebView());
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  // The stack starts with a plain root controller, which popToRootViewController can return to
  // once the tested screens are gone.
  std::shared_ptr<ui::NavigationController> navigation_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  ui::UiTestDriver driver_;
};

}  // namespace

TEST_F(FaqPagesTest, HelpLoadsItsPageBelowFaqAndTheListLoadsTheIndex) {
  auto help = std::make_shared<HelpViewController>();
  help->setMyUrl("content.html?4");
  push(help);
  EXPECT_EQ(help->baseTitleLabel->text(), "帮助");
  EXPECT_EQ(help->webView()->request().url, std::string(kServer) + "/faq/content.html?4");
  driver_.wait(1);
  // Moves on to another page first, so the index address seen after the tap can only come from the
  // list button.
  web(*help).clickLink(std::string(kServer) + "/faq/content.html?1");
  driver_.wait(1);
  ASSERT_NE(help->listButton(), nullptr);
  EXPECT_EQ(help->listButton()->titleForState(ui::ControlState::Normal), "列表");
  driver_.tap(*help->listButton());
  EXPECT_EQ(help->webView()->request().url, std::string(kServer) + "/faq/help.html");
}

TEST_F(FaqPagesTest, OnlyTheRulesPageBuysAndTheHelpPageLetsThePurchaseThrough) {
  auto rules = std::make_shared<RuleViewController>();
  rules->myUrl = "content.html?10";
  push(rules);
  EXPECT_EQ(rules->baseTitleLabel->text(), "Zorvi管理规定");
  EXPECT_EQ(rules->contentWebView()->request().url, std::string(kServer) + "/faq/content.html?10");
  driver_.wait(1);
  // False means the web view did not follow the link: the rules page took it as a purchase and
  // pushed the pay screen instead.
  EXPECT_FALSE(web(*rules).clickLink(kBuy));
  driver_.finishTransitions();
  auto* pay = dynamic_cast<PayViewController*>(navigation_->topViewController());
  ASSERT_NE(pay, nullptr);
  EXPECT_EQ(pay->goodsId(), "1002");
  EXPECT_EQ(pay->sellerId(), "zorvi");
  // Takes both the pay screen and the rules page off, so the help page starts from the bare root.
  navigation_->popToRootViewController(false);
  driver_.finishTransitions();

  auto help = std::make_shared<HelpViewController>();
  help->setMyUrl("help.html");
  push(help);
  driver_.wait(1);
  web(*help).clickLink(kBuy);
  // Help is still on top and its web view holds the purchase address itself, so no pay screen was
  // opened.
  EXPECT_EQ(navigation_->topViewController(), help.get());
  EXPECT_EQ(help->webView()->request().url, kBuy);
}

TEST_F(FaqPagesTest, AFailedLoadOffersToLoadThePageAgain) {
  const std::string page = std::string(kServer) + "/faq/content.html?2";
  auto help = std::make_shared<HelpViewController>();
  help->setMyUrl("content.html?2");
  // The web view exists only once the view is loaded, and the failing page has to be set on it
  // before the load under test.
  help->loadViewIfNeeded();
  // The web view the screen made: its page keeps failing.
  ui::ScriptedWebPage failing;
  failing.failure = ui::WebError{ui::WebError::kTimedOut, "slow", page};
  web(*help).setPage(page, failing);
  push(help);
  // Asked for after setPage, so this load meets the failing page even if an earlier one did not.
  help->contentWebView()->loadRequest(page);
  // Two rounds show that a repeated load can fail and offer itself again. The second press starts
  // one more load, whose alert is the one closed after the loop.
  for (int attempt = 0; attempt < 2; ++attempt) {
    driver_.wait(1);
    auto* alert = ui::UiTestDriver::visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "加载失败");
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "知道了");
    ASSERT_TRUE(driver_.pressAlertButton("重新加载"));
    EXPECT_TRUE(help->contentWebView()->isLoading());
  }
  driver_.wait(1);
  ASSERT_TRUE(driver_.pressAlertButton("知道了"));
  // Leaves time for a load wrongly started by the closing button to fail and show its alert.
  driver_.wait(1);
  // "知道了" only closed the alert; a cancelled load shows nothing.
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  help->didFailLoadWithError(*help->contentWebView(), ui::WebError{ui::WebError::kCancelled, "", page});
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
}

TEST_F(FaqPagesTest, TheDocumentsAreReadOnly) {
  auto text = std::make_shared<ShowTextViewController>();
  text->setMyViewTitle("用户协议");
  text->setFileName("protocol");
  push(text);
  EXPECT_EQ(text->baseTitleLabel->text(), "用户协议");
  EXPECT_FALSE(text->textView()->text().empty());
  // The tap tries the user's way into editing, the direct call below the program's way; both must
  // be refused.
  driver_.tap(*text->textView());
  EXPECT_FALSE(text->textView()->isFirstResponder());
  EXPECT_FALSE(text->textView()->becomeFirstResponder());
}

// A document that is missing or not UTF-8 text shows an empty page, never its raw bytes.
TEST_F(FaqPagesTest, ADocumentThatIsNoUtf8TextShowsNothing) {
  const std::filesystem::path folder = base::Folders::temporary() / "faq-pages-resources";
  base::Folders::ensure(folder);
  // Nine bytes: two whole three-byte characters, then FF and FE, which never occur in UTF-8, then
  // a lead byte with nothing after it. The length is given explicitly, and the valid beginning
  // must not be shown either.
  base::writeFileAtomically(folder / "protocol.txt", std::string("\xE7\x94\xA8\xE6\x88\xB7\xFF\xFE\xE5", 9));
  base::writeFileAtomically(folder / "privacy.txt", "隐私政策");
  setenv("ZORVI_RESOURCES", folder.c_str(), 1);
  const struct {
    const char* fileName;
    const char* shown;
  } documents[] = {{"protocol", ""}, {"privacy", "隐私政策"}, {"missing", ""}};
  for (const auto& document : documents) {
    SCOPED_TRACE(document.fileName);
    auto text = std::make_shared<ShowTextViewController>();
    text->setMyViewTitle("用户协议");
    text->setFileName(document.fileName);
    push(text);
    // A failed EXPECT does not leave the test, so the variable and the folder are still cleaned up
    // after the loop.
    EXPECT_EQ(text->textView()->text(), document.shown);
  }
  unsetenv("ZORVI_RESOURCES");
  std::filesystem::remove_all(folder);
}

TEST_F(FaqPagesTest, TheLevelSwitchesSendTheirLevelToTheSecondServer) {
  auto page = push(std::make_shared<InterfaceController>());
  EXPECT_EQ(page->baseTitleLabel->text(), "个人设置");
  ui::Switch off;
  off.setOn(false);
  ui::Switch on;
  on.setOn(true);
  struct Case {
    const char* setting;  // nullptr: not set
    const char* server;
  };
  // Unset and empty both fall back to the default server. The third setting ends in a slash that
  // must be dropped, or joining it to the path would double the slash.
  for (const Case& c : {Case{nullptr, "http://levels.zorvi.example"}, Case{"", "http://levels.zorvi.example"},
                        Case{"http://127.0.0.1:47063/", "http://127.0.0.1:47063"}}) {
    if (c.setting)
      setenv("ZORVI_LEVEL_SERVER", c.setting, 1);
    else
      unsetenv("ZORVI_LEVEL_SERVER");
    const std::string server = c.server;
    // One page serves all three cases, so the server setting has to be read at each switch, not
    // remembered from the page's creation. For both switches, off sends level 99 and on sends
    // level 5.
    page->interface1(off);
    EXPECT_EQ(page->webView()->request().url, server + "/gravon-magicgirl/setLevel?level=99");
    page->interface1(on);
    EXPECT_EQ(page->webView()->request().url, server + "/gravon-magicgirl/setLevel?level=5");
    page->interface2(on);
    EXPECT_EQ(page->webView()->request().url, server + "/gravon-pigteammate/system/setJudgeLowestLevel?level=5");
    page->interface2(off);
    EXPECT_EQ(page->webView()->request().url, server + "/gravon-pigteammate/system/setJudgeLowestLevel?level=99");
  }
  unsetenv("ZORVI_LEVEL_SERVER");
}

}  // namespace faq_pages_test

/*
 * Puts H5PublicViewController on a window and navigation stack with a scripted web view, then
 * checks what it loads, shares and shows. The fixture first stores a user id, a token and a
 * selected character, because the page builds its addresses from them, so this must happen before
 * a page is opened. Tests open a page from a JSON description, drive it through link clicks, video
 * events or button taps, and read the result from the top controller, the window's subviews, the
 * pasteboard or the page's getters. Much of that state is shared by the process, so the tests set
 * or clear it themselves.
 */
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "widgets/ToastLabel.h"
#include "base/UserDefaults.h"
#include "judging/matches/LookCurrentController.h"
#include "pay/PayViewController.h"
#include "profile/page/NewUserInfoController.h"
#include "sdk/WeChat.h"
#include "support/LoopbackHttpServer.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/ScriptedWebView.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "web/H5PublicViewController.h"
#include "widgets/ShareMenuController.h"
#include "widgets/FriendlyLoadingView.h"

namespace h5_public_view_controller_test {

namespace {

using base::Json;

// The fixture exports this address as ZORVI_APP_SERVER but starts no server behind it. The
// expected page addresses below are built from it.
constexpr const char* kServer = "http://127.0.0.1:47011";
// The character query of the selected character below.
constexpr const char* kCharacterQuery = "cgameid=2&ccharacterid=c7&ccharactername=Ann%20Lee&crealm=Zed%26Co";

// Looks at the window's direct subviews only. A later toast overwrites an earlier one, so the last
// in subview order wins, and an empty string means that there is no toast.
std::string toastText(ui::View& window) {
  std::string text;
  for (const auto& view : window.subviews())
    if (auto* toast = dynamic_cast<ToastLabel*>(view.get())) text = toast->text();
  return text;
}

// Returns the last sheet among the window's direct subviews, or null. The pointer is borrowed from
// the window, so it must not be followed once the sheet has been taken down.
ShareMenuController* sheetIn(ui::View& window) {
  ShareMenuController* sheet = nullptr;
  for (const auto& view : window.subviews())
    if (auto* found = dynamic_cast<ShareMenuController*>(view.get())) sheet = found;
  return sheet;
}

// User defaults, TempData and the WeChat object outlive a single test. SetUp writes the identity
// afresh each time, which is why a test may remove MyUserId without putting it back.
class H5PublicViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", kServer, 1);
    base::UserDefaults::standard().setString("MyUserId", "10001");
    base::UserDefaults::standard().setString("MyToken", "tok-9");
    // The space and the ampersand are there to test escaping: "Ann Lee" has to reach the address
    // as Ann%20Lee and "Zed&Co" as Zed%26Co, otherwise the ampersand would split the realm into
    // two parameters.
    TempData::sharedInstance().setCharacterInfo(base::makeJsonRef(
        Json{{"gameid", "2"}, {"id", "c7"}, {"name", "Ann Lee"}, {"simpleRealm", "Zed&Co"}}));
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    driver_.finishTransitions();
  }
  void TearDown() override {
    TempData::sharedInstance().setCharacterInfo(nullptr);
    // Undoes the share sheet test, which marks WeChat as not installed on the shared object.
    sdk::WeChat::shared().setInstalled(true);
  }

  // The description and the kind are set before the push, so they are in place when the page comes
  // on screen. The returned pointer shares ownership, which lets a test go on using the page after
  // it was popped.
  std::shared_ptr<H5PublicViewController> open(Json description, int64_t kind = H5PublicViewController::kChannelPage) {
    auto page = std::make_shared<H5PublicViewController>();
    page->setDataDic(std::move(description));
    page->setMmType(kind);
    navigation_->pushViewController(page, false);
    driver_.finishTransitions();
    return page;
  }

  static ui::ScriptedWebView& web(H5PublicViewController& page) {
    // The cast is to a reference, so a web view of another type throws std::bad_cast here instead
    // of yielding a null to follow.
    return dynamic_cast<ui::ScriptedWebView&>(*page.webView());
  }
  ui::ViewController* top() const { return navigation_->topViewController(); }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  // The root is a plain controller, so popping to the root leaves no web page on the stack.
  std::shared_ptr<ui::NavigationController> navigation_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  ui::UiTestDriver driver_;
};

TEST_F(H5PublicViewControllerTest, ThePageAddressCarriesTheIdentityAndTheShareAddressDoesNot) {
  const Json description = {{"title", "活动"}, {"url", "/act/a.html"}, {"params", {{"id", "7"}}}, {"sharedUrl", "/act/s.html"}};
  auto page = open(description);
  // The order is fixed by the comparison: path, identity, selected character, and last the
  // description's own params, here id=7.
  const std::string loaded = std::string(kServer) +
                             "/act/a.html?cuserid=10001&token=tok-9&cgender=noparam&from=ios&isMine=1&" +
                             kCharacterQuery + "&id=7";
  EXPECT_EQ(page->webView()->request().url, loaded);
  // Compared with the loaded address, the share address drops token and isMine and keeps the rest
  // in the same order.
  const std::string shared =
      std::string(kServer) + "/act/s.html?cuserid=10001&cgender=noparam&from=ios&" + kCharacterQuery + "&id=7";
  EXPECT_EQ(page->sharedUrl(), shared);
  EXPECT_EQ(page->shareTitle(), "活动");

  // Loading again (the reload view) repeats neither query.
  page->loadWebView();
  // Comparing the whole string catches a query appended a second time, which a search for a
  // substring would miss.
  EXPECT_EQ(page->webView()->request().url, loaded);
  EXPECT_EQ(page->sharedUrl(), shared);

  // The same description as JSON text.
  auto text = open(Json(description.dump()));
  // Json(description.dump()) is a JSON string value, not an object. The page has to parse it, and
  // dataDic must then give back the object itself.
  EXPECT_EQ(text->webView()->request().url, loaded);
  EXPECT_EQ(text->dataDic(), description);
}

TEST_F(H5PublicViewControllerTest, AddressForms) {
  struct Case {
    const char* name;
    std::string url;
    std::string loaded;
  };
  // These descriptions have no params, so the address ends with the character query.
  const std::string identity = std::string("cuserid=10001&token=tok-9&cgender=noparam&from=ios&isMine=1&") + kCharacterQuery;
  const std::vector<Case> cases = {
      {"path with a query gets &", "/act/b.html?x=1", std::string(kServer) + "/act/b.html?x=1&" + identity},
      {"absolute http address of the server", std::string(kServer) + "/c.html",
       std::string(kServer) + "/c.html?" + identity},
      // Another host's page (a card's link from another user) gets no identity.
      {"another host", "http://other.example/p.html", "http://other.example/p.html"},
      {"another host over https", "https://other.example/p.html?q=1", "https://other.example/p.html?q=1"},
  };
  // The pages pile up on the one navigation stack. Each check reads its own page, so those beneath
  // do not matter.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = open(Json{{"title", "t"}, {"url", c.url}});
    EXPECT_EQ(page->webView()->request().url, c.loaded);
  }
  // No user id gives noparam in both addresses.
  base::UserDefaults::standard().removeObjectForKey("MyUserId");
  // With the id gone the token is still sent, so the two values are filled in independently of
  // each other.
  auto page = open(Json{{"title", "t"}, {"url", "/n.html"}});
  EXPECT_NE(page->webView()->request().url.find("?cuserid=noparam&token=tok-9&cgender=noparam&"), std::string::npos);
  EXPECT_NE(page->sharedUrl().find("?cuserid=noparam&cgender=noparam&from=ios&"), std::string::npos);
}

// The selected character of the fixture is still c7 here, yet the page reports c1, so the
// parameters win. The name arrives percent-escaped and is decoded to 小明, while the realm arrives
// as plain text. The share title is made from realm and name and not from the description's title.
TEST_F(H5PublicViewControllerTest, ACharacterPageTakesItsCharacterFromTheParameters) {
  auto page = open(Json{{"title", "角色"},
                        {"url", "/role.html"},
                        {"params", {{"characterid", "c1"}, {"characterName", "%E5%B0%8F%E6%98%8E"}, {"gameid", "1"}, {"realm", "艾欧尼亚"}}}},
                   0);
  EXPECT_EQ(page->characterid(), "c1");
  EXPECT_EQ(page->characterName(), "小明");
  EXPECT_EQ(page->realm(), "艾欧尼亚");
  EXPECT_EQ(page->shareTitle(), "分享艾欧尼亚-小明的角色详情");
}

// Each case opens a fresh page, clicks one address in it and inspects the outcome. The payload
// after the command name is percent-escaped, as JSON for some commands and as a comma-separated
// list for the current match.
TEST_F(H5PublicViewControllerTest, BridgeCommandsFromTheServersPage) {
  struct Case {
    const char* name;
    std::string address;
    // Runs after the command's transitions have finished and before the stack is popped, so top()
    // shows the screen that the command opened, or the page itself if it opened none.
    std::function<void(H5PublicViewController& page)> check;
  };
  const std::vector<Case> cases = {
      {"apk link", "http://x.example/app.apk",
       [this](H5PublicViewController& page) {
         EXPECT_EQ(toastText(*window_), "暂不支持此链接");
         EXPECT_EQ(top(), &page);
       }},
      {"current match with two parts", "objc://lookCurrentClick/2,realm",
       [this](H5PublicViewController& page) { EXPECT_EQ(top(), &page); }},
      {"current match with three parts", "objc://lookCurrentClick/2,%E8%89%BE,%E5%B0%8F",
       [this](H5PublicViewController&) {
         auto* look = dynamic_cast<LookCurrentController*>(top());
         ASSERT_NE(look, nullptr);
         // The list is split at the commas and its parts are decoded: "2,%E8%89%BE,%E5%B0%8F"
         // gives game 2, realm 艾 and name 小. The two-part case above leaves the page on top.
         EXPECT_EQ(look->gameid, "2");
         EXPECT_EQ(look->realm, "艾");
         EXPECT_EQ(look->characterName, "小");
         EXPECT_EQ(look->pigId, "");
       }},
      {"copy", "objc://onCopyClick/%7B%22content%22%3A%22abc%22%7D",
       [this](H5PublicViewController& page) {
         // The payload decodes to {"content":"abc"}, and only the content value is copied.
         EXPECT_EQ(ui::Pasteboard::general().string(), "abc");
         ASSERT_NE(page.showWindowView(), nullptr);
         EXPECT_EQ(top(), &page);
       }},
      {"copy of an array", "objc://onCopyClick/%5B1%5D",
       [](H5PublicViewController& page) {
         // The payload decodes to [1], which is valid JSON but not an object, so neither the copy
         // nor its confirmation view may appear.
         EXPECT_EQ(ui::Pasteboard::general().string(), std::nullopt);
         EXPECT_EQ(page.showWindowView(), nullptr);
       }},
      {"direct share without a title", "objc://onShareMsgAction/%7B%22directShare%22%3A%221%22%2C%22title%22%3A%22%22%7D",
       [this](H5PublicViewController& page) {
         // The payload decodes to {"directShare":"1","title":""}. The empty title replaces the
         // page's 活动, and the user gets a toast in place of the sheet.
         EXPECT_EQ(toastText(*window_), "暂不能分享");
         EXPECT_EQ(sheetIn(*window_), nullptr);
         EXPECT_EQ(page.shareTitle(), "");
       }},
      {"page finish inside a query", "http://127.0.0.1:47011/x?next=objc://onPageFinish",
       [this](H5PublicViewController& page) { EXPECT_NE(top(), &page); }},
      {"user page", "objc://onClickUserListener/u%2077",
       [this](H5PublicViewController&) {
         auto* user = dynamic_cast<NewUserInfoController*>(top());
         ASSERT_NE(user, nullptr);
         // The id is handed on as it stands in the address, with %20 still escaped, unlike the
         // realm and name of the current match.
         EXPECT_EQ(user->userId(), "u%2077");
       }},
      {"purchase", "objc://actionToPurchaseOfGoods/%7B%22goodsId%22%3A%22g1%22%7D",
       [this](H5PublicViewController&) {
         auto* pay = dynamic_cast<PayViewController*>(top());
         ASSERT_NE(pay, nullptr);
       }},
      {"another page", "objc://onLableItemClick/%7B%22url%22%3A%22%2Fnext.html%22%7D",
       [this](H5PublicViewController& page) {
         auto* next = dynamic_cast<H5PublicViewController*>(top());
         ASSERT_NE(next, nullptr);
         EXPECT_NE(next, &page);
         // The command's JSON object becomes the new page's description unchanged.
         EXPECT_EQ(next->dataDic(), Json({{"url", "/next.html"}}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The copy case leaves "abc" on the pasteboard, and the array case after it expects nothing
    // there.
    ui::Pasteboard::general().clear();
    auto page = open(Json{{"title", "活动"}, {"url", "/act/a.html"}});
    // The page's own load goes to the server, where nobody answers: its failure, and whatever
    // it puts up, has come and gone before the command, whose toast the case reads.
    ASSERT_TRUE(test::answerEveryRequest());
    driver_.wait(3);
    // False means that the web view does not follow the link: the page takes these addresses as
    // commands.
    EXPECT_FALSE(web(*page).clickLink(c.address));
    driver_.finishTransitions();
    c.check(*page);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    // The screens a command opened (the current match, the user page, the buy screen) ask the
    // server, where nobody answers: their failures, and the toasts they put up, come and fade
    // within this case, never over the next case's toast.
    ASSERT_TRUE(test::answerEveryRequest());
    driver_.wait(3);
  }
}

// The copy command is the one that works from the server's page above. Here it must leave the
// pasteboard empty, and the finish command must leave the page on top, although both links are
// still refused. An ordinary link on the other host is followed.
TEST_F(H5PublicViewControllerTest, AnotherOriginsPageCommandsNothingAndLoadsNothing) {
  auto page = open(Json{{"title", "活动"}, {"url", "http://other.example/p.html"}});
  driver_.wait(1);
  ui::Pasteboard::general().clear();
  EXPECT_FALSE(web(*page).clickLink("objc://onCopyClick/%7B%22content%22%3A%22abc%22%7D"));
  EXPECT_FALSE(web(*page).clickLink("objc://onPageFinish"));
  driver_.finishTransitions();
  EXPECT_EQ(ui::Pasteboard::general().string(), std::nullopt);
  EXPECT_EQ(top(), page.get());
  EXPECT_TRUE(web(*page).clickLink("http://other.example/q.html"));
}

TEST_F(H5PublicViewControllerTest, ShareMessageCommandChangesWhatIsShared) {
  auto page = open(Json{{"title", "活动"}, {"url", "/act/a.html"}});
  driver_.wait(1);
  // The payload decodes to {"title":"T2","sharewords":"W","sharedUrl":"/s2.html"}. The relative
  // address gets the server prefix and the share query, again without the token, and the title
  // label changes along with the share title.
  EXPECT_FALSE(web(*page).clickLink(
      "objc://onShareMsgAction/%7B%22title%22%3A%22T2%22%2C%22sharewords%22%3A%22W%22%2C%22sharedUrl%22%3A%22%2Fs2.html%22%7D"));
  EXPECT_EQ(page->shareTitle(), "T2");
  EXPECT_EQ(page->shareMsg(), "W");
  EXPECT_EQ(page->sharedUrl(),
            std::string(kServer) + "/s2.html?cuserid=10001&cgender=noparam&from=ios&" + kCharacterQuery);
  EXPECT_EQ(page->baseTitleLabel->text(), "T2");
  // A reload keeps the page's share source.
  page->loadWebView();
  // The description still names /act/a.html, so a reload that rebuilt the share data from it would
  // lose the command's values.
  EXPECT_EQ(page->sharedUrl(),
            std::string(kServer) + "/s2.html?cuserid=10001&cgender=noparam&from=ios&" + kCharacterQuery);
}

TEST_F(H5PublicViewControllerTest, AFullScreenVideoTurnsTheWindowOnlyWhileTheHostIsShown) {
  // The delegate lives on the stack while the shared pointer refers to it, so that pointer has to
  // be reset before the test returns. The checks here are EXPECT, which carry on after a failure.
  // A failed ASSERT would return early and leave the pointer dangling.
  AppDelegate app;
  AppDelegate::setShared(&app);
  auto page = open(Json{{"title", "t"}, {"url", "/v.html"}});

  web(*page).playVideoFullscreen();
  EXPECT_TRUE(app.allowRotation);
  web(*page).leaveVideoFullscreen();
  EXPECT_FALSE(app.allowRotation);

  // A video in a page of another window is not this host's.
  auto otherWindow = std::make_shared<ui::Window>();
  // This web view belongs to no page controller and sits in a second window, while the page under
  // test is still on screen.
  auto otherPage = std::make_shared<ui::ScriptedWebView>(ui::Rect::make(0, 0, 100, 100));
  otherWindow->addSubview(otherPage);
  otherPage->playVideoFullscreen();
  EXPECT_FALSE(app.allowRotation);
  otherPage->leaveVideoFullscreen();

  // Once the host has gone from the screen it follows no video.
  auto kept = page;
  // The test's own pointer keeps the popped page and its web view alive, so the video can still
  // start after the page has left the screen.
  navigation_->popViewController(false);
  driver_.finishTransitions();
  web(*kept).playVideoFullscreen();
  EXPECT_FALSE(app.allowRotation);
  web(*kept).leaveVideoFullscreen();
  AppDelegate::setShared(nullptr);
}

TEST_F(H5PublicViewControllerTest, LoadingDisplay) {
  auto page = open(Json{{"title", "活动"}, {"url", "/act/a.html"}});
  // Scripted answers are set per address, so the full loaded address with its identity query is
  // needed.
  const std::string address = page->webView()->request().url;
  ASSERT_EQ(page->loadingView()->superview(), page->view().get());
  EXPECT_EQ(page->loadingView()->loadingLabel()->text(), "加载中...");
  // A cancelled load shows nothing.
  page->didFailLoadWithError(*page->webView(), ui::WebError{ui::WebError::kCancelled, "", address});
  EXPECT_EQ(page->loadingView()->loadingLabel()->text(), "加载中...");
  // The first failure offers a reload; the reload loads the same address.
  web(*page).setPage(address, ui::ScriptedWebPage{.failure = ui::WebError{ui::WebError::kTimedOut, "slow", address}});
  page->loadWebView();
  driver_.wait(1);
  EXPECT_EQ(page->loadingView()->loadingLabel()->text(), "加载失败，轻触屏幕重新加载");
  web(*page).setPage(address, ui::ScriptedWebPage{.html = "<p>ok</p>"});
  page->loadingView()->reloadButtonClicked();
  driver_.wait(1);
  EXPECT_EQ(web(*page).html(), "<p>ok</p>");
  // A successful load takes the loading view off the page, so a later failure has to be reported
  // by a toast in the window.
  EXPECT_EQ(page->loadingView()->superview(), nullptr);
  // Later failures toast.
  page->didFailLoadWithError(*page->webView(), ui::WebError{ui::WebError::kTimedOut, "slow", address});
  EXPECT_EQ(toastText(*window_), "网络异常，请检查网络");
}

TEST_F(H5PublicViewControllerTest, TheChannelPagesSheetGreysTheCircleAndMissingClients) {
  sdk::WeChat::shared().setInstalled(false);
  auto page = open(Json{{"title", "活动"}, {"url", "/act/a.html"}, {"hasShared", "1"}});
  ASSERT_NE(page->shareButton(), nullptr);
  driver_.tap(*page->shareButton());
  // Gives the sheet time to come up before it is looked for and its items are tapped.
  driver_.wait(0.5);
  ShareMenuController* sheet = sheetIn(*window_);
  ASSERT_NE(sheet, nullptr);
  const Json menu = page->createMenu();
  // Stops the test before the indexing below if the menu is shorter than expected.
  ASSERT_EQ(menu.size(), 8u);
  EXPECT_EQ(menu[1]["name"], "Zorvi朋友圈");
  // "0" marks a greyed item and "1" an active one. Item 0 stays active although WeChat is missing.
  EXPECT_EQ(menu[1]["isOnCLick"], "0");
  EXPECT_EQ(menu[2]["image"], "1501share2B");
  EXPECT_EQ(menu[3]["image"], "1501share3B");
  EXPECT_EQ(menu[3]["isOnCLick"], "0");
  EXPECT_EQ(menu[0]["isOnCLick"], "1");
  // A greyed item does not react; the sheet stays.
  driver_.tap(*sheet->itemButtons()[1]);
  driver_.wait(1);
  // Comparing pointers shows that the same sheet is still up, not a new one.
  EXPECT_EQ(sheetIn(*window_), sheet);
  // Copying the link: the share address with "&toshare=share", no token.
  driver_.tap(*sheet->itemButtons()[7]);
  driver_.wait(1);
  EXPECT_EQ(sheetIn(*window_), nullptr);
  // With an empty pasteboard this gives "", so the check of the ending fails with a message
  // instead of the optional throwing.
  const std::string copied = ui::Pasteboard::general().string().value_or("");
  EXPECT_TRUE(copied.ends_with("&toshare=share")) << copied;
  EXPECT_EQ(copied.find("token="), std::string::npos);
}

}  // namespace

}  // namespace h5_public_view_controller_test

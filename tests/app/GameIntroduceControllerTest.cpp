#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "web/GameIntroduceController.h"
#include "base/UserDefaults.h"
#include "characters/binding/AddCharacterViewController.h"
#include "net/AppServer.h"
#include "pay/PayViewController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/ScriptedWebView.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "web/H5PublicViewController.h"
#include "widgets/FriendlyLoadingView.h"

namespace game_introduce_controller_test {

namespace {

using base::Json;

constexpr const char* kServer = "http://127.0.0.1:47001";
// Must agree with open() and SetUp: game id 2 appears both in the file name and in the query, and
// tok-9 is the stored token.
constexpr const char* kPage = "http://127.0.0.1:47001/newgameintrox/newgame_2.html?token=tok-9&gameid=2&from=ios";

struct Recorder : GameIntroduceControllerDelegate {
  int binds = 0;
  int dones = 0;
  void binBtnOnClick(GameIntroduceController&) override { ++binds; }
  void doneBtnOnClick(GameIntroduceController&) override { ++dones; }
};

// Buttons of the top bar: the back button is the only one it can have.
int backButtons(GameIntroduceController& page) {
  int count = 0;
  // The comparison binds tighter than +=, so a subview adds 1 if it is a ui::Button and 0
  // otherwise.
  for (const auto& view : page.topImageView->subviews()) count += dynamic_cast<ui::Button*>(view.get()) != nullptr;
  return count;
}

std::string command(const std::string& name, const std::string& escapedArgument = {}) {
  return "objc://" + name + (escapedArgument.empty() ? "" : "/" + escapedArgument);
}

// The page of game "2" on a navigation stack of a visible window; the server at kServer.
class GameIntroduceControllerTest : public ::testing::Test {
 protected:
  // Has to run before a page is opened, since the address is built from these values.
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", kServer, 1);
    base::UserDefaults::standard().setString("MyUserId", "10001");
    base::UserDefaults::standard().setString("MyToken", "tok-9");
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }

  // The properties are set before the push, because the address depends on the game id and the top
  // bar on binFinish by the time the transition has finished.
  std::shared_ptr<GameIntroduceController> open(bool binFinish = false, bool isTopic = false) {
    auto page = std::make_shared<GameIntroduceController>();
    page->setGameId("2");
    page->setBinFinish(binFinish);
    page->setIsTopic(isTopic);
    page->setDelegate(recorder_);
    navigation_->pushViewController(page, false);
    driver_.finishTransitions();
    return page;
  }

  // Casting to a reference throws std::bad_cast if the page holds another kind of web view, so a
  // wrong setup fails here and not through a null pointer.
  static ui::ScriptedWebView& web(GameIntroduceController& page) {
    return dynamic_cast<ui::ScriptedWebView&>(*page.webView());
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  // The plain root controller stays below the opened page, so there is something to return to when
  // the page closes.
  std::shared_ptr<ui::NavigationController> navigation_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
  ui::UiTestDriver driver_;
};

TEST_F(GameIntroduceControllerTest, LoadsTheServersPageUnderTheLoadingOverlay) {
  auto page = open();
  EXPECT_EQ(page->webView()->request().url, kPage);
  // The game id is escaped in both the path and the query, as UTF-8 bytes, with a space as %20 and
  // not as a plus sign.
  EXPECT_EQ(GameIntroduceController::pageAddress("新 游", "t"),
            std::string(kServer) + "/newgameintrox/newgame_%E6%96%B0%20%E6%B8%B8.html?token=t&gameid=%E6%96%B0%20%E6%B8%B8&from=ios");
  const ui::Size screen = ui::Screen::main().size();
  // startX acts as a vertical offset here: the web view begins at that height and takes the rest
  // of the screen, so its lower edge meets the bottom.
  EXPECT_EQ(page->webView()->frame(), ui::Rect::make(0, page->startX, screen.width, screen.height - page->startX));
  ASSERT_NE(page->friendlyLoadingView, nullptr);
  EXPECT_EQ(page->friendlyLoadingView->superview(), page->view().get());
  EXPECT_EQ(page->friendlyLoadingView->loadingLabel()->text(), "加载中...");
  EXPECT_EQ(page->friendlyLoadingView->backgroundColor(), ui::Color::rgb255(243, 243, 243));
  driver_.wait(1);
  // Once loaded, the overlay has left the view tree, but the page still holds the object, so it
  // can be queried.
  EXPECT_EQ(page->friendlyLoadingView->superview(), nullptr);
  // Back button, no done button.
  EXPECT_EQ(backButtons(*page), 1);
  EXPECT_EQ(page->doneButton(), nullptr);
}

TEST_F(GameIntroduceControllerTest, AFailedLoadOffersAReloadButACancelledOneDoesNot) {
  struct Case {
    int64_t code;
    bool reloadState;
  };
  for (const Case& c : {Case{ui::WebError::kCannotFindHost, true}, Case{ui::WebError::kCancelled, false}}) {
    SCOPED_TRACE(c.code);
    auto page = std::make_shared<GameIntroduceController>();
    page->setGameId("2");
    page->loadViewIfNeeded();
    // The error is handed straight to the handler, so the two codes differ in nothing but their
    // value.
    page->didFailLoadWithError(*page->webView(), ui::WebError{c.code, "failed", kPage});
    const bool showsReload = page->friendlyLoadingView->loadingLabel()->text() == "加载失败，轻触屏幕重新加载";
    EXPECT_EQ(showsReload, c.reloadState);
  }

  // Through the page: a failing load, then a tap on the overlay loads again.
  auto page = std::make_shared<GameIntroduceController>();
  page->setGameId("2");
  page->loadViewIfNeeded();
  // The web view exists only after the view has loaded, so the failure is scripted afterwards and
  // loadWebViewPage() is called to run into it.
  web(*page).setPage(kPage, ui::ScriptedWebPage{.failure = ui::WebError{ui::WebError::kTimedOut, "slow", kPage}});
  page->loadWebViewPage();
  driver_.wait(1);
  EXPECT_EQ(page->friendlyLoadingView->loadingLabel()->text(), "加载失败，轻触屏幕重新加载");
  EXPECT_FALSE(page->webView()->isLoading());
  // The same address now answers with content, so finding this HTML after the tap proves that a
  // second load took place.
  web(*page).setPage(kPage, ui::ScriptedWebPage{.html = "<p>ok</p>"});
  page->friendlyLoadingView->reloadButtonClicked();
  driver_.wait(1);
  EXPECT_EQ(web(*page).html(), "<p>ok</p>");
}

TEST_F(GameIntroduceControllerTest, CopyFromTheServersPageOnlyAndNeverNavigates) {
  auto page = open();
  driver_.wait(1);
  // Decodes to {"content": " abc "}. The pasteboard is expected to hold "abc", so the surrounding
  // spaces are trimmed.
  const std::string copy = command("onCopyClick", "%7B%22content%22%3A%20%22%20abc%20%22%7D");
  // clickLink() tells whether the web view may navigate. A command gives false even when it is
  // obeyed, so the page stays where it is.
  EXPECT_FALSE(web(*page).clickLink(copy));
  EXPECT_EQ(ui::Pasteboard::general().string(), "abc");
  ASSERT_NE(page->showWindowView(), nullptr);
  bool noticeSaysCopied = false;
  for (const auto& view : page->showWindowView()->subviews()) {
    if (auto* label = dynamic_cast<ui::Label*>(view.get())) noticeSaysCopied |= label->text() == "已复制";
  }
  EXPECT_TRUE(noticeSaysCopied);

  // Not a dictionary: nothing copied.
  ui::Pasteboard::general().clear();
  // The first argument decodes to [1], valid JSON but an array; the second to {broken, which does
  // not parse. The pasteboard was cleared before, so the earlier "abc" cannot blur the result.
  EXPECT_FALSE(web(*page).clickLink(command("onCopyClick", "%5B1%5D")));
  EXPECT_FALSE(web(*page).clickLink(command("onCopyClick", "%7Bbroken")));
  EXPECT_EQ(ui::Pasteboard::general().string(), std::nullopt);

  // Another origin (another port of the same host too): refused and not obeyed.
  for (const char* other : {"https://elsewhere.test/x.html", "http://127.0.0.1:47002/newgameintrox/a.html"}) {
    SCOPED_TRACE(other);
    EXPECT_TRUE(web(*page).clickLink(other));
    // Gives the foreign page time to load, so that the copy command after it comes from that page
    // and not from the server's.
    driver_.wait(1);
    EXPECT_FALSE(web(*page).clickLink(copy));
    EXPECT_EQ(ui::Pasteboard::general().string(), std::nullopt);
    EXPECT_EQ(navigation_->topViewController(), page.get());
  }
  // A command link is not itself a page of the server. For real pages the scheme is compared
  // without regard to case, and path and query do not matter.
  EXPECT_FALSE(AppServer::isOwnPage("objc://onCopyClick/"));
  EXPECT_TRUE(AppServer::isOwnPage("HTTP://127.0.0.1:47001/other?x=1"));
}

TEST_F(GameIntroduceControllerTest, CommandsOfThePage) {
  struct Case {
    const char* name;
    bool isTopic;
    std::string address;
    // Gets the page and whatever is on top after the command. A failed ASSERT in it leaves only
    // this function, so the loop still clears the stack for the next case.
    std::function<void(GameIntroduceController& page, ui::ViewController* top)> check;
  };
  const std::vector<Case> cases = {
      {"page description", false, command("onLableItemClick", "%7B%22url%22%3A%22https%3A%2F%2Fa.test%22%7D"),
       [](GameIntroduceController&, ui::ViewController* top) {
         auto* screen = dynamic_cast<H5PublicViewController*>(top);
         ASSERT_NE(screen, nullptr);
         EXPECT_EQ(screen->dataDic(), Json({{"url", "https://a.test"}}));
       }},
      {"page without description: an unusable argument opens the page with none", false,
       command("onLableItemClick"),
       [](GameIntroduceController&, ui::ViewController* top) {
         auto* screen = dynamic_cast<H5PublicViewController*>(top);
         ASSERT_NE(screen, nullptr);
         // Either form of "no description" is accepted; what counts is that the screen opens.
         EXPECT_TRUE(screen->dataDic().is_null() || screen->dataDic().empty());
       }},
      {"purchase", false, command("actionToPurchaseOfGoods", "%7B%22goodsId%22%3A12%2C%22sellerId%22%3A%22s%201%22%7D"),
       [](GameIntroduceController&, ui::ViewController* top) {
         auto* screen = dynamic_cast<PayViewController*>(top);
         ASSERT_NE(screen, nullptr);
         // The id is the number 12 in the JSON but reaches the purchase screen as text.
         EXPECT_EQ(screen->goodsId(), "12");
         EXPECT_EQ(screen->sellerId(), "s 1");
       }},
      {"purchase with a broken argument opens the purchase with empty ids", false,
       command("actionToPurchaseOfGoods", "nope"),
       [](GameIntroduceController&, ui::ViewController* top) {
         auto* screen = dynamic_cast<PayViewController*>(top);
         ASSERT_NE(screen, nullptr);
         EXPECT_EQ(screen->goodsId(), "");
         EXPECT_EQ(screen->sellerId(), "");
       }},
      {"bind from a topic", true, command("onBindBtnClick"),
       [this](GameIntroduceController&, ui::ViewController* top) {
         auto* screen = dynamic_cast<AddCharacterViewController*>(top);
         ASSERT_NE(screen, nullptr);
         EXPECT_EQ(screen->gameId(), "2");
         EXPECT_TRUE(screen->isTopic());
         // From a topic the page opens the binding screen itself and leaves the delegate out.
         EXPECT_EQ(recorder_->binds, 0);
       }},
      {"bind for the binding screen", false, command("onBindBtnClick"),
       [this](GameIntroduceController& page, ui::ViewController* top) {
         // Outside a topic it is the other way round: nothing is pushed and the delegate is told
         // once.
         EXPECT_EQ(top, &page);
         EXPECT_EQ(recorder_->binds, 1);
       }},
      {"finish", false, command("onPageFinish"),
       [this](GameIntroduceController&, ui::ViewController* top) {
         EXPECT_EQ(top, navigation_->viewControllers().front().get());
       }},
  };
  // The recorder is reset by assigning to the existing object, so the pointer given to each page
  // stays the same while the counts start at zero.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    *recorder_ = Recorder{};
    auto page = open(false, c.isTopic);
    driver_.wait(1);
    EXPECT_FALSE(web(*page).clickLink(c.address));
    driver_.finishTransitions();
    c.check(*page, navigation_->topViewController());
    // Takes off whatever the command pushed, so the next page again lies directly on the root.
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }

  // Without a delegate, the bind command does nothing; other addresses load.
  auto page = open();
  // Cleared only now, because open() has set the recorder as delegate.
  page->setDelegate({});
  driver_.wait(1);
  EXPECT_FALSE(web(*page).clickLink(command("onBindBtnClick")));
  EXPECT_EQ(navigation_->topViewController(), page.get());
  EXPECT_TRUE(web(*page).clickLink(std::string(kServer) + "/newgameintrox/more.html"));
}

TEST_F(GameIntroduceControllerTest, AfterABindingTheDoneButtonOnlyTellsTheDelegate) {
  auto page = open(true);
  ASSERT_NE(page->doneButton(), nullptr);
  const double width = ui::Screen::main().size().width;
  // The button is flush with the right edge: on a screen 375 wide it would start at 310.
  EXPECT_EQ(page->doneButton()->frame(), ui::Rect::make(width - 65, 20, 65, 44));
  // Zero also shows that the done button is not a ui::Button directly inside topImageView, as it
  // would be counted here.
  EXPECT_EQ(backButtons(*page), 0);
  EXPECT_EQ(page->topImageView->subviews().empty(), false);
  driver_.wait(1);
  driver_.tap(*page->doneButton());
  driver_.finishTransitions();
  EXPECT_EQ(recorder_->dones, 1);
  // Checked after transitions have finished, so a pop caused by the tap would show. Leaving the
  // page is up to the delegate.
  EXPECT_EQ(navigation_->topViewController(), page.get());
}

}  // namespace

}  // namespace game_introduce_controller_test

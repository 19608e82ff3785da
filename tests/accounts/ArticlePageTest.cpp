// The article page: the "357" request, the address it loads (the token only for the server's own
// pages), load failures, picture fitting, the back button, the script bridge and picture taps, and
// the sharing of the article.

#include "AccountsFixture.h"
#include "accounts/ChannelViewController.h"
#include "accounts/RSSChannelDetailsViewController.h"
#include "media/PictureBrowser.h"
#include "sdk/QQ.h"
#include "sdk/WeChat.h"
#include "sdk/Weibo.h"
#include "settings/ReportViewController.h"
#include "ui/Pasteboard.h"
#include "ui/ScriptedWebView.h"
#include "ui/TapGestureRecognizer.h"
#include "web/ArticleShare.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"
#include "widgets/ShareMenuController.h"
#include "widgets/FriendlyLoadingView.h"

namespace accounts_fixture::article_page_test {

namespace {

// Pushes article pages onto the fixture's navigation stack, feeds them scripted "357" answers and
// scripted web pages, and checks what they load, show, post and share. A test usually goes through
// open(), which plants the answer, pushes the screen and settles, and then through loaded(), which
// ends the web load. Link clicks and taps act on the scripted web view, whose recorded request,
// history and scripts are read back. The sharing tests build on the same helpers and read the
// messages recorded by the shared SDK objects, which are cleared around each test.
class ArticlePageTest : public AccountsTest {
 protected:
  std::string page(const std::string& path) const { return server_.baseUrl() + path; }
  // Entries in changes replace the defaults key by key, so {{"title", ""}} empties the title and
  // leaves the rest of the article intact.
  Json articleOf(const std::string& link, const Json& changes = Json::object()) const {
    Json info = {{"id", "a1"},         {"chlId", "pa1"},      {"chlImg", "h1,h2"}, {"title", "新副本前瞻"},
                 {"introduction", "首领机制"}, {"img", "k1"}, {"url_link", link},  {"ownUserNickName", "夜雨"}};
    for (const auto& [key, value] : changes.items()) info[key] = value;
    return info;
  }
  // The answer must be planted before the push, because the request goes out while the screen is
  // shown and settled. Passing something other than an object, such as an empty array, gives a
  // page without an article.
  std::shared_ptr<RSSChannelDetailsViewController> open(const Json& answer, const std::string& id = "a1") {
    server_.answer("357", Answer::entity(answer));
    auto screen = std::make_shared<RSSChannelDetailsViewController>();
    screen->setDetailMsgId(id);
    push(screen);
    settle();
    return screen;
  }
  // The cast to a reference throws std::bad_cast if the page's web view isn't the scripted one, so
  // a wrong setup fails at once.
  static ui::ScriptedWebView& web(RSSChannelDetailsViewController& screen) {
    return dynamic_cast<ui::ScriptedWebView&>(*screen.contentWebView());
  }
  static ui::ScriptedWebPage failing(int64_t code, const std::string& address) {
    ui::ScriptedWebPage page;
    page.failure = ui::WebError{code, "", address};
    return page;
  }
  // Lets the page's load end.
  void loaded(RSSChannelDetailsViewController& screen) {
    web(screen).finishLoading();
    base::drainAllLoops();
  }
};

TEST_F(ArticlePageTest, TheTokenGoesOnlyToTheServersOwnPages) {
  struct Case {
    std::string link;
    std::string loaded;
  };
  const std::string own = page("/public-articles/a1");
  // The first two cases differ in how the token is joined: after "?v=1" it follows "&", while an
  // address without a query gets "?". The third host isn't the server's, so its address must stay
  // exactly as it came.
  for (const Case& c : {Case{own + "?v=1", own + "?v=1&token=" + kToken + "&from=ios"},
                        Case{own, own + "?token=" + kToken + "&from=ios"},
                        Case{"http://elsewhere.example/a?v=1", "http://elsewhere.example/a?v=1"}}) {
    SCOPED_TRACE(c.link);
    auto screen = open(articleOf(c.link));
    // Each pass of the loop adds a request, so the last one is the one that belongs to this case.
    EXPECT_EQ(sent("357").back(), (Json{{"infoId", "a1"}}));
    EXPECT_EQ(screen->contentWebView()->request().url, c.loaded);
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
  // Without a stored token nothing is added.
  EXPECT_EQ(RSSChannelDetailsViewController::articleAddress(own + "?v=1", ""), own + "?v=1");
}

TEST_F(ArticlePageTest, WithoutAnIdNothingIsAskedAndAnEmptyAddressShowsTheFailure) {
  push(std::make_shared<RSSChannelDetailsViewController>());
  settle();
  EXPECT_TRUE(sent("357").empty());
  navigation_->popViewController(false);
  driver_.finishTransitions();

  auto screen = open(articleOf(""));
  EXPECT_TRUE(screen->contentWebView()->request().url.empty());
  EXPECT_FALSE(screen->failureView()->isHidden());
  EXPECT_EQ(screen->failureView()->loadingLabel()->text(), "加载失败,\n轻触屏幕重新加载");
}

TEST_F(ArticlePageTest, LoadFailuresAndFittingThePictures) {
  const std::string link = page("/public-articles/a1?v=1");
  const std::string address = link + "&token=" + kToken + "&from=ios";
  // open() isn't used here because it settles before returning, and the failing page has to be in
  // place before the first load runs.
  server_.answer("357", Answer::entity(articleOf(link)));
  auto screen = std::make_shared<RSSChannelDetailsViewController>();
  screen->setDetailMsgId("a1");
  push(screen);
  web(*screen).setPage(address, failing(ui::WebError::kCancelled, address));
  settle();
  loaded(*screen);
  // A cancelled load is not treated as a failure, unlike the timeout that follows.
  EXPECT_TRUE(screen->failureView()->isHidden());

  web(*screen).setPage(address, failing(ui::WebError::kTimedOut, address));
  screen->reloadWebView();
  loaded(*screen);
  EXPECT_FALSE(screen->failureView()->isHidden());
  EXPECT_EQ(screen->failureView()->loadingLabel()->text(), "加载失败,\n轻触屏幕重新加载");

  ui::ScriptedWebPage fine;
  fine.html = "<p>ok</p>";
  web(*screen).setPage(address, fine);
  screen->reloadWebView();
  loaded(*screen);
  // The failure view was showing after the timeout, so this also proves that a good load takes it
  // away again.
  EXPECT_TRUE(screen->failureView()->isHidden());
  const auto& scripts = web(*screen).evaluatedScripts();
  // Guards the index below: with fewer than two scripts, size() - 2 would wrap around, as the type
  // is unsigned.
  ASSERT_GE(scripts.size(), 2u);
  // The order matters: the script with the width limit comes first, and the last one calls
  // ResizeImages().
  EXPECT_NE(scripts[scripts.size() - 2].find("var maxwidth=310;"), std::string::npos);
  EXPECT_EQ(scripts.back(), "ResizeImages();");
}

TEST_F(ArticlePageTest, BackWalksTheWebHistoryFirst) {
  const std::string link = page("/public-articles/a1?v=1");
  auto screen = open(articleOf(link));
  loaded(*screen);
  ASSERT_TRUE(web(*screen).clickLink(page("/public-articles/a2")));
  loaded(*screen);
  const size_t depth = navigation_->viewControllers().size();
  // The followed link left the web view at history index 1, so this press goes back to index 0 and
  // leaves the navigation stack alone. The next press finds no earlier page and pops the screen.
  screen->backButtonClick(nullptr);
  loaded(*screen);
  EXPECT_EQ(navigation_->viewControllers().size(), depth);
  EXPECT_EQ(web(*screen).historyIndex(), 0);
  screen->backButtonClick(nullptr);
  driver_.finishTransitions();
  EXPECT_EQ(navigation_->viewControllers().size(), depth - 1);
}

TEST_F(ArticlePageTest, TheBridgeRunsOnlyForTheServersOwnPages) {
  auto screen = open(articleOf(page("/public-articles/a1?v=1")));
  loaded(*screen);
  // The subscribe command below sends "356", so its answer has to be ready before the link is
  // clicked.
  server_.answer("356", Answer::entity(""));

  // Without "=" nothing happens; it is not loaded either.
  EXPECT_FALSE(web(*screen).clickLink("objc://onDyortClick"));
  EXPECT_EQ(top(), screen.get());
  EXPECT_TRUE(posted_.empty());

  // A false result means the web view didn't follow the link: the page took it as a command. The
  // link carries just "state=0", so the channel "pa1" has to come from the article's "chlId".
  EXPECT_FALSE(web(*screen).clickLink("objc://onDyortClick/state=0"));
  driver_.finishTransitions();
  ASSERT_NE(topAs<ChannelViewController>(), nullptr);
  EXPECT_EQ(topAs<ChannelViewController>()->channelId(), "pa1");
  EXPECT_TRUE(showsText("订阅成功"));
  ASSERT_FALSE(posted_.empty());
  EXPECT_EQ(posted_[0].userInfo, (Json{{"chlId", "pa1"}, {"isShow", "NO"}}));
  // The command opened the channel screen on top; popping it brings the article back for the next
  // part.
  navigation_->popViewController(false);
  driver_.finishTransitions();

  // A secure picture address is no picture command: it loads.
  EXPECT_TRUE(web(*screen).clickLink("pmqprotocol:https://127.0.0.1:9/p.png"));
  loaded(*screen);
  // ... but a page of another origin commands nothing.
  ASSERT_EQ(web(*screen).request().url, "pmqprotocol:https://127.0.0.1:9/p.png");
  // The subscription above has already posted, so the check compares with this count and not with
  // zero.
  const size_t posts = posted_.size();
  EXPECT_FALSE(web(*screen).clickLink("objc://onDyortClick/state=0"));
  EXPECT_FALSE(web(*screen).clickLink("objc://onReportClick/pa1"));
  driver_.finishTransitions();
  EXPECT_EQ(top(), screen.get());
  EXPECT_EQ(posted_.size(), posts);
}

TEST_F(ArticlePageTest, PicturesOpenInTheBrowserUnlessInsideALink) {
  auto screen = open(articleOf(page("/public-articles/a1?v=1")));
  loaded(*screen);
  // Counts browsers that sit directly under any window. They add up during the test, as an opened
  // browser isn't closed.
  auto browsers = [] {
    size_t count = 0;
    for (auto* window : ui::Window::windows())
      for (const auto& view : window->subviews())
        if (dynamic_cast<PictureBrowser*>(view.get())) ++count;
    return count;
  };
  auto& view = web(*screen);
  view.setScriptAnswer("window.innerWidth", "320");
  // Answers are looked up by the exact script text, so the coordinates need the six decimals the
  // page writes: a tap at 100, 50 becomes "100.000000,50.000000".
  view.setScriptAnswer("getLinkSRCAtPoint(100.000000,50.000000);", "http://127.0.0.1:9/q.png");
  // The tap is given in window coordinates, while the scripts expect the point within the web
  // view. Converting here makes the page arrive back at 100, 50.
  const ui::Point point = screen->contentWebView()->convertPointToView({100, 50}, nullptr);

  // A picture inside a link is the link's.
  view.setScriptAnswer("getHTMLElementsAtPoint(100.000000,50.000000);", ",IMG,A,BODY,HTML,");
  driver_.tap(point);
  base::drainAllLoops();
  const auto& scripts = view.evaluatedScripts();
  // Shows that the tap really reached the page and asked for the picture. Without this, zero
  // browsers could also mean that the tap had missed.
  EXPECT_NE(std::find(scripts.begin(), scripts.end(), "getLinkSRCAtPoint(100.000000,50.000000);"), scripts.end());
  EXPECT_EQ(browsers(), 0u);

  view.setScriptAnswer("getHTMLElementsAtPoint(100.000000,50.000000);", ",IMG,P,BODY,HTML,");
  driver_.wait(1);
  driver_.tap(point);
  base::drainAllLoops();
  EXPECT_EQ(browsers(), 1u);

  // The page reports a picture itself.
  EXPECT_FALSE(web(*screen).clickLink("pmqprotocol:http://127.0.0.1:9/p.png"));
  base::drainAllLoops();
  EXPECT_EQ(browsers(), 2u);
  EXPECT_TRUE(screen->isClickImage());
}

// ---- Sharing ----

class ArticleShareTest : public ArticlePageTest {
 protected:
  // The SDK objects are shared by the whole process, so leftovers are cleared first and the app
  // ids registered afterwards.
  void SetUp() override {
    ArticlePageTest::SetUp();
    sdk::WeChat::shared().clear();
    sdk::QQ::shared().clear();
    sdk::Weibo::shared().clear();
    sdk::WeChat::shared().registerApp("wx-app");
    sdk::QQ::shared().registerApp("qq-app");
  }
  // The WeChat shares, once the thumbnail was fetched.
  std::vector<sdk::WeChat::Message> weChat(size_t count) {
    // The result of the wait is dropped on purpose: if too few messages arrive, the caller's check
    // of the size reports it.
    test::pumpMainUntil([&] { return sdk::WeChat::shared().sentMessages().size() >= count; });
    return sdk::WeChat::shared().sentMessages();
  }
  void TearDown() override {
    sdk::WeChat::shared().clear();
    sdk::QQ::shared().clear();
    sdk::Weibo::shared().clear();
    ArticlePageTest::TearDown();
  }
};

TEST_F(ArticleShareTest, OutsideTargetsGetTheShareMarkAndCopyingTheAddressWithout) {
  const std::string link = page("/public-articles/a1?v=1");
  // One character over the limit of 100, so both shares below must arrive with 100.
  auto screen = open(articleOf(link, {{"title", std::string(101, 't')}}));
  auto sheet = std::make_shared<ShareMenuController>(window_->bounds(), window_.get());
  screen->clickShareBtn(*sheet, 7, nullptr);
  // The copied address is the article's own link, without the token the web view adds and without
  // the share mark.
  EXPECT_EQ(ui::Pasteboard::general().string().value_or(""), link);
  EXPECT_TRUE(showsText("已复制"));

  screen->clickShareBtn(*sheet, 4, nullptr);
  const auto news = sdk::QQ::shared().sentNews();
  ASSERT_EQ(news.size(), 1u);
  EXPECT_EQ(news[0].title, std::string(100, 't'));
  // The mark joins with "&" because the link already has a query, and the token isn't passed on to
  // others.
  EXPECT_EQ(news[0].url, link + "&toshare=share");
  EXPECT_FALSE(news[0].toZone);

  screen->clickShareBtn(*sheet, 3, nullptr);
  const auto messages = weChat(1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, std::string(100, 't'));
  EXPECT_EQ(messages[0].url, link + "&toshare=share");
  EXPECT_EQ(messages[0].scene, sdk::WeChat::Scene::Timeline);
}

TEST(ArticleTitleLimitTest, ATitleIsCutToAHundredUnitsOnAWholeCharacter) {
  struct Case {
    std::string title;
    std::string shared;
  };
  const std::string face = "\xF0\x9F\x98\x80";  // two UTF-16 units
  // A hundred units pass unchanged. With 99 letters the face would end at unit 101, so it is
  // dropped whole rather than split, leaving 99. With 98 letters it ends exactly at 100 and stays,
  // and just the "b" goes.
  for (const Case& c : {Case{std::string(100, 'a'), std::string(100, 'a')},
                        Case{std::string(99, 'a') + face, std::string(99, 'a')},
                        Case{std::string(98, 'a') + face + "b", std::string(98, 'a') + face}}) {
    SCOPED_TRACE(c.title.size());
    EXPECT_EQ(ArticleShare::limitedTitle(c.title), c.shared);
  }
}

TEST_F(ArticleShareTest, AnEmptyTitleGivesEachTargetItsOwnText) {
  auto screen = open(articleOf(page("/public-articles/a1?v=1"), {{"title", ""}}));
  auto sheet = std::make_shared<ShareMenuController>(window_->bounds(), window_.get());
  // With no title, choice 2 falls back to the introduction, whereas choice 5 below builds a text
  // from the owner's nickname, "夜雨".
  screen->clickShareBtn(*sheet, 2, nullptr);
  const auto messages = weChat(1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "首领机制");
  screen->clickShareBtn(*sheet, 5, nullptr);
  ASSERT_EQ(sdk::QQ::shared().sentNews().size(), 1u);
  EXPECT_EQ(sdk::QQ::shared().sentNews()[0].title, "分享自夜雨的动态");
  EXPECT_TRUE(sdk::QQ::shared().sentNews()[0].toZone);

  // In the chat preview the name in the fallback text is that of the friend just picked, not the
  // article's owner.
  screen->didSelectUser(*std::make_shared<SelectUserController>(), Json{{"userid", "10002"}, {"nickname", "晨风"}});
  ASSERT_NE(screen->shareView(), nullptr);
  std::vector<std::string> shown;
  texts(*screen->shareView(), shown);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "分享晨风的动态"), shown.end());
}

TEST_F(ArticleShareTest, TheChatCardAndNoCardWithoutAnArticle) {
  // An array in place of the article object leaves the page with nothing to put on a card, so
  // sending ends in the network message.
  auto failed = open(Json::array());
  failed->didSelectUser(*std::make_shared<SelectUserController>(), Json{{"userid", "10002"}, {"nickname", "晨风"}});
  failed->sendDynamicToFriend();
  EXPECT_TRUE(showsText("网络异常，请检查网络"));
}

}  // namespace

}  // namespace accounts_fixture::article_page_test

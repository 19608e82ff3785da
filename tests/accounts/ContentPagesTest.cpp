// The content pages of channel and public-account items: the factory, the base's likes, comments,
// bar and shares, the video page and the web content page with its script bridge.

#include <chrono>
#include <future>

#include "AccountsFixture.h"
#include "accounts/ChannelRssContentControllerFactory.h"
#include "accounts/ChannelViewController.h"
#include "accounts/KRVideoViewController.h"
#include "accounts/MoviewWebViewController.h"
#include "channels/ChannelCommentListViewController.h"
#include "media/FileVideoPlayer.h"
#include "media/PictureBrowser.h"
#include "media/VideoPlayerController.h"
#include "sdk/QQ.h"
#include "sdk/Weibo.h"
#include "ui/Button.h"
#include "ui/ScriptedWebView.h"
#include "ui/ScrollView.h"
#include "ui/TouchDriver.h"
#include "accounts/base/BaseRssChannelViewController.h"
#include "widgets/ShareMenuController.h"
#include "widgets/ImageTextButton.h"

namespace accounts_fixture::content_pages_test {

namespace {

// Builds content pages from item dictionaries through the factory, shows them and drives their
// bar, shares, video player and web view, with the server, the QQ and Weibo SDKs and the web
// view's scripts standing under test control. An item decides the class of the page; the details
// from "357" then feed the shares and the bridge. open() ties these together, so changes to an
// item, its details or the answers have to be made before the page is pushed. Likes are followed
// through both the bar and the notifications gathered in liked_.
class ContentPagesTest : public AccountsTest {
 protected:
  void SetUp() override {
    AccountsTest::SetUp();
    // The factory is global and is used when a page makes its player, so it must be set before a
    // page opens. Tear-down puts it back to null after the base has finished.
    media::VideoPlayer::setFactory([] { return std::make_shared<media::FileVideoPlayer>(); });
    base::NotificationCenter::defaultCenter().addObserver(this, "rssZanSuccessful", nullptr,
                                                          [this](const base::Notification& note) {
                                                            // The notification carries a bare pointer, so the
                                                            // dictionary is copied while the call lasts and can
                                                            // be compared later.
                                                            liked_.push_back(*static_cast<const Json*>(note.object));
                                                          });
    // The SDK objects are shared by the whole program; what an earlier test sent would otherwise
    // be counted here.
    sdk::QQ::shared().clear();
    sdk::Weibo::shared().clear();
    sdk::QQ::shared().registerApp("qq-app");
  }
  void TearDown() override {
    sdk::QQ::shared().clear();
    sdk::Weibo::shared().clear();
    AccountsTest::TearDown();
    media::VideoPlayer::setFactory(nullptr);
  }
  // Addresses built from the fake server's base count as the program's own pages, which decides
  // whether the token is added.
  std::string page(const std::string& path) const { return server_.baseUrl() + path; }
  Json item(const Json& changes = Json::object()) const {
    Json content = {{"contentId", "c7"},   {"commentCount", "4"}, {"zanCount", "9"}, {"ownUserId", "10002"},
                    {"isZan", "0"},        {"infoId", "i7"},      {"isVideo", "0"},  {"summary", "第一段"},
                    {"title", "开荒心得"}, {"imgUrl", "cover1"},  {"linkUrl", page("/public-articles/pi7?v=1")}};
    // Changes overwrite or add. A null is stored as null and does not remove the field, so a test
    // that needs a field missing erases it itself.
    for (const auto& [key, value] : changes.items()) content[key] = value;
    return content;
  }
  // Page is the class the caller expects the factory to choose. The function returns a value,
  // which rules out ASSERT, so a wrong class is recorded by EXPECT and answered with null.
  template <class Page>
  std::shared_ptr<Page> open(const Json& content, const Json& details = Json::object()) {
    server_.answer("357", Answer::entity(details));
    server_.answer("900", Answer::entity(Json{{"url", "http://clips.example/c7.mp4"}}));
    auto screen = std::dynamic_pointer_cast<Page>(ChannelRssContentControllerFactory::bubbleChannelContrntController(content));
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    push(screen);
    settle();
    return screen;
  }
  // The cast is to a reference: a web view of another class throws here instead of leading to a
  // null access later.
  static ui::ScriptedWebView& web(MoviewWebViewController& screen) {
    return dynamic_cast<ui::ScriptedWebView&>(*screen.webView());
  }
  // Goes through the direct subviews of each window, where a browser is found whatever screen lies
  // beneath; one nested deeper would not be counted.
  static size_t browsers() {
    size_t count = 0;
    for (auto* window : ui::Window::windows())
      for (const auto& view : window->subviews())
        if (dynamic_cast<PictureBrowser*>(view.get())) ++count;
    return count;
  }
  void like(BaseRssChannelViewController& screen) {
    driver_.tap(*screen.bottomView()->publishBtn());
  }

  std::vector<Json> liked_;
};

TEST_F(ContentPagesTest, TheFactoryChoosesThePageByIsVideo) {
  struct Case {
    const char* name;
    Json isVideo;
    bool video;
  };
  // The comparison is with the exact text "1": a leading space is enough to make the item a web
  // page.
  for (const Case& c : {Case{"one", "1", true}, Case{"zero", "0", false}, Case{"missing", nullptr, false},
                        Case{"spaced", " 1", false}}) {
    SCOPED_TRACE(c.name);
    Json content = item();
    if (c.isVideo.is_null())
      content.erase("isVideo");
    else
      content["isVideo"] = c.isVideo;
    auto made = ChannelRssContentControllerFactory::bubbleChannelContrntController(content);
    auto& page = made;
    EXPECT_EQ(page->contentId(), "c7");
    EXPECT_EQ(page->commentCount(), "4");
    EXPECT_EQ(page->zanCount(), "9");
    EXPECT_EQ(page->ownerId(), "10002");
    EXPECT_EQ(page->isZan(), "0");
    EXPECT_EQ(page->infoId(), "i7");
    auto* video = dynamic_cast<KRVideoViewController*>(page.get());
    auto* webPage = dynamic_cast<MoviewWebViewController*>(page.get());
    ASSERT_EQ(video != nullptr, c.video);
    ASSERT_EQ(webPage != nullptr, !c.video);
    if (video) {
      EXPECT_EQ(video->contentStr(), "第一段");
      // The title is still as the item gave it. On an opened video page it has two spaces in
      // front, so the padding is added after the factory is done.
      EXPECT_EQ(video->titleStr(), "开荒心得");
      EXPECT_EQ(video->URL_LINK(), this->page("/public-articles/pi7?v=1"));
      // playerUrl takes the item's imgUrl, not an address of a clip.
      EXPECT_EQ(video->playerUrl(), "cover1");
    } else {
      EXPECT_EQ(webPage->URL_LINK(), this->page("/public-articles/pi7?v=1"));
    }
  }
  // Something that is no dictionary: an empty web page that says there is nothing.
  auto empty = open<MoviewWebViewController>(Json::array({1, 2}));
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(showsText(MoviewWebViewController::kNoDataText));
  EXPECT_TRUE(empty->webView()->request().url.empty());
  // Without a dictionary there is no infoId, so no details are asked for.
  EXPECT_TRUE(sent("357").empty());
}

TEST_F(ContentPagesTest, TheLikeButtonFollowsTheOwnerAndTheLikeState) {
  struct Case {
    const char* name;
    Json changes;
    const char* image;
    bool takesTaps;
  };
  // The author's item is marked as liked and still shows news_19 and takes taps: being the author
  // outranks the like state. For others, a like already given turns the button off.
  for (const Case& c : {Case{"the author", {{"ownUserId", kMe}, {"isZan", "1"}}, "news_19", true},
                        Case{"liked before", {{"isZan", "1"}}, "news_20", false},
                        Case{"not liked", {{"isZan", "0"}}, "news_19", true}}) {
    SCOPED_TRACE(c.name);
    auto screen = open<MoviewWebViewController>(item(c.changes));
    EXPECT_EQ(screen->bottomView()->leftBtnImage(), c.image);
    EXPECT_EQ(screen->bottomView()->publishBtn()->isUserInteractionEnabled(), c.takesTaps);
    EXPECT_EQ(screen->bottomView()->leftBtnText(), "9");
    EXPECT_EQ(screen->bottomView()->rightBtnText(), "4");
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
  // The author's tap says so and sends nothing.
  auto mine = open<MoviewWebViewController>(item({{"ownUserId", kMe}}));
  // The author's button stays active so that the tap can explain itself; the count must not move.
  like(*mine);
  settle();
  EXPECT_TRUE(showsText(BaseRssChannelViewController::kOwnLikeText));
  EXPECT_TRUE(server_.requests("767").empty());
  EXPECT_EQ(mine->zanCount(), "9");
}

TEST_F(ContentPagesTest, ALikeCountsAtOnceAndIsTakenBackWhenRefused) {
  server_.answer("767", Answer::entity(""));
  auto screen = open<MoviewWebViewController>(item());
  like(*screen);
  // Shown before the answer.
  EXPECT_EQ(screen->bottomView()->leftBtnText(), "10");
  EXPECT_EQ(screen->bottomView()->leftBtnImage(), "news_20");
  EXPECT_FALSE(screen->bottomView()->publishBtn()->isUserInteractionEnabled());
  settle();
  EXPECT_EQ(sent("767"), (std::vector<Json>{Json{{"contentId", "c7"}}}));
  // The notification goes out after the server has accepted, and carries the new count, so other
  // lists need not ask again.
  ASSERT_EQ(liked_.size(), 1u);
  EXPECT_EQ(liked_[0], (Json{{"isZan", "1"}, {"deliveredCount", "10"}, {"contentId", "c7"}}));
  EXPECT_FALSE(showsText(BaseRssChannelViewController::kLikedText));
  // The thanks comes about 0.3 seconds after the answer; 0.31 goes just past that point.
  driver_.wait(0.31);
  EXPECT_TRUE(showsText(BaseRssChannelViewController::kLikedText));
  navigation_->popViewController(false);
  driver_.finishTransitions();
  driver_.wait(2);

  // The refusal is held at the server until the page has been seen counting the like.
  std::promise<void> answerRefusal;
  // A shared_future can be copied into the server's handler, which a promise cannot. The limit of
  // ten seconds in the handler frees the server even if the test never gives the sign.
  std::shared_future<void> refusalSent = answerRefusal.get_future().share();
  server_.answerWith("767", [refusalSent](const test::FakeAppServer::Request&) {
    refusalSent.wait_for(std::chrono::seconds(10));
    return Answer::entity("点赞失败", "100");
  });
  auto refused = open<MoviewWebViewController>(item());
  like(*refused);
  EXPECT_EQ(refused->bottomView()->leftBtnText(), "10");
  answerRefusal.set_value();
  settle();
  // A refusal undoes the whole step: count, state, picture and the button's readiness for another
  // tap. liked_ stays at one because nothing was announced.
  EXPECT_EQ(refused->zanCount(), "9");
  EXPECT_EQ(refused->isZan(), "0");
  EXPECT_EQ(refused->bottomView()->leftBtnText(), "9");
  EXPECT_EQ(refused->bottomView()->leftBtnImage(), "news_19");
  EXPECT_TRUE(refused->bottomView()->publishBtn()->isUserInteractionEnabled());
  EXPECT_TRUE(showsText("点赞失败"));
  EXPECT_EQ(liked_.size(), 1u);
}

TEST_F(ContentPagesTest, CommentsOpenTheListAndCountOnlyThisItem) {
  server_.answer("767", Answer::entity(""));
  server_.answer("770", Answer::entity(Json::array()));
  auto screen = open<MoviewWebViewController>(item());
  auto post = [](const char* contentId) {
    // The posted object is a pointer to this local, so an observer may use it during the post and
    // not keep it.
    Json comment{{"contentId", contentId}, {"id", "m1"}};
    base::NotificationCenter::defaultCenter().post("addChannelComment", &comment);
  };
  post("c7");
  post("other");
  // The item began with 4 comments; the one for c7 makes 5 and the one for another item is passed
  // over.
  EXPECT_EQ(screen->bottomView()->rightBtnText(), "5");
  // A like keeps the comments counted so far.
  like(*screen);
  settle();
  // Refreshing the bar after a like must use the page's running count; going back to the item's
  // own figure would show 4 again.
  EXPECT_EQ(screen->bottomView()->rightBtnText(), "5");

  driver_.tap(*screen->bottomView()->attentionBtn());
  driver_.finishTransitions();
  auto* comments = topAs<ChannelCommentListViewController>();
  ASSERT_NE(comments, nullptr);
  EXPECT_EQ(comments->contentId, "c7");
  EXPECT_EQ(comments->contentUserId, "10002");
}

TEST_F(ContentPagesTest, TheBarHidesWhileReadingDownAndComesBack) {
  auto screen = open<MoviewWebViewController>(item());
  web(*screen).finishLoading();
  base::drainAllLoops();
  auto& scroll = *screen->webView()->scrollView();
  // The scripted page has no real content, so its height is set by hand to leave room for
  // scrolling both ways.
  scroll.setContentSize({320, 3000});
  const double H = ui::Screen::main().size().height;
  // The bar is 45 high: a top edge at H puts it just below the screen, one at H - 45 shows it
  // whole.
  auto barY = [&] { return screen->bottomView()->frame().origin.y; };
  ui::TouchDriver fingers(window_);
  // Down the content: hidden.
  fingers.drag({160, 400}, {160, 250}, 5, 0.5);
  driver_.wait(1);
  EXPECT_DOUBLE_EQ(barY(), H);
  // Back up: shown.
  fingers.drag({160, 250}, {160, 320}, 5, 0.5);
  driver_.wait(1);
  EXPECT_DOUBLE_EQ(barY(), H - 45);
  fingers.drag({160, 400}, {160, 250}, 5, 0.5);
  driver_.wait(1);
  // The bar must be hidden again before the next step, or its return could not be credited to
  // reaching the top.
  ASSERT_DOUBLE_EQ(barY(), H);
  // The top of the content.
  scroll.setContentOffset({0, 0});
  // The offset is set without a finger, so the position by itself has to bring the bar back.
  driver_.wait(1);
  EXPECT_DOUBLE_EQ(barY(), H - 45);
  // The end of the content is on screen.
  fingers.drag({160, 400}, {160, 250}, 5, 0.5);
  driver_.wait(1);
  ASSERT_DOUBLE_EQ(barY(), H);
  // The largest ordinary offset: the last line of the content then sits at the lower edge of the
  // view.
  scroll.setContentOffset({0, 3000 - scroll.frame().size.height});
  driver_.wait(1);
  EXPECT_DOUBLE_EQ(barY(), H - 45);
}

TEST_F(ContentPagesTest, TheDetailsLoadOnlyWithAnInfoId) {
  open<MoviewWebViewController>(item({{"infoId", ""}}));
  EXPECT_TRUE(sent("357").empty());
  auto screen = open<MoviewWebViewController>(item(), Json{{"id", "i7"}, {"title", "T"}});
  // Exactly one request after two openings also confirms that the page with the empty infoId sent
  // none.
  EXPECT_EQ(sent("357"), (std::vector<Json>{Json{{"infoId", "i7"}}}));
  EXPECT_EQ(screen->iDataSource(), (Json{{"id", "i7"}, {"title", "T"}}));
}

TEST_F(ContentPagesTest, SharesTakeTheirTitlesFromTheDetails) {
  struct Case {
    const char* name;
    std::string title;
    int64_t type;
    std::string qq;
    std::string weibo;
  };
  const std::string long101(101, 'x');
  // An empty title is replaced for QQ by a phrase with the owner's nickname. QQ titles are cut at
  // 100 characters, so 101 lose one. Weibo has no separate title: it goes in brackets ahead of the
  // address in the same text.
  for (const Case& c : {Case{"no title to QQ", "", 4, "分享自夜雨的动态", ""},
                        Case{"a title to Weibo", "新版本", 6, "", "《新版本》"},
                        Case{"a long title", long101, 4, std::string(100, 'x'), ""}}) {
    SCOPED_TRACE(c.name);
    // Each round starts from empty lists and registers both apps again, so a count of 1 belongs to
    // the share of this round.
    sdk::QQ::shared().clear();
    sdk::QQ::shared().registerApp("qq-app");
    sdk::Weibo::shared().clear();
    sdk::Weibo::shared().registerApp("wb-app");
    auto screen = open<MoviewWebViewController>(
        item(), Json{{"id", "i7"}, {"title", c.title}, {"introduction", "简介"}, {"img", ""},
                     {"url_link", "http://pages.example/i7?a=1"}, {"ownUserNickName", "夜雨"}});
    auto sheet = std::make_shared<ShareMenuController>(window_->bounds(), window_.get());
    screen->clickShareBtn(*sheet, c.type, nullptr);
    if (!c.qq.empty()) {
      ASSERT_EQ(sdk::QQ::shared().sentNews().size(), 1u);
      EXPECT_EQ(sdk::QQ::shared().sentNews()[0].title, c.qq);
      // The details' address already has a query, so the share mark is joined with "&".
      EXPECT_EQ(sdk::QQ::shared().sentNews()[0].url, "http://pages.example/i7?a=1&toshare=share");
    }
    if (!c.weibo.empty()) {
      // The Weibo message arrives later and has to be pumped for, whereas the QQ one is there as
      // soon as the call returns.
      test::pumpMainUntil([] { return !sdk::Weibo::shared().sentMessages().empty(); });
      ASSERT_EQ(sdk::Weibo::shared().sentMessages().size(), 1u);
      EXPECT_EQ(sdk::Weibo::shared().sentMessages()[0].text, c.weibo + "http://pages.example/i7?a=1&toshare=share");
    }
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
}

// ---- The video page ----

TEST_F(ContentPagesTest, TheVideoPageLaysOutItsTitleAndTextAndPlaysTheResolvedClip) {
  const double T = 64;
  const double W = 320;
  const double H = 568;
  // The least content height: 568 - 50 - 64 - 200 - 45 + 5 = 214. The scroll view is 568 - 64 -
  // 295 = 209 high, so even a short text leaves 5 points to scroll.
  const double A = H - 50 - T - 200 - 45 + 5;
  struct Case {
    const char* name;
    std::string summary;
    bool longer;
  };
  for (const Case& c : {Case{"short", "一句话", false}, Case{"long", std::string(3000, 'w') + " 完", true}}) {
    SCOPED_TRACE(c.name);
    auto screen = open<KRVideoViewController>(item({{"isVideo", "1"}, {"summary", c.summary}}));
    EXPECT_EQ(screen->titleStr(), "  开荒心得");
    EXPECT_EQ(screen->titleLabel()->text(), "  开荒心得");
    EXPECT_EQ(screen->titleLabel()->frame(), ui::Rect::make(0, T + 200, W, 50));
    EXPECT_EQ(screen->scrolview()->frame(), ui::Rect::make(0, T + 250, W, H - T - 295));
    const double h = screen->summaryLabel()->frame().size.height;
    // The text counts as long once its height plus 15 passes 214, that is, above 199. From there
    // the content is the text height plus 20; below it the least height stands.
    EXPECT_EQ(h + 15 > A, c.longer);
    EXPECT_DOUBLE_EQ(screen->scrolview()->contentSize().height, c.longer ? h + 20 : A);
    // No share button; the bar still likes and comments.
    ASSERT_NE(screen->rightBtn(), nullptr);
    EXPECT_TRUE(screen->rightBtn()->isHidden());
    EXPECT_EQ(screen->bottomView()->rightBtnText(), "4");

    // The item's link is not played itself. It is sent to the server, and the address that comes
    // back goes to the player.
    EXPECT_EQ(sent("900").back(), (Json{{"externalLink", page("/public-articles/pi7?v=1")}}));
    ASSERT_NE(screen->videoController(), nullptr);
    EXPECT_EQ(screen->videoController()->player()->contentURL(), "http://clips.example/c7.mp4");
    // Playback is started first so that closing the page has something to stop.
    screen->videoController()->player()->play();
    screen->viewDidFinish();
    driver_.finishTransitions();
    EXPECT_EQ(screen->videoController()->player()->playbackState(), media::MoviePlaybackState::Stopped);
  }
}

// ---- The web content page ----

TEST_F(ContentPagesTest, TheWebPageLoadsWithTheTokenOnlyOnTheServersPages) {
  struct Case {
    std::string link;
    std::string loaded;
  };
  const std::string own = page("/public-articles/pi7");
  // The joining sign depends on the link: "&" after an existing query, "?" without one. A page on
  // another host is loaded unchanged and so does not receive the token. Text that is no web
  // address loads nothing and brings up the no-data text.
  for (const Case& c : {Case{own + "?v=1", own + "?v=1&token=" + kToken + "&from=ios"},
                        Case{own, own + "?token=" + kToken + "&from=ios"},
                        Case{"http://elsewhere.example/a?v=1", "http://elsewhere.example/a?v=1"},
                        Case{"ftp-less address", ""}}) {
    SCOPED_TRACE(c.link);
    auto screen = open<MoviewWebViewController>(item({{"linkUrl", c.link}}));
    EXPECT_EQ(screen->webView()->request().url, c.loaded);
    EXPECT_EQ(showsText(MoviewWebViewController::kNoDataText), c.loaded.empty());
    EXPECT_FALSE(screen->rightBtn()->isHidden());
    navigation_->popViewController(false);
    driver_.finishTransitions();
    driver_.wait(2);
  }
}

TEST_F(ContentPagesTest, TheWebPagesBridge) {
  // An entity that is no dictionary makes the account screen post no "updatechannel", so posted_
  // will hold just what the bridge posts.
  server_.answer("356", Answer::entity(""));
  auto screen = open<MoviewWebViewController>(item(), Json{{"id", "i7"}, {"chlId", "pa1"}});
  web(*screen).finishLoading();
  base::drainAllLoops();

  // "=1" does nothing, and nothing loads.
  EXPECT_FALSE(web(*screen).clickLink("objc://onDyortClick/state=1"));
  driver_.finishTransitions();
  EXPECT_EQ(top(), screen.get());
  EXPECT_TRUE(posted_.empty());

  // The account to open comes from chlId in the page's details, not from the link, so the details
  // must have arrived by now.
  EXPECT_FALSE(web(*screen).clickLink("objc://onProfielClick"));
  driver_.finishTransitions();
  ASSERT_NE(topAs<ChannelViewController>(), nullptr);
  EXPECT_EQ(topAs<ChannelViewController>()->channelId(), "pa1");
  EXPECT_TRUE(showsText("订阅成功"));
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].name, "toChannel");
  EXPECT_EQ(posted_[0].userInfo, (Json{{"chlId", "pa1"}, {"isShow", "NO"}}));
  navigation_->popViewController(false);
  driver_.finishTransitions();

  // Pictures: a secure address opens; anything but http or https does not.
  EXPECT_FALSE(web(*screen).clickLink("pmqprotocol:https://127.0.0.1:9/p.png"));
  // The picture link is handled on the main queue after the click has been refused, so the browser
  // is counted once the queue has run empty.
  base::drainAllLoops();
  EXPECT_EQ(browsers(), 1u);
  EXPECT_TRUE(screen->isClickImage());
  EXPECT_FALSE(web(*screen).clickLink("x-pmqprotocol:file:///etc/passwd"));
  base::drainAllLoops();
  EXPECT_EQ(browsers(), 1u);
}

TEST_F(ContentPagesTest, TapsAskThePageWithWholeNumbers) {
  auto screen = open<MoviewWebViewController>(item());
  web(*screen).finishLoading();
  base::drainAllLoops();
  auto& view = web(*screen);
  // The page reports a width of 480 against the view's 320, a factor of 1.5: a tap at (100, 50)
  // becomes (150, 75). Answers are found by the exact script text, so "150.0" would miss them.
  view.setScriptAnswer("window.innerWidth", "480");
  view.setScriptAnswer("getHTMLElementsAtPoint(150,75);", ",IMG,P,BODY,");
  view.setScriptAnswer("getLinkSRCAtPoint(150,75);", "http://127.0.0.1:9/q.png");
  // The point is given in the web view's coordinates and turned into the window's, which the
  // driver taps in; the bar above the web view would shift it otherwise.
  driver_.tap(screen->webView()->convertPointToView({100, 50}, nullptr));
  base::drainAllLoops();
  const auto& scripts = view.evaluatedScripts();
  EXPECT_NE(std::find(scripts.begin(), scripts.end(), "getLinkSRCAtPoint(150,75);"), scripts.end());
  EXPECT_EQ(browsers(), 1u);
}

}  // namespace

}  // namespace accounts_fixture::content_pages_test

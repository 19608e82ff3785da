// The page of one post: loading it, the author bar and its follow box, likes online and offline,
// the more menu and deleting, the body (the linked page with the token of our own server only, or
// the document made from the post) and the script bridge of the body's pages.

#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/Date.h"
#include "feed/FeedFixture.h"
#include "feed/FriendsForZanMeController.h"
#include "feed/OnceDynamicViewController.h"
#include "io/Reachability.h"
#include "pay/PayViewController.h"
#include "settings/ReportViewController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/ProgressView.h"
#include "ui/PopupMenu.h"
#include "ui/ScriptedWebView.h"
#include "web/H5PublicViewController.h"

namespace once_dynamic_view_controller_test {

namespace {

using Answer = serving::ScriptedAppServer::Answer;
using Json = base::Json;

// The fields are chosen for their edge cases: msg has a line break and markup, img has an empty
// part between two keys, and the alias is empty, so the nickname is the name to show. The author
// and shiptype decide the follow box and the menu, isZan and zanNum the like button.
Json post(const std::string& author, const std::string& shiptype, const std::string& isZan = "0",
          const std::string& urlLink = "") {
  return Json{{"id", "501"},
              {"urlLink", urlLink},
              {"title", "标题"},
              {"msg", "第一行\n<b>粗</b>"},
              {"createDate", "1700000000000"},
              {"img", "k1,,k2"},
              {"isZan", isZan},
              {"zanNum", "4"},
              {"commentNum", "2"},
              {"shiptype", shiptype},
              {"user", {{"userid", author}, {"nickname", "Ann"}, {"alias", ""}, {"img", "h1"}}}};
}

// Stands in for the list behind the page and keeps each post it is told was deleted.
class Listener : public TableViewDatasourceDidChange {
 public:
  void dynamicListDeleteOneDynamic(const Json& dynamic) override { deleted.push_back(dynamic); }
  std::vector<Json> deleted;
};

}  // namespace

// Tests open the page of post 501 with a scripted answer to request 187, then tap its controls or
// click links in a scripted web view, and check the requests, the labels and the top of the
// navigation stack. The network status comes from app_.reach, which a test can switch in the
// middle.
class OnceDynamicTest : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    // The page must find a shared application with a monitor that says online before it opens, or
    // its choice between sending a like and keeping it would depend on the machine.
    app_.reach = io::Reachability::reachabilityForInternetConnection();
    app_.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
    AppDelegate::setShared(&app_);
  }
  // Takes things down from the top: alerts and menu first, then the page's requests, then the page
  // itself. After the drain the kept likes and the administrator flag are removed, as both are
  // stored outside the fixture.
  void TearDown() override {
    driver_.wait(2);
    while (ui::UiTestDriver::visibleAlert()) ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    ui::PopupMenu::dismissMenu();
    RequestTaskService::singleton().clearRequest("OnceDynamicViewController");
    if (page_) {
      navigation_->popToRootViewController(false);
      driver_.finishTransitions();
      page_.reset();
    }
    base::drainAllLoops();
    for (const auto& row : DataStoreManager::queryallOfflineZan()) DataStoreManager::removeOfflineZanWithuuid(row->text("uuid"));
    base::UserDefaults::standard().removeObjectForKey(std::string("meIsAnim_") + kMe);
    // The shared pointer refers to the member app_, so it is cleared before the fixture and app_
    // are destroyed.
    AppDelegate::setShared(nullptr);
    FeedTest::TearDown();
  }

  // The page of post 501 with the server's answer (none when null).
  OnceDynamicViewController& open(const Json& answer) {
    // The answer is given for one request only, so a test that opens several pages in a loop gives
    // each its own post.
    if (!answer.is_null()) server_.answerOnce("187", Answer::entity(answer));
    page_ = std::make_shared<OnceDynamicViewController>();
    page_->setMessageid("501");
    push(page_);
    if (!answer.is_null()) {
      // EXPECT is used since an ASSERT cannot stand in a function that returns a value. After a
      // failed wait the test goes on with a page that has no post.
      EXPECT_TRUE(until([&] { return page_->dataDic() == answer; }));
    }
    return *page_;
  }
  // The cast to a reference throws std::bad_cast if the page was built with another kind of web
  // view, so a wrong set-up shows at once.
  ui::ScriptedWebView& web() { return dynamic_cast<ui::ScriptedWebView&>(*page_->mWebView()); }
  bool shows(const std::string& text) { return showsText(*window_, text); }

  AppDelegate app_;
  std::shared_ptr<OnceDynamicViewController> page_;
};

// The post is by someone else and not yet liked, so the follow box is visible and the icon is
// news_19; news_20 is the liked one.
TEST_F(OnceDynamicTest, LoadsThePostAndFillsTheBars) {
  auto& page = open(post("30003", "unkown"));
  EXPECT_EQ(sent("187"), (std::vector<Json>{Json{{"messageId", "501"}}}));
  EXPECT_TRUE(shows("详情"));
  EXPECT_EQ(page.nickLabel()->text(), "Ann");
  EXPECT_EQ(page.textLable()->text(), "4");
  EXPECT_EQ(page.commentLabel()->text(), "2");
  EXPECT_EQ(page.likeIconName(), "news_19");
  EXPECT_EQ(page.titleLabel()->text(), "");
  EXPECT_FALSE(page.backImage()->isHidden());
  EXPECT_EQ(page.nickNameStr(), "Ann");
}

// The title label serves as the place for a message: it stays empty once a post has arrived, even
// though that post has a title, and shows kNoTitleText for an empty object.
TEST_F(OnceDynamicTest, OnlyAnEmptyAnswerShowsNoTitle) {
  struct Case {
    Json answer;
    const char* title;
  } cases[] = {
      {Json::object(), OnceDynamicViewController::kNoTitleText},
      {post("30003", "1"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.dump());
    auto& page = open(c.answer);
    EXPECT_EQ(page.titleLabel()->text(), c.title);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    page_.reset();
  }
}

// Only "3" and "unkown" offer to follow among these values. The other ones, the empty text
// included, offer to cancel.
TEST_F(OnceDynamicTest, TheFollowBoxFollowsTheRelation) {
  struct Case {
    const char* shiptype;
    const char* text;
  } cases[] = {{"3", "关注"}, {"unkown", "关注"}, {"1", "取消"}, {"2", "取消"}, {"", "取消"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shiptype);
    auto& page = open(post("30003", c.shiptype));
    EXPECT_FALSE(page.backImage()->isHidden());
    EXPECT_EQ(page.namelable()->text(), c.text);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    page_.reset();
  }
  // The own post has no box.
  auto& own = open(post(kMe, "unkown"));
  EXPECT_TRUE(own.backImage()->isHidden());
}

TEST_F(OnceDynamicTest, FollowAndUnfollowSendTheirTypesAndTellTheOthers) {
  std::vector<Json> states;
  base::NotificationCenter::defaultCenter().addObserver(
      "friendState", [&](const base::Notification& n) { states.push_back(n.userInfo); });
  auto& page = open(post("30003", "unkown"));
  // The box takes its text from the relation in the answer: "2" turns it to cancel, and "unkown"
  // further down turns it back to follow.
  server_.answerOnce("109", Answer::entity(Json{{"shiptype", "2"}}));
  driver_.tap(*page.zanButton());
  ASSERT_TRUE(until([&] { return page.namelable()->text() == "取消"; }));
  EXPECT_EQ(sent("109"), (std::vector<Json>{Json{{"frienduserid", "30003"}, {"type", "1"}}}));
  ASSERT_TRUE(until([&] { return states.size() == 1; }));
  // Other screens learn the author and the new relation from the notification, and the flag in the
  // user defaults records that a relation of this account has changed.
  EXPECT_EQ(states[0], (Json{{"userid", "30003"}, {"shiptype", "2"}}));
  EXPECT_TRUE(base::UserDefaults::standard().boolForKey(std::string("userShipTypeHaveChange_") + kMe));

  server_.answerOnce("110", Answer::entity(Json{{"shiptype", "unkown"}}));
  driver_.tap(*page.zanButton());
  ASSERT_TRUE(until([&] { return page.namelable()->text() == "关注"; }));
  // Both directions send the same fields with type "1"; the request code alone tells them apart,
  // 109 to follow and 110 to cancel.
  EXPECT_EQ(sent("110"), (std::vector<Json>{Json{{"frienduserid", "30003"}, {"type", "1"}}}));
  EXPECT_EQ(states.size(), 2u);
  // The page's own copy of the post must change with the box, or data and text would disagree
  // about the relation.
  EXPECT_EQ(GameCommon::fieldText(page.dataDic(), "shiptype"), "unkown");
  // One action at a time: a tap sends one request.
  EXPECT_EQ(sent("109").size(), 1u);
}

TEST_F(OnceDynamicTest, ALikeShowsAtOnceAndEachTapSendsOnce) {
  auto& page = open(post("30003", "1", "0"));
  driver_.tap(*page.likeButton());
  // Icon and count are checked right after the tap, with no wait: the page changes them without
  // waiting for the server. The count goes from 4 to 5 and, at the second tap, back to 4.
  EXPECT_EQ(page.likeIconName(), "news_20");
  EXPECT_EQ(page.textLable()->text(), "5");
  ASSERT_TRUE(server_.waitForRequests("185", 1));
  driver_.tap(*page.likeButton());
  EXPECT_EQ(page.likeIconName(), "news_19");
  EXPECT_EQ(page.textLable()->text(), "4");
  ASSERT_TRUE(server_.waitForRequests("185", 2));
  // Liking and taking the like back send the same code with the same body, so a lost or doubled
  // request would leave the server with the opposite state.
  EXPECT_EQ(sent("185"), (std::vector<Json>{Json{{"messageId", "501"}}, Json{{"messageId", "501"}}}));
}

// On one's own post the like button opens the list of likers, handing over the message id and the
// count as text, and sends no like.
TEST_F(OnceDynamicTest, TheAuthorsLikeTapOpensTheLikers) {
  auto& page = open(post(kMe, "", "0"));
  driver_.tap(*page.likeButton());
  driver_.finishTransitions();
  auto* likers = dynamic_cast<FriendsForZanMeController*>(navigation_->topViewController());
  ASSERT_TRUE(likers);
  EXPECT_EQ(likers->messageid(), "501");
  EXPECT_EQ(likers->zanNum(), "4");
  // Leaves time for a wrongly sent like to reach the server before its absence is checked.
  driver_.wait(1);
  EXPECT_TRUE(sent("185").empty());
}

TEST_F(OnceDynamicTest, OfflineTheLikeIsKeptForLater) {
  auto& page = open(post("30003", "1", "0"));
  // The network goes away after the post has loaded, so just the like meets the offline state.
  app_.reach->setStatusForTesting(io::NetworkStatus::NotReachable);
  driver_.tap(*page.likeButton());
  EXPECT_EQ(page.textLable()->text(), "5");
  const auto kept = DataStoreManager::queryallOfflineZan();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]->text("msgId"), "501");
  // The uuid must not be empty, since rows are removed from the store by it.
  EXPECT_FALSE(kept[0]->text("uuid").empty());
  driver_.wait(1);
  EXPECT_TRUE(sent("185").empty());
}

TEST_F(OnceDynamicTest, NothingIsLikedBeforeThePostArrives) {
  // The gate holds back the post, which leaves the page open with no data for as long as the test
  // needs.
  auto arrives = std::make_shared<test::AnswerGate>();
  server_.answer("187", Answer::entity(post("30003", "1")).heldBy(arrives));
  page_ = std::make_shared<OnceDynamicViewController>();
  page_->setMessageid("501");
  push(page_);
  driver_.tap(*page_->likeButton());
  // The count stays at its starting "0": without a post the tap neither changes the label nor
  // sends 185.
  EXPECT_EQ(page_->textLable()->text(), "0");
  driver_.wait(0.5);
  EXPECT_TRUE(sent("185").empty());
  // Lets the held answer go before TearDown, so that it is not left waiting when the server is
  // taken down.
  arrives->open();
}

TEST_F(OnceDynamicTest, TheMoreMenuDeletesOwnOrAdministeredPostsAndReportsOthers) {
  // Being the author or being an administrator is enough to get the delete item; with neither, the
  // second item is the report.
  struct Case {
    const char* author;
    bool administrator;
    const char* second;
  } cases[] = {{kMe, false, "删除"}, {"30003", true, "删除"}, {"30003", false, "举报"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    // The flag is stored under the signed-in account's id. It is set or removed before each page
    // opens, so no case inherits it from the one before.
    if (c.administrator) base::UserDefaults::standard().setString(std::string("meIsAnim_") + kMe, "1");
    else base::UserDefaults::standard().removeObjectForKey(std::string("meIsAnim_") + kMe);
    auto& page = open(post(c.author, "1"));
    driver_.tap(*page.m_shareButton());
    ASSERT_EQ(page.menuItems().size(), 2u);
    EXPECT_EQ(page.menuItems()[0].title, "分享");
    EXPECT_EQ(page.menuItems()[1].title, c.second);
    ui::PopupMenu::dismissMenu();
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    page_.reset();
  }
}

// Follows the whole path: menu item, question, confirmation, request 193, call to the delegate,
// return to the list. The delegate gets the post itself, not just its id, so a list can find its
// row.
TEST_F(OnceDynamicTest, DeletingTellsTheListAndLeaves) {
  server_.answer("193", Answer::entity(""));
  auto listener = std::make_shared<Listener>();
  auto& page = open(post(kMe, "1"));
  // The listener is set after the post has loaded but before the menu is used, and the test's own
  // pointer keeps it alive to the end.
  page.delegate = listener;
  driver_.tap(*page.m_shareButton());
  ASSERT_TRUE(ui::PopupMenu::current());
  ui::PopupMenu::current()->pickItem("删除");
  // The question comes up after the menu has been left, so the test gives it half a second before
  // looking for the alert.
  driver_.wait(0.5);
  ASSERT_TRUE(ui::UiTestDriver::visibleAlert());
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "您确定要删除吗？");
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  ASSERT_TRUE(server_.waitForRequests("193", 1));
  EXPECT_EQ(sent("193")[0], (Json{{"messageId", "501"}}));
  ASSERT_TRUE(until([&] { return listener->deleted.size() == 1; }));
  EXPECT_EQ(GameCommon::fieldText(listener->deleted[0], "id"), "501");
  driver_.finishTransitions();
  EXPECT_EQ(navigation_->topViewController(), root_.get());
}

// The scripted server's address counts as our own. The extra fields are joined with "&" when the
// link already has a query and with "?" when it has none, and a query that is already encoded
// stays as it is. The #roleInfo fragment is cut off and hides the author bar. A link to another
// host is loaded unchanged.
TEST_F(OnceDynamicTest, TheLinkGetsTheTokenOnlyOnOurOwnServer) {
  const std::string own = server_.baseUrl();
  struct Case {
    std::string link;
    std::string loaded;
    bool authorBar;
  } cases[] = {
      {own + "/post.html?id=5", own + "/post.html?id=5&from=ios&token=" + kToken, true},
      {own + "/post.html", own + "/post.html?from=ios&token=" + kToken, true},
      {own + "/role.html?a=%E4%BD%A0#roleInfo", own + "/role.html?a=%E4%BD%A0&from=ios&token=" + kToken, false},
      {"https://other.example/p.html?q=1", "https://other.example/p.html?q=1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    auto& page = open(post("30003", "1", "0", c.link));
    EXPECT_EQ(page.mWebView()->request().url, c.loaded);
    EXPECT_EQ(page.top_bg()->isHidden(), !c.authorBar);
    EXPECT_FALSE(page.bottom_bg()->isHidden());
    // Despite its name startX is a vertical offset here: the body begins at startX, or 60 lower
    // when the author bar is shown.
    EXPECT_EQ(page.mWebView()->frame().y(), page.startX + (c.authorBar ? 60 : 0));
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    page_.reset();
  }
}

TEST_F(OnceDynamicTest, ThePlainPostIsADocumentOfItsTextAndPictures) {
  auto& page = open(post("30003", "1"));
  web().finishLoading();
  const std::string html = web().html();
  // The text of a post is escaped before it goes into the document, so its markup is shown as
  // written. The line break has to become a tag, as HTML would fold a plain one into a space.
  EXPECT_NE(html.find("&lt;b&gt;粗&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(html.find("<b>粗"), std::string::npos);
  EXPECT_NE(html.find("第一行<br>"), std::string::npos);
  // "k1,,k2" gives two picture links; the empty part between the commas must not give a link
  // without a key.
  EXPECT_NE(html.find("href=\"myimage:k1\""), std::string::npos);
  EXPECT_NE(html.find("href=\"myimage:k2\""), std::string::npos);
  EXPECT_EQ(html.find("myimage:\""), std::string::npos);
  // A picture tap of the document opens the picture, and the page does not load it.
  EXPECT_FALSE(web().clickLink("pmqprotocol:http://127.0.0.1:9/k1"));
  EXPECT_TRUE(page.isClickImage());
}

TEST_F(OnceDynamicTest, TheProgressBarFadesInAtAStartAndOutOnceItHasRunToItsEnd) {
  auto& page = open(post("30003", "1", "0", server_.baseUrl() + "/post.html"));
  EXPECT_FALSE(page.progressView()->isHidden());
  const auto& bar = page.progressView();
  // Reads the opacity as it is on screen in the middle of an animation. alpha() holds the target
  // and jumps to it at once, so it can't show whether a fade is running.
  const auto shown = [&] { return std::get<double>(bar->layer()->presentationValueForKey("opacity")); };
  web().finishLoading();
  // Two seconds cover the rest of the bar's run and the fade, so the next load starts from an
  // invisible bar.
  driver_.wait(2);
  ASSERT_DOUBLE_EQ(shown(), 0);

  // A new load (a slow page): the bar comes back over 0.27 s.
  const std::string next = server_.baseUrl() + "/next.html";
  // A load time of 10 seconds keeps the page loading through the checks below, until the test ends
  // it by hand.
  web().setPage(next, ui::ScriptedWebPage{.html = "<p>下一页</p>", .loadTime = 10});
  ASSERT_TRUE(web().clickLink(next));
  EXPECT_DOUBLE_EQ(bar->alpha(), 1);
  driver_.wait(OnceDynamicViewController::kProgressFade / 2);
  // Half-way through the fade the opacity should be near the middle; the wide bounds allow for an
  // eased curve but not for a jump to 0 or 1.
  EXPECT_GT(shown(), 0.2);
  EXPECT_LT(shown(), 0.8);
  driver_.wait(OnceDynamicViewController::kProgressFade);
  EXPECT_DOUBLE_EQ(shown(), 1);

  // Ended early: the bar stays while the rest of its run would take (1 − progress seconds), then
  // fades over 0.27 s.
  const double left = 1 - bar->progress();
  // Makes sure the remaining run is long enough for the wait of left - 0.1 to tell a delayed fade
  // from an immediate one.
  ASSERT_GT(left, 0.5);
  web().finishLoading();
  EXPECT_DOUBLE_EQ(bar->alpha(), 0);
  EXPECT_DOUBLE_EQ(bar->progress(), 1);
  // Stops 0.1 s before the fade is due, when the bar must still be fully visible though its alpha
  // is already 0. The next wait covers that 0.1 s and half the fade.
  driver_.wait(left - 0.1);
  EXPECT_DOUBLE_EQ(shown(), 1);
  driver_.wait(0.1 + OnceDynamicViewController::kProgressFade / 2);
  EXPECT_GT(shown(), 0.2);
  EXPECT_LT(shown(), 0.8);
  driver_.wait(OnceDynamicViewController::kProgressFade);
  EXPECT_DOUBLE_EQ(shown(), 0);
}

TEST_F(OnceDynamicTest, TimesReadAsTodayYesterdayThisYearOrWithTheYear) {
  // Set before the first time is built, so that reading the texts and writing the results happen
  // under the same zone.
  base::setDeviceTimeZone("Asia/Shanghai");
  // Turns a readable date into the server's form, milliseconds as text. The parsed value is used
  // unchecked, so the text must match the pattern.
  const auto ms = [](const char* text) {
    return std::to_string(static_cast<int64_t>(*base::parseDate(text, "yyyy-MM-dd HH:mm:ss")) * 1000);
  };
  // Half past midnight separates calendar days from elapsed hours: 23:59 is 31 minutes ago and yet
  // yesterday, while 00:00 of the same day, 24.5 hours ago, is yesterday too. One minute before
  // that, the date is written out. The nine-digit time in the last case is not accepted and gives
  // the unknown text.
  const std::string now = ms("2026-03-10 00:30:00");
  struct Case {
    std::string created;
    const char* text;
  } cases[] = {
      {ms("2026-03-10 00:05:00"), "00:05"},
      {ms("2026-03-09 00:00:00"), "昨天 00:00"},
      {ms("2026-03-09 23:59:00"), "昨天 23:59"},
      {ms("2026-03-08 23:59:00"), "03月08日 23:59"},
      {ms("2025-12-31 08:07:00"), "2025年12月31日 08:07"},
      {"123456789", "未知"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(OnceDynamicViewController::getDataWithTime(c.created, now), c.text);
  }
  base::setDeviceTimeZone("");
}

// The bridge obeys a command according to the page that is showing. The first half sends commands
// from a page on our own server, the second half repeats some from another site and expects no
// effect. clickLink() returns false in both, as a command is never loaded as an address.
TEST_F(OnceDynamicTest, BridgeCommandsCountOnlyFromOurOwnPages) {
  const std::string own = server_.baseUrl() + "/post.html";
  auto& page = open(post("30003", "1", "0", own));
  web().finishLoading();
  // Too few parts: nothing opens and nothing loads.
  EXPECT_FALSE(web().clickLink("objc://lookCurrentClick/2,realm"));
  driver_.finishTransitions();
  EXPECT_EQ(navigation_->topViewController(), page_.get());
  // A record path that is not one of the server's own paths does nothing.
  EXPECT_FALSE(web().clickLink("objc://onRecordItemClick/http:%2F%2Fevil,1,n,r,2"));
  driver_.finishTransitions();
  EXPECT_EQ(navigation_->topViewController(), page_.get());
  // The bars hide and come back.
  EXPECT_FALSE(web().clickLink("objc://hiddenDynMenuViewAction/%7B%22isHidden%22%3A%221%22%7D"));
  EXPECT_TRUE(page.top_bg()->isHidden());
  EXPECT_TRUE(page.bottom_bg()->isHidden());
  EXPECT_EQ(page.mWebView()->frame().y(), page.startX);
  EXPECT_FALSE(web().clickLink("objc://hiddenDynMenuViewAction/%7B%22isHidden%22%3A%220%22%7D"));
  EXPECT_FALSE(page.top_bg()->isHidden());
  // A public account opens.
  EXPECT_FALSE(web().clickLink("objc://onSubscribeClick/77"));
  driver_.finishTransitions();
  EXPECT_NE(navigation_->topViewController(), page_.get());
  // Back to the post's page, so the following links are clicked with it on top again.
  navigation_->popViewController(false);
  driver_.finishTransitions();

  // Another site's page is shown: its commands are not obeyed (and not loaded).
  EXPECT_TRUE(web().clickLink("https://other.example/x.html"));
  web().finishLoading();
  EXPECT_FALSE(web().clickLink("objc://hiddenDynMenuViewAction/%7B%22isHidden%22%3A%221%22%7D"));
  EXPECT_FALSE(page.top_bg()->isHidden());
  EXPECT_FALSE(web().clickLink("objc://onPageFinish"));
  driver_.finishTransitions();
  EXPECT_EQ(navigation_->topViewController(), page_.get());
  // The picture address follows the same rule: from the other site's page it neither loads nor
  // marks a picture as clicked.
  EXPECT_FALSE(web().clickLink("pmqprotocol:http://127.0.0.1:9/k1"));
  EXPECT_FALSE(page.isClickImage());
}

// A command that takes a dictionary is tried with text that is not JSON, with arrays and with a
// plain string, and the page stays. The last two cases carry real objects and open a screen.
TEST_F(OnceDynamicTest, ABridgeCommandWithoutADictionaryDoesNothing) {
  const std::string own = server_.baseUrl() + "/post.html";
  open(post("30003", "1", "0", own));
  web().finishLoading();
  struct Case {
    std::string address;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"objc://onLableItemClick/not-json", false},
      {"objc://onLableItemClick/%5B1%2C2%5D", false},
      {"objc://onLableItemClick/%22text%22", false},
      {"objc://actionToPurchaseOfGoods/not-json", false},
      {"objc://actionToPurchaseOfGoods/%5B%5D", false},
      {"objc://onLableItemClick/%7B%22title%22%3A%22%E6%B4%BB%E5%8A%A8%22%7D", true},
      {"objc://actionToPurchaseOfGoods/%7B%22goodsId%22%3A%22g1%22%2C%22sellerId%22%3A%22s1%22%7D", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_FALSE(web().clickLink(c.address)) << "a command never loads";
    driver_.finishTransitions();
    auto* top = navigation_->topViewController();
    // Nothing was pushed in these cases, so the loop goes on without a pop; popping here would
    // remove the post's page itself.
    if (!c.opens) {
      EXPECT_EQ(top, page_.get());
      continue;
    }
    // The type of the new screen tells which command ran. The pay screen must have both ids from
    // the dictionary, the web screen its title.
    if (auto* pay = dynamic_cast<PayViewController*>(top)) {
      EXPECT_EQ(pay->goodsId(), "g1");
      EXPECT_EQ(pay->sellerId(), "s1");
    } else {
      auto* h5 = dynamic_cast<H5PublicViewController*>(top);
      ASSERT_NE(h5, nullptr);
      EXPECT_EQ(GameCommon::fieldText(h5->dataDic(), "title"), "活动");
    }
    // The next command has to start from the post's page again.
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
  // The two opened screens have requests under their own names, which TearDown does not clear; it
  // knows only the post's page.
  RequestTaskService::singleton().clearRequest("PayViewController");
  RequestTaskService::singleton().clearRequest("H5PublicViewController");
}

// open() can't be used here as it sets an id. Without one the page shows kNoIdText and sends no
// request 187, even after half a second.
TEST_F(OnceDynamicTest, WithoutAnIdNothingIsAsked) {
  page_ = std::make_shared<OnceDynamicViewController>();
  push(page_);
  EXPECT_TRUE(shows(OnceDynamicViewController::kNoIdText));
  driver_.wait(0.5);
  EXPECT_TRUE(sent("187").empty());
}

}  // namespace once_dynamic_view_controller_test

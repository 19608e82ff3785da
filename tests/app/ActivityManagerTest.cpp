/*
 * Drives the activity pop-up from the server's answer to the screen it opens. A request for the
 * selected game is answered by the fake server, the answer becomes a card on the window, and its
 * button pushes a screen on the selected tab. Some tests go through getActivity, others call
 * showActivityView or actionBannerInfo directly to leave the server out. The tests share the
 * window, tab bar and navigation stacks built in SetUp, and transitions must be finished before
 * the top screen is read.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppServerFixture.h"
#include "accounts/RSSChannelDetailsViewController.h"
#include "app/screen/ActivityManager.h"
#include "app/screen/ActivityView.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "channels/ChannelContentControllFactory.h"
#include "feed/OnceDynamicViewController.h"
#include "net/RequestTaskService.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "web/H5PublicViewController.h"
#include "web/OtherWebViewController.h"

namespace activity_manager_test {

namespace {

using base::Json;
using Answer = test::FakeAppServer::Answer;

// The signed-in five-tab shell on a visible window, with a selected character of game "2".
class ActivityManagerTest : public AppServerTest {
 protected:
  void SetUp() override {
    AppServerTest::SetUp();
    tabs_ = Custom_tabbar::allocWithZone();
    // The stacks are kept in a vector of their own as well as in the tab bar, so that a test can
    // look at what was pushed on one tab and pop it again.
    for (int i = 0; i < 5; ++i) {
      stacks_.push_back(std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>()));
    }
    tabs_->setViewControllers({stacks_.begin(), stacks_.end()});
    window_->setRootViewController(tabs_);
    window_->makeKeyAndVisible();
    window_->layoutIfNeeded();
    // The index must agree with the 2 in topOfSelectedTab and in the popToRootViewController call
    // of TargetsByType, which address the stack directly and do not ask the tab bar which tab is
    // selected.
    tabs_->when_tabbar_is_selected(2);
    driver_.finishTransitions();
    selectGame("2");
  }

  // Stores a selected character whose gameid is what getActivity sends as its request parameter.
  // Without such an entry no request goes out.
  static void selectGame(const std::string& gameId) {
    GameCommon::saveDefaultsInfo(Json{{"gameid", gameId}, {"name", "角色"}}, GameCommon::selectedCharacterKey());
  }

  // Asks for the activity and waits until its answer has been handled.
  void askAndSettle() {
    ActivityManager::sharedActivityManager().getActivity();
    // The request counts as handled once the task table has no entry for ActivityManager or an
    // empty one. A failed ASSERT here returns from this helper alone, so the calling test carries
    // on to its next line.
    ASSERT_TRUE(test::pumpMainUntil([] {
      const auto& tasks = RequestTaskService::singleton().classTasksDic();
      const auto found = tasks.find("ActivityManager");
      return found == tasks.end() || found->second.empty();
    }));
  }

  // A tap once the pop-up's animations (which hold touches back) have ended.
  void tapOn(const ui::View& view) {
    driver_.wait(ActivityView::kPopDuration);
    driver_.tap(view);
  }

  // Looks through the window's direct subviews and returns the first pop-up, or null if there is
  // none. The pointer is borrowed from the window, so fetch it again after a pop-up has been
  // closed or replaced.
  ActivityView* shownPopup() const {
    for (const auto& view : window_->subviews()) {
      if (auto* popup = dynamic_cast<ActivityView*>(view.get())) return popup;
    }
    return nullptr;
  }

  ui::ViewController* topOfSelectedTab() const { return stacks_.at(2)->topViewController(); }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<Custom_tabbar> tabs_;
  std::vector<std::shared_ptr<ui::NavigationController>> stacks_;
  ui::UiTestDriver driver_;
};

TEST_F(ActivityManagerTest, AnActivityShowsOncePerUserAlsoAfterARestart) {
  const Json activity = {{"id", "a1"}, {"msg", "周末双倍经验"}, {"img", "pic-1"}, {"type", "0"}, {"url", "https://x.test"}};
  // This answer stays in place for the later requests too, which is how the second and third
  // askings receive the same id.
  server_.answer("808", Answer::entity(activity));

  askAndSettle();
  ASSERT_EQ(server_.requests("808").size(), 1u);
  EXPECT_EQ(server_.requests("808")[0].envelope["params"], Json({{"gameid", "2"}}));
  ActivityView* popup = shownPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->label()->text(), "周末双倍经验");
  EXPECT_EQ(popup->activityInfo(), activity);
  tapOn(*popup->closeButton());
  EXPECT_EQ(shownPopup(), nullptr);

  // Kept on disk for this user: a new process reads it back.
  auto& defaults = base::UserDefaults::standard();
  // The defaults have to be written out first, because the second object below is built from the
  // file and shares no memory with this one.
  ASSERT_TRUE(defaults.synchronize());
  base::UserDefaults afterRestart(defaults.file());
  // The user's id is part of the key. That is why the switch to another user further down makes
  // the same activity appear again.
  EXPECT_EQ(afterRestart.hasKey(std::string("activityInfo_") + kUser), true);

  // The same id again: asked, not shown.
  askAndSettle();
  EXPECT_EQ(server_.requests("808").size(), 2u);
  EXPECT_EQ(shownPopup(), nullptr);

  // Another user on the device sees it once too.
  defaults.setString("MyUserId", "20002");
  // Chosen again after the switch of user, so that the second user has a selected game as well and
  // his request is sent.
  selectGame("2");
  askAndSettle();
  ASSERT_NE(shownPopup(), nullptr);
  tapOn(*shownPopup()->closeButton());
  askAndSettle();
  EXPECT_EQ(shownPopup(), nullptr);

  // A new id shows again.
  server_.answer("808", Answer::entity(Json{{"id", "a2"}, {"msg", "新活动"}}));
  askAndSettle();
  ASSERT_NE(shownPopup(), nullptr);
  EXPECT_EQ(shownPopup()->label()->text(), "新活动");
}

TEST_F(ActivityManagerTest, NothingIsAskedWithoutASelectedGameAndNothingShownForFailuresOrEmptyAnswers) {
  GameCommon::removeDefaultsInfo(GameCommon::selectedCharacterKey());
  server_.answer("808", Answer::entity(Json{{"id", "a1"}}));
  ActivityManager::sharedActivityManager().getActivity();  // no game: nothing sent
  selectGame("2");
  // Four answers that must neither show a card nor leave an entry behind: an empty object, a text
  // where an object is expected, an HTTP error, and a usable entity under a status of "100002".
  // The last one shows that the status is looked at as well as the entity.
  for (const Answer& answer : {Answer::entity(Json::object()), Answer::entity("text"), Answer::httpError(500),
                               Answer::entity(Json{{"id", "x"}}, "100002")}) {
    // The one-time answer is used ahead of the standing one with id "a1". Had the standing answer
    // been used here, a card would have appeared and the next line but one would fail.
    server_.answerOnce("808", answer);
    askAndSettle();
    EXPECT_EQ(shownPopup(), nullptr);
    EXPECT_TRUE(GameCommon::getDefaultsInfo("activityInfo").is_null());
  }
  // One request for each of the four answers. The call made while no game was selected would have
  // made it five.
  EXPECT_EQ(server_.requests("808").size(), 4u);

  // An answer without an id is shown once, then not again.
  server_.answer("808", Answer::entity(Json{{"msg", "无编号"}}));
  askAndSettle();
  ASSERT_NE(shownPopup(), nullptr);
  tapOn(*shownPopup()->closeButton());
  askAndSettle();
  EXPECT_EQ(shownPopup(), nullptr);
}

TEST_F(ActivityManagerTest, ThePopupIsOneCardCentredWithItsCloseButtonOnTheCorner) {
  // Two cards are shown in a row without closing the first. The second must take its place, since
  // two stacked cards would leave one behind after a tap on the close button.
  ActivityManager::sharedActivityManager().showActivityView(Json{{"id", "1"}, {"msg", "第一"}});
  ActivityManager::sharedActivityManager().showActivityView(Json{{"id", "2"}, {"msg", "第二"}});
  ActivityView* popup = shownPopup();
  ASSERT_NE(popup, nullptr);
  int popups = 0;
  for (const auto& view : window_->subviews()) popups += dynamic_cast<ActivityView*>(view.get()) != nullptr;
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(popup->label()->text(), "第二");

  const ui::Size screen = ui::Screen::main().size();
  const ui::Rect card = popup->bgView()->frame();
  // Sizes scale with the screen's width against a reference of 375. On a screen 375 wide the card
  // is 280 wide and 367 plus the label's height tall; on one 750 wide the scaled parts double to
  // 560 and 734.
  EXPECT_DOUBLE_EQ(card.size.width, screen.width * 280 / 375);
  EXPECT_DOUBLE_EQ(card.size.height, popup->label()->frame().size.height + screen.width * 367 / 375);
  EXPECT_NEAR(card.x() + card.size.width / 2, screen.width / 2, 1e-9);
  EXPECT_NEAR(card.y() + card.size.height / 2, screen.height / 2, 1e-9);
  const ui::Rect close = popup->closeButton()->frame();
  // The centre of the close button lies on the card's top right corner, so half of its width
  // reaches beyond the card's right edge and half of its height above the top.
  EXPECT_NEAR(close.x() + close.size.width / 2, card.maxX(), 1e-9);
  EXPECT_NEAR(close.y() + close.size.height / 2, card.y(), 1e-9);
  EXPECT_EQ(popup->button()->frame().y(), popup->label()->frame().maxY() + 24);

  // The background dims within 0.1 s.
  driver_.wait(0.2);
  EXPECT_DOUBLE_EQ(popup->backgroundColor().alpha, 0.5);
}

TEST_F(ActivityManagerTest, TheButtonOpensTheTargetOnTheSelectedTabAndCloses) {
  const Json share = {{"url", "https://page.test/a"}, {"title", "分享页"}};
  // The activity carries both share parameters and a plain address. The share parameters win: the
  // page opened below holds them as its data, and the plain address is not used.
  ActivityManager::sharedActivityManager().showActivityView(
      Json{{"id", "9"}, {"type", "0"}, {"shareParams", share}, {"url", "https://plain.test"}});
  ActivityView* popup = shownPopup();
  ASSERT_NE(popup, nullptr);
  tapOn(*popup->button());
  driver_.finishTransitions();
  EXPECT_EQ(shownPopup(), nullptr);
  auto* page = dynamic_cast<H5PublicViewController*>(topOfSelectedTab());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->dataDic(), share);
  EXPECT_EQ(page->mmType(), 100);
  // Either way of putting the bar out of sight is accepted, hidden outright or moved below the
  // bottom edge of the screen.
  EXPECT_TRUE(tabs_->tabBarView()->isHidden() || tabs_->tabBarView()->frame().y() >= ui::Screen::main().size().height);
}

TEST_F(ActivityManagerTest, TargetsByType) {
  struct Case {
    const char* name;
    Json target;
    // Checks the screen pushed; null: nothing is pushed.
    std::function<void(ui::ViewController*)> check;
  };
  // The table also covers loose input. An empty type counts as "0", a type may be a number or a
  // text, the address is trimmed of its surrounding spaces, and a numeric id 55 arrives at the
  // screen as "55". An id placed directly in shareParams and not in its inner params is not found,
  // so nothing is pushed.
  const std::vector<Case> cases = {
      {"plain page for type 0 without share parameters", Json{{"type", ""}, {"url", " https://plain.test "}},
       [](ui::ViewController* top) {
         auto* page = dynamic_cast<OtherWebViewController*>(top);
         ASSERT_NE(page, nullptr);
         EXPECT_EQ(page->urlLink(), "https://plain.test");
         EXPECT_EQ(page->titletext(), "活动");
         EXPECT_EQ(page->isShowTitle(), "1");
       }},
      {"article", Json{{"type", "1"}, {"shareParams", {{"params", {{"id", 55}}}}}},
       [](ui::ViewController* top) {
         auto* page = dynamic_cast<RSSChannelDetailsViewController*>(top);
         ASSERT_NE(page, nullptr);
         EXPECT_EQ(page->detailMsgId(), "55");
       }},
      {"post", Json{{"type", 2}, {"shareParams", {{"params", {{"id", "p7"}}}}}},
       [](ui::ViewController* top) {
         auto* page = dynamic_cast<OnceDynamicViewController*>(top);
         ASSERT_NE(page, nullptr);
         EXPECT_EQ(page->messageid(), "p7");
       }},
      {"article without params", Json{{"type", "1"}, {"shareParams", {{"id", "55"}}}}, nullptr},
      {"unknown type", Json{{"type", "7"}, {"url", "https://plain.test"}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Screens are compared by address, which works because each case that pushes something returns
    // to the root before the next one starts.
    ui::ViewController* before = topOfSelectedTab();
    ActivityManager::sharedActivityManager().actionBannerInfo(c.target);
    driver_.finishTransitions();
    if (c.check) {
      ASSERT_NE(topOfSelectedTab(), before);
      c.check(topOfSelectedTab());
      // Puts the stack and the tab bar back as the next case expects them. A screen left on the
      // stack would become the next case's starting point.
      stacks_.at(2)->popToRootViewController(false);
      tabs_->hideTabBar(false);
      driver_.finishTransitions();
    } else {
      EXPECT_EQ(topOfSelectedTab(), before);
    }
  }
}

TEST_F(ActivityManagerTest, AChannelOfAnUnknownKindShowsTheOldVersionAlertAndPushesNothing) {
  ui::ViewController* root = topOfSelectedTab();
  ActivityManager::sharedActivityManager().actionBannerInfo(
      Json{{"type", "3"}, {"shareParams", {{"params", {{"channelType", 12}, {"channelId", "c1"}}}}}});
  driver_.finishTransitions();
  EXPECT_EQ(topOfSelectedTab(), root);
  EXPECT_FALSE(tabs_->tabBarView()->isHidden());
  ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "您的版本太旧啦");
  EXPECT_EQ(alert->message(), "这是一个新的频道种类, 只有更新版本才能为您展示哦.");
  EXPECT_EQ(alert->tag(), 21);
  EXPECT_TRUE(driver_.pressAlertButton("知道啦"));

  // A kind the client knows: its screen is pushed with the channel built from the parameters.
  Json made;
  // Held here so that the screen outlives the push and its address can still be compared after the
  // maker has been replaced.
  auto screen = std::make_shared<ui::ViewController>();
  ChannelContentControllFactory::registerMaker(8, [&made, screen](const Json& channel) {
    made = channel;
    return screen;
  });
  ActivityManager::sharedActivityManager().actionBannerInfo(
      Json{{"type", "3"}, {"shareParams", {{"params", {{"channelType", "8"}, {"channelId", "c2"}}}}}});
  driver_.finishTransitions();
  // The registry outlives this test while the first maker refers to the local variable made. It is
  // replaced by one that returns null before that variable goes out of scope.
  ChannelContentControllFactory::registerMaker(8, [](const Json&) { return std::shared_ptr<ui::ViewController>(); });
  EXPECT_EQ(topOfSelectedTab(), screen.get());
  // channelId and channelType are moved up to become id and type, the type staying a text. What
  // remains of the inner params is an empty object, as nothing else was in it.
  EXPECT_EQ(made, Json({{"id", "c2"}, {"type", "8"}, {"shareParams", {{"params", Json::object()}}}}));
}

}  // namespace

}  // namespace activity_manager_test

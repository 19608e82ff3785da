// The messages tab: the list fills when the tab shows, listens to the chat around a chat screen,
// and shows the chat connection as a progress bar and a warning over the list.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "ui/KeyCommand.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Button.h"
#include "messages/MessageScreens.h"
#include "app/screen/BaseViewController.h"
#include "base/Clock.h"
#include "chat/screen/KKChatController.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "db/Context.h"
#include "messages/MainMessageListViewController.h"
#include "messages/MessageView.h"
#include "messages/TopBarMessageView.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "support/FakeAppServer.h"
#include "support/TestEnvironment.h"
#include "ui/IndeterminateProgressView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "widgets/MsgNotifityView.h"

namespace messages_tab_test {

namespace {

using Json = base::Json;

// Fixture that gives each test its own app server, a signed-in user and a database opened for that
// same user. A test may put rows in the store or make the screen first, then calls showTab, and
// from there drives the screen by posted notifications, button events or key presses and reads the
// result back through listed and badge. Tab bar, defaults and notification centre are reached
// through shared accessors, so whatever a test depends on has to be set again in SetUp.
class MessagesTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument lets the address replace one already in the environment, so each test
    // talks to the server it has just made.
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    server_.setFallback(serving::ScriptedAppServer::Answer::entity(nullptr, "1"));
    auto& defaults = base::UserDefaults::standard();
    // The user id here and the one that opens the database below must stay the same, 10001.
    // MyToken is what makes the user count as signed in; one test removes it, and writing it here
    // restores it for the next.
    defaults.setString("MyUserId", "10001");
    defaults.setString("MyToken", "tok-5f3a9c1e7b");
    DataStoreManager::setDefaultDataBase("10001", "LocalStore");
  }
  void TearDown() override {
    // A test that ends before showTab has no window. The loops are drained here, while the members
    // are still alive, so work left queued does not run after the server and screen are gone.
    if (window_) window_->setHidden(true);
    base::drainAllLoops();
  }

  // The tab bar with the messages tab's screen on stack 3 (the one made before, if any, as the
  // program makes it at launch), then that tab shown.
  void showTab() {
    auto& tabBar = Custom_tabbar::showTabBar();
    std::vector<std::shared_ptr<ui::ViewController>> tabs;
    // Keeping a screen that is already set lets a test post notifications to it before its view
    // exists.
    if (!screen_) screen_ = std::make_shared<MainMessageListViewController>();
    for (int i = 0; i < 5; ++i) {
      tabs.push_back(std::make_shared<ui::NavigationController>(
          i == 3 ? std::static_pointer_cast<ui::ViewController>(screen_) : std::make_shared<ui::ViewController>()));
    }
    tabBar.setViewControllers(tabs);
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(tabBar.shared_from_this());
    window_->makeKeyAndVisible();
    tabBar.when_tabbar_is_selected(3);
    // The selection may still be in transition at this point; finishing it lets tests read the
    // settled state straight after showTab.
    driver_.finishTransitions();
  }

  // Saves one conversation row straight to the store without telling the screen, so the list can
  // learn of it only by a refresh.
  static void storeChat(const std::string& sender, const std::string& unread) {
    // Static, so the time keeps rising over all calls in the process: the first row gets
    // 1700000000001, the next 1700000000002, and no two rows tie.
    static int64_t receive = 1700000000000LL;
    store::saveNow([&](db::Context& context) {
      auto row = context.create("DSThumbMsgs");
      row->set("sender", sender);
      row->set("msgType", "normalchat");
      row->set("unRead", unread);
      row->set("sayHiType", "1");
      row->set("receiveTime", std::to_string(++receive));
    });
  }
  static void post(const std::string& name, Json userInfo = nullptr) {
    base::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
  }
  // The number on the fourth tab's dot, or "" when the dot is hidden or shows no badge.
  std::string badge() const {
    const auto& view = Custom_tabbar::showTabBar().tab_dot().at(3);
    if (view->isHidden() || !view->isShowingBadge()) return "";
    return view->countLabel()->text();
  }
  // Needs showTab first, since it goes through the message view without a null check.
  size_t listed() const { return screen_->messageView()->allMsgArray().size(); }

  test::FakeAppServer server_;
  std::shared_ptr<MainMessageListViewController> screen_;
  std::shared_ptr<ui::Window> window_;
  ui::UiTestDriver driver_;
};

// The buttons anywhere under the view, depth first.
void messagesTabButtons(const std::shared_ptr<ui::View>& view, std::vector<std::shared_ptr<ui::Button>>& found) {
  // The view itself is tested before its children, so passing a button finds that button too.
  if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) found.push_back(button);
  for (const auto& child : view->subviews()) messagesTabButtons(child, found);
}

// The button under the view showing the named picture (as its image or background), or nullptr.
std::shared_ptr<ui::Button> messagesTabButtonShowing(const std::shared_ptr<ui::View>& view, const char* picture) {
  std::vector<std::shared_ptr<ui::Button>> buttons;
  messagesTabButtons(view, buttons);
  const auto image = ui::Image::named(picture);
  // Without this check a missing picture would be null and could match the first button that has
  // no image.
  if (!image || image->isEmpty()) return nullptr;
  for (const auto& button : buttons) {
    if (button->imageForState(ui::ControlState::Normal) == image ||
        button->backgroundImageForState(ui::ControlState::Normal) == image)
      return button;
  }
  return nullptr;
}

// Runs the same round trip three times on one navigation stack: the add button pushes a screen
// (depth 2, tab bar hidden), and one of the three ways pops it (depth 1, tab bar back). Each round
// therefore also shows that the previous one left the tab usable.
TEST_F(MessagesTabTest, TheAddButtonOpensAScreenWithATopBarAndAWayBackByButtonOrEscape) {
  showTab();
  auto* navigation = screen_->navigationController();
  ASSERT_NE(navigation, nullptr);
  const auto bar = Custom_tabbar::showTabBar().tabBarView();
  ASSERT_TRUE(bar);
  for (const char* way : {"back button", "Escape", "Alt+Left"}) {
    SCOPED_TRACE(way);
    const auto add = messagesTabButtonShowing(screen_->view(), "addPerson");
    ASSERT_TRUE(add);
    add->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    driver_.finishTransitions();
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto* opened = dynamic_cast<BaseViewController*>(navigation->topViewController());
    ASSERT_NE(opened, nullptr);
    // The title carries the name the screen was opened by; the text the user reads is in
    // baseTitleLabel.
    EXPECT_EQ(opened->title(), "AddFriendsViewController");
    ASSERT_TRUE(opened->topImageView);
    EXPECT_EQ(opened->topImageView->superview(), opened->view().get());
    ASSERT_TRUE(opened->baseTitleLabel);
    EXPECT_EQ(opened->baseTitleLabel->text(), "添加");
    EXPECT_TRUE(bar->isHidden());
    const auto back = messagesTabButtonShowing(opened->topImageView, "backButton");
    ASSERT_TRUE(back);

    if (std::string(way) == "back button") {
      back->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    } else if (std::string(way) == "Escape") {
      EXPECT_TRUE(ui::KeyCommand::press(*window_, {ui::KeyCode::Escape}));
    } else {
      EXPECT_TRUE(ui::KeyCommand::press(*window_, {ui::KeyCode::Left, true}));
    }
    driver_.finishTransitions();
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->topViewController(), screen_.get());
    EXPECT_FALSE(bar->isHidden());
  }
  // On the tab itself there is nowhere to go back to.
  EXPECT_FALSE(ui::KeyCommand::press(*window_, {ui::KeyCode::Escape}));
}

TEST(MessageScreensTest, EveryScreenOpenedByNameHasItsTopBarAndTheBackButton) {
  struct Case {
    const char* name;
    const char* title;
  };
  const std::vector<Case> cases = {
      {"AddFriendsViewController", "添加"},       {"TeamAssistantController", "组队助手"},
      {"ChannelNotificationController", "频道通知"}, {"MyTitleObjViewController", "管理头衔"},
      {"JoinApplyViewController", "群组通知页"},  {"RSSChannelViewController", "订阅游戏公众号"},
      {"NewFriendRecommendViewController", "添加成员"}, {"SomeScreenNotBuiltYet", ""},
  };
  // The conversation rows' screens come with a launch (a launched case before this one in the
  // same process leaves them); here the names open what the tab has without one.
  for (const char* row : {"JoinApplyViewController", "TeamAssistantController", "RSSChannelViewController",
                          "ChannelNotificationController"}) {
    // Registrations outlast a test, so they are taken out here to make the result independent of
    // which tests ran before.
    MessageScreens::unregisterScreen(row);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = std::dynamic_pointer_cast<BaseViewController>(MessageScreens::make(c.name));
    ASSERT_TRUE(screen);
    // These screens are never put in a window, so the view has to be loaded by hand before its bar
    // and label are looked at.
    screen->loadViewIfNeeded();
    ASSERT_TRUE(screen->topImageView);
    ASSERT_TRUE(screen->baseTitleLabel);
    EXPECT_EQ(screen->baseTitleLabel->text(), c.title);
    EXPECT_TRUE(messagesTabButtonShowing(screen->topImageView, "backButton"));
  }
}

TEST_F(MessagesTabTest, ShowingTheTabFillsTheListAndTheBadge) {
  storeChat("20001", "4");
  showTab();
  ASSERT_NE(screen_->messageView(), nullptr);
  EXPECT_EQ(listed(), 1u);
  EXPECT_EQ(badge(), "4");
  const ui::Rect frame = screen_->messageView()->frame();
  // startX is used as a vertical offset: the list begins there and ends 50 above the bottom of the
  // screen. On a screen 667 high with startX 64 the height would be 553.
  EXPECT_EQ(frame.minY(), screen_->startX);
  EXPECT_EQ(frame.height(), ui::Screen::main().bounds().height() - screen_->startX - 50);
}

// Walks through trying, failure, trying again and success on one screen. The second startConnect
// in a row must not add a second bar, which is why the bars among the direct subviews are counted.
TEST_F(MessagesTabTest, TheConnectionShowsOneProgressBarAndTheWarningOverTheList) {
  showTab();
  post("startConnect");
  post("startConnect");
  base::drainAllLoops();
  const auto bar = screen_->progressView();
  ASSERT_NE(bar, nullptr);
  size_t bars = 0;
  for (const auto& view : screen_->view()->subviews()) bars += dynamic_cast<ui::IndeterminateProgressView*>(view.get()) ? 1 : 0;
  EXPECT_EQ(bars, 1u);
  EXPECT_EQ(bar->frame(), ui::Rect::make(0, screen_->startX, ui::Screen::main().bounds().width(), 3));
  EXPECT_TRUE(bar->isAnimating());

  auto& table = *screen_->messageView()->m_messageTable();
  post("connectFail");
  // Read with no drain after the post, so the bar must be off the screen by the time post returns.
  EXPECT_EQ(bar->superview(), nullptr);
  auto header = std::dynamic_pointer_cast<TopBarMessageView>(table.tableHeaderView());
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->warningText(), "网络不可用，请检查你的网络设置");
  EXPECT_EQ(header->frame().height(), 44);
  post("startConnect");
  base::drainAllLoops();
  ASSERT_NE(screen_->progressView(), bar);  // a new bar after a failure
  EXPECT_EQ(screen_->progressView()->superview(), screen_->view().get());
  post("connectSuccess");
  EXPECT_EQ(table.tableHeaderView(), nullptr);
  // After success progressView still returns a bar; it has only been taken off its superview.
  EXPECT_EQ(screen_->progressView()->superview(), nullptr);
}

// The connection's words heard before the tab was first opened: the list shows where they left it.
// (A disconnection's part is in ConnectionBarLaunchedTest, where the network monitor is real.)
TEST_F(MessagesTabTest, TheListFirstShownShowsTheConnectionAsLastHeard) {
  struct Case {
    const char* name;
    std::vector<const char*> heard;
    bool bar;
    bool warning;
  };
  const std::vector<Case> cases = {
      {"trying", {"startConnect"}, true, false},
      {"no address", {"startConnect", "connectFail"}, false, true},
      {"signed in", {"startConnect", "connectFail", "startConnect", "connectSuccess"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made before the words are posted, so that it can hear them; showTab then reuses this screen
    // instead of making another.
    screen_ = std::make_shared<MainMessageListViewController>();
    for (const char* name : c.heard) post(name);
    base::drainAllLoops();
    // Proves that the words came before there was any view to show them on, so the bar and header
    // seen later must come from remembered state.
    ASSERT_FALSE(screen_->isViewLoaded());
    showTab();
    base::drainAllLoops();
    const auto& bar = screen_->progressView();
    // There may be no bar at all, or one already detached, and both count as not shown. Hence one
    // combined condition rather than separate checks.
    EXPECT_EQ(bar && bar->superview() == screen_->view().get() && bar->isAnimating(), c.bar);
    const auto header = std::dynamic_pointer_cast<TopBarMessageView>(screen_->messageView()->m_messageTable()->tableHeaderView());
    EXPECT_EQ(header != nullptr, c.warning);
    // Each case ends with its window hidden and the screen let go, so the next starts with a
    // screen that has heard only its own words.
    window_->setHidden(true);
    screen_.reset();
  }
}

// Here "clearNo" stands for a chat screen coming to the front and "addNo" for its leaving. Between
// them neither a message nor a refresh request may change the list.
TEST_F(MessagesTabTest, AChatScreenInFrontStopsTheListUntilItGoes) {
  showTab();
  const Json message{{"sender", "20001"}, {"msgType", "normalchat"}, {"sayHiType", "1"}, {"msg", "hi"}};
  post("my_normalchatmsg", message);
  EXPECT_EQ(listed(), 1u);
  post("clearNo");
  post("my_normalchatmsg", {{"sender", "20002"}, {"msgType", "normalchat"}, {"sayHiType", "1"}});
  post("newMessageReceived");
  EXPECT_EQ(listed(), 1u);

  storeChat("20003", "1");
  storeChat("20004", "1");
  test::clock().advance(2);
  post("addNo");
  // The two rows are 20003 and 20004 from the store. The row of 20001 came only by notification
  // and was never saved, so the refresh drops it.
  EXPECT_EQ(listed(), 2u);  // refreshed from the store
  post("my_normalchatmsg", message);
  EXPECT_EQ(listed(), 3u);  // listening again
  // "addNo" is heard once per "clearNo".
  storeChat("20005", "1");
  test::clock().advance(2);
  post("addNo");
  EXPECT_EQ(listed(), 3u);
}

// Calls the click handler directly with ready-made screens. The last argument marks a chat-like
// screen: the first is pushed over the list (depth 2), the second is refused because a chat is on
// top, and a screen passed with false still goes over it (depth 3).
TEST_F(MessagesTabTest, AChatLikeScreenIsNotPushedOverAChatScreen) {
  showTab();
  auto* navigation = screen_->navigationController();
  ASSERT_NE(navigation, nullptr);
  auto& list = *screen_->messageView();
  screen_->messageViewOnClick(list, std::make_shared<KKChatController>(), true);
  driver_.finishTransitions();
  ASSERT_EQ(navigation->viewControllers().size(), 2u);
  screen_->messageViewOnClick(list, std::make_shared<KKChatController>(), true);
  driver_.finishTransitions();
  EXPECT_EQ(navigation->viewControllers().size(), 2u);  // over a chat: nothing
  screen_->messageViewOnClick(list, std::make_shared<ui::ViewController>(), false);
  driver_.finishTransitions();
  EXPECT_EQ(navigation->viewControllers().size(), 3u);  // an inbox may go over it
}

TEST_F(MessagesTabTest, SignedOutTheTabNeitherRefreshesNorListens) {
  storeChat("20001", "2");
  // Has to go before showTab, since showing the tab is what would fill the list. The row stored
  // above makes the zero below meaningful: a refresh would have listed it.
  base::UserDefaults::standard().removeObjectForKey("MyToken");
  showTab();
  EXPECT_EQ(listed(), 0u);
  post("my_normalchatmsg", {{"sender", "20002"}, {"msgType", "normalchat"}, {"sayHiType", "1"}});
  test::clock().advance(2);
  post("newMessageReceived");
  EXPECT_EQ(listed(), 0u);
}

}  // namespace

}  // namespace messages_tab_test

/*
 * Runs the whole program through its application delegate against a fake server, a fake clock and
 * a user interface driver. A test first prepares who is signed in, the stored defaults and the
 * server's answers, since the launch reads them, and then launches. What happened is read from the
 * captured log, the posted notifications, the visible alert and the presented screen. Delayed work
 * needs two steps: advance the clock, then drain the loops.
 */
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppServerFixture.h"
#include "app/AppDelegate.h"
#include "characters/CharacterHelperController.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/screen/IntroduceViewController.h"
#include "widgets/MsgNotifityView.h"
#include "app/screen/OpenImageManager.h"
#include "net/ReconnectMessage.h"
#include "app/TempData.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/UserDefaults.h"
#include "app/AppConfig.h"
#include "app/screen/InitAppService.h"
#include "base/Clock.h"
#include "characters/binding/BangdingRolesViewController.h"
#include "chat/dispatch/MsgStateHandler.h"
#include "chat/transport/MessageAckService.h"
#include "chat/transport/MessageStanza.h"
#include "db/Context.h"
#include "chat/transport/XMPPHelper.h"
#include "io/Reachability.h"
#include "judging/matches/LookCurrentController.h"
#include "net/RequestTaskService.h"
#include "net/UserManager.h"
#include "device/DeviceInfo.h"
#include "sdk/Analytics.h"
#include "sdk/QQ.h"
#include "sdk/ReturnAddress.h"
#include "sdk/WeChat.h"
#include "sdk/Weibo.h"
#include "settings/FeedBackViewController.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "store/UserDirectory.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "web/H5PublicViewController.h"

namespace app_delegate_test {

namespace {

using base::Json;
using Answer = test::FakeAppServer::Answer;

// The program launched through the application object on the fake application server; the test
// chooses who is signed in before launching.
class AppDelegateTest : public AppServerTest {
 protected:
  void SetUp() override {
    AppServerTest::SetUp();
    // Called after the base fixture's own set-up so that every test begins with nobody signed in.
    // A test that needs a user calls signIn before launch.
    signOut();
    // The requests sent and the push token are read off the debug console's lines.
    base::log::setLevel(base::log::Level::Debug);
    base::log::setCapture(true);
    // Throws away what was logged during set-up, so that the first reading starts with the test's
    // own lines.
    base::log::takeCaptured();
  }

  void TearDown() override {
    base::log::setCapture(false);
    base::log::setLevel(level_);
    // The observers registered by watch capture this fixture, so they must be gone before it is
    // destroyed. The window is taken off the screen and the delegate released before the shared
    // application object is reset.
    for (auto token : tokens_) base::NotificationCenter::defaultCenter().removeObserver(token);
    if (app_ && app_->window) app_->window->resignVisible();
    app_.reset();
    ui::Application::shared().resetForTesting();
    AppServerTest::TearDown();
  }

  static void signOut() {
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObjectForKey("MyUserId");
    defaults.removeObjectForKey("MyToken");
  }

  static void selectGame(const std::string& gameId) {
    GameCommon::saveDefaultsInfo(Json{{"gameid", gameId}, {"name", "角色"}}, GameCommon::selectedCharacterKey());
  }

  // Makes a new delegate for each launch and keeps it in the fixture, so that the tests can reach
  // its members. The driver also takes the program through its first activation, which is why
  // tests of the bare start-up do not use this helper.
  void launch(const Json& options = Json::object()) {
    app_ = std::make_shared<AppDelegate>();
    driver_.launch(app_, options);
  }

  // The request codes sent since the last call, in the order they were sent.
  static std::vector<std::string> sentCodes() { return sentCodes(base::log::takeCaptured()); }
  // Works on a log the caller has already taken, for tests that also search the same text for
  // something else. A code runs from the end of the marker to the next line break or backslash, or
  // to the end of the text: a line ending in the marker and 389 yields "389". Codes sent twice are
  // listed twice.
  static std::vector<std::string> sentCodes(const std::string& log) {
    static const std::string marker = "**********请求接口:";
    std::vector<std::string> codes;
    for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
      const size_t start = at + marker.size();
      const size_t end = log.find_first_of("\n\\", start);
      codes.push_back(log.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }
    return codes;
  }

  static bool contains(const std::vector<std::string>& codes, const std::string& code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  }

  // Screens may be presented bare or inside a navigation controller. In the second case its top
  // screen is returned, so tests can cast the result without caring which it was. With nothing
  // presented the result is null.
  ui::ViewController* presentedRoot() const {
    auto presented = Custom_tabbar::showTabBar().presentedViewController();
    auto* navigation = dynamic_cast<ui::NavigationController*>(presented);
    return navigation ? navigation->topViewController() : presented;
  }

  // Appends the name and the user info of each matching notification, so posted_[i] and infos_[i]
  // describe the same one. Notifications sent before the call are not recorded; tests call it
  // before or after launch depending on whether those of the launch matter.
  void watch(const std::string& name) {
    tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
        name, [this](const base::Notification& note) {
          posted_.push_back(note.name);
          infos_.push_back(note.userInfo);
        }));
  }

  std::shared_ptr<AppDelegate> app_;
  ui::UiTestDriver driver_;
  // Initialised when the fixture is constructed, before SetUp switches to debug, so it holds the
  // level TearDown has to restore.
  const base::log::Level level_ = base::log::level();
  std::vector<base::NotificationCenter::Token> tokens_;
  std::vector<std::string> posted_;
  std::vector<Json> infos_;
};

TEST_F(AppDelegateTest, StartsOnTheRememberedTabOrTheIntroduction) {
  struct Case {
    const char* name;
    bool signedIn;
    std::optional<int64_t> tabId;
    int64_t selected;
    bool introduction;
  };
  // The remembered tab counts only for a signed-in user and only within the five tabs. Tab 3 is
  // restored, while tab 7, a missing entry, and tab 3 with nobody signed in all end on tab 0.
  const Case cases[] = {
      {"nobody signed in", false, 3, 0, true},
      {"signed in, tab 3", true, 3, 3, false},
      {"signed in, tab 7", true, 7, 0, false},
      {"signed in, no tab", true, std::nullopt, 0, false},
  };
  // The user's own record, which the welcome message waits for (it names his level).
  server_.answer("201", Answer::entity(Json{{"user", {{"userid", kUser}, {"nickname", "晨风"}}}, {"level", "5"}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    signOut();
    if (c.signedIn) signIn();
    auto& defaults = base::UserDefaults::standard();
    if (c.tabId) defaults.setInteger(Custom_tabbar::kTabIdKey, *c.tabId);
    else defaults.removeObjectForKey(Custom_tabbar::kTabIdKey);
    // Discards the lines of the previous case, which would otherwise be counted as requests of
    // this launch.
    sentCodes();

    launch();
    ASSERT_TRUE(server_.waitForRequests("389", 1));
    const std::vector<std::string> codes = sentCodes();
    EXPECT_TRUE(contains(codes, "389"));
    // The signed-in steps: the user's database, the token report, the black list and the
    // group activities; none of them for nobody.
    EXPECT_EQ(store::current() != nullptr, c.signedIn);
    EXPECT_EQ(contains(codes, "228"), c.signedIn);
    EXPECT_EQ(contains(codes, "347"), c.signedIn);
    Custom_tabbar& tabBar = Custom_tabbar::showTabBar();
    EXPECT_EQ(app_->window->rootViewController().get(), &tabBar);
    EXPECT_EQ(tabBar.selectedIndex(), c.selected);
    EXPECT_EQ(dynamic_cast<IntroduceViewController*>(presentedRoot()) != nullptr, c.introduction);
    // The welcome message written at start-up is counted on the messages tab's badge: the
    // counter finds the bar built.
    ASSERT_EQ(tabBar.tab_dot().size(), 5u);
    if (c.signedIn) {
      // Once the user's own record is in: the card names his level.
      EXPECT_TRUE(test::pumpMainUntil([&] { return !tabBar.tab_dot()[3]->isHidden(); }));
    }
    EXPECT_EQ(tabBar.tab_dot()[3]->isHidden(), !c.signedIn);

    // The chat connection (its address first) only when signed in.
    test::clock().advance(AppDelegate::kConnectDelay);
    base::drainAllLoops();
    // The connection may have been asked for during the launch, by the activation, or after the
    // delay. The first list was taken before the delay and the second holds what came since, so
    // both are searched.
    EXPECT_EQ(contains(codes, "116") || contains(sentCodes(), "116"), c.signedIn);

    base::drainAllLoops();
    app_->window->resignVisible();
    app_.reset();
    ui::Application::shared().resetForTesting();
    // The tab bar and the database are shared objects that outlive the delegate. Without this the
    // next case would find the previous one's selected tab, or a database open with nobody signed
    // in.
    Custom_tabbar::resetForTesting();
    DataStoreManager::tearDownDataBase();
  }
}

TEST_F(AppDelegateTest, StartUpRegistersWithTheOutsideServicesAndForPush) {
  launch();
  const sdk::Analytics& analytics = sdk::Analytics::shared();
  EXPECT_TRUE(analytics.isStarted());
  // The keys are compared with AppConfig and not with literal values, so the test holds whatever
  // the settings are.
  EXPECT_EQ(analytics.appKey(), AppConfig::analyticsKey());
  EXPECT_EQ(analytics.reportPolicy(), 1);
  EXPECT_EQ(analytics.channelId(), "appStore");
  EXPECT_FALSE(analytics.isBackgroundTaskEnabled());
  EXPECT_TRUE(sdk::Weibo::shared().isDebugMode());
  EXPECT_EQ(sdk::Weibo::shared().appKey(), AppConfig::weiboAppKey());
  EXPECT_EQ(sdk::WeChat::shared().appId(), AppConfig::weChatAppId());
  ASSERT_NE(app_->qqAuth(), nullptr);
  EXPECT_EQ(app_->qqAuth()->appId(), AppConfig::qqAppId());

  ui::Application& app = ui::Application::shared();
  EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::LightContent);
  EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
  ASSERT_EQ(app.registeredNotificationCategories().size(), 1u);
  const ui::NotificationCategory& category = app.registeredNotificationCategories().front();
  EXPECT_EQ(category.identifier, "alert");
  ASSERT_EQ(category.minimalActions.size(), 2u);
  const ui::NotificationAction& accept = category.minimalActions[0];
  const ui::NotificationAction& ignore = category.minimalActions[1];
  // Accepting brings the program to the foreground and requires the device to be unlocked, while
  // ignoring is handled in the background without it.
  EXPECT_EQ(std::tie(accept.identifier, accept.title, accept.destructive, accept.authenticationRequired),
            std::make_tuple(std::string("action"), std::string("接受"), true, true));
  EXPECT_EQ(accept.activationMode, ui::NotificationAction::ActivationMode::Foreground);
  EXPECT_EQ(std::tie(ignore.identifier, ignore.title, ignore.destructive, ignore.authenticationRequired),
            std::make_tuple(std::string("action2"), std::string("忽略"), false, false));
  EXPECT_EQ(ignore.activationMode, ui::NotificationAction::ActivationMode::Background);

  // A service's answer comes back through the program's own entry for opened addresses.
  sdk::ReturnAddress::open(sdk::ReturnAddress::make(AppConfig::weChatAppId(), {{"type", "send"}, {"errCode", "0"}}));
  // The answer is handled on a queued loop, so the alert exists only after draining.
  base::drainAllLoops();
  ASSERT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->title(), "分享成功");
}

TEST_F(AppDelegateTest, StartUpGivesTheWebPagesHelpButtonTheTagHelp) {
  // The maker is a static slot that an earlier launch may have filled. Emptied first, it can be
  // non-null afterwards only because of this launch; it is emptied again at the end so that it
  // does not carry over.
  H5PublicViewController::helpScreenMaker() = nullptr;
  launch();
  const auto& maker = H5PublicViewController::helpScreenMaker();
  ASSERT_TRUE(maker);
  EXPECT_NE(std::dynamic_pointer_cast<CharacterHelperController>(maker()), nullptr);
  H5PublicViewController::helpScreenMaker() = nullptr;
}

TEST_F(AppDelegateTest, BelowVersionEightPushIsRegisteredWithoutCategories) {
  // Has to come before the launch, because the start-up chooses the way of registering by the
  // system version.
  device::DeviceInfo::shared().setSystemVersion("7.1");
  launch();
  ui::Application& app = ui::Application::shared();
  EXPECT_TRUE(app.registeredNotificationCategories().empty());
  EXPECT_EQ(app.registeredNotificationTypes(),
            ui::NotificationTypes::Badge | ui::NotificationTypes::Sound | ui::NotificationTypes::Alert);
}

TEST_F(AppDelegateTest, TheStartUpItselfAsksForTheChatASecondLater) {
  signIn();
  app_ = std::make_shared<AppDelegate>();
  ui::Application::shared().setDelegate(app_);
  // The start-up alone, before the program becomes active (which connects at once).
  ASSERT_TRUE(app_->didFinishLaunching(ui::Application::shared(), Json::object()));
  base::drainAllLoops();
  // The delay is taken in two halves. After the first no connection request may have been sent;
  // the second completes the delay and must bring it. Draining before the clock moves lets work
  // queued by the start-up run at its original time.
  test::clock().advance(AppDelegate::kConnectDelay / 2);
  base::drainAllLoops();
  EXPECT_FALSE(contains(sentCodes(), "116"));
  test::clock().advance(AppDelegate::kConnectDelay / 2);
  base::drainAllLoops();
  EXPECT_TRUE(contains(sentCodes(), "116"));
}

TEST_F(AppDelegateTest, ALaunchPayloadOpensAfterTheTabAndAfterTheLaunchPicture) {
  // The value of params is itself a JSON text inside the payload, hence the dump: the receiver has
  // to parse it a second time to reach the type and the match's fields.
  const Json payload = {
      {"params", Json{{"type", "pigTeamMateCurrentMatch"}, {"ptmId", "p-77"}, {"realm", "艾欧尼亚"}, {"gameid", "2"}}.dump()}};
  const Json options = {{ui::Application::kLaunchOptionsRemoteNotificationKey, payload}};
  for (const bool withPicture : {false, true}) {
    SCOPED_TRACE(withPicture ? "with a launch picture" : "without a launch picture");
    signIn();
    selectGame("2");
    auto& defaults = base::UserDefaults::standard();
    // The launch goes by this entry for the selected game. In the run without a picture the entry
    // is removed, as otherwise a leftover would hold back the tab and the payload.
    if (withPicture) defaults.setString(OpenImageManager::pictureKeyFor("2"), "open-2.jpg");
    else defaults.removeObjectForKey(OpenImageManager::pictureKeyFor("2"));
    // Tab 4 differs from the default of 0, so the check below shows that the remembered tab was
    // selected as well as the payload opened.
    defaults.setInteger(Custom_tabbar::kTabIdKey, 4);

    launch(options);
    Custom_tabbar& tabBar = Custom_tabbar::showTabBar();
    if (withPicture) {
      // The picture is up; the tab and the payload wait for it.
      ASSERT_NE(app_->splashViewController(), nullptr);
      EXPECT_EQ(app_->splashViewController()->superview(), app_->window.get());
      EXPECT_EQ(tabBar.presentedViewController(), nullptr);
      // Ending the picture's time must do three things in one go: take the picture away, select
      // the tab and open the payload. The checks after this block are the same for both runs.
      test::clock().advance(AppDelegate::kLaunchImageDuration);
      base::drainAllLoops();
      EXPECT_EQ(app_->splashViewController(), nullptr);
    }
    EXPECT_EQ(tabBar.selectedIndex(), 4);
    auto* match = dynamic_cast<LookCurrentController*>(presentedRoot());
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->pigId, "p-77");
    EXPECT_EQ(match->realm, "艾欧尼亚");
    EXPECT_EQ(match->gameid, "2");
    // The payload has no character name, and a missing field reaches the screen as an empty text.
    EXPECT_EQ(match->characterName, "");
    EXPECT_TRUE(match->isNotification);

    app_->window->resignVisible();
    app_.reset();
    ui::Application::shared().resetForTesting();
    Custom_tabbar::resetForTesting();
    DataStoreManager::tearDownDataBase();
  }
}

TEST_F(AppDelegateTest, TheReceiptTrackerRunsFromStartUp) {
  signIn();
  launch();
  // The tracker started at launch fails a message left without its receipt after 60 s.
  base::JsonRef message = std::make_shared<Json>(Json{{"messageuuid", "m-1"}, {"msgType", "normalchat"}});
  watch("messageAck");
  MessageAckService::singleton().addMessage(message);
  // 59 s and then 2 more put the checks at 59 and 61 s, one on each side of the 60 s limit.
  test::clock().advance(59);
  base::drainAllLoops();
  EXPECT_TRUE(posted_.empty());
  test::clock().advance(2);
  base::drainAllLoops();
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(infos_[0]["src_id"], "m-1");
  // State "0" is the failed one. The message is also dropped from the pending ones, so it cannot
  // fail a second time.
  EXPECT_EQ(infos_[0]["msgState"], "0");
  EXPECT_EQ(MessageAckService::singleton().pendingCount(), 0u);
}

TEST_F(AppDelegateTest, OwnMessagesTheLastRunLeftSendingAreWatchedAgainAtLaunch) {
  signIn();
  // The store the killed run left: own messages still sending, one delivered, one received.
  struct Row {
    const char* entity;
    const char* id;
    const char* status;
  };
  // Status "2" is still sending, "3" delivered and "1" received. Four rows have "2", spread over
  // all three kinds of record, which gives the four pending messages expected after the launch.
  const std::vector<Row> rows = {{"DSCommonMsgs", "K1", "2"}, {"DSCommonMsgs", "K2", "2"},
                                 {"DSGroupMsgs", "G1", "2"},  {"DSChatRoomMessage", "C1", "2"},
                                 {"DSCommonMsgs", "D3", "3"}, {"DSCommonMsgs", "R1", "1"}};
  // The store is opened with the model name the delegate uses, so that the launch finds these
  // records in it.
  DataStoreManager::setDefaultDataBase(kUser, AppDelegate::kStoreModelName);
  for (const Row& row : rows) {
    ASSERT_TRUE(store::saveNow([&](db::Context& context) {
      auto record = context.create(row.entity);
      const std::string entity = row.entity;
      record->set("messageuuid", row.id);
      record->set("status", row.status);
      if (entity == "DSChatRoomMessage") {
        // A line of the user's in a team's chat room.
        record->set("fromId", kUser);
        record->set("groupId", "g7");
        record->set("msgType", "chatroom");
        // Chat room records are complete at this point. They name their author in fromId, so the
        // sender and receiver set below are for the other two kinds.
        return;
      }
      // The received row comes from the peer, the rows of the user's own are marked "you". The row
      // R1 thereby serves as a check that messages of others are not put under watch.
      record->set("sender", std::string(row.status) == "1" ? "20002" : "you");
      // One-to-one messages of this user were sent to the peer, as every stored one names.
      if (entity == "DSCommonMsgs") record->set("receiver", "20002");
      record->set("msgType", entity == "DSGroupMsgs" ? "groupchat" : "normalchat");
    }));
  }
  // Closed here so that the launch has to open the store again and find the messages in it, as
  // after the program was killed.
  DataStoreManager::tearDownDataBase();

  launch();
  watch("messageAck");
  // The launch put the sending messages back under watch, and their 60 s count from it. The clock
  // has not moved since, so the 59 and 2 s below are measured from here.
  EXPECT_EQ(MessageAckService::singleton().pendingCount(), 4u);
  // The peer's delivery receipt for K2, kept by the chat server until the sender came back.
  Json receipt = {{"sender", "20002"},
                  {"msgId", "r-K2"},
                  {"msg", Json{{"src_id", "K2"}, {"received", "true"}, {"msgStatus", "Delivered"}}.dump()}};
  // The receipt is passed straight to the handler with an empty stanza. Its own id is "r-K2"; the
  // message it confirms is named by src_id inside msg, which is once more a JSON text.
  MsgStateHandler::sharedMsgStateHandler()->onMessage(MessageStanza(), receipt);
  base::drainAllLoops();
  test::clock().advance(59);
  base::drainAllLoops();
  // Answers "missing" unless exactly one record has the id, so a message stored twice fails the
  // comparison just like a lost one.
  auto statusOf = [](const char* entity, const char* id) {
    const auto found = store::findAll(entity, store::same("messageuuid", id));
    return found.size() == 1 ? found[0]->text("status") : std::string("missing");
  };
  EXPECT_EQ(statusOf("DSCommonMsgs", "K1"), "2");
  test::clock().advance(2);
  base::drainAllLoops();
  EXPECT_EQ(statusOf("DSCommonMsgs", "K1"), "0");
  EXPECT_EQ(statusOf("DSGroupMsgs", "G1"), "0");
  EXPECT_EQ(statusOf("DSChatRoomMessage", "C1"), "0");
  // The receipt took K2 off the watch in time: it has gone from sending to delivered and is not
  // turned into a failure with the others. D3 and R1 were not being watched and keep their status.
  EXPECT_EQ(statusOf("DSCommonMsgs", "K2"), "3");
  EXPECT_EQ(statusOf("DSCommonMsgs", "D3"), "3");
  EXPECT_EQ(statusOf("DSCommonMsgs", "R1"), "1");
  std::vector<std::string> failed;
  // The watch also records acknowledgements with other states, such as one for a delivered
  // message, so the list is narrowed to failures before comparing. The comparison includes the
  // order.
  for (const Json& info : infos_)
    if (info.value("msgState", "") == "0") failed.push_back(info.value("src_id", ""));
  EXPECT_EQ(failed, (std::vector<std::string>{"K1", "G1", "C1"}));
  EXPECT_EQ(MessageAckService::singleton().pendingCount(), 0u);
}

TEST_F(AppDelegateTest, AValidSessionOnFirstOpenUpdatesTheUserRecord) {
  signIn();
  watch("userInfoUpdatedSuccess");
  server_.answer("389", Answer::entity(Json{{"tokenValid", "true"},
                                           {"characters", Json::array({Json{{"id", "c1"}, {"gameid", "2"}}})},
                                           {"user", Json{{"userid", kUser}, {"nickname", "阿狸"}}}}));
  launch();
  // The answer is received and stored after launch has returned, so the test runs the main loop
  // until the notification is posted.
  ASSERT_TRUE(test::pumpMainUntil([&] { return !posted_.empty(); }));
  EXPECT_EQ(posted_.front(), "userInfoUpdatedSuccess");
  // With a valid session the user stays signed in, which shows in the token still being stored.
  EXPECT_TRUE(base::UserDefaults::standard().hasKey("MyToken"));
}

TEST_F(AppDelegateTest, StartUpConnectsTheStoreAndTheUsersToTheServicesAboveThem) {
  // The test program connected them at its start; taken away, only the launch connects them.
  UserDirectory::setLookup(nullptr);
  UserManager::setCharacterAndTitleSaver(nullptr);
  signIn();
  watch("userInfoUpdatedSuccess");
  server_.answer("389", Answer::entity(Json{{"tokenValid", "true"},
                                           {"characters", Json::array({Json{{"id", "c1"}, {"gameid", "2"}, {"name", "剑士"}}})},
                                           {"user", Json{{"userid", kUser}, {"nickname", "阿狸"}}}}));
  launch();
  ASSERT_TRUE(test::pumpMainUntil([&] { return !posted_.empty(); }));
  // The notification may be posted while other work from the same answer is still queued. Draining
  // lets it finish before the database is read.
  base::drainAllLoops();
  // The users' service stored the answer's characters through the characters' service.
  const Json characters = DataStoreManager::queryCharacters(kUser);
  ASSERT_EQ(characters.size(), 1u);
  EXPECT_EQ(characters[0]["name"], "剑士");
  // The store names a sender through the users' service.
  const Json user = UserDirectory::user(kUser);
  ASSERT_TRUE(user.is_object());
  // Both ways of asking must lead to the same record. Being an object is checked first, as two
  // null results would be equal too.
  EXPECT_EQ(user, UserManager::singleton().getUser(kUser));
}

TEST_F(AppDelegateTest, ASignedInUserWithoutCharactersIsShownTheBindingScreen) {
  signIn();
  // The server's answer has an empty text where a list of characters would be. It has to be taken
  // as no characters, with the session still valid.
  server_.answer("389", Answer::entity(Json{{"tokenValid", "true"}, {"characters", ""}}));
  launch();
  ASSERT_TRUE(test::pumpMainUntil([&] { return presentedRoot() != nullptr; }));
  EXPECT_NE(dynamic_cast<BangdingRolesViewController*>(presentedRoot()), nullptr);
}

TEST_F(AppDelegateTest, BecomingActiveSignedInPullsInOrderThenCountsTowardsTheRatingPrompt) {
  signIn();
  selectGame("2");
  TempData::sharedInstance().setCharacterInfo(std::make_shared<Json>(Json{{"gameid", "2"}, {"id", "c1"}}));
  auto& defaults = base::UserDefaults::standard();
  // Starting from 7, the launch makes 8, the first return to the foreground 9 and the second 10.
  // Nine must not bring the prompt and ten must, so both sides of the threshold are covered.
  defaults.setInteger(AppDelegate::kActiveCountKey, 7);
  launch();  // the launch's own activation: 7 → 8
  ASSERT_EQ(defaults.integerForKey(AppDelegate::kActiveCountKey), 8);
  app_->reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
  base::drainAllLoops();
  // Discards the requests of the launch, leaving those of the next activation.
  sentCodes();

  driver_.enterBackground();
  driver_.enterForeground();
  std::vector<std::string> pulls;
  for (const std::string& code : sentCodes()) {
    // Codes 808 and 116 are taken out, so the list below fixes the order of the seven other pulls
    // and leaves open where these two fall between them.
    if (code != "808" && code != "116") pulls.push_back(code);
  }
  EXPECT_EQ(pulls, (std::vector<std::string>{"516", "345", "316", "517", "364", "809", "375"}));
  EXPECT_EQ(defaults.integerForKey(AppDelegate::kActiveCountKey), 9);
  // The full delay passes without a prompt, which rules out one that is merely late.
  test::clock().advance(AppDelegate::kAlertDelay);
  base::drainAllLoops();
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);

  // The tenth time: the prompt two seconds later.
  driver_.enterBackground();
  driver_.enterForeground();
  EXPECT_EQ(defaults.integerForKey(AppDelegate::kActiveCountKey), 10);
  // Half the delay shows that the prompt is not immediate, and the other half that it comes on
  // time.
  test::clock().advance(AppDelegate::kAlertDelay / 2);
  base::drainAllLoops();
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  test::clock().advance(AppDelegate::kAlertDelay / 2);
  base::drainAllLoops();
  ui::AlertView* prompt = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->title(), "温馨提示");
  EXPECT_EQ(prompt->message(), "小伙伴们，新版本感觉还给力吗？");
  EXPECT_EQ(prompt->buttonTitleAtIndex(0), "别烦我啦!");
  EXPECT_EQ(prompt->buttonTitleAtIndex(1), "鼓励一下");
  EXPECT_EQ(prompt->buttonTitleAtIndex(2), "提点意见");
  // "提点意见" opens the feedback screen over the tab bar.
  ASSERT_TRUE(driver_.pressAlertButton("提点意见"));
  driver_.finishTransitions();
  EXPECT_NE(dynamic_cast<FeedBackViewController*>(Custom_tabbar::showTabBar().presentedViewController()),
            nullptr);

  // Afterwards no prompt again, and the count stays.
  driver_.enterBackground();
  driver_.enterForeground();
  test::clock().advance(AppDelegate::kAlertDelay);
  base::drainAllLoops();
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  // The count stops at 10. If it kept rising, or stayed without the prompt being marked as shown,
  // a later activation would not behave as checked here.
  EXPECT_EQ(defaults.integerForKey(AppDelegate::kActiveCountKey), 10);
}

TEST_F(AppDelegateTest, AtTenARequiredUpdateShowsOnlyTheForcedUpdateAlertWhichOpensTheUpdateAddress) {
  signIn();
  auto& defaults = base::UserDefaults::standard();
  // Already at ten, so this launch would otherwise be a candidate for the rating prompt. With the
  // update flag set, the forced update alert has to take its place.
  defaults.setInteger(AppDelegate::kActiveCountKey, 10);
  defaults.setBool("IOSMUSTUPDATE", true);
  defaults.setString("IOSURL", "https://update.example.test/zorvi?v=2");
  std::vector<std::string> opened;
  // Replaces the real opening of addresses by a record of them. Returning true reports the address
  // as opened.
  ui::Application::shared().setOpenURLHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  launch();
  ASSERT_TRUE(server_.waitForRequests("389", 1));
  base::drainAllLoops();
  test::clock().advance(AppDelegate::kAlertDelay);
  base::drainAllLoops();
  ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "由于版本过旧，您必须升级新版本才能继续使用Zorvi");
  EXPECT_EQ(alert->tag(), AppDelegate::kMustUpdateAlertTag);
  EXPECT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(defaults.integerForKey(AppDelegate::kActiveCountKey), 10);
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  // The stored address has to be opened unchanged, including its query.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://update.example.test/zorvi?v=2"}));
}

TEST_F(AppDelegateTest, NobodySignedInBecomingActiveOnlyClearsTheBadgeAndReportsTheToken) {
  auto& defaults = base::UserDefaults::standard();
  defaults.setInteger(AppDelegate::kActiveCountKey, 3);
  ui::Application::shared().setApplicationIconBadgeNumber(5);
  watch("Notification_BecomeActive");
  launch();
  ASSERT_TRUE(server_.waitForRequests("140", 1));
  EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
  // Exactly one notification is expected, so an activation handled twice during the launch would
  // fail here.
  EXPECT_EQ(posted_, std::vector<std::string>{"Notification_BecomeActive"});
  base::drainAllLoops();
  // The log is taken once and kept in a variable, because both the request codes and the masking
  // are checked on it and a second taking would not return these lines again.
  const std::string log = base::log::takeCaptured();
  const std::vector<std::string> codes = sentCodes(log);
  for (const char* pull : {"516", "345", "316", "517", "364", "809", "375", "808"}) {
    EXPECT_FALSE(contains(codes, pull)) << pull;
  }
  EXPECT_EQ(defaults.integerForKey(AppDelegate::kActiveCountKey), 3);

  // The platform's 32-byte token: 64 hexadecimal digits in eight groups.
  const std::string token = GameCommon::shareGameCommon().deviceToken();
  // 64 digits and the 7 spaces between eight groups make 71 characters.
  EXPECT_EQ(token.size(), 71u);
  EXPECT_EQ(std::count(token.begin(), token.end(), ' '), 7);
  const auto report = server_.requests("140").front().envelope;
  EXPECT_EQ(report["method"], "140");
  EXPECT_EQ(report["userid"], "");
  EXPECT_EQ(report["token"], "");
  EXPECT_EQ(report["params"], (Json{{"deviceToken", token}, {"appType", "production"}}));
  EXPECT_EQ(report["channel"], "1");
  // The console shows the token masked, in its own line and in the report's.
  EXPECT_NE(log.find("My token is: ****"), std::string::npos) << log;
  // Each group takes 8 digits and a space, so the groups start at 0, 9, 18 and so on up to 63,
  // where 63 + 8 is just the length of 71. Searching group by group catches a token that is
  // printed in part.
  for (size_t at = 0; at + 8 <= token.size(); at += 9) {
    EXPECT_EQ(log.find(token.substr(at, 8)), std::string::npos) << token.substr(at, 8) << " in " << log;
  }
}

TEST_F(AppDelegateTest, AFailedPushRegistrationSendsNoToken) {
  // Set before the launch, since the registration is part of it. The request for 389 is awaited
  // afterwards, so that the missing token report is not merely one that had no time to be sent.
  ui::Application::shared().setRemoteNotificationFailure("no push service");
  signIn();
  launch();
  ASSERT_TRUE(server_.waitForRequests("389", 1));
  base::drainAllLoops();
  EXPECT_EQ(GameCommon::shareGameCommon().deviceToken(), "");
  const std::string log = base::log::takeCaptured();
  EXPECT_NE(log.find("呜呜呜呜 Failed to get token, error: no push service"), std::string::npos);
  // Checked both in the log and at the server: the report must not have been attempted, nor have
  // arrived.
  EXPECT_EQ(log.find("**********请求接口:140"), std::string::npos);
  EXPECT_TRUE(server_.requests("140").empty());
}

TEST_F(AppDelegateTest, APushOpensTheMatchOnlyWhenTappedFromOutside) {
  signIn();
  launch();
  const Json payload = {
      {"params", Json{{"type", "pigTeamMateCurrentMatch"}, {"ptmId", "p-9"}, {"realm", "r"}, {"gameid", "2"}}.dump()}};
  // While active: nothing.
  ui::Application::shared().receiveRemoteNotification(payload);
  base::drainAllLoops();
  EXPECT_EQ(dynamic_cast<LookCurrentController*>(presentedRoot()), nullptr);
  // Payloads that name no known page, or are not JSON of an object: nothing.
  driver_.enterBackground();
  for (const Json& other : {Json{{"params", "[1,2]"}}, Json{{"params", "{not json"}}, Json::object(),
                            Json{{"params", Json{{"type", "other"}}.dump()}}}) {
    ui::Application::shared().receiveRemoteNotification(other);
    // Nothing at all may be presented, and the malformed texts must not throw either. The same run
    // then opens the right payload, which shows that the background state was the proper one.
    EXPECT_EQ(presentedRoot(), nullptr);
  }
  ui::Application::shared().receiveRemoteNotification(payload);
  auto* match = dynamic_cast<LookCurrentController*>(presentedRoot());
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(match->pigId, "p-9");
  EXPECT_TRUE(match->isNotification);
}

TEST_F(AppDelegateTest, AddressesOfTheServicesReachTheirClientsAndTheResultsShowAnAlert) {
  launch();
  ui::Application& app = ui::Application::shared();
  // The program's own scheme answers YES in both entries; any other address only in the first.
  EXPECT_TRUE(app_->openURL(app, std::string(AppDelegate::kAppScheme) + "://safepay/?resultStatus=9000", "", nullptr));
  // The two entries differ on purpose for an address of a foreign scheme: the newer one refuses
  // it, the older one accepts it.
  EXPECT_FALSE(app_->openURL(app, "other://x", "", nullptr));
  EXPECT_TRUE(app_->handleOpenURL(app, "other://x"));

  // A WeChat share from a native screen: only the alert, no handler.
  std::vector<bool> handled;
  // Set for the whole test, so that the empty list after the first share shows the handler was
  // left alone although there was one.
  app_->sharedHandler = [&](bool ok) { handled.push_back(ok); };
  sdk::ReturnAddress::open(sdk::ReturnAddress::make(AppConfig::weChatAppId(), {{"type", "send"}, {"errCode", "0"}}));
  base::drainAllLoops();
  ASSERT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->title(), "分享成功");
  EXPECT_TRUE(handled.empty());
  // The alert is put away so that visibleAlert below returns the next one and not this.
  ASSERT_TRUE(driver_.pressAlertButton("确定"));

  // From a web page: the handler hears the failure, and the alert says so.
  app_->isH5Shared = true;
  sdk::ReturnAddress::open(sdk::ReturnAddress::make(AppConfig::weChatAppId(), {{"type", "send"}, {"errCode", "-2"}}));
  base::drainAllLoops();
  EXPECT_EQ(handled, std::vector<bool>{false});
  ASSERT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->title(), "分享失败");
  ASSERT_TRUE(driver_.pressAlertButton("确定"));

  // A WeChat Pay answer goes to the payment screen, whatever its code.
  watch("wxPaySuccessful");
  sdk::ReturnAddress::open(sdk::ReturnAddress::make(AppConfig::weChatAppId(), {{"type", "pay"}, {"errCode", "-1"}}));
  base::drainAllLoops();
  EXPECT_EQ(posted_, std::vector<std::string>{"wxPaySuccessful"});
  // The screen was cleared of the earlier alert above, so this confirms that a payment answer
  // raises none of its own.
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
}

TEST_F(AppDelegateTest, AlertButtonsQQAnswersAndOrientations) {
  launch();
  std::vector<std::string> opened;
  ui::Application& app = ui::Application::shared();
  app.setOpenURLHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case {
    int64_t tag;
    int64_t button;
    bool opensStorePage;
  };
  // One button opens the store page, the second of the rating alert. The unrelated tag 7 is
  // pressed on the same index, to show that the tag is looked at and not the index alone.
  for (const Case c : {Case{AppDelegate::kRatingAlertTag, 0, false}, Case{AppDelegate::kRatingAlertTag, 1, true},
                       Case{7, 1, false}, Case{AppDelegate::kMustUpdateAlertTag, 0, false}}) {
    // Tag and button are joined into one number for the failure message: tag 7 with button 1 reads
    // 71.
    SCOPED_TRACE(c.tag * 10 + c.button);
    opened.clear();
    // The alert is not shown and has no delegate. It just carries the tag, and the delegate's
    // method is called directly with the button's index.
    ui::AlertView alert("t", "", std::weak_ptr<ui::AlertViewDelegate>(), std::nullopt, {"a", "b", "c"});
    alert.setTag(c.tag);
    app_->clickedButtonAtIndex(alert, c.button);  // no "IOSURL" stored: the update button only closes
    EXPECT_EQ(opened, c.opensStorePage ? std::vector<std::string>{AppConfig::storePageUrl()} : std::vector<std::string>{});
  }

  // QQ: a share answer with its result text; an incremental authorisation is started by the
  // delegate (NO) once a first one was asked for.
  std::vector<bool> handled;
  app_->isH5Shared = true;
  app_->sharedHandler = [&](bool ok) { handled.push_back(ok); };
  sdk::QQ::Response share;
  // The result is a text. "0" is success, and the "-4" sent afterwards is reported as failure, to
  // the handler as well as in the alert.
  share.result = "0";
  app_->onResp(share);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->title(), "分享成功");
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  share.result = "-4";
  app_->onResp(share);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->title(), "分享失败");
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  EXPECT_EQ(handled, (std::vector<bool>{true, false}));
  sdk::QQ::shared().setInstalled(true);
  // The same question is asked twice around a call of authorize. Before it the answer is true,
  // after it false.
  EXPECT_TRUE(app_->tencentNeedPerformIncrAuth(*app_->qqAuth(), {"get_info"}));
  ASSERT_TRUE(app_->qqAuth()->authorize({"get_user_info"}));
  EXPECT_FALSE(app_->tencentNeedPerformIncrAuth(*app_->qqAuth(), {"get_info"}));

  // Landscape only while allowed and a screen is presented over the tab bar.
  EXPECT_EQ(app_->supportedInterfaceOrientationsForWindow(*app_->window), AppDelegate::kPortraitMask);
  app_->allowRotation = true;
  EXPECT_EQ(app_->supportedInterfaceOrientationsForWindow(*app_->window), AppDelegate::kAllOrientationsMask);
  // With the introduction gone the mask returns to portrait although allowRotation is still true,
  // so both conditions are needed.
  Custom_tabbar::showTabBar().dismissViewController(false);
  driver_.finishTransitions();
  EXPECT_EQ(app_->supportedInterfaceOrientationsForWindow(*app_->window), AppDelegate::kPortraitMask);
}

TEST_F(AppDelegateTest, AWeiboAuthorisationKeepsItsTokenButTheConsoleLineMasksIt) {
  launch();
  const std::string accessToken = "2.00abcdefSECRETtoken77";
  sdk::Weibo::Response answer;
  answer.kind = sdk::Weibo::ResponseKind::Authorize;
  answer.statusCode = sdk::Weibo::kSuccess;
  answer.accessToken = accessToken;
  answer.userId = "u1";
  // Empties the log of the launch, so that the lines examined below come from this answer.
  base::log::takeCaptured();
  app_->didReceiveWeiboResponse(answer);
  EXPECT_EQ(app_->wbtoken, accessToken);
  const std::string log = base::log::takeCaptured();
  // The search is for a piece from the middle of the token, so a masked form that keeps a few
  // characters at its ends would pass. The user id is expected in clear.
  EXPECT_EQ(log.find("SECRETtoken"), std::string::npos);
  EXPECT_NE(log.find("u1"), std::string::npos);
  ASSERT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->title(), "授权成功");
  ASSERT_TRUE(driver_.pressAlertButton("确定"));

  answer.statusCode = sdk::Weibo::kAuthDeny;
  answer.accessToken = "";
  app_->didReceiveWeiboResponse(answer);
  // A refused authorisation replaces the stored token by the empty one of the answer, so no
  // earlier token remains.
  EXPECT_EQ(app_->wbtoken, "");
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->title(), "授权失败");
}

TEST_F(AppDelegateTest, TheBackgroundDisconnectsAndTerminationClosesTheStore) {
  signIn();
  launch();
  // Asserted before the program is terminated, as the final check for null would otherwise pass
  // without a store ever having been opened.
  ASSERT_NE(store::current(), nullptr);
  driver_.enterBackground();
  // The chat helper is told of each change of state. Coming back to the foreground has to clear
  // the mark again.
  EXPECT_TRUE(app_->xmppHelper->isBackground());
  driver_.enterForeground();
  EXPECT_FALSE(app_->xmppHelper->isBackground());
  ui::Application::shared().terminate();
  EXPECT_EQ(store::current(), nullptr);
}

}  // namespace

}  // namespace app_delegate_test

/*
 * Puts the team information page on a navigation stack in a key window and feeds it with prepared
 * server answers. A test builds an answer with team(), member() and application() and hands it to
 * open(), which queues it for request "266", pushes the page and returns when the answer was
 * handled and laid out. Answers to later actions are queued by the test before it acts, and sent()
 * then waits for them. The application delegate, the chosen character and the defaults are shared
 * by the whole process, so TearDown resets them after the screen is gone.
 */
#pragma once
// The team information page on a navigation stack in a window, on the fake application server,
// with the network reachable: the fixture of the page, member, join and settings tests.

#include <memory>
#include <string>

#include "TeamsFixture.h"
#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/Queue.h"
#include "io/Reachability.h"
#include "store/DataStoreManager.h"
#include "teams/TeamManager.h"
#include "teams/info/ItemInfoViewController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "widgets/ToastLabel.h"

namespace teams_fixture {

// Holds the application delegate by value and lends its address out, so TearDown must withdraw the
// shared pointer before the fixture is destroyed.
class ItemInfoTest : public TeamsTest {
 protected:
  void SetUp() override {
    TeamsTest::SetUp();
    app_.reach = io::Reachability::reachabilityForInternetConnection();
    // The status is fixed before the delegate is shared, so the page never depends on the network
    // of the machine running the tests.
    app_.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
    AppDelegate::setShared(&app_);
    window_ = std::make_shared<ui::Window>();
    navigation_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    navigation_->setNavigationBarHidden(true);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    window_->layoutIfNeeded();
  }

  void TearDown() override {
    // Toasts and notices under way keep their views alive until they are up.
    driver_.wait(2);
    // Closing one alert can reveal another, so this repeats until none is visible.
    while (ui::UiTestDriver::visibleAlert())
      ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    // The bar's countdown is stopped while the page still exists. The page is null in a test that
    // never opened one.
    if (page_ && page_->teamMessageView()) page_->teamMessageView()->endTiming();
    page_.reset();
    navigation_.reset();
    window_.reset();
    // Runs what the released screens left waiting, before the defaults are cleaned; the other way
    // round such work could write a key again.
    base::drainAllLoops();
    TempData::sharedInstance().setCharacterInfo(nullptr);
    GameCommon::removeDefaultsInfo("newTeamInfo");
    auto& defaults = base::UserDefaults::standard();
    const Json all = defaults.dictionaryRepresentation();
    for (const auto& [key, value] : all.items()) {
      // rfind with position 0 matches only at the start of the key, so each of these is a prefix
      // test.
      if (key.rfind("teamAvailable_", 0) == 0 || key.rfind("readAllTeamMessage_", 0) == 0 ||
          key.rfind("chatRoom_time_", 0) == 0 || key.rfind("RoomTeamLables", 0) == 0)
        defaults.removeObjectForKey(key);
    }
    AppDelegate::setShared(nullptr);
    TeamsTest::TearDown();
  }

  // A team of room "r1" in game "2" as "266" answers it to a user of that role ("" for none).
  static Json team(const std::string& role, const std::string& requested = "0") {
    // The lists are the same for every role: the user as captain "m1" and "20002" as member "m2".
    // Only the top-level role says how the page should treat the user.
    Json answer{{"roomId", "r1"},
                {"groupId", "g1"},
                {"description", "来打排位"},
                {"memberCount", "2"},
                {"maxVol", "5"},
                {"myMemberId", "m1"},
                {"requested", requested},
                {"createTeamUser",
                 {{"userid", kMe},
                  {"gameid", "2"},
                  {"characterId", "c1"},
                  {"realm", "艾欧尼亚"},
                  {"nickname", "晨风"},
                  {"gender", "0"},
                  {"img", ""}}},
                {"type", {{"constId", "3"}, {"value", "排位"}}},
                {"memberList", Json::array({member(kMe, "m1", "0"), member("20002", "m2", "1")})},
                {"requestList", Json::array()},
                {"claimedList", Json::array()}};
    // "-" leaves the role out of the answer altogether, while "" sends it as an empty text. The
    // server's key is "teamUsershipType"; the stored current team spells it "teamUserShipType".
    if (role != "-") answer["teamUsershipType"] = role;
    return answer;
  }
  // The other ids are derived from the two given: member("20002", "m2", "1") has the team user id
  // "tm2" and the character id "c20002".
  static Json member(const std::string& userId, const std::string& memberId, const std::string& role) {
    return Json{{"userid", userId},
                {"gameid", "2"},
                {"roomId", "r1"},
                {"memberId", memberId},
                {"memberTeamUserId", "t" + memberId},
                {"teamUsershipType", role},
                {"gender", "0"},
                {"teamUser",
                 {{"characterId", "c" + userId},
                  {"cachedRealm", "艾欧尼亚"},
                  {"realm", "艾欧尼亚"},
                  {"characterName", "角色" + userId},
                  {"memberInfo", "钻石"}}}};
  }
  // An application carries its character's fields at the top level, where a member has them nested
  // under "teamUser".
  static Json application(const std::string& userId) {
    return Json{
        {"userid", userId}, {"gameid", "2"},           {"roomId", "r1"},       {"characterId", "c" + userId},
        {"realm", "祖安"},  {"characterName", "新人"}, {"memberInfo", "白银"}, {"gender", "1"}};
  }

  // An application of the user to group g1 as the chat queue stores it.
  static void storeApplication(const std::string& userId, const std::string& msgId) {
    const Json payload{
        {"groupId", "g1"}, {"roomId", "r1"}, {"gameid", "2"}, {"userid", userId}, {"nickname", "新人"}};
    const Json message{
        {"msgId", msgId},    {"msgType", "teamApply"},    {"sender", "sys"},        {"toId", kMe},
        {"msg", "申请入队"}, {"payload", payload.dump()}, {"time", "1781488800100"}};
    bool saved = false;
    auto chatQueue = base::Queue::createSerial("com.dispatch.xmpphelper");
    chatQueue->async([&] {
      DataStoreManager::saveTeamNotifityMsg(message, [&](bool, std::string, bool) { saved = true; });
    });
    // Waiting for the callback serves two ends: the record is there when the test goes on, and the
    // local flag it sets by reference is still alive.
    ASSERT_TRUE(test::pumpMainUntil([&] { return saved; }));
  }

  // Pushes the page of room r1 in game 2 and waits until its first answer was handled.
  void open(const Json& answer, const std::string& gameId = "2") {
    server_.answerOnce("266", Answer::entity(answer));
    // Counted before the push, so that open() can be used several times in one test: after one
    // earlier request it waits for the second.
    const size_t before = server_.requests("266").size();
    page_ = std::make_shared<ItemInfoViewController>();
    page_->setItemId("r1");
    page_->setGameid(gameId);
    navigation_->pushViewController(page_, false);
    driver_.finishTransitions();
    window_->layoutIfNeeded();
    ASSERT_TRUE(server_.waitForRequests("266", before + 1));
    settle();
    // Gives the page time for what follows the answer, then lays out again so that rows and
    // headers exist for the checks.
    driver_.wait(0.5);
    window_->layoutIfNeeded();
  }

  // The quiet reloads and actions of a page already open: waits until `code` was sent `count`
  // times and its answer handled.
  void sent(const std::string& code, size_t count) {
    // The count is the total since the test began, not since the last call: a third removal waits
    // for 3.
    ASSERT_TRUE(server_.waitForRequests(code, count));
    settle();
    driver_.wait(0.5);
  }

  ui::ViewController* top() const { return navigation_->viewControllers().back().get(); }
  std::string toast() const {
    const auto& label = page_->showLabel();
    // The page keeps its label after the toast has gone, so a label without a superview counts as
    // no toast.
    return label && label->superview() ? label->text() : "";
  }
  static std::string alertMessage() {
    auto* alert = ui::UiTestDriver::visibleAlert();
    return alert ? alert->message() : "";
  }
  void tapRightButton() {
    page_->m_getOutBtn()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  }
  std::string rightTitle() const {
    return page_->m_getOutBtn()->titleForState(ui::ControlState::Normal).value_or("");
  }

  AppDelegate app_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> navigation_;
  std::shared_ptr<ItemInfoViewController> page_;
  ui::UiTestDriver driver_;
};

}  // namespace teams_fixture

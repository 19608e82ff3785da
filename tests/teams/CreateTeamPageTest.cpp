// The create-team page on a navigation stack in a window, on the fake application server: its
// form filled from the current character and the user's groups (stored first, then the server's),
// the checks of publishing in their order, the create request and what follows a created team,
// and the team-in-group invitations.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TeamsFixture.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/GameListManager.h"
#include "app/TempData.h"
#include "base/Folders.h"
#include "base/PropertyList.h"
#include "chat/screen/KKChatController.h"
#include "chat/transport/MessageAckService.h"
#include "groups/GroupManager.h"
#include "net/UserManager.h"
#include "store/StoreSupport.h"
#include "teams/ATeamGroupListView.h"
#include "teams/TeamManager.h"
#include "teams/create/ATeamChatCreateTeamViewTwo.h"
#include "teams/create/ATeamCreateTeamController.h"
#include "teams/create/ATeamSimpleTagView.h"
#include "render/Snapshot.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/ScrollView.h"
#include "ui/Screen.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "widgets/MTextView.h"
#include "widgets/ToastLabel.h"

namespace teams_fixture::create_team_page_test {

namespace {

// Drives the create-team page through the controls a user would touch, with canned server answers
// keyed by request number. A test first sets its answers and stored groups, then calls open(),
// which builds a fresh window, navigation stack and page for one character. After that it works
// the form with tick() and publish(), and reads the result from toast(), notice(), the recorded
// requests and the top of the stack. Group store, team cache, defaults and message queue are
// shared by the whole process, so TearDown empties what the tests put there.
class CreateTeamPageTest : public TeamsTest {
 protected:
  void SetUp() override {
    TeamsTest::SetUp();
    // The two types differ in both id and mask, so a request shows which one was used. The first
    // is what the form holds before any tap; choosing the second without a size must send typeId 6
    // and maxVol 2.
    server_.answer("277", Answer::entity(Json::array(
                              {Json{{"constId", "3"}, {"mask", "5"}, {"type", "1"}, {"value", "排位"}},
                               Json{{"constId", "6"}, {"mask", "2"}, {"type", "1"}, {"value", "双排"}}})));
    server_.answer("231", Answer::entity(Json{{"groupId", "t700"}, {"groupName", "队伍"}}));
    ASSERT_TRUE(base::Folders::ensure(base::Folders::documents()));
    // Games 1 and 2 are marked as supporting teams and game 5 as not. The publishing test relies
    // on that 0 to reach its last refusal with an otherwise complete form.
    ASSERT_TRUE(base::plist::writeFile(base::Folders::documents() / "gameTeamSuppert_tq",
                                       Json{{"gameTeamSuppert_1", "1"}, {"gameTeamSuppert_2", "1"},
                                            {"gameTeamSuppert_5", "0"}}));
    // Comes after the write, and TearDown resets again after removing the file, so that a game
    // list kept from one test does not decide the answers in the next.
    GameListManager::singleton().resetForTesting();
  }

  void TearDown() override {
    // Delayed work is still due after a test ends: the chat opens half a second after a team is
    // created and the notice leaves after one. Two seconds let it finish while page and window
    // still exist.
    driver_.wait(2);
    // Asks for the visible alert again on each turn, since dismissing one may bring another
    // forward. The dismissal is not animated, so the loop does not wait on a transition.
    while (ui::UiTestDriver::visibleAlert())
      ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    page_.reset();
    navigation_.reset();
    window_.reset();
    // Runs what the page left queued before the shared state below is emptied. In the other order
    // a late save could put groups or a team back after they were cleared.
    base::drainAllLoops();
    TempData::sharedInstance().setCharacterInfo(nullptr);
    GameCommon::removeDefaultsInfo("newTeamInfo");
    TeamManager::singleton().clearTeamCache("1", "r9");
    TeamManager::singleton().clearTeamCache("2", "r9");
    GroupManager::singleton().setGroupCache(Json::object());
    MessageAckService::singleton().resetForTesting();
    UserManager::singleton().clearCache();
    auto& defaults = base::UserDefaults::standard();
    // The named copy outlives the loop, which items() needs because it only refers to its object,
    // and it lets keys be removed from the defaults while iterating. The rfind call at position 0
    // is a prefix test, so "TeamType" followed by anything matches.
    const Json all = defaults.dictionaryRepresentation();
    for (const auto& [key, value] : all.items()) {
      if (key.rfind("TeamType", 0) == 0 || key == Custom_tabbar::kTabIdKey) defaults.removeObjectForKey(key);
    }
    std::filesystem::remove(base::Folders::documents() / "gameTeamSuppert_tq");
    GameListManager::singleton().resetForTesting();
    TeamsTest::TearDown();
  }

  // The realm and name are what the create request joins into roomName, "黑石山-阿尔萨斯". A failedmsg of
  // "404" or "notSupport" makes publishing refuse the character even though its game is supported.
  static Json character(const std::string& gameId, const std::string& failedmsg = "") {
    return Json{{"id", "ch7"}, {"gameid", gameId}, {"failedmsg", failedmsg},
                {"simpleRealm", "黑石山"}, {"name", "阿尔萨斯"}};
  }

  // The page pushed over a plain root, with the character as the current one (none for null).
  void open(const Json& current) {
    // Must happen before the page is built and pushed, because the form takes over the current
    // character as it loads. Calling open() again in the same test replaces window, stack and
    // page, so each round starts with an untouched form.
    TempData::sharedInstance().setCharacterInfo(current.is_null() ? nullptr : base::makeJsonRef(current));
    root_ = std::make_shared<ui::ViewController>();
    window_ = std::make_shared<ui::Window>();
    navigation_ = std::make_shared<ui::NavigationController>(root_);
    navigation_->setNavigationBarHidden(true);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    page_ = std::make_shared<ATeamCreateTeamController>();
    navigation_->pushViewController(page_, false);
    window_->layoutIfNeeded();
    driver_.finishTransitions();
  }
  // Needs an open page, and the reference belongs to that page alone. Fetch it again after another
  // open() instead of keeping it.
  ATeamChatCreateTeamViewTwo& form() { return *page_->createView(); }
  ui::ViewController* top() const { return navigation_->viewControllers().back().get(); }

  // A label that has left its superview counts as no toast, so the text of an earlier message is
  // not mistaken for a new one.
  std::string toast() {
    return page_->showLabel() && page_->showLabel()->superview() ? page_->showLabel()->text() : "";
  }
  // Relies on the label being the second subview of the notice; at() throws if there are fewer
  // than two. Unlike toast() it does not look at the superview, so the text can still be read
  // after the notice has gone, and a test that cares must check that itself.
  std::string notice() {
    if (!page_->showWindowView()) return "";
    auto label = std::dynamic_pointer_cast<ui::Label>(page_->showWindowView()->subviews().at(1));
    return label ? label->text() : "";
  }
  // Scrolls the page, and the form inside it, as far down as they go, as a user does to reach the
  // lower rows and the publish button.
  void scrollDown() {
    auto& outer = *page_->scrollView();
    // The offset is clamped at zero for content shorter than its view: 500 points in a 600-point
    // view would otherwise give -100 and push the page down.
    outer.setContentOffset({0, std::max(0.0, outer.contentSize().height - outer.bounds().height())});
    auto& inner = *form().scrollerV();
    inner.setContentOffset({0, std::max(0.0, inner.contentSize().height - inner.bounds().height())});
    // Lays out after both offsets are set, so that the taps that follow are aimed at where the
    // rows and the button now are.
    window_->layoutIfNeeded();
  }
  void publish() {
    scrollDown();
    driver_.tap(*form().teamBtn());
  }
  // Opens the group list and ticks the rows.
  void tick(const std::vector<int64_t>& rows) {
    auto list = form().ateamGroupListView();
    // Tapping a switch that is already on would close the list again, so it is tapped only when
    // off. An empty list of rows still opens the groups and ticks nothing.
    if (!list->switchView()->isOn()) driver_.tap(*list->switchView());
    scrollDown();
    // Rows are tapped in the order given, and that order reaches the server: rows 2 and 0 of
    // groups 41, 42, 43 are sent as "43,41". A missing cell ends only this helper, not the calling
    // test.
    for (int64_t row : rows) {
      auto cell = list->tableView()->cellForRow(ui::IndexPath::forRow(row, 0));
      ASSERT_TRUE(cell);
      driver_.tap(*cell);
    }
  }
  static Json storedGroupIds() {
    Json ids = Json::array();
    for (const auto& group : DataStoreManager::queryGroupInfoList()) ids.push_back(GameCommon::fieldText(group, "groupId"));
    return ids;
  }
  static Json group(const std::string& id) { return Json{{"groupId", id}, {"groupName", "群" + id}}; }

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> navigation_;
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ATeamCreateTeamController> page_;
  ui::UiTestDriver driver_;
};

TEST_F(CreateTeamPageTest, TheFormShowsTheStoredGroupsAndThenTheServersWhichReplaceThem) {
  DataStoreManager::saveDSGroupList(group("11"));
  // Group saves go through the store's queue; without the drain the page could open before group
  // 11 is stored.
  base::drainAllLoops();
  const auto shown = [this] {
    Json ids = Json::array();
    for (const auto& g : form().ateamGroupListView()->groupArray()) ids.push_back(GameCommon::fieldText(*g, "groupId"));
    return ids;
  };
  // The order of the rows matters, because the store carries over from round to round. Both
  // failing answers must find group 11 still there, so the list that replaces it comes last.
  const struct {
    const char* name;
    Answer answer;
    Json shownAfter;
    Json storedAfter;
  } cases[] = {
      // A failure or an answer that is no list leaves the stored groups on show.
      {"refused", Answer::entity("稍后再试", "1"), Json{"11"}, Json{"11"}},
      {"no list", Answer::entity(Json{{"groupId", "31"}}), Json{"11"}, Json{"11"}},
      {"a list", Answer::entity(Json::array({group("21"), group("22")})), Json{"21", "22"}, Json{"21", "22"}},
  };
  size_t asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.answerOnce("230", c.answer);
    open(character("1"));
    EXPECT_EQ(page_->baseTitleLabel->text(), ATeamCreateTeamController::kTitle);
    EXPECT_EQ(form().characterInfoDict()["id"], "ch7");
    // The server counts requests over the whole test, so the rounds wait for the first, second and
    // third. The final count is reused below to show that opening without a character adds none.
    ASSERT_TRUE(server_.waitForRequests("230", ++asked));
    settle();
    EXPECT_EQ(shown(), c.shownAfter);
    EXPECT_EQ(storedGroupIds(), c.storedAfter);
    EXPECT_EQ(GameCommon::fieldText(form().modelInfoDict(), "value"), "排位");
  }
  // Without a character no list is loaded.
  open(Json());
  settle();
  EXPECT_EQ(server_.requests("230").size(), asked);
  EXPECT_TRUE(form().ateamGroupListView()->groupArray().empty());
}

TEST_F(CreateTeamPageTest, PublishingChecksInOrderAndSendsNothingUntilAllPass) {
  open(character("1"));
  settle();
  const Json mode{{"constId", "3"}, {"mask", "5"}};
  // Rows are arranged to show which check wins. The "404" character also lacks a type and a text,
  // yet only the character is complained about; the row without a type also has an empty text, yet
  // asks for the type. Two spaces count as empty, and game 5 fails although everything else is
  // filled in.
  const struct {
    Json character;
    Json mode;
    std::string text;
    const char* alert;
    const char* toast;
  } cases[] = {
      {Json::object(), mode, "上分", "请选择角色", nullptr},
      {character("3"), mode, "上分", nullptr, "无法获取角色详情数据,由于角色不存在或暂不支持"},
      {character("1", "404"), Json(), "", nullptr, "无法获取角色详情数据,由于角色不存在或暂不支持"},
      {character("1", "notSupport"), mode, "上分", nullptr, "无法获取角色详情数据,由于角色不存在或暂不支持"},
      {character("1"), Json::object(), "", "请选择分类", nullptr},
      {character("1"), mode, "  ", "组队描述内容不能为空", nullptr},
      {character("5"), mode, "上分", nullptr, "该游戏暂不支持组队"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.character.dump() + c.text);
    // Calls the page directly with the values of the row, so what the form itself holds plays no
    // part and one page serves all rows.
    page_->publishBtnActionGroupList(form(), c.character, Json::object(), c.mode, c.text, Json::array());
    ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
    if (c.alert) {
      ASSERT_NE(alert, nullptr);
      EXPECT_EQ(alert->title(), "提示");
      EXPECT_EQ(alert->message(), c.alert);
      EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
      alert->dismissWithClickedButtonIndex(0, false);
    } else {
      EXPECT_EQ(alert, nullptr);
      // Half a second is enough for the toast to be up, and the two seconds after reading it let
      // it leave before the next row looks for its own.
      driver_.wait(0.5);
      EXPECT_EQ(toast(), c.toast);
      driver_.wait(2);
    }
    // A refusal must leave this flag down, as a failed request does, so that the user can press
    // the button again.
    EXPECT_FALSE(page_->isOnClick());
  }
  // A blank declaration reaches the page as the empty text and is refused too.
  form().msgTextView()->textView()->setText("   ");
  publish();
  ASSERT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "组队描述内容不能为空");
  ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
  settle();
  // Covers all eight attempts, the seven rows and the tapped one. Settling first gives a request
  // that was wrongly sent time to arrive and be counted.
  EXPECT_TRUE(server_.requests("265").empty());
}

TEST_F(CreateTeamPageTest, ACreatedTeamIsAnnouncedAndItsChatOpensHalfASecondLater) {
  server_.answer("230", Answer::entity(Json::array({group("41"), group("42"), group("43")})));
  record({"refreshTeamList_tq", "joinTeamChatRoom"});
  // Game 1 chooses no size, so the second type's mask 2 becomes maxVol, and its ticked rows give
  // "43,41"; it ends in the team's chat. Game 2 taps a size and sends 5, ticks nothing, so
  // groupIds must be absent rather than empty, and ends back at the root page.
  const struct {
    const char* game;
    bool sizeChosen;
    std::vector<int64_t> ticked;
    const char* maxVol;
    const char* groupIds;
  } cases[] = {{"1", false, {2, 0}, "2", "43,41"}, {"2", true, {}, "5", nullptr}};
  size_t round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.game);
    posts_.clear();
    const std::string team = "t70" + std::to_string(round);
    auto bothTaps = std::make_shared<test::AnswerGate>();
    server_.answer("231", Answer::entity(Json{{"groupId", team}, {"groupName", "队伍"}}));
    server_.answer("265", Answer::entity(Json{{"groupId", team},
                                              {"roomId", "r9"},
                                              {"description", "来上分"},
                                              {"teamUsershipType", "0"},
                                              {"myMemberId", "m3"},
                                              {"createTeamUser", {{"userid", kMe}}}})
                                     // held: the second tap comes while it is under way
                                     .heldBy(bothTaps));
    open(character(c.game));
    ASSERT_TRUE(server_.waitForRequests("230", round + 1));
    settle();
    // Moves away from tab 0 first, so that the 0 expected at the end of the game 2 round reflects
    // a change and not the starting state.
    Custom_tabbar::showTabBar().when_tabbar_is_selected(2);
    if (c.sizeChosen) {
      driver_.tap(*form().ateamPersonTagsView()->tags()[1]);
    } else {
      // No size: the type's own number of members goes instead.
      form().ateamModelTagsView()->setTagIndex(1);
    }
    tick(c.ticked);
    form().msgTextView()->textView()->setText("来上分");
    // Messages of the first round may still be waiting for their acknowledgement in the second, so
    // only the increase is compared: two for game 1, none for game 2.
    const size_t pendingBefore = MessageAckService::singleton().pendingCount();
    if (!c.sizeChosen) {
      // The page hands no size on when none is chosen.
      page_->publishBtnActionGroupList(form(), form().characterInfoDict(), Json::object(),
                                       form().modelInfoDict(), "来上分",
                                       [&] {
                                         Json list = Json::array();
                                         for (const auto& g : form().selectGroupList()) list.push_back(*g);
                                         return list;
                                       }());
      publish();  // a second, quick tap sends nothing
    } else {
      publish();
      driver_.tap(*form().teamBtn());  // a second, quick tap
    }
    EXPECT_TRUE(page_->hud->isShowing());
    // The create answer is held until both taps are done, which guarantees that the second one
    // falls within the running request. Opening the gate earlier would leave that to timing.
    bothTaps->open();
    ASSERT_TRUE(server_.waitForRequests("265", round + 1));
    // Bounded, so that a missing notification shows up as a failed comparison below instead of a
    // test that never ends.
    for (int i = 0; i < 2000 && postedNames().size() < 2; ++i) settle();
    EXPECT_EQ(server_.requests("265").size(), round + 1);

    const auto request = server_.requests("265").back();
    EXPECT_EQ(request.param("characterId"), "ch7");
    EXPECT_EQ(request.param("gameid"), c.game);
    EXPECT_EQ(request.param("typeId"), c.sizeChosen ? "3" : "6");
    EXPECT_EQ(request.param("maxVol"), c.maxVol);
    EXPECT_EQ(request.param("roomName"), "黑石山-阿尔萨斯");
    EXPECT_EQ(request.param("description"), "来上分");
    EXPECT_EQ(request.params().contains("groupIds"), c.groupIds != nullptr);
    if (c.groupIds) {
      EXPECT_EQ(request.param("groupIds"), c.groupIds);
    }

    EXPECT_EQ(postedNames(), (std::vector<std::string>{"refreshTeamList_tq", "joinTeamChatRoom"}));
    EXPECT_FALSE(page_->isOnClick());
    EXPECT_EQ(notice(), "创建成功");
    // The team and the group lines are saved on the store's own queue.
    base::drainAllLoops();
    // Teams are looked up by game and room together. Both rounds use room r9, and the game id
    // keeps their entries apart, which is why TearDown clears the pair for each game.
    EXPECT_EQ(GameCommon::fieldText(TeamManager::singleton().getTeamInfo(c.game, "r9"), "groupId"), team);
    // The declaration went to each ticked group as a plain text.
    EXPECT_EQ(MessageAckService::singleton().pendingCount(), pendingBefore + c.ticked.size());
    auto line = store::findFirst("DSGroupMsgs", store::same("groupId", team));
    EXPECT_EQ(line != nullptr, std::string(c.game) != "2");
    if (line) {
      EXPECT_EQ(line->text("msgContent"), "创建队伍成功");
    }

    // The waits add up around two deadlines: at 0.4 s the page must still be on top, at 0.6 s the
    // half-second move has happened, and at 1.1 s the one-second notice is gone.
    driver_.wait(0.4);
    EXPECT_FALSE(page_->hud->isShowing());
    EXPECT_EQ(top(), page_.get());
    driver_.wait(0.2);
    driver_.finishTransitions();
    driver_.wait(0.5);  // the notice goes a second after it came
    EXPECT_EQ(page_->showWindowView()->superview(), nullptr);
    if (std::string(c.game) == "2") {
      EXPECT_EQ(top(), root_.get());
      EXPECT_EQ(base::UserDefaults::standard().integerForKey(Custom_tabbar::kTabIdKey), 0);
    } else {
      auto* chat = dynamic_cast<KKChatController*>(top());
      ASSERT_NE(chat, nullptr);
      EXPECT_TRUE(chat->isCreateTeam);
      EXPECT_TRUE(chat->isTeam);
      EXPECT_EQ(chat->chatWithUser, team);
      EXPECT_EQ(chat->roomId, "r9");
      EXPECT_EQ(chat->gameId, c.game);
      EXPECT_EQ(chat->type, "group");
    }
    ++round;
  }
}

TEST_F(CreateTeamPageTest, TheJoinedRoomCarriesTheAnswersDescriptionAndAFailureAllowsAnotherTry) {
  std::vector<Json> joined;
  base::NotificationCenter::defaultCenter().addObserver(
      this, "joinTeamChatRoom", nullptr, [&](const base::Notification& note) {
        // The object is copied inside the callback, since the pointer need not outlive the
        // posting. A notification without an object is recorded as null and would fail the
        // comparison below.
        joined.push_back(note.object ? *static_cast<const Json*>(note.object) : Json());
      });
  open(character("1"));
  settle();
  server_.answerOnce("265", Answer::entity("队伍名称重复", "1"));
  form().msgTextView()->textView()->setText("周末");
  publish();
  ASSERT_TRUE(server_.waitForRequests("265", 1));
  // Alternates between letting answers through and advancing the driver's time, because the toast
  // may need both, and gives up after 200 turns.
  for (int i = 0; i < 200 && toast().empty(); ++i) {
    settle();
    driver_.wait(0.1);
  }
  EXPECT_EQ(toast(), "队伍名称重复");
  driver_.wait(0.5);
  EXPECT_FALSE(page_->hud->isShowing());
  EXPECT_FALSE(page_->isOnClick());
  EXPECT_TRUE(joined.empty());

  // The answered description differs from the typed "周末" and from the realm and name sent as
  // roomName, so the joined room's name shows which of the three was used. The form is not filled
  // again: the failed try must have left it usable.
  server_.answerOnce("265", Answer::entity(Json{{"groupId", "t700"}, {"roomId", "r9"}, {"description", "周末开黑"},
                                                {"teamUsershipType", "0"}, {"myMemberId", "m3"},
                                                {"createTeamUser", {{"userid", kMe}}}}));
  publish();
  ASSERT_TRUE(server_.waitForRequests("265", 2));
  for (int i = 0; i < 200 && joined.empty(); ++i) settle();
  ASSERT_EQ(joined.size(), 1u);
  // The room's name is the answer's description, not the realm and name that were sent.
  EXPECT_EQ(joined[0], (Json{{"groupId", "t700"}, {"roomId", "r9"}, {"gameId", "1"},
                             {"roomName", "周末开黑"}, {"characterId", "ch7"},
                             {"teamUserShipType", "0"}, {"myMemberId", "m3"}}));
  EXPECT_EQ(server_.requests("265")[1].param("roomName"), "黑石山-阿尔萨斯");
}

TEST_F(CreateTeamPageTest, InvitationsAreStoredAsGroupLinesAndPostingThemPopsThePage) {
  open(Json());
  UserManager::singleton().saveUserInfoToDb(Json{{"userid", "20002"}, {"nickname", "夜雨"}}, "1");
  base::drainAllLoops();
  // With the cache emptied, the nickname "夜雨" in the invitation has to come from the user saved in
  // the database.
  UserManager::singleton().clearCache();
  std::vector<Json> received;
  base::NotificationCenter::defaultCenter().addObserver(
      this, "newMessageReceived", nullptr,
      [&](const base::Notification& note) { received.push_back(note.userInfo); });
  const Json team{{"userid", "20002"}, {"type", {{"value", "排位"}}}, {"description", "来上分"},
                  {"groupId", "t700"}, {"img", "p1,p2"}, {"roomId", "r9"}, {"gameId", "1"}};
  server_.answerOnce("287", Answer::entity(""));
  // The empty piece between the two commas is passed on to the server unchanged but must produce
  // no message, so exactly two arrive, for groups 51 and 52.
  page_->inviationGroupWithRoomId("51,,52", "1", "r9", team);
  ASSERT_TRUE(server_.waitForRequests("287", 1));
  const auto request = server_.requests("287")[0];
  EXPECT_EQ(request.param("groupIds"), "51,,52");
  EXPECT_EQ(request.param("roomId"), "r9");
  EXPECT_EQ(request.param("gameid"), "1");
  for (int i = 0; i < 200 && received.size() < 2; ++i) settle();
  ASSERT_EQ(received.size(), 2u);
  const Json& first = received[0];
  EXPECT_EQ(first["msg"], "[排位] 来上分");
  EXPECT_EQ(first["msgType"], "groupchat");
  EXPECT_EQ(first["groupId"], "51");
  EXPECT_EQ(first["receiver"], "51");
  EXPECT_EQ(first["sayHiType"], "1");
  EXPECT_EQ(first["messageuuid"], first["msgId"]);
  EXPECT_EQ(first["msgId"].get<std::string>().size(), 32u);
  // An unreadable payload becomes null and fails the comparison instead of throwing. In the
  // payload, targetGroupId is the team to join, while groupId is the group that receives the
  // invitation.
  const Json payload = base::parseJson(first["payload"].get<std::string>()).value_or(Json());
  EXPECT_EQ(payload, (Json{{"targetGroupId", "t700"}, {"description", "夜雨创建了组队，快来加入吧!"},
                           {"img", "p1,p2"}, {"roomId", "r9"}, {"type", "teamInviteInGroup"},
                           {"msg", "[排位] 来上分"}, {"gameid", "1"}, {"groupId", "51"}}));
  EXPECT_EQ(received[1]["groupId"], "52");
  base::drainAllLoops();
  // Looks the line up by the id carried in the notification, which ties the stored message to the
  // one announced.
  auto stored = store::findFirst("DSGroupMsgs", store::same("messageuuid", first["msgId"].get<std::string>()));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->text("groupId"), "51");
  EXPECT_EQ(notice(), "发送成功");
  driver_.finishTransitions();
  EXPECT_EQ(top(), root_.get());
}

// A picture of the page with its groups open, for looking (ZORVI_SNAPSHOT_DIR names the folder).
TEST_F(CreateTeamPageTest, Snapshot) {
  server_.answer("230", Answer::entity(Json::array({group("41"), group("42")})));
  open(character("1"));
  ASSERT_TRUE(server_.waitForRequests("230", 1));
  settle();
  const char* folder = std::getenv("ZORVI_SNAPSHOT_DIR");
  const std::filesystem::path base = folder ? std::filesystem::path(folder) : test::temporaryHome() / "snapshots";
  std::filesystem::create_directories(base);
  const auto save = [&](const char* name) {
    window_->layoutIfNeeded();
    ASSERT_TRUE(render::writePng(*window_->layer(), base / name));
    // The pictures are not compared with a reference; the size limit only catches a file with next
    // to nothing in it.
    EXPECT_GT(std::filesystem::file_size(base / name), 1000u);
  };
  save("create-team-page.png");
  tick({1});
  driver_.wait(0.5);
  save("create-team-page-groups.png");
}

TEST(CreateTeamPageGroupIds, TickedGroupsAreJoinedByCommas) {
  const auto g = [](const char* id) { return id ? Json{{"groupId", id}} : Json::object(); };
  EXPECT_EQ(ATeamCreateTeamController::groupIds(Json::array()), "");
  EXPECT_EQ(ATeamCreateTeamController::groupIds(Json::array({g("a"), g("b")})), "a,b");
  // A group without an id in the middle adds neither text nor comma: the first gives "a,", the
  // second nothing, the third "b".
  EXPECT_EQ(ATeamCreateTeamController::groupIds(Json::array({g("a"), g(nullptr), g("b")})), "a,b");
  // The last ticked group without id leaves the comma of the one before it.
  EXPECT_EQ(ATeamCreateTeamController::groupIds(Json::array({g("a"), g(nullptr)})), "a,");
}

}  // namespace

}  // namespace teams_fixture::create_team_page_test

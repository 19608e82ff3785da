// The group chat's activity ball (its place, its tag from the stored activity, its taps and its
// moves with the input panels) and creating a team from a group chat through the create-team
// panel and the application server.

#include <filesystem>
#include <string>
#include <vector>

#include "ChatScreenFixture.h"
#include "app/GameListManager.h"
#include "app/TempData.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/PropertyList.h"
#include "groups/InviteJoinIntoGroupController.h"
#include "groups/MemberEditViewController.h"
#include "groups/NewInvitationViewController.h"
#include "store/DataStoreManager.h"
#include "teams/ATeamChatCreateTeamView.h"
#include "teams/MCreateTeamView.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/GrowingTextView.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "groups/views/BgallView.h"
#include "widgets/CCProgressView.h"
#include "characters/views/CharacterView.h"
#include "widgets/MTextView.h"
#include "widgets/ToastLabel.h"

namespace chat_ball_and_team_test {

namespace {

using base::Json;

// Fixture for the ball, create-team and text-field tests: it opens real chat screens, drives them
// with direct control actions and a hand-advanced test clock, and reads results from views, stored
// data and sent frames. Activity and role must be in the store before a screen is shown, because
// the ball takes its tag and figures when the chat appears. Several helpers write to process-wide
// singletons, a plist and user defaults, so TearDown has to undo them or a later test would
// inherit a team, a character or a table of supported games.
class ChatBallTest : public ChatScreenTest {
 protected:
  void TearDown() override {
    // Editing ends while the window still exists, and before the base class tears the screen down.
    if (window_) ui::Keyboard::shared().endEditing(*window_, true);
    ui::Keyboard::shared().setUsesHardwareKeyboard(false);
    GameCommon::removeDefaultsInfo("newTeamInfo");
    TempData::sharedInstance().setCharacterInfo(nullptr);
    // Room r9 is the one the fake server hands out in the team creation test, once for game 1 and
    // once for game 2, so both cache entries must go.
    TeamManager::singleton().clearTeamCache("1", "r9");
    TeamManager::singleton().clearTeamCache("2", "r9");
    // The error_code overload keeps remove from throwing; for tests that never wrote the file
    // there is simply nothing to delete.
    std::error_code ignored;
    std::filesystem::remove(base::Folders::documents() / "gameTeamSuppert_tq", ignored);
    // Comes after the file is deleted, so that a table loaded from it does not outlive it in the
    // manager.
    GameListManager::singleton().resetForTesting();
    base::NotificationCenter::defaultCenter().removeObserver(this);
    ChatScreenTest::TearDown();
  }

  // Moves the test clock, then drains the loops so that timers and animation ends that fell due
  // run before the next expectation. No real time has to pass.
  void wait(double seconds) {
    test::clock().advance(seconds);
    base::drainAllLoops();
  }
  // Borrowed pointer, valid while the controller stays on the stack; the stack must not be empty.
  ui::ViewController* top() const { return navigation_->viewControllers().back().get(); }

  // The group's stored activity figures.
  void storeActivity(int members, int loggedIn, int points, int capacity = 200) {
    // The figures are stored as strings, and the parameters run members, logins, points:
    // storeActivity(100, 60, 128) means 60 of 100 members logged in and 128 points. The settle
    // afterwards lets the save finish before a screen reads it.
    DataStoreManager::saveGroupActive(Json{{"groupId", kGroup},
                                           {"activeL", "3"},
                                           {"groupActivePeopleNum", std::to_string(loggedIn)},
                                           {"groupActivePoints", std::to_string(points)},
                                           {"groupCurrentMemberNum", std::to_string(members)},
                                           {"groupMaxMemberNum", std::to_string(capacity)}},
                                      nullptr);
    settle();
  }
  // The group chat shown with my role in it (from the stored group).
  std::shared_ptr<KKChatController> openGroup(const std::string& role, bool team = false) {
    // The group record is written once per test. Later calls change just the role through
    // changGroupState, which lets a test reopen the same group under another role.
    if (!groupStored_) putGroupRecord("群", "0", role);
    groupStored_ = true;
    GroupManager::singleton().changGroupState(kGroup, "0", role);
    auto screen = makeScreen("group", kGroup);
    // A team chat differs from a plain group chat here by this flag and a room id; the flag must
    // be set before show, which decides whether the ball is added.
    screen->isTeam = team;
    screen->gameId = "1";
    screen->roomId = team ? "r1" : "";
    show(screen);
    return screen;
  }
  // Starts false for each test, since the framework builds a new fixture object per test.
  bool groupStored_ = false;
  // Fires the touch-up action on the control itself, so the test needs no touch position.
  static void tap(ui::Control& control) {
    control.sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  }
};

// ---- The ball ----

TEST_F(ChatBallTest, TheBallSitsBelowTheTopBarOfPlainGroupChatsOnly) {
  const double W = ui::Screen::main().bounds().width();
  auto group = openGroup("2");
  const auto& ball = group->groupballView();
  EXPECT_EQ(ball->superview(), group->view().get());
  // The ball is 40 wide and starts 53 from the right, leaving a 13-point margin that matches the
  // 13 points below the bar. On a 320-point screen it would span x 267 to 307.
  EXPECT_EQ(ball->frame(), ui::Rect::make(W - 53, group->startX + 13, 40, 40));
  EXPECT_DOUBLE_EQ(ball->alpha(), 0.9);
  EXPECT_FALSE(ball->isHidden());
  EXPECT_EQ(ball->delegate(), group.get());
  leave();

  auto team = openGroup("2", true);
  // The ball object exists in other chats too; what shows it is absent there is the missing
  // superview.
  EXPECT_EQ(team->groupballView()->superview(), nullptr);
  leave();
  auto normal = makeScreen("normal", kPeer);
  show(normal);
  EXPECT_EQ(normal->groupballView()->superview(), nullptr);
}

// For roles 0 and 1 the tag depends on two ratios. 15 of 30 is a fill of 0.5 and still counts as
// few members; 16 of 30 passes, and then 3 logins of 16 (0.1875) count as few while 4 of 16 (0.25)
// do not. Roles 2 and 3 get the active tag even at 5 of 30 with no logins, as they are not asked
// to manage anything.
TEST_F(ChatBallTest, TheBallTakesItsTagFromTheStoredActivityAndMyRole) {
  // Fill is members over capacity, the rate logins over members, both in single precision.
  const struct {
    // Capacity comes second here but last in storeActivity, so the call below reorders the values.
    int members, capacity, loggedIn;
    const char* role;
    int64_t tag;
    const char* title;
    const char* describe;
  } cases[] = {
      {20, 30, 3, "2", BgallView::kTagActive, "昨日登录3", "总人数20"},
      {5, 30, 0, "3", BgallView::kTagActive, "昨日登录0", "总人数5"},
      {15, 30, 15, "0", BgallView::kTagFewMembers, "邀请群成员", "群成员太少了"},
      {16, 30, 3, "0", BgallView::kTagFewLogins, "踢出群成员", "成员登录太少"},
      {16, 30, 4, "1", BgallView::kTagActive, "昨日登录4", "总人数16"},
      // 4 of 20 is a single-precision fifth, just above the double 0.2.
      {20, 30, 4, "0", BgallView::kTagActive, "昨日登录4", "总人数20"},
      // No capacity: the fill is the member count itself.
      {1, 0, 0, "0", BgallView::kTagFewLogins, "踢出群成员", "成员登录太少"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.members) + "/" + std::to_string(c.capacity) + " " +
                 std::to_string(c.loggedIn) + " " + c.role);
    storeActivity(c.members, c.loggedIn, 40, c.capacity);
    auto screen = openGroup(c.role);
    const auto& ball = screen->groupballView();
    EXPECT_EQ(ball->tag(), c.tag);
    EXPECT_EQ(ball->shiptypeCount(), std::stoi(c.role));
    EXPECT_EQ(ball->titleLable()->text(), c.title);
    EXPECT_EQ(ball->describeLable()->text(), c.describe);
    // The division has to happen in float and be widened afterwards. For 4 of 20 that gives
    // slightly more than 0.2; dividing in double would give a different value and fail the
    // comparison.
    EXPECT_DOUBLE_EQ(ball->progress(), static_cast<double>(static_cast<float>(c.loggedIn) / static_cast<float>(c.members)));
    EXPECT_EQ(ball->aView()->textLabel()->text(), "40\n活跃");
    // Leaving lets the next case open its chat anew and read the activity just stored.
    leave();
  }
}

TEST_F(ChatBallTest, WithoutStoredActivityTheBallShowsTheGroupsOwnFiguresNotTheLastOnes) {
  // The messages tab shows every group in one chat screen: it showed an active group before.
  storeActivity(100, 60, 128);
  // The same screen object is shown twice below, which is what could carry 128 points and 60
  // logins over into a group that has no activity.
  auto screen = openGroup("2");
  const auto& ball = screen->groupballView();
  EXPECT_EQ(ball->aView()->textLabel()->text(), "128\n活跃");
  leave();
  // A group made since the activity was fetched, known by nothing but its id yet.
  screen->chatWithUser = "89";
  show(screen);
  EXPECT_EQ(ball->aView()->textLabel()->text(), "0\n活跃");
  EXPECT_EQ(ball->tag(), BgallView::kTagActive);
  EXPECT_EQ(ball->titleLable()->text(), "昨日登录0");
  EXPECT_EQ(ball->describeLable()->text(), "总人数0");
  // With 0 logins and 0 members the plain ratio would be 0/0, not a number; the ring has to get 0
  // instead.
  EXPECT_DOUBLE_EQ(ball->progress(), 0);
}

TEST_F(ChatBallTest, APlainMembersTapOpensTheBallWhichFoldsBackByItself) {
  storeActivity(100, 10, 20);
  auto screen = openGroup("2");
  auto& ball = *screen->groupballView();
  ball.setTag(BgallView::kTagFewLogins);  // a tag that would open member management for an owner
  // The resting frame is the reference for the opened frame and for both ways of folding.
  const ui::Rect closed = ball.frame();

  tap(ball);
  EXPECT_TRUE(screen->flag);
  wait(0.5);
  EXPECT_EQ(top(), screen.get());
  // The ball widens from 40 to 120 to the left: its right edge, top and height stay put, so it
  // does not run off the screen.
  EXPECT_EQ(ball.frame(), ui::Rect::make(closed.maxX() - 120, closed.y(), 120, 40));
  // The countdown runs from the tap: its fourth tick, 4 s later, folds the ball.
  wait(3.4);
  // 0.5 + 3.4 puts the clock at 3.9 s after the tap, just before the fourth tick; the next 0.1 s
  // reaches it.
  EXPECT_TRUE(screen->flag);
  wait(0.1);
  // The flag drops as folding starts, while the frame needs the following half second of animation
  // to get back.
  EXPECT_FALSE(screen->flag);
  wait(0.5);
  EXPECT_EQ(ball.frame(), closed);

  // A second tap while open folds it at once; the ring's taps are the ball's.
  tap(*ball.aView());
  wait(0.5);
  EXPECT_TRUE(screen->flag);
  tap(ball);
  EXPECT_FALSE(screen->flag);
  wait(0.5);
  EXPECT_EQ(ball.frame(), closed);
  // The fold of the earlier opening does not close a newer one.
  tap(ball);
  // Counted from the previous opening, the ball was folded at 0.5 s and reopened at 1.0 s. Waiting
  // 3.6 s reaches 4.6 s, past the old countdown's end at 4.0 s but short of the new one's at 5.0
  // s, so a countdown left running would show up here.
  wait(3.6);
  EXPECT_TRUE(screen->flag);
}

TEST_F(ChatBallTest, AManagersTapOpensMemberManagementOrTheInvitationForTheGroupType) {
  // Names the page expected on top of the stack after the tap; None means the chat itself stays
  // there.
  enum Page { None, Members, Friends, Nearby };
  const struct {
    const char* role;
    int64_t tag;
    const char* groupType;
    // The few-logins tag leads to member management, while the few-members tag lets the group type
    // choose: 4 goes to friends, 2 to nearby players, and an empty type to no page.
    Page page;
  } cases[] = {{"0", BgallView::kTagFewLogins, "1", Members},
               {"1", BgallView::kTagFewMembers, "4", Friends},
               {"0", BgallView::kTagFewMembers, "2", Nearby},
               {"0", BgallView::kTagFewMembers, "", None}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.role) + " " + std::to_string(c.tag) + " " + c.groupType);
    auto screen = openGroup(c.role);
    screen->groupType = c.groupType;
    screen->realmStr = "艾欧尼亚";
    auto& ball = *screen->groupballView();
    // Set after the chat is shown, because showing it computes a tag from the activity and would
    // overwrite this one.
    ball.setTag(c.tag);
    tap(ball);
    // The push must be complete before top() is read, or it could still return the chat.
    driver_.finishTransitions();
    switch (c.page) {
      case Members: {
        // The cast gives null for a different page, and the assertion then stops the test before
        // the pointer is used.
        auto* page = dynamic_cast<MemberEditViewController*>(top());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->groupId(), kGroup);
        EXPECT_EQ(page->shiptype(), 0);
        break;
      }
      case Friends: {
        auto* page = dynamic_cast<NewInvitationViewController*>(top());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->groupId(), kGroup);
        EXPECT_EQ(page->realmStr(), "艾欧尼亚");
        break;
      }
      case Nearby: {
        auto* page = dynamic_cast<InviteJoinIntoGroupController*>(top());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->groupId(), kGroup);
        EXPECT_EQ(page->shiptypeCount(), 2);
        break;
      }
      case None:
        EXPECT_EQ(top(), screen.get());
        EXPECT_FALSE(screen->flag);  // not even opened
        break;
    }
    // Reads as an implication: if a page was opened, the screen must have noted it in oTherPage.
    // The None case makes no demand on the flag.
    EXPECT_TRUE(c.page == None || screen->oTherPage);
    leave();
  }
}

TEST_F(ChatBallTest, APanelTakesTheBallAwayAtOnceAndClosingItFadesTheBallBackIn) {
  auto screen = openGroup("2");
  auto& ball = *screen->groupballView();
  tap(*screen->emojiBtn);
  // Hidden is checked without advancing the clock, as the ball must not overlap the panel even for
  // the length of the animation.
  EXPECT_TRUE(ball.isHidden());
  wait(0.2);
  // Moving up by its own height of 40 puts the ball's bottom edge at startX, so the later fade-in
  // starts from behind the top bar.
  EXPECT_EQ(ball.frame().y(), screen->startX - 40);
  EXPECT_DOUBLE_EQ(ball.alpha(), 0);

  tap(*screen->emojiBtn);  // closes the emoji keyboard
  EXPECT_FALSE(ball.isHidden());
  wait(0.1);
  // The presentation layer holds the value currently on display. The view's own alpha already
  // holds the final value while an animation runs, so it could not show that the ball fades.
  const double halfway = ball.layer()->presentationLayer()->opacity();
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 0.9);
  wait(0.1);
  EXPECT_DOUBLE_EQ(ball.alpha(), 0.9);
  EXPECT_EQ(ball.frame().y(), screen->startX + 13);
}

// ---- Creating a team ----

class CreateTeamTest : public ChatBallTest {
 protected:
  // An empty failedmsg stands for a usable character. The realm and name matter as well: the team
  // creation test expects the room name to be built from them.
  static Json character(const std::string& gameid, const std::string& failedmsg = "") {
    return Json{{"id", "ch7"}, {"gameid", gameid}, {"failedmsg", failedmsg},
                {"simpleRealm", "黑石山"}, {"name", "阿尔萨斯"}};
  }
  // Replaces the table of games that support teams, then resets the manager so the new file is
  // read instead of a table loaded earlier. The assertions return from this helper only, not from
  // the calling test.
  static void supportTeams(const Json& table) {
    ASSERT_TRUE(base::Folders::ensure(base::Folders::documents()));
    ASSERT_TRUE(base::plist::writeFile(base::Folders::documents() / "gameTeamSuppert_tq", table));
    GameListManager::singleton().resetForTesting();
  }
  // A plain group chat with its create-team panel opened for the character.
  std::shared_ptr<KKChatController> openPanel(const Json& current) {
    // The current character has to be in place before the panel opens, since without one the panel
    // stays hidden.
    TempData::sharedInstance().setCharacterInfo(std::make_shared<Json>(current));
    auto screen = openGroup("2");
    tap(*screen->kkChatAddButton);
    wait(0.3);
    // The panel is reached as a user would, through the third entry of the add menu; reordering
    // that menu breaks this index.
    auto entry = std::dynamic_pointer_cast<ui::Control>(screen->kkChatAddView()->subviews().at(2));
    tap(*entry);
    wait(0.2);
    return screen;
  }
  // A label the screen still holds but has taken off its view counts as no toast, so an expired
  // message is not mistaken for a current one.
  std::string toast(KKChatController& screen) {
    return screen.showLabel() && screen.showLabel()->superview() ? screen.showLabel()->text() : "";
  }
  // Collects the content of group messages from the recorded outgoing frames, in order, skipping
  // frames that do not decode and one-to-one messages. Frames pile up over a test, so callers
  // compare against an earlier count.
  std::vector<std::string> sentGroupTexts() {
    std::vector<std::string> texts;
    for (const auto& frame : framesOfType(3)) {
      auto msg = decodeChatMsg(frame.body);
      if (!msg || msg->msgType != "groupchat") continue;
      const Json body = base::parseJson(msg->body).value_or(Json());
      texts.push_back(body.value("content", ""));
    }
    return texts;
  }
  // Until the notification has been posted `count` times.
  void waitForPosts(const std::string& notification, size_t count) {
    for (int i = 0; i < 1000 && posts(notification).size() < count; ++i) settle();
  }
};

TEST_F(CreateTeamTest, ACreatorGetsTheOneTeamAlertAndNoPanel) {
  // In this test ship type 0 marks the creator of the stored team and 1 an ordinary member; the
  // creator is the one turned away.
  GameCommon::saveDefaultsInfo(Json{{"teamUserShipType", "0"}, {"roomId", "r1"}}, "newTeamInfo");
  auto screen = openGroup("2");
  screen->btnAction(nullptr);
  ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "您已创建了1个队伍，加入新的队伍之前请先解散当前队伍");
  // Dismissed without animation so that the alert is gone before the second opening.
  alert->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(screen->ateamV, nullptr);

  // A member of another team may create one: each opening makes a new panel.
  GameCommon::saveDefaultsInfo(Json{{"teamUserShipType", "1"}, {"roomId", "r1"}}, "newTeamInfo");
  screen->btnAction(nullptr);
  ASSERT_TRUE(screen->ateamV);
  // Holding the first panel keeps it alive, so the comparison below cannot be fooled by a new
  // panel placed at a freed address.
  auto first = screen->ateamV;
  EXPECT_EQ(first->frame(), ui::Rect::make(0, screen->startX, ui::Screen::main().bounds().width(),
                                           ui::Screen::main().bounds().height() - screen->startX));
  EXPECT_TRUE(first->isHidden());  // no current character: stays hidden
  screen->btnAction(nullptr);
  EXPECT_NE(screen->ateamV, first);
}

TEST_F(CreateTeamTest, ThePanelOpensWithTheCurrentCharacterAndKeepsTheKeyboardToItself) {
  auto screen = openPanel(character("1"));
  ASSERT_TRUE(screen->ateamV);
  EXPECT_TRUE(screen->ateamV->isShow());
  EXPECT_FALSE(screen->ateamV->isHidden());
  auto& form = *screen->ateamV->createView();
  EXPECT_EQ(form.characterInfoDict()["id"], "ch7");
  EXPECT_EQ(form.frame().maxY(), screen->ateamV->bounds().height());

  form.didSelectCharacterAction(nullptr);  // the full-screen character chooser
  auto chooser = std::dynamic_pointer_cast<CharacterView>(screen->view()->subviews().back());
  ASSERT_TRUE(chooser);
  // Calls the chooser's callback directly in place of a row tap; the form must take over the new
  // character.
  screen->selectCharacter(*chooser, character("2"));
  EXPECT_EQ(form.characterInfoDict()["gameid"], "2");
  settle();  // the new game's team types, which lay the form out again

  // The add menu used to reach the panel may still have the input bar raised, so it is closed
  // before the resting frames are recorded.
  screen->hideKeyEmView();
  wait(0.3);
  const ui::Rect bar = screen->inPutView()->frame();
  const ui::Rect table = screen->tView->frame();
  const ui::Rect formFrame = form.frame();
  ASSERT_TRUE(form.msgTextView()->textView()->becomeFirstResponder());
  settle();
  wait(0.5);
  // The keyboard belongs to the panel's text view here. If the chat reacted too, its bar and table
  // would move behind the panel and its input type would leave 0.
  EXPECT_EQ(screen->inPutView()->frame(), bar);
  EXPECT_EQ(screen->tView->frame(), table);
  EXPECT_EQ(screen->kkchatInputType, 0u);
  // The panel lifts its form through a translation, just clear of the keyboard.
  const double lift = -form.transform().ty;
  ASSERT_GT(lift, 0);
  EXPECT_EQ(form.transform(), ui::AffineTransform::translation(0, -lift));
  EXPECT_EQ(form.frame().y(), formFrame.y() - lift);
  EXPECT_EQ(form.frame().height(), formFrame.height());
  // Converting to a null view gives window coordinates, which makes the form's bottom edge
  // comparable with the keyboard's top.
  EXPECT_EQ(form.superview()->convertRectToView(form.frame(), nullptr).maxY(), ui::Keyboard::shared().frame().minY());
}

TEST_F(CreateTeamTest, TheChecksRefuseInTheirOrderWithoutAsking) {
  // Signed in and with a table in place, so that the absence of a request at the end can be put
  // down to the checks.
  signIn();
  // Game 1 is supported, 5 is listed as unsupported and 6 is not listed at all; the last two must
  // be refused with the same text.
  supportTeams({{"gameTeamSuppert_1", "1"}, {"gameTeamSuppert_5", "0"}});
  const Json mode{{"constId", "t1"}, {"mask", "5"}};
  const struct {
    // The first and third cases lack a mode and a text as well, yet get the message about the
    // character, which shows that this check runs first. The game's team support is tested with
    // everything else filled in.
    Json character;
    Json mode;
    std::string text;
    // One of these two is set per case: a refusal comes either as an alert or as a toast, and the
    // other must not be used.
    const char* alert;
    const char* toast;
  } cases[] = {
      {Json(), Json(), "", "请选择角色", nullptr},
      {character("3"), mode, "上分", nullptr, "无法获取角色详情数据,由于角色不存在或暂不支持"},
      {character("1", "404"), Json(), "", nullptr, "无法获取角色详情数据,由于角色不存在或暂不支持"},
      {character("1", "notSupport"), mode, "上分", nullptr, "无法获取角色详情数据,由于角色不存在或暂不支持"},
      {character("1"), Json(), "上分", "请选择分类", nullptr},
      {character("1"), mode, " ", "组队描述内容不能为空", nullptr},
      {character("1"), mode, "null", "组队描述内容不能为空", nullptr},
      {character("5"), mode, "上分", nullptr, "该游戏暂不支持组队"},
      {character("6"), mode, "上分", nullptr, "该游戏暂不支持组队"}};
  auto screen = openPanel(character("1"));
  auto& form = *screen->ateamV->createView();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.character.dump() + c.text);
    screen->publishBtnAction(form, c.character, Json(), c.mode, c.text);
    ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
    if (c.alert) {
      ASSERT_NE(alert, nullptr);
      EXPECT_EQ(alert->title(), "提示");
      EXPECT_EQ(alert->message(), c.alert);
      alert->dismissWithClickedButtonIndex(0, false);
    } else {
      EXPECT_EQ(alert, nullptr);
      EXPECT_EQ(toast(*screen), c.toast);
      // Lets the toast expire. Neighbouring cases expect the same text, so a leftover toast would
      // let the next one pass without showing anything.
      wait(2);
    }
    EXPECT_TRUE(screen->ateamV->isShow());
  }
  // A request sent late would arrive during this settle, so the empty list covers delayed calls
  // too.
  settle();
  EXPECT_TRUE(appServer_.requests("265").empty());
}

TEST_F(CreateTeamTest, TheFormRefusesALongDescriptionAndHandsOnWhatFits) {
  auto screen = openPanel(character("1"));
  auto& form = *screen->ateamV->createView();
  // The form asks for its team types, which the fake does not serve: that notice comes (once the
  // answer is in and the toast's delay has passed) and goes before the description is tried.
  ASSERT_TRUE(waitUntil([&] {
    wait(BaseView::kToastDelay);
    return form.showLabel() && form.showLabel()->text() == "网络异常，请检查网络";
  }));
  wait(2);
  // 61 characters is the first length refused; 60, tried below, is the longest the form passes on
  // to the screen.
  form.msgTextView()->textView()->setText(std::string(61, 'x'));
  tap(*form.teamBtn());
  wait(BaseView::kToastDelay);
  ASSERT_TRUE(form.showLabel());
  EXPECT_EQ(form.showLabel()->text(), ATeamChatCreateTeamView::kTooLongText);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);  // no mode yet, but the form stopped it
  wait(2);

  form.msgTextView()->textView()->setText(std::string(60, 'x'));
  tap(*form.teamBtn());
  ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(alert, nullptr);  // reached the screen's checks
  EXPECT_EQ(alert->message(), "请选择分类");
  alert->dismissWithClickedButtonIndex(0, false);
}

TEST_F(CreateTeamTest, ATeamIsCreatedRecordedAndAnnouncedInBothChats) {
  signIn();
  supportTeams({{"gameTeamSuppert_1", "1"}, {"gameTeamSuppert_2", "1"}});
  // Watching starts before the first round, and its posts accumulate, hence the round + 1 counts
  // further down.
  watch({"refreshTeamList_tq", "joinTeamChatRoom"});
  const struct {
    const char* game;
    // The player-count choice. When it is empty the size comes from the mode's mask, giving 5 in
    // the first round; when set, its own mask of 3 wins over the mode's 5.
    Json person;
    const char* maxVol;
    // Whether a stored message line in the new team's group is expected after this round.
    bool line;
  } cases[] = {{"1", Json(), "5", true}, {"2", Json{{"mask", "3"}}, "3", false}};
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.game);
    // Groups 700 and 701 keep the rounds apart, so the message lookup cannot find a line from the
    // other round.
    const std::string group = "70" + std::to_string(round);
    appServer_.answer("265", test::FakeAppServer::Answer::entity(
                                 {{"groupId", group},
                                  {"roomId", "r9"},
                                  {"description", " 来 上分 "},
                                  {"teamUsershipType", "0"},
                                  {"createTeamUser", {{"userid", kUser}}}}));
    appServer_.answer("231", test::FakeAppServer::Answer::entity({{"groupId", group}, {"groupName", "队伍"}}));
    auto screen = openPanel(character(c.game));
    // Measured after the panel opens, so the later +1 counts just the announcement.
    const size_t sentBefore = sentGroupTexts().size();
    screen->publishBtnAction(*screen->ateamV->createView(), character(c.game), c.person,
                             Json{{"constId", "t1"}, {"mask", "5"}}, " 来 上分 ");
    EXPECT_TRUE(screen->hud->isShowing());
    ASSERT_TRUE(appServer_.waitForRequests("265", round + 1));
    waitForPosts("joinTeamChatRoom", round + 1);
    settle();

    const auto request = appServer_.requests("265").back();
    EXPECT_EQ(request.param("characterId"), "ch7");
    EXPECT_EQ(request.param("gameid"), c.game);
    EXPECT_EQ(request.param("typeId"), "t1");
    EXPECT_EQ(request.param("maxVol"), c.maxVol);
    EXPECT_EQ(request.param("roomName"), "黑石山-阿尔萨斯");
    // The description is sent with its outer spaces intact, while the room name in the join
    // notification is the trimmed form of the server's reply.
    EXPECT_EQ(request.param("description"), " 来 上分 ");
    EXPECT_EQ(request.param("groupIds"), kGroup);

    ASSERT_EQ(posts("refreshTeamList_tq").size(), static_cast<size_t>(round + 1));
    const auto joined = posts("joinTeamChatRoom");
    ASSERT_EQ(joined.size(), static_cast<size_t>(round + 1));
    EXPECT_EQ(joined.back().object, (Json{{"groupId", group},
                                          {"roomId", "r9"},
                                          {"gameId", c.game},
                                          {"roomName", "来 上分"},  // read trimmed
                                          {"characterId", "ch7"},
                                          {"teamUserShipType", "0"}}));
    EXPECT_EQ(GameCommon::fieldText(TeamManager::singleton().getTeamInfo(c.game, "r9"), "groupId"),
              group);
    // The message line is looked up only after the group details have been requested, as joining
    // the new group runs on after the notification.
    ASSERT_TRUE(appServer_.waitForRequests("231", round + 1));
    auto line = store::findFirst("DSGroupMsgs", store::same("groupId", group));
    EXPECT_EQ(line != nullptr, c.line);
    if (line) {
      EXPECT_EQ(line->text("msgContent"), "创建队伍成功");
    }

    ASSERT_TRUE(screen->showWindowView());
    auto label = std::dynamic_pointer_cast<ui::Label>(screen->showWindowView()->subviews().at(1));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "创建成功");
    EXPECT_FALSE(screen->ateamV->isShow());
    const auto texts = sentGroupTexts();
    ASSERT_EQ(texts.size(), sentBefore + 1);
    // The announcement goes to the group chat the team was made from, both over the wire and in
    // the message list on screen.
    EXPECT_EQ(texts.back(), " 来 上分 ");
    EXPECT_EQ((*screen->messages.back())["msg"], " 来 上分 ");
    leave();
    ++round;
  }
}

TEST_F(CreateTeamTest, AFailedRequestShowsTheErrorAndKeepsThePanelOpen) {
  signIn();
  supportTeams({{"gameTeamSuppert_1", "1"}});
  // The second argument is the reply's status, here a failure, with the message as its body.
  appServer_.answer("265", test::FakeAppServer::Answer::entity("队伍名称重复", "1"));
  auto screen = openPanel(character("1"));
  screen->publishBtnAction(*screen->ateamV->createView(), character("1"), Json(),
                           Json{{"constId", "t1"}, {"mask", "5"}}, "上分");
  ASSERT_TRUE(appServer_.waitForRequests("265", 1));
  // The error may surface as an alert or a toast, so the loop stops at whichever comes first and
  // is bounded in case neither does.
  for (int i = 0; i < 1000 && !ui::UiTestDriver::visibleAlert() && toast(*screen).empty(); ++i) settle();
  wait(0.5);
  EXPECT_FALSE(screen->hud->isShowing());
  EXPECT_TRUE(screen->ateamV->isShow());
  EXPECT_TRUE(sentGroupTexts().empty());
  // Recorded before the alert is dismissed. The wording is compared for an alert only; for a
  // toast, being shown is enough.
  const bool shown = ui::UiTestDriver::visibleAlert() != nullptr || !toast(*screen).empty();
  EXPECT_TRUE(shown);
  if (auto* alert = ui::UiTestDriver::visibleAlert()) {
    EXPECT_EQ(alert->message(), "队伍名称重复");
    alert->dismissWithClickedButtonIndex(0, false);
  }
}

// ---- The text field ----

TEST_F(ChatBallTest, TheTextFieldStopsGrowingAtSixLines) {
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  // One line fits the field's 29 points inside the 44-point bar.
  EXPECT_EQ(screen->textView->frame(), ui::Rect::make(41, 7, screen->view()->bounds().width() - 120, 29));
  ASSERT_TRUE(screen->textView->becomeFirstResponder());
  settle();
  wait(0.3);
  // Taken with the keyboard already up, so later differences come from the text alone.
  const ui::Rect bar = screen->inPutView()->frame();
  const double tableY = screen->tView->frame().y();
  ASSERT_TRUE(ui::Keyboard::shared().insertText("一行"));
  settle();
  EXPECT_EQ(screen->inPutView()->frame(), bar);
  std::vector<double> heights;
  // Each insertion ends in a newline and so adds a line: heights[0] is measured at two lines,
  // heights[4] at six and heights[7] at nine.
  for (int line = 2; line <= 9; ++line) {
    ASSERT_TRUE(ui::Keyboard::shared().insertText("行\n"));
    settle();
    wait(0.3);
    heights.push_back(screen->inPutView()->frame().height());
  }
  // Lines 2 to 6 each raise the bar; from the seventh on it keeps its height.
  for (size_t i = 1; i < 5; ++i) EXPECT_GT(heights[i], heights[i - 1]) << i;
  for (size_t i = 5; i < heights.size(); ++i) EXPECT_EQ(heights[i], heights[4]) << i;
  const ui::Rect grown = screen->inPutView()->frame();
  // The bar grows upwards from a fixed bottom edge, and the table shifts up by the same amount: a
  // bar 50 points taller moves the table's y by -50.
  EXPECT_EQ(grown.maxY(), bar.maxY());
  EXPECT_EQ(screen->tView->frame().y(), tableY - (grown.height() - bar.height()));
  EXPECT_EQ(screen->textView->maxNumberOfLines(), 6);
}

TEST_F(ChatBallTest, WithAHardwareKeyboardTheBarStaysOnTheBottomEdge) {
  auto& keyboard = ui::Keyboard::shared();
  keyboard.setUsesHardwareKeyboard(true);
  std::vector<double> heights;
  base::NotificationCenter::defaultCenter().addObserver(
      this, ui::Keyboard::kWillShowNotification, nullptr, [&heights](const base::Notification& note) {
        // The fallback of -1 keeps a missing height apart from a real height of 0, which is what
        // the test expects.
        heights.push_back(note.userInfo["frameEnd"].value("height", -1.0));
      });
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  const double H = screen->view()->bounds().height();
  ASSERT_TRUE(screen->textView->becomeFirstResponder());
  settle();
  wait(0.3);
  // Exactly one notification with height 0: it still arrives with a hardware keyboard, but must
  // not lift the bar.
  EXPECT_EQ(heights, (std::vector<double>{0}));
  // The chat still counts as being in keyboard input although no keyboard covers it, so the bar's
  // position has to come from the height and not from this state.
  EXPECT_EQ(screen->kkchatInputType, 1u);
  EXPECT_EQ(screen->inPutView()->frame().y(), H - 44);
  EXPECT_EQ(screen->tView->frame().maxY(), H - 44);
  // Typing still reaches the field.
  ASSERT_TRUE(keyboard.insertText("你好"));
  EXPECT_EQ(screen->textView->text(), "你好");
  keyboard.setUsesHardwareKeyboard(false);
}

// Needs no fixture, because the orientation check is static and no screen is created.
TEST(ChatScreenOrientationTest, OnlyTheUprightPortraitIsAllowed) {
  using O = KKChatController::InterfaceOrientation;
  EXPECT_TRUE(KKChatController::shouldAutorotateToInterfaceOrientation(O::Portrait));
  for (O other : {O::PortraitUpsideDown, O::LandscapeLeft, O::LandscapeRight}) {
    EXPECT_FALSE(KKChatController::shouldAutorotateToInterfaceOrientation(other));
  }
}

}  // namespace

}  // namespace chat_ball_and_team_test

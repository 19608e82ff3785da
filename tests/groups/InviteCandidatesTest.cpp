// The invitation of proposed players, in the creation wizard and into an existing group, against
// the fake application server on the virtual clock with a seeded random source: the sweep while
// the candidates load, the heads seven at a time, the ring's 30 s and its counter, pausing on a
// head's user page, and where each end leads.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GroupBrowserFixture.h"
#include "app/AppDelegate.h"
#include "base/Clock.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "groups/BuildGroupViewController.h"
#include "groups/InviteJoinIntoGroupController.h"
#include "groups/InviteManViewController.h"
#include "io/Reachability.h"
#include "profile/page/NewUserInfoController.h"
#include "support/TestEnvironment.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace group_pages::invite_candidates_test {

namespace {

// Plays the invitation through on a clock that the tests move themselves, so that heads, ring and
// alerts can be checked at exact moments. candidates() makes the answer, with ids from 30001 up
// and a "show" text for the first player alone; open() shows a page and settles its request,
// start() taps the ring's centre and wait() lets the timers fire. The page cuts the answer into
// sevens and raises a random counter, which goes on to BuildGroupViewController or, from
// InviteJoinIntoGroupController, into the "351" request. Network, position and answer must be in
// place before open().
Json candidates(int count) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i)
    list.push_back({{"userid", std::to_string(30001 + i)}, {"gender", i % 2 ? "1" : "0"}, {"img", "head" + std::to_string(i)},
                    {"value", "玩家" + std::to_string(i)}, {"show", i == 0 ? "找到玩家" : ""}});
  return list;
}

class InviteCandidatesTest : public GroupListTest {
 protected:
  void SetUp() override {
    GroupListTest::SetUp();
    // A fixed seed makes the counter's random steps repeatable; TearDown reseeds, so later tests
    // do not go on with this sequence.
    base::seedRandom(44);
    app_.reach = io::Reachability::reachabilityForInternetConnection();
    // Without a network the screen closes instead of inviting, so this has to be set before a page
    // is shown.
    app_.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
    AppDelegate::setShared(&app_);
  }
  void TearDown() override {
    // A request may still be open here, such as the held one of the sweep test, so both owners are
    // cleared before the page is given up.
    RequestTaskService::singleton().clearRequest("InviteManViewController");
    RequestTaskService::singleton().clearRequest("InviteJoinIntoGroupController");
    page_.reset();
    base::reseedRandom();
    GroupListTest::TearDown();
    // Comes after the base TearDown, so that code running there still finds app_, and before app_
    // itself is destroyed with the fixture.
    AppDelegate::setShared(nullptr);
  }

  // Type, game and character are set before show(), because the request sent on showing carries
  // them. owner names whose requests are waited for and has to fit Page, so a caller that picks
  // InviteJoinIntoGroupController passes that name too.
  template <typename Page = InviteManViewController>
  std::shared_ptr<Page> open(int64_t type, const std::string& owner = "InviteManViewController") {
    auto page = std::make_shared<Page>();
    page->setShiptypeCount(type);
    page->setGameid("1");
    page->setCharacterId("c7");
    if constexpr (std::is_same_v<Page, InviteJoinIntoGroupController>) page->setGroupId("500");
    page_ = page;
    show(page);
    settle(owner);
    return page;
  }
  // The clock moves in small steps so that every tick fires at its time.
  // Timers due on the way fire at their own times; one due at the end of the wait has fired.
  void wait(double seconds) {
    // The extra microsecond carries the clock just past a timer that is due at the very end, so
    // rounding in its fire time cannot leave it waiting.
    test::clock().advance(seconds + 1e-6);
    base::drainAllLoops();
  }
  // Draining after the tap brings the first head without moving the clock, so times in the tests
  // count from this call.
  void start() {
    driver_.tap(*page_->circle()->centerBtn());
    base::drainAllLoops();
  }
  // The heads are used again for the next group of seven, so this tells how far the current group
  // has got, not how many candidates have been shown so far.
  size_t shownHeads() const {
    size_t shown = 0;
    for (const auto& head : page_->cccs()->btnArray()) shown += head->isHidden() ? 0 : 1;
    return shown;
  }

  AppDelegate app_;
  // Typed as the base page, so the helpers work for InviteJoinIntoGroupController as well.
  std::shared_ptr<InviteManViewController> page_;
};

TEST_F(InviteCandidatesTest, FifteenCandidatesComeSevenSevenOneAndThenRunOut) {
  server_.answer("341", Answer::entity(candidates(15)));
  auto page = open(2);
  // Type 2 sends no position; type 0 adds "lat" and "lng" to these three.
  EXPECT_EQ(server_.requests("341").at(0).params(),
            (Json{{"groupType", "2"}, {"gameid", "1"}, {"characterId", "c7"}}));
  ASSERT_EQ(page->dataArray().size(), 3u);
  EXPECT_EQ(page->dataArray()[0].size(), 7u);
  EXPECT_EQ(page->dataArray()[1].size(), 7u);
  EXPECT_EQ(page->dataArray()[2].size(), 1u);
  EXPECT_EQ(page->stateLabel()->text(), "找到玩家");
  EXPECT_EQ(page->view1()->superview(), nullptr) << "the sweep ended with the answer";

  start();
  EXPECT_EQ(shownHeads(), 1u);
  EXPECT_EQ(page->cccs()->labelArray()[0]->text(), "玩家0");
  // One head shows at once and another follows every 0.75 s, so the seventh is there after 6 x
  // 0.75 = 4.5 s. Groups start 5.5 s apart: the second at 5.5 s, with its last head at 10 s, and
  // the third at 11 s.
  wait(4.5);
  EXPECT_EQ(shownHeads(), 7u);
  // Already 1 while the first seven are still on the screen: it is ahead of the group being shown.
  EXPECT_EQ(page->groupIndex(), 1);
  wait(5.5);  // 10 s: the second group's last head
  EXPECT_EQ(page->cccs()->labelArray()[6]->text(), "玩家13");
  wait(1.0);  // 11 s: the last group's only head
  EXPECT_EQ(page->cccs()->labelArray()[0]->text(), "玩家14");
  // The last head came at 11 s and the alert is due one head step later, at 11.75 s. This stops at
  // 11.7 s, just short of it, and the next wait crosses it.
  wait(0.7);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  wait(0.05);
  // Read after the invitation has stopped, so it is the final value. The ring ticks every 0.3 s,
  // which makes 39 ticks by 11.7 s; the test checks a range and does not lean on the numbers the
  // seed gives.
  const int64_t counter = page->manNum();
  EXPECT_EQ(alertMessage(), "您邀请了" + std::to_string(counter) + "人，是否进行完善群信息");
  // 39 ticks of 1 to 3.
  EXPECT_GE(counter, 39);
  EXPECT_LE(counter, 117);
  EXPECT_EQ(page->timer(), nullptr) << "the invitation stopped";
  EXPECT_EQ(page->circle()->timer(), nullptr);
  EXPECT_TRUE(driver_.pressAlertButton("确定"));
  driver_.finishTransitions();
  auto* next = dynamic_cast<BuildGroupViewController*>(top());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->numStr(), std::to_string(counter));
  EXPECT_EQ(next->groupType(), "2");
  EXPECT_EQ(next->latitude(), 0);
}

TEST_F(InviteCandidatesTest, FourteenCandidatesLetTheRingFillInThirtySeconds) {
  // 14 fills two groups of seven with no short group after them. Then no alert about the end of
  // the candidates comes, and the invitation runs on until the ring is full.
  server_.answer("341", Answer::entity(candidates(14)));
  auto page = open(3);
  // Before the start the button just explains itself; the invitation still has to be started by
  // hand.
  driver_.tap(*page->nextStepBtn());
  EXPECT_EQ(alertMessage(), "尚未开始邀请，无法下一步");
  EXPECT_TRUE(driver_.pressAlertButton("知道了"));
  start();
  // 100 ticks of 0.3 s make 30 s, so at 29.9 s the last tick is still to come and the ring is not
  // yet full.
  wait(29.9);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_LT(page->circle()->progress(), 1);
  wait(0.1);
  const int64_t counter = page->manNum();
  EXPECT_EQ(page->circle()->circleNum(), 100);
  EXPECT_GE(counter, 100);
  EXPECT_LE(counter, 300);
  EXPECT_EQ(page->circle()->numberLabel()->text(), std::to_string(counter));
  EXPECT_EQ(alertMessage(), "您共邀请了" + std::to_string(counter) + "人,赶快去完善资料吧");
  EXPECT_TRUE(driver_.pressAlertButton("知道了"));
  // The alert of the full ring has been dismissed, so one that is visible after these 10 s would
  // be a new one.
  wait(10);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr) << "no candidates-exhausted alert";
  // With the ring full there is no question any more: the tap leads straight to the next screen,
  // unlike a tap while the invitation is running.
  driver_.tap(*page->nextStepBtn());
  driver_.finishTransitions();
  auto* next = dynamic_cast<BuildGroupViewController*>(top());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->numStr(), std::to_string(counter));
  EXPECT_EQ(next->groupType(), "3");
}

TEST_F(InviteCandidatesTest, TheSweepTurnsTenDegreesEachStepUntilItGivesUp) {
  // Never answered: the sweep runs to its end.
  server_.answer("341", Answer::entity(candidates(3)).heldBy(std::make_shared<test::AnswerGate>()));
  // Built by hand, because open() waits for the request to settle and this one is held back.
  auto page = std::make_shared<InviteManViewController>();
  page->setShiptypeCount(1);
  page_ = page;
  show(page);
  ASSERT_TRUE(server_.waitForRequests("341", 1));
  // Both buttons stay disabled while the sweep runs; giving up enables them again, so the user is
  // not stuck without an answer.
  EXPECT_FALSE(page->nextStepBtn()->isEnabled());
  EXPECT_FALSE(page->circle()->centerBtn()->isEnabled());
  const double begin = page->angle();
  // One step takes 0.05 s, so half a second is 10 steps of 10 degrees.
  wait(0.5);
  EXPECT_EQ(page->angle(), begin + 100);
  // Waits for the steps still missing up to the last but one. From an angle of 100, for example,
  // that is 4890 / 10 = 489 steps, or 24.45 s.
  wait((4990 - page->angle()) / 10 * 0.05);
  EXPECT_EQ(page->angle(), 4990);
  EXPECT_NE(page->view1()->superview(), nullptr);
  // Long enough for two steps, yet the angle goes up by one, to 5000: that step ends the sweep.
  wait(0.1);
  EXPECT_EQ(page->angle(), 5000);
  EXPECT_EQ(page->view1()->superview(), nullptr);
  EXPECT_TRUE(page->nextStepBtn()->isEnabled());
  wait(1);
  EXPECT_EQ(page->angle(), 5000);
}

TEST_F(InviteCandidatesTest, ASameCityGroupSendsItsPositionAndPassesItOn) {
  // Placed before open(), since the position goes out with the candidates request. It is sent as
  // text with six decimals, while the next screen gets the plain numbers.
  placeDevice(31.2304, 121.4737);
  server_.answer("341", Answer::entity(candidates(1)));
  auto page = open(0);
  EXPECT_EQ(server_.requests("341").at(0).params(),
            (Json{{"groupType", "0"}, {"gameid", "1"}, {"characterId", "c7"}, {"lat", "31.230400"}, {"lng", "121.473700"}}));
  start();
  // A single candidate shows at once, so the candidates have run out one head step later, at 0.75
  // s, and the alert's button leads on.
  wait(0.75);
  EXPECT_TRUE(driver_.pressAlertButton("确定"));
  driver_.finishTransitions();
  auto* next = dynamic_cast<BuildGroupViewController*>(top());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->latitude(), 31.2304);
  EXPECT_EQ(next->longtitude(), 121.4737);
  EXPECT_EQ(next->groupType(), "0");
}

TEST_F(InviteCandidatesTest, WithoutANetworkTheScreenCloses) {
  app_.reach->setStatusForTesting(io::NetworkStatus::NotReachable);
  // Candidates are ready to be served, so the closing comes from the missing network and not from
  // a failed request.
  server_.answer("341", Answer::entity(candidates(3)));
  open(2);
  EXPECT_EQ(alertMessage(), "检查不到网络，无法进行下一步");
  EXPECT_TRUE(driver_.pressAlertButton("知道了"));
  driver_.finishTransitions();
  EXPECT_EQ(top(), second_.get());
}

// Candidates that did not come say why: the server's refusal in an alert, a failure without the
// server's word as the network's toast, never an empty alert.
TEST_F(InviteCandidatesTest, AFailedCandidatesRequestSaysWhatWentWrong) {
  // An empty alert means that none may be visible; an empty toast is simply not looked for.
  struct Case {
    const char* name;
    Answer answer;
    std::string alert;
    std::string toast;
  };
  const std::vector<Case> cases = {
      {"the server refuses", Answer::entity("暂时无法邀请", "100020"), "暂时无法邀请", ""},
      {"no answer", Answer::httpError(500), "", "网络异常，请检查网络"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    server_.answer("341", each.answer);
    open(2);
    // Compares two truths, so it fails for a missing alert as well as for one that should not be
    // there.
    EXPECT_EQ(ui::UiTestDriver::visibleAlert() != nullptr, !each.alert.empty()) << "an alert that says nothing";
    EXPECT_EQ(alertMessage(), each.alert);
    if (!each.toast.empty()) {
      EXPECT_TRUE(shows(*window_, each.toast));
    }
    if (!each.alert.empty()) {
      EXPECT_TRUE(driver_.pressAlertButton("确定"));
    }
  }
}

TEST_F(InviteCandidatesTest, ASameCityGroupWithoutAPositionCloses) {
  auto page = open(0);
  // The position is checked before anything is sent: no device was placed here, and type 0 cannot
  // ask without one.
  EXPECT_TRUE(server_.requests("341").empty());
  EXPECT_EQ(alertMessage(), "您的手机尚未开启定位，开启之后才能创建同城群");
  EXPECT_TRUE(driver_.pressAlertButton("知道了"));
  driver_.finishTransitions();
  EXPECT_EQ(top(), second_.get());
}

TEST_F(InviteCandidatesTest, BackFromAHeadsUserPageEverythingResumesAtOnce) {
  server_.answer("341", Answer::entity(candidates(10)));
  auto page = open(1);
  start();
  // Brings the second head, at 0.75 s, and two ticks of the ring, at 0.3 s and 0.6 s.
  wait(0.75);
  const int64_t ticks = page->circle()->circleNum();
  // Head 1 is the second candidate, whose id is 30001 + 1.
  page->cccs()->userHeadOnClick(*page->cccs()->btnArray()[1]);
  driver_.finishTransitions();
  auto* user = dynamic_cast<NewUserInfoController*>(top());
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->userId(), "30002");
  // A running invitation would have made 10 more ticks and shown 4 more heads in this time.
  wait(3);
  EXPECT_EQ(page->circle()->circleNum(), ticks) << "paused on the user page";
  EXPECT_EQ(shownHeads(), 2u);
  const double now = test::clock().now();
  // No time passes: what runs now was resumed.
  stack_->popViewController(false);
  base::drainAllLoops();
  EXPECT_EQ(top(), page.get());
  EXPECT_EQ(page->circle()->circleNum(), ticks + 1) << "the ring ticks at once";
  ASSERT_TRUE(page->cccs()->timer002() && page->cccs()->timer002()->isValid());
  // Measured from the moment before the return: the heads' timer and the page's own must both be
  // due within one group interval of it, so neither is left put off by the pause.
  EXPECT_LE(page->cccs()->timer002()->fireDate(), now + InviteManViewController::kGroupInterval)
      << "the heads go on";
  EXPECT_LE(page->timer()->fireDate(), now + InviteManViewController::kGroupInterval);
}

TEST_F(InviteCandidatesTest, StillInvitingAsksAndGoesOnOrContinues) {
  server_.answer("341", Answer::entity(candidates(10)));
  auto page = open(2);
  start();
  wait(3);
  driver_.tap(*page->nextStepBtn());
  EXPECT_EQ(alertMessage(), "您已邀请了" + std::to_string(page->manNum()) + "人");
  const int64_t ticks = page->circle()->circleNum();
  wait(1);
  // The pause also keeps the number in the question true while the user thinks about it.
  EXPECT_EQ(page->circle()->circleNum(), ticks) << "paused while asking";
  EXPECT_TRUE(driver_.pressAlertButton("继续邀请"));
  base::drainAllLoops();
  // Going on ticks at once, as after the return from a user page, without waiting for the next 0.3
  // s.
  EXPECT_EQ(page->circle()->circleNum(), ticks + 1);
  driver_.tap(*page->nextStepBtn());
  EXPECT_TRUE(driver_.pressAlertButton("下一步"));
  driver_.finishTransitions();
  ASSERT_NE(dynamic_cast<BuildGroupViewController*>(top()), nullptr);
  // The page stays below the new screen, so its timer has to be gone or the invitation would go on
  // unseen.
  EXPECT_EQ(page->timer(), nullptr);
}

// ---- Into an existing group ----

TEST_F(InviteCandidatesTest, AGroupsInvitationSendsTheCounterAndOpensNoWizard) {
  placeDevice(30.5, 114.25);
  server_.answer("350", Answer::entity(candidates(10)));
  server_.answer("351", Answer::entity(""));
  // Served once, ahead of the standing answer: the first "351" is refused and the second succeeds.
  server_.answerOnce("351", Answer::entity("邀请失败", "100071"));
  auto page = open<InviteJoinIntoGroupController>(0, "InviteJoinIntoGroupController");
  // This request names the group instead of type, game and character, and calls the position
  // "latitude" and "longitude", not "lat" and "lng".
  EXPECT_EQ(server_.requests("350").at(0).params(),
            (Json{{"groupId", "500"}, {"latitude", "30.500000"}, {"longitude", "114.250000"}}));
  driver_.tap(*page->nextStepBtn());
  EXPECT_EQ(alertMessage(), "请点击上方“邀请”");
  EXPECT_TRUE(driver_.pressAlertButton("确定"));
  start();
  wait(2);
  driver_.tap(*page->nextStepBtn());
  // The question has paused the invitation, so this one value must appear in the alert, in the
  // "amount" sent and again in the second try.
  const int64_t counter = page->manNum();
  EXPECT_EQ(alertMessage(), "您邀请了" + std::to_string(counter) + "人,是否完成邀请");
  EXPECT_TRUE(driver_.pressAlertButton("确定"));
  ASSERT_TRUE(server_.waitForRequests("351", 1));
  settle("InviteJoinIntoGroupController");
  EXPECT_EQ(server_.requests("351")[0].params(), (Json{{"groupId", "500"}, {"amount", std::to_string(counter)}}));
  EXPECT_EQ(alertMessage(), "邀请失败");
  EXPECT_TRUE(driver_.pressAlertButton("确定"));
  // A refusal does not close the screen, so the user can send the same invitation again.
  EXPECT_EQ(top(), page.get());

  // The invitation stays paused; the button now leads to the end.
  driver_.tap(*page->nextStepBtn());
  // The same number as before: the refusal has not reset the counter.
  EXPECT_EQ(alertMessage(), "您邀请了" + std::to_string(counter) + "人,是否完成邀请");
  EXPECT_TRUE(driver_.pressAlertButton("确定"));
  ASSERT_TRUE(server_.waitForRequests("351", 2));
  settle("InviteJoinIntoGroupController");
  driver_.finishTransitions();
  EXPECT_EQ(top(), second_.get()) << "back to the chat, no wizard";
}

}  // namespace

}  // namespace group_pages::invite_candidates_test

// The teammate profile screen: its title once the profile is known, the judgements asked for
// only then, a failed profile, a sent judgement and the screens its buttons open.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "judging/compose/CreatePigTeamCommentController.h"
#include "judging/ProfileScreenFixture.h"
#include "judging/matches/RecordController.h"
#include "ui/NavigationController.h"
#include "widgets/ZVRoundButton.h"

namespace others_pig_info_view_controller_test {

using Json = base::Json;
using Answer = serving::ScriptedAppServer::Answer;

// Adds a stored character list for the user kMe to the profile fixture. The title tests turn on
// whether the characterId of the answered profile, "c9" in profile(), is in that list.
class OthersPigInfoTest : public ProfileScreenTest {
 protected:
  // Saving reports through a callback, so the helper pumps until it has run; the list is then in
  // place before a screen opens. A failed ASSERT here leaves just this helper, and the calling
  // test goes on.
  void storeCharacter(const std::string& id) {
    bool saved = false;
    DataStoreManager::saveDSCharacters2(Json::array({Json{{"id", id}, {"gameid", "2"}, {"name", "夜雨"}}}), kMe,
                                        [&](bool, std::string) { saved = true; });
    ASSERT_TRUE(until([&] { return saved; }));
  }
  // Overwrites the list with an empty one while the base fixture still stands, so a character
  // stored here can't decide the title in a later test. The wait also keeps `cleared` alive until
  // the callback has written to it.
  void TearDown() override {
    bool cleared = false;
    DataStoreManager::saveDSCharacters2(Json::array(), kMe, [&](bool, std::string) { cleared = true; });
    until([&] { return cleared; });
    ProfileScreenTest::TearDown();
  }

  // Opens the screen on a profile that answers late and follows it until the judgements load.
  void expectTitleOnceTheProfileArrives(bool isMe, const std::string& title) {
    // Scripted before the push because the screen asks for judgements by itself as soon as the
    // profile is shown.
    server_.answer("403", Answer::entity(Json::array()));
    // The profile is held until the screen has been looked at without it.
    auto profileGate = std::make_shared<test::AnswerGate>();
    server_.answerOnce("402", Answer::entity(profile("p1")).heldBy(profileGate));
    screen_ = std::make_shared<OthersPigInfoViewController>();
    screen_->setCharacterName("夜雨");
    screen_->setRealm("艾欧尼亚");
    screen_->setIsMe(isMe);
    push(screen_);
    EXPECT_EQ(screen_->baseTitleLabel->text(), "猪形象");
    // Once "402" has reached the server and its answer is held, an empty "403" list shows that the
    // judgements wait for the profile.
    ASSERT_TRUE(server_.waitForRequests("402", 1));
    EXPECT_EQ(sent("402").front(), (Json{{"charactername", "夜雨"}, {"ptmId", ""}, {"realm", "艾欧尼亚"}}));
    EXPECT_TRUE(server_.requests("403").empty());
    profileGate->open();
    // The profile shows 1.0 s after its answer, by the test clock. Each poll moves that clock 0.05
    // s, so about twenty polls after the answer are needed.
    ASSERT_TRUE(until([&] {
      test::clock().advance(0.05);
      return screen_->baseTitleLabel->text() != "猪形象";
    }));
    EXPECT_EQ(screen_->baseTitleLabel->text(), title);
    EXPECT_EQ(screen_->ptmId(), "p1");
    ASSERT_TRUE(server_.waitForRequests("403", 1));
    // The screen was opened with an empty ptmId, so "p1" can have come from the answered profile
    // alone.
    EXPECT_EQ(GameCommon::fieldText(sent("403").front(), "ptmId"), "p1");
  }
};

// The stored "c9" equals the profile's characterId, so the title says "mine" although
// setIsMe(false) was called. The page follows the same decision: its talk button shows and reads
// 查他人.
TEST_F(OthersPigInfoTest, AProfileOfAStoredCharacterIsMineWhoeverOpenedIt) {
  storeCharacter("c9");
  expectTitleOnceTheProfileArrives(false, "我的猪形象");
  const auto& page = *screen_->pigView()->pigMainView();
  EXPECT_FALSE(page.talkBtn()->isHidden());
  EXPECT_EQ(page.talkBtnLB()->text(), "查他人");
}

// The reverse case: "c1" is stored, the profile carries "c9", and setIsMe(true) does not make it
// the user's own.
TEST_F(OthersPigInfoTest, AProfileOfACharacterNotStoredIsHisEvenFromTheOwnEntry) {
  storeCharacter("c1");
  expectTitleOnceTheProfileArrives(true, "他的猪形象");
  EXPECT_TRUE(screen_->pigView()->pigMainView()->talkBtn()->isHidden());
}

TEST_F(OthersPigInfoTest, AFailedProfileAlertsAndItsButtonLeavesTheScreen) {
  struct Case {
    Answer answer;
    std::string message;
  };
  // An HTTP error shows the fixed network message, while an answer refused with "1" shows the text
  // the server sent.
  const Case cases[] = {{Answer::httpError(500), "猪皮太厚遮挡了网络信号请检查网络"},
                        {Answer::entity("角色不存在", "1"), "角色不存在"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    server_.answerOnce("402", c.answer);
    screen_ = std::make_shared<OthersPigInfoViewController>();
    push(screen_);
    ASSERT_TRUE(until([] { return ui::UiTestDriver::visibleAlert() != nullptr; }));
    auto* alert = ui::UiTestDriver::visibleAlert();
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), c.message);
    EXPECT_EQ(alert->tag(), OthersPigInfoViewController::kErrorAlertTag);
    ASSERT_TRUE(driver_.pressAlertButton("确定"));
    driver_.finishTransitions();
    // The push made two controllers; one left means that the alert's button popped the profile
    // screen.
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    EXPECT_TRUE(server_.requests("403").empty());
    screen_.reset();
  }
}

// The weight starts at "30" and must read "40" after one sent judgement. The 22 rows loaded over
// two pages must give way to the single row "30".
TEST_F(OthersPigInfoTest, ASentJudgementAddsTenAndReplacesTheRowsWithANewFirstPage) {
  auto& feed = openWith(judgements(1, 20), "30");
  server_.answerOnce("403", Answer::entity(judgements(21, 22)));
  feed.footerRefreshing();
  ASSERT_TRUE(until([&] { return feed.m_dataArray().size() == 22; }));

  server_.answerOnce("403", Answer::entity(judgements(30, 30)));
  // The weight is checked straight after the post with no pumping between, so it has to change
  // inside the notification and not wait for the reload.
  base::NotificationCenter::defaultCenter().post("tucaoSuccess");
  EXPECT_EQ(weightShown(), "40");
  ASSERT_TRUE(until([&] { return ids() == std::vector<std::string>{"30"}; }));
  // The comparison covers the whole request: it holds no key naming a row to continue from, so the
  // reload starts at the first page.
  EXPECT_EQ(sent("403").back(), (Json{{"maxSize", "20"}, {"ptmId", "p1"}, {"userId", kMe}}));
}

TEST_F(OthersPigInfoTest, TheProfileButtonsOpenTheMatchesAndTheComposerForTheProfile) {
  server_.answer("403", Answer::entity(Json::array()));
  auto& screen = open(profile("p1"));
  auto& feed = *screen.pigView();
  using Press = void (OthersPigInfoViewController::*)(BasePigView&);
  // Pairs each handler with a name for the trace. The handlers are called directly through member
  // pointers, with the feed as the sender.
  struct Case {
    const char* name;
    Press press;
  };
  for (const Case& c : {Case{"toukui", &OthersPigInfoViewController::toukuiOnClick},
                        Case{"look", &OthersPigInfoViewController::lookCurrentGame},
                        Case{"tochao", &OthersPigInfoViewController::tochaoOnClick}}) {
    SCOPED_TRACE(c.name);
    (screen.*c.press)(feed);
    driver_.finishTransitions();
    auto top = navigation_->viewControllers().back();
    // tochaoOnClick leads to the composer; the other two share the match list and differ in its
    // look-up flag, true for lookCurrentGame alone.
    if (c.press == &OthersPigInfoViewController::tochaoOnClick) {
      auto composer = std::dynamic_pointer_cast<CreatePigTeamCommentController>(top);
      ASSERT_NE(composer, nullptr);
      EXPECT_EQ(composer->pigId(), "p1");
    } else {
      auto matches = std::dynamic_pointer_cast<RecordController>(top);
      ASSERT_NE(matches, nullptr);
      EXPECT_EQ(matches->pigId(), "p1");
      EXPECT_EQ(matches->isLookCurrentMatch(), c.press == &OthersPigInfoViewController::lookCurrentGame);
    }
    // Brings the profile screen back to the top, so the next handler pushes from the same place.
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
}

}  // namespace others_pig_info_view_controller_test

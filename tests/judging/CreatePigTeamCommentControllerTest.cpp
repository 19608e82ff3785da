// The judgement composer: the seven-character minimum, what "404" carries from each opener, the
// anonymous switch, the picture area's height, the return to the lowest gag wall (or out of the
// composer alone) after the announcement, and a failed send that keeps the text.

#include <memory>
#include <string>

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "boards/gagwall/ZVGagWallController.h"
#include "judging/JudgingFixture.h"
#include "judging/compose/CreatePigTeamCommentController.h"
#include "judging/matches/RecordController.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Switch.h"
#include "ui/TextView.h"

namespace create_pig_team_comment_controller_test {

namespace {

using Answer = serving::ScriptedAppServer::Answer;
using Json = base::Json;

}  // namespace

// Each test drives one composer at a time through the navigation stack of JudgingTest. open()
// builds it and pushes it, send() types and taps, and the scripted server's list of "404" requests
// shows what went out. A loop that needs a fresh composer per case pops to the root, finishes the
// transitions and drops composer_ before it opens the next.
class ComposerTest : public JudgingTest {
 protected:
  // The standard defaults outlive a test, so the serial number that two tests store is removed
  // here, or later tests would start with it.
  void TearDown() override {
    composer_.reset();
    base::UserDefaults::standard().removeObjectForKey(ZVGagWallController::kSerialNumKey);
    JudgingTest::TearDown();
  }
  // The composer as the match list opens it, or as the profile screen does (profile id only).
  CreatePigTeamCommentController& open(bool fromMatch = true, const std::string& pigId = "41") {
    // Everything the opener gives is set before the push. Without a match the four match fields
    // stay unset, and the request then carries them as empty strings.
    composer_ = std::make_shared<CreatePigTeamCommentController>();
    composer_->setPigId(pigId);
    if (fromMatch) {
      composer_->setCharacterName("夜雨星辰");
      composer_->setGameId("2");
      composer_->setRealmName("华东一区");
      composer_->setGId("g30001");
    }
    push(composer_);
    return *composer_;
  }
  // Returns right after the tap. Callers wait for the request, the toast or the announcement
  // themselves.
  void send(CreatePigTeamCommentController& composer, const std::string& text) {
    composer.dynamicTV()->setText(text);
    driver_.tap(*composer.addButton());
  }
  // Shared with the navigation stack, so the reference open() returned stays valid after the
  // composer is popped, until the next open() or a reset.
  std::shared_ptr<CreatePigTeamCommentController> composer_;
};

// The minimum counts the raw text, not the trimmed one: "\n一二三四五六 \n" is nine characters as typed,
// so it goes out although only six remain. Seven spaces pass the minimum too, but nothing is left
// after trimming, and they get an alert of their own.
TEST_F(ComposerTest, SevenCharactersAsTypedAreTheLeastAndTheTrimmedTextIsSent) {
  server_.answer("404", Answer::entity(Json::object()));
  struct Case {
    const char* text;
    // The alert's message, or nullptr when the judgement goes out.
    const char* alert;
    // The "content" the request must carry; nullptr where an alert stops the send.
    const char* content;
  } cases[] = {
      {"一二三四五六", CreatePigTeamCommentController::kTooShortText, nullptr},
      {"一二三四五六七", nullptr, "一二三四五六七"},
      {"\n一二三四五六 \n", nullptr, "一二三四五六"},
      {"       ", "你还没有想好说些什么!", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto& composer = open();
    // The server's requests add up over the cases, so each case compares with the count before its
    // own send.
    const size_t asked = sent("404").size();
    send(composer, c.text);
    if (c.alert) {
      ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
      ASSERT_NE(alert, nullptr);
      EXPECT_EQ(alert->message(), c.alert);
      EXPECT_TRUE(driver_.pressAlertButton("知道啦"));
      // Gives a request sent by mistake the time to arrive before the count is compared.
      driver_.wait(1);
      EXPECT_EQ(sent("404").size(), asked);
      EXPECT_FALSE(composer.isOnClick());
    } else {
      ASSERT_TRUE(server_.waitForRequests("404", asked + 1));
      EXPECT_EQ(sent("404").back()["content"], c.content);
    }
    // After a sent judgement the composer leaves by itself about half a second later; the wait
    // lets that happen before the test pops the stack.
    driver_.wait(1);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    composer_.reset();
  }
}

TEST_F(ComposerTest, TheJudgementCarriesWhatItsOpenerGaveAndTheAnonymousSwitch) {
  server_.answer("404", Answer::entity(Json::object()));
  // The fields that are the same for every opener, merged into each case's own below.
  const Json common{{"userId", kMe}, {"content", "团战永远慢半拍"}, {"img", ""}, {"fromCharacterName", "晨风追光"}};
  struct Case {
    const char* name;
    bool fromMatch;
    const char* pigId;
    Json expected;
  } cases[] = {
      {"from a match", true, "41",
       {{"ptmId", "41"}, {"charactername", "夜雨星辰"}, {"realm", "华东一区"}, {"gameid", "2"}, {"gid", "g30001"}}},
      {"from a match, a teammate without a profile", true, "",
       {{"charactername", "夜雨星辰"}, {"realm", "华东一区"}, {"gameid", "2"}, {"gid", "g30001"}}},
      {"from a profile", false, "41", {{"ptmId", "41"}, {"charactername", ""}, {"realm", ""}, {"gameid", ""}, {"gid", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& composer = open(c.fromMatch, c.pigId);
    // On and off again: not anonymous.
    driver_.tap(*composer.mSwitch());
    EXPECT_TRUE(composer.niming());
    EXPECT_EQ(toast(composer), CreatePigTeamCommentController::kAnonymousText);
    // The first toast must have run out, or the check for an empty toast after switching off would
    // still find it.
    driver_.wait(2);
    driver_.tap(*composer.mSwitch());
    EXPECT_FALSE(composer.niming());
    EXPECT_EQ(toast(composer), "");
    const size_t asked = sent("404").size();
    send(composer, "团战永远慢半拍");
    ASSERT_TRUE(server_.waitForRequests("404", asked + 1));
    Json expected = c.expected;
    expected.update(common);
    expected["anonymous"] = "0";
    // The whole object is compared, so a surplus key fails as well: a teammate without a profile
    // must send no "ptmId" at all, not an empty one.
    EXPECT_EQ(sent("404").back(), expected);
    driver_.wait(1);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    composer_.reset();
  }
  auto& composer = open();
  driver_.tap(*composer.mSwitch());
  send(composer, "团战永远慢半拍");
  // Three sends from the cases above and this one.
  ASSERT_TRUE(until([&] { return sent("404").size() == 4; }));
  EXPECT_EQ(sent("404").back()["anonymous"], "1");
}

// The height follows the number of pictures plus one, in rows of four: 3 + 1 fills one row (303),
// 4 + 1 needs a second (394.25) and 8 + 1 a third (485.5), 91.25 more for each row.
TEST_F(ComposerTest, ThePictureAreaGrowsByRowsOfFourAndTheSwitchFollows) {
  auto& composer = open();
  const double startY = composer.PhotoB()->frame().y();
  EXPECT_DOUBLE_EQ(startY, 207);
  EXPECT_DOUBLE_EQ(composer.swView()->frame().y(), composer.bgView()->frame().height() + 10);
  struct Case {
    size_t pictures;
    double height;
  } cases[] = {{1, 303}, {3, 303}, {4, 394.25}, {7, 394.25}, {8, 485.5}, {9, 485.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pictures);
    // One composer serves all the cases and only the missing pictures are added, so the counts in
    // the table must not fall.
    while (composer.uploadImagePathArray().size() < c.pictures)
      composer.chooseImage(GameCommon::imageWithColor(ui::Color::rgb255(200, 80, 60), ui::Size{40, 40}));
    EXPECT_DOUBLE_EQ(composer.bgView()->frame().height(), c.height);
    EXPECT_DOUBLE_EQ(composer.swView()->frame().y(), c.height + 10);
  }
  // Deleting down to four pictures keeps two rows, to three one.
  while (composer.uploadImagePathArray().size() > 4) {
    // Each pass removes the last picture; the assertion below also ends the loop when no delete
    // button can be pressed.
    composer.tapImage(composer.pictureArray().back());
    ASSERT_TRUE(driver_.pressActionSheetButton("删除"));
  }
  EXPECT_DOUBLE_EQ(composer.bgView()->frame().height(), 394.25);
  composer.tapImage(composer.pictureArray().back());
  ASSERT_TRUE(driver_.pressActionSheetButton("删除"));
  EXPECT_DOUBLE_EQ(composer.bgView()->frame().height(), 303);
  EXPECT_DOUBLE_EQ(composer.swView()->frame().y(), 313);
}

TEST_F(ComposerTest, ASentJudgementIsAnnouncedAndReturnsToTheLowestGagWall) {
  base::UserDefaults::standard().setString(ZVGagWallController::kSerialNumKey, "1");
  server_.answer("404", Answer::entity(Json::object()));
  server_.answer("412", Answer::entity(Json::array()));
  int announced = 0;
  const auto token = base::NotificationCenter::defaultCenter().addObserver(
      nullptr, "tucaoSuccess", nullptr, [&](const base::Notification&) { ++announced; });
  // The stack becomes wall, match list, wall, composer, so a return to the nearest wall would fail
  // the test.
  auto lowest = push(std::make_shared<ZVGagWallController>());
  push(std::make_shared<RecordController>());
  push(std::make_shared<ZVGagWallController>());
  auto& composer = open();
  send(composer, "团战永远慢半拍");
  ASSERT_TRUE(until([&] { return announced == 1; }));
  // The announcement comes first and the return follows later: at 0.4 seconds the composer is
  // still on top, by 0.6 it is leaving.
  driver_.wait(0.4);
  EXPECT_EQ(top(), composer_.get());
  driver_.wait(0.2);
  driver_.finishTransitions();
  EXPECT_EQ(top(), lowest.get());

  // No gag wall below: the composer leaves alone.
  navigation_->popToRootViewController(false);
  driver_.finishTransitions();
  auto& alone = open();
  send(alone, "团战永远慢半拍");
  ASSERT_TRUE(until([&] { return announced == 2; }));
  driver_.wait(0.6);
  driver_.finishTransitions();
  EXPECT_EQ(top(), root_.get());
  // The observer holds a reference to the local counter, so it must not outlive this test.
  base::NotificationCenter::defaultCenter().removeObserver(token);
}

// The wall the user came from shows the judgement just sent: it asks for its first page again.
TEST_F(ComposerTest, TheGagWallBelowAsksForItsJudgementsAgainOnceOneIsSent) {
  base::UserDefaults::standard().setString(ZVGagWallController::kSerialNumKey, "1");
  server_.answer("404", Answer::entity(Json::object()));
  server_.answer("412", Answer::entity(Json::array()));
  push(std::make_shared<ZVGagWallController>());
  ASSERT_TRUE(server_.waitForRequests("412", 1));
  base::drainAllLoops();
  // Taken once the wall's first load has settled, so a further "412" can be told from that one.
  const size_t asked = server_.requests("412").size();
  auto& composer = open();
  send(composer, "团战永远慢半拍");
  ASSERT_TRUE(server_.waitForRequests("404", 1));
  EXPECT_TRUE(server_.waitForRequests("412", asked + 1)) << "the wall did not ask again";
  // A request for the first page is known by its lack of "judgeId".
  const auto again = server_.requests("412").back().params();
  EXPECT_FALSE(again.contains("judgeId")) << "not the first page";
  driver_.wait(0.6);
  driver_.finishTransitions();
}

TEST_F(ComposerTest, AFailedSendToastsAndKeepsTheTextForAnotherTry) {
  struct Case {
    Answer answer;
    const char* toast;
  } cases[] = {
      {Answer::entity("今天吐槽太多了", "1"), "今天吐槽太多了"},
      {Answer::httpError(500), CreatePigTeamCommentController::kNetworkText},
  };
  auto& composer = open();
  // Counts over both cases, since the same composer sends twice.
  size_t asked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast);
    // Answers a single request, so each send meets its own failure: a refusal whose text is
    // toasted as it stands, then an HTTP error that gives the network text.
    server_.answerOnce("404", c.answer);
    send(composer, "团战永远慢半拍");
    ASSERT_TRUE(server_.waitForRequests("404", ++asked));
    ASSERT_TRUE(until([&] { return toast(composer) == c.toast; }));
    EXPECT_FALSE(composer.isOnClick());
    EXPECT_EQ(composer.dynamicTV()->text(), "团战永远慢半拍");
    EXPECT_EQ(top(), composer_.get());
    driver_.wait(2);
  }
}

}  // namespace create_pig_team_comment_controller_test

// The push time window on the fake application server: what it opens with, its checks before
// sending, the hours it sends, and what a save or a failure leaves behind.

#include "teams/push/PushTimeViewController.h"

#include "TeamPushScreenFixture.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/PickerView.h"
#include "ui/ProgressHUD.h"
#include "ui/Switch.h"

namespace teams_fixture::push_time_view_controller_test {

namespace {

class Opener : public pushTimeVCDelegate {
 public:
  void passTimeToFrontPageWithFormTime(const std::string& fromTime, const std::string& toTime,
                                       bool isOpen) override {
    heard.push_back(fromTime + "-" + toTime + (isOpen ? " on" : " off"));
  }
  std::vector<std::string> heard;
};

class PushTimeTest : public TeamPushScreenTest {
 protected:
  void TearDown() override {
    screen_.reset();
    TeamPushScreenTest::TearDown();
  }
  void open(const std::string& from, const std::string& to, bool on) {
    screen_ = std::make_shared<PushTimeViewController>();
    screen_->pushTimeDelegate = &opener_;
    screen_->fromStr = from;
    screen_->toStr = to;
    screen_->isOpen = on;
    push(screen_);
  }
  static std::string title(const ui::Button& button) {
    return button.titleForState(ui::ControlState::Normal).value_or("");
  }
  void pick(int64_t row, int64_t component) {
    screen_->timePicker->selectRow(row, component, false);
    screen_->didSelectRow(*screen_->timePicker, row, component);
  }
  void save() {
    screen_->saveButton->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    base::drainAllLoops();
  }
  std::string alertMessage() {
    auto* alert = ui::UiTestDriver::visibleAlert();
    if (alert == nullptr) return "";
    const std::string message = alert->message();
    alert->dismissWithClickedButtonIndex(0, false);
    return message;
  }

  std::shared_ptr<PushTimeViewController> screen_;
  Opener opener_;
};

TEST_F(PushTimeTest, ItOpensOnTheGivenWindowAndSwitch) {
  open("8", "22", true);
  EXPECT_EQ(title(*screen_->startTmeBtn), "8:00");
  EXPECT_EQ(title(*screen_->endTimeBtn), "22:00");
  EXPECT_EQ(screen_->timePicker->selectedRowInComponent(0), 8);
  EXPECT_EQ(screen_->timePicker->selectedRowInComponent(1), 21);
  EXPECT_TRUE(screen_->timeSwitch->isOn());
  EXPECT_EQ(screen_->fromTimeArray.front(), "0:00");
  EXPECT_EQ(screen_->toTimeArray.back(), "24:00");
  EXPECT_TRUE(shows(*screen_->view(), "推送时间"));

  // The tap area opens the sheet and closes it again; "完成" switches pushing on.
  EXPECT_TRUE(screen_->pickerView->isHidden());
  screen_->showPickView();
  EXPECT_FALSE(screen_->pickerView->isHidden());
  screen_->showPickView();
  driver_.wait(1);
  EXPECT_TRUE(screen_->pickerView->isHidden());
  screen_->timeSwitch->setOn(false);
  screen_->doneButton->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_TRUE(screen_->timeSwitch->isOn());
}

TEST_F(PushTimeTest, SavingChecksTheHoursAndTheStoredPreferencesFirst) {
  open("", "", false);
  EXPECT_EQ(title(*screen_->startTmeBtn), "");
  EXPECT_EQ(screen_->timePicker->selectedRowInComponent(0), 0);
  save();
  EXPECT_EQ(alertMessage(), "请设置时间");
  pick(23, 0);
  pick(0, 1);
  save();
  EXPECT_EQ(alertMessage(), "您还没有组队偏好，请先在设置中进行设置");
  driver_.wait(1);
  EXPECT_FALSE(screen_->hud->isShowing());
  EXPECT_TRUE(server_.requests("312").empty());
}

TEST_F(PushTimeTest, ASaveSendsTheHoursStoresThemTellsTheOpenerAndCloses) {
  storePreferences(Json::array({serverPreference("9"), serverPreference("10")}));
  server_.answer("312", Answer::entity("ok"));
  open("8", "22", false);
  pick(23, 0);
  pick(0, 1);
  save();
  ASSERT_TRUE(test::pumpMainUntil([&] { return !opener_.heard.empty(); }));
  EXPECT_EQ(server_.requests("312").back().params(), (Json{{"isOpen", "0"}, {"from", "23"}, {"to", "1"}}));
  EXPECT_EQ(opener_.heard, std::vector<std::string>{"23-1 off"});
  for (const auto& stored : manager().getPreferencesWithLoca()) {
    EXPECT_EQ(GameCommon::fieldText(stored, "from"), "23");
    EXPECT_EQ(GameCommon::fieldText(stored, "to"), "1");
    EXPECT_EQ(GameCommon::fieldText(stored, "isOpen"), "0");
  }
  EXPECT_TRUE(shows(*window_, "保存成功"));
  driver_.finishTransitions();
  EXPECT_EQ(top(), root_.get());
}

TEST_F(PushTimeTest, AFailureShowsTheServersMessageUnlessTheSessionExpired) {
  storePreferences(Json::array({serverPreference("9")}));
  struct Case {
    Answer answer;
    std::string alert;
  };
  const std::vector<Case> cases = {{Answer::entity("时间不对", "1000124"), "时间不对"},
                                   {Answer::expiredSession(), ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alert);
    server_.answerOnce("312", c.answer);
    open("8", "22", true);
    const size_t before = server_.requests("312").size();
    save();
    ASSERT_TRUE(server_.waitForRequests("312", before + 1));
    settle();
    EXPECT_EQ(alertMessage(), c.alert);
    EXPECT_TRUE(opener_.heard.empty());
    EXPECT_EQ(top(), screen_.get());
    driver_.wait(1);
    EXPECT_FALSE(screen_->hud->isShowing());
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
}

}  // namespace

}  // namespace teams_fixture::push_time_view_controller_test

// The message settings screen against the fake application server: the local switches, what
// goes to the server, and the do-not-disturb window between China time and the phone's zone.

#include <cstdlib>
#include <future>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "base/Date.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "settings/MessageInformationViewController.h"
#include "settings/MessageSetting.h"
#include "settings/MessageSettingCell.h"
#include "settings/MessageSettingTimeCell.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Switch.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

namespace message_information_view_controller_test {

namespace {

using base::Json;
using Answer = serving::ScriptedAppServer::Answer;

// Drives a settings screen inside a visible window by calling its table and wheel callbacks
// directly, then reads its cells, its public fields and the requests the server recorded. Each
// test scripts the answers by request number before open(), because opening the screen is what
// asks for 523. Answers reach the screen through the main loop, so the tests pump it until
// allowClick or fromTime shows that one has arrived. The phone's zone is fixed to UTC, so a China
// time on the wire is eight hours ahead of the one on the screen.
class MessageInformationViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The address and the user have to be in place before a test opens the screen, since opening
    // it already sends a request.
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    base::UserDefaults::standard().setString("MyUserId", "10001");
    base::UserDefaults::standard().setString("MyToken", "tok-msg");
    // The zone is process-wide, so the old one is kept here for TearDown to put back.
    zone_ = base::deviceTimeZone();
    base::setDeviceTimeZone("UTC");
    MessageSetting::singleton();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    base::setDeviceTimeZone(zone_);
    // These are the keys the local switches write; left behind, a switch turned off in one test
    // would start off in the next.
    for (const char* key : {"tq_sound_tixing_count", "tq_Vibration_tixing_count", "tq_userInfo_off"})
      base::UserDefaults::standard().removeObjectForKey(key);
    window_->resignVisible();
    base::drainAllLoops();
  }
  std::shared_ptr<MessageInformationViewController> open() {
    auto screen = std::make_shared<MessageInformationViewController>();
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    return screen;
  }
  // Asks the screen itself for the row, as its table would. The result is null when the row holds
  // another kind of cell, so the caller has to name the right type for the row.
  template <typename Cell>
  static std::shared_ptr<Cell> cell(MessageInformationViewController& screen, int64_t section, int64_t row) {
    return std::dynamic_pointer_cast<Cell>(screen.cellForRow(*screen.m_myTableView, ui::IndexPath{section, row}));
  }
  // Sets the switch and then sends the value-changed event by hand, so the screen's handler runs
  // just as after a finger's turn.
  static void turn(MessageInformationViewController& screen, int64_t section, int64_t row, bool on) {
    auto row_ = cell<MessageSettingCell>(screen, section, row);
    row_->soundSwitch->setOn(on);
    row_->soundSwitch->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
  }

  test::FakeAppServer server_;
  std::string zone_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> navigation_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  ui::UiTestDriver driver_;
};

}  // namespace

TEST_F(MessageInformationViewControllerTest, AFreshScreenShowsTheDefaultWindowWithItsSwitchOffUntil523) {
  // The window comes only when the test lets it.
  std::promise<void> release;
  // A shared future can be copied into the answer's lambda, which a plain std::future cannot.
  std::shared_future<void> released = release.get_future().share();
  server_.answerWith("523", [released](const serving::AppRequest&) {
    // The limit keeps the server's handler from waiting forever if the test never releases it.
    released.wait_for(std::chrono::seconds(10));
    return Answer::entity({{"isOpen", "1"}, {"beginTime", "22:00"}, {"endTime", "08:00"}});
  });
  auto screen = open();
  EXPECT_EQ(screen->baseTitleLabel->text(), "消息设置");
  // The switch and both time rows are there before the answer; only the switch is disabled.
  EXPECT_EQ(screen->numberOfRows(*screen->m_myTableView, 2), 3);
  EXPECT_EQ(cell<MessageSettingTimeCell>(*screen, 2, 1)->timeLabel->text(), "22:00");
  // The default has no leading zero, while a time converted from the server's has two digits, as
  // in "00:00" below.
  EXPECT_EQ(cell<MessageSettingTimeCell>(*screen, 2, 2)->timeLabel->text(), "8:00");
  EXPECT_FALSE(cell<MessageSettingCell>(*screen, 2, 0)->soundSwitch->isEnabled());
  for (int64_t section : {0, 1})
    for (int64_t row = 0; row < screen->numberOfRows(*screen->m_myTableView, section); ++row)
      EXPECT_TRUE(cell<MessageSettingCell>(*screen, section, row)->soundSwitch->isOn()) << section << row;

  // The server's 22:00 to 08:00 in China are 14:00 to 00:00 in UTC.
  release.set_value();
  // allowClick turns true once the 523 answer has been taken in, so the rows are read only after
  // that.
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen->allowClick; }));
  EXPECT_TRUE(cell<MessageSettingCell>(*screen, 2, 0)->soundSwitch->isEnabled());
  EXPECT_EQ(cell<MessageSettingTimeCell>(*screen, 2, 1)->timeLabel->text(), "14:00");
  EXPECT_EQ(cell<MessageSettingTimeCell>(*screen, 2, 2)->timeLabel->text(), "00:00");

  // An answer that is no dictionary puts the defaults back.
  screen->setMessageSettingTime(Json("x"));
  EXPECT_EQ(screen->fromTime, "22:00");
  EXPECT_EQ(screen->toTime, "8:00");
}

TEST_F(MessageInformationViewControllerTest, SoundGoesToTheServerAndVibrationStaysOnThePhone) {
  server_.answer("523", Answer::entity(Json::object()));
  server_.answer("178", Answer::entity(""));
  server_.answer("179", Answer::entity(""));
  auto screen = open();
  turn(*screen, 1, 0, false);
  EXPECT_EQ(base::UserDefaults::standard().stringForKey("tq_sound_tixing_count"), "2");
  ASSERT_TRUE(server_.waitForRequests("178", 1));
  // The state sent for sound is inverted: "1" when the switch goes off, "0" when it goes on. The
  // stored value is different again, "2" for off and "1" for on.
  EXPECT_EQ(server_.requests("178")[0].param("state"), "1");
  turn(*screen, 1, 0, true);
  EXPECT_EQ(base::UserDefaults::standard().stringForKey("tq_sound_tixing_count"), "1");
  ASSERT_TRUE(server_.waitForRequests("178", 2));
  EXPECT_EQ(server_.requests("178")[1].param("state"), "0");

  turn(*screen, 1, 1, false);
  EXPECT_EQ(base::UserDefaults::standard().stringForKey("tq_Vibration_tixing_count"), "2");
  EXPECT_FALSE(cell<MessageSettingCell>(*screen, 1, 1)->soundSwitch->isOn());

  turn(*screen, 0, 0, false);
  // This key also runs the other way from the sound key: off is stored as "1", while request 179
  // carries "0" for off.
  EXPECT_EQ(base::UserDefaults::standard().stringForKey("tq_userInfo_off"), "1");
  ASSERT_TRUE(server_.waitForRequests("179", 1));
  EXPECT_EQ(server_.requests("179")[0].param("state"), "0");
  // Gives a stray request time to arrive; the count of two then shows that the vibration switch
  // sent no 178.
  driver_.wait(1);
  EXPECT_EQ(server_.requests("178").size(), 2u);
}

TEST_F(MessageInformationViewControllerTest, TheWheelOpensOnTheHourOfTheTimeItChanges) {
  // 23:30 and 07:00 in China are 15:30 and 23:00 on this phone (UTC).
  server_.answer("523", Answer::entity({{"isOpen", "1"}, {"beginTime", "23:30"}, {"endTime", "07:00"}}));
  auto screen = open();
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen->allowClick; }));
  struct Case {
    int64_t row;
    int64_t wheelRow;
  };
  // The start row comes round again after the end row, so a wheel left standing on 23 would be
  // caught. The end time is 07:00 less eight hours, which wraps to 23:00 of the day before.
  for (const Case& c : {Case{1, 15}, Case{2, 23}, Case{1, 15}}) {
    screen->didSelectRow(*screen->m_myTableView, ui::IndexPath{2, c.row});
    EXPECT_FALSE(screen->pickerView->isHidden());
    // The wheel has whole hours only, so 15:30 opens it on row 15.
    EXPECT_EQ(screen->timePicker->selectedRowInComponent(0), c.wheelRow) << c.row;
    screen->hidePickView();
    // Lets the closing animation finish before the next row opens the panel again.
    driver_.wait(0.5);
  }
  // Opening sends nothing: only a stop of the wheel does.
  EXPECT_TRUE(server_.requests("522").empty());
}

TEST_F(MessageInformationViewControllerTest, TheWindowIsSentInChinaTimeOnEveryWheelStop) {
  server_.answer("523", Answer::entity({{"isOpen", "1"}, {"beginTime", "22:00"}, {"endTime", "08:00"}}));
  // The answers to the second and third stop wait for the test, so they reach the screen in the
  // order the wheel stopped.
  auto at10 = std::make_shared<serving::AnswerGate>();
  auto at11 = std::make_shared<serving::AnswerGate>();
  server_.answerWith("522", [at10, at11](const serving::AppRequest& request) {
    const std::string begin = request.param("beginTime");
    // Echoing the parameters returns the window in China time, so the screen has to convert it
    // back: 17:00 sent comes home as 09:00.
    Answer echo = Answer::entity(request.params());
    if (begin == "18:00") return echo.heldBy(at10);
    if (begin == "19:00") return echo.heldBy(at11);
    return echo;
  });
  auto screen = open();
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen->allowClick; }));

  // The start row opens the wheel; the 9:00 row is 17:00 in China, and the answer comes back as
  // the server writes it.
  screen->didSelectRow(*screen->m_myTableView, ui::IndexPath{2, 1});
  EXPECT_FALSE(screen->pickerView->isHidden());
  screen->didSelectRow(*screen->timePicker, 9, 0);
  // The chosen hour is shown at once and without padding; the change to "09:00" further down is
  // the sign that the answer was applied.
  EXPECT_EQ(screen->fromTime, "9:00");
  ASSERT_TRUE(server_.waitForRequests("522", 1));
  EXPECT_EQ(server_.requests("522")[0].params(),
            (Json{{"isOpen", "1"}, {"beginTime", "17:00"}, {"endTime", "08:00"}}));
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen->fromTime == "09:00"; }));

  // Two more stops send two more windows; each answer is shown as it comes.
  screen->didSelectRow(*screen->timePicker, 10, 0);
  screen->didSelectRow(*screen->timePicker, 11, 0);
  // Both answers are still held, so this is the wheel's own last choice.
  EXPECT_EQ(screen->fromTime, "11:00");
  ASSERT_TRUE(server_.waitForRequests("522", 3));
  // The two requests may be recorded in either order, so they are compared as a set. Counting
  // starts at index 1 because index 0 is the 9:00 stop.
  std::multiset<std::string> sent;
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(server_.requests("522")[i].param("endTime"), "08:00");
    sent.insert(server_.requests("522")[i].param("beginTime"));
  }
  EXPECT_EQ(sent, (std::multiset<std::string>{"18:00", "19:00"}));
  // Each answer overwrites the time shown, so the first one takes the screen from 11:00 back to
  // 10:00 until the second gate opens.
  at10->open();
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen->fromTime == "10:00"; }));
  at11->open();
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen->fromTime == "11:00"; }));
  EXPECT_EQ(cell<MessageSettingTimeCell>(*screen, 2, 1)->timeLabel->text(), "11:00");

  // Off: the time rows go at once and the window is sent closed.
  turn(*screen, 2, 0, false);
  EXPECT_EQ(screen->numberOfRows(*screen->m_myTableView, 2), 1);
  // Three wheel stops came before, so the closed window is the fourth request, at index 3.
  ASSERT_TRUE(server_.waitForRequests("522", 4));
  EXPECT_EQ(server_.requests("522")[3].param("isOpen"), "0");

  // "完成" closes the panel after its animation.
  screen->hidePickView();
  driver_.wait(0.5);
  EXPECT_TRUE(screen->pickerView->isHidden());
}

}  // namespace message_information_view_controller_test

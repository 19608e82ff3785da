// The do-not-disturb window's time picker in the message settings, reached from the own tab as 晨风
// reaches it: a finger that turns the wheel by a row or two turns it and leaves the panel up, as
// does a tap on a row of the wheel; "完成" and a tap elsewhere on the screen close it, keeping the
// hour chosen.

#include <string>

#include <gtest/gtest.h>

#include "settings/MessageInformationViewController.h"
#include "support/app/LaunchedApp.h"
#include "ui/ImageView.h"
#include "ui/PickerView.h"

namespace message_settings_picker_launched_test {

namespace {

using test::LaunchedApp;

// The own tab's personal settings, 系统设置, 新消息提醒, and the start of the quiet hours.
MessageInformationViewController* openStartTimePicker(LaunchedApp& app) {
  if (!app.selectTab(4)) return nullptr;
  app.tap(ui::Point{290, 42});
  if (!app.tapText("系统设置") || !app.tapText("新消息提醒")) return nullptr;
  auto* screen = app.frontmostAs<MessageInformationViewController>();
  if (!screen || !app.tapText("开始时间")) return nullptr;
  return screen;
}

bool panelShown(MessageInformationViewController& screen) {
  return LaunchedApp::isVisible(*screen.timePicker);
}

TEST(MessageSettingsPickerLaunchedTest, TheWheelTurnsUnderAFingerAndThePanelStaysUp) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* screen = openStartTimePicker(app);
  ASSERT_NE(screen, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(panelShown(*screen));
  ui::PickerView& wheel = *screen->timePicker;
  const int64_t first = wheel.selectedRowInComponent(0);
  const std::string before = screen->fromTime;
  const double row = wheel.rowHeightForComponent(0);
  const ui::Rect shown = wheel.convertRectToView(wheel.bounds(), nullptr);
  const ui::Point middle{shown.midX(), shown.midY()};

  ASSERT_GE(first, 2);

  // One row down, as a finger turns it: the hour before comes to the middle.
  app.drag(middle, ui::Point{middle.x, middle.y + row}, 10, 0.3);
  EXPECT_TRUE(panelShown(*screen)) << "turning the wheel closed the panel";
  EXPECT_EQ(wheel.selectedRowInComponent(0), first - 1);
  EXPECT_NE(screen->fromTime, before);

  // A tap on the row above the middle one brings it to the middle.
  app.tap(ui::Point{middle.x, middle.y - row});
  EXPECT_TRUE(panelShown(*screen)) << "a tap on the wheel closed the panel";
  EXPECT_EQ(wheel.selectedRowInComponent(0), first - 2);
  const std::string chosen = screen->fromTime;

  ASSERT_TRUE(app.tapText("完成"));
  EXPECT_FALSE(panelShown(*screen));
  EXPECT_TRUE(LaunchedApp::showsText(chosen)) << chosen;

  // A tap on the screen outside the rows and the panel closes it too.
  ASSERT_TRUE(app.tapText("开始时间"));
  ASSERT_TRUE(panelShown(*screen));
  app.tap(ui::Point{160, 100});
  EXPECT_FALSE(panelShown(*screen));
}

// Without a network the window cannot be saved: the server's failure shows, and the hour the
// wheel chose stays the start time shown, as it stays the one the next save sends.
TEST(MessageSettingsPickerLaunchedTest, AnHourChosenWithoutANetworkStaysShownBesideTheFailure) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* screen = openStartTimePicker(app);
  ASSERT_NE(screen, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(panelShown(*screen));
  app.networkGoes();
  ui::PickerView& wheel = *screen->timePicker;
  const std::string before = screen->fromTime;
  const ui::Rect shown = wheel.convertRectToView(wheel.bounds(), nullptr);
  const ui::Point middle{shown.midX(), shown.midY()};
  app.drag(middle, ui::Point{middle.x, middle.y + wheel.rowHeightForComponent(0)}, 10, 0.3);
  const std::string chosen = screen->fromTime;
  ASSERT_NE(chosen, before);
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsToast("网络异常，请检查网络"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText("完成"));
  EXPECT_FALSE(panelShown(*screen));
  EXPECT_TRUE(LaunchedApp::showsText(chosen)) << "the start time shows " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText(before));
  app.networkReturns();
}

}  // namespace

}  // namespace message_settings_picker_launched_test

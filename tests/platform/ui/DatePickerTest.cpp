/*
 * Sets dates and limits on a ui::DatePicker, taps its wheels, and checks the resulting date, the
 * titles in the selected rows and the number of ValueChanged events. Fixture puts the picker at
 * the bottom of a root view and counts the events; tapRow turns a wheel the way a finger would.
 * Changes made in code send no event, while a tap that moves the date sends one.
 */
#include "ui/DatePicker.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "base/Date.h"
#include "support/TestEnvironment.h"
#include "ui/PickerView.h"
#include "ui/TouchDriver.h"

namespace date_picker_test {

namespace {

using ui::DatePicker;
using ui::DatePickerMode;
using ui::Rect;

// Reads the text as China time, the zone Fixture gives the picker, so expected dates and wheel
// rows match whatever zone the machine is in.
double shanghai(const char* text) {
  return base::parseDate(text, "yyyy-MM-dd HH:mm", base::kChinaTimeZone).value();
}

struct Fixture {
  std::shared_ptr<ui::View> root = std::make_shared<ui::View>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<DatePicker> picker = std::make_shared<DatePicker>(Rect::make(0, 352, 320, 216));
  ui::TouchDriver driver{root};
  int changes = 0;
  Fixture(DatePickerMode mode) {
    root->addSubview(picker);
    picker->setTimeZone(base::kChinaTimeZone);
    picker->setDatePickerMode(mode);
    // The wheels are laid out before tapRow asks where they are. The counter is attached last, so
    // nothing sent during this setup is counted.
    picker->layoutIfNeeded();
    picker->addTarget([this](ui::Control&) { ++changes; }, ui::ControlEvents::ValueChanged);
  }
  // Taps the row `rows` rows below the middle of a wheel.
  void tapRow(int64_t component, int rows) {
    Rect wheel = picker->pickerView()->rectForComponent(component);
    // The picker starts at y 352 and is 216 high, so its middle row is centered at 460. Rows are
    // 32 points apart: one row down is a tap at 492, two rows up a tap at 396.
    driver.tap({wheel.midX(), 352 + 108 + rows * 32.0});
    driver.wait(1);
  }
};

TEST(DatePickerTest, WheelsShowTheDateInChinese) {
  struct Case {
    DatePickerMode mode;
    std::vector<std::string> titles;
  };
  const std::vector<Case> cases = {
      {DatePickerMode::Date, {"2026年", "6月", "15日"}},
      {DatePickerMode::Time, {"09", "05"}},
      {DatePickerMode::DateAndTime, {"6月15日 周一", "09", "05"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Fixture f(c.mode);
    f.picker->setDate(shanghai("2026-06-15 09:05"));
    ASSERT_EQ(f.picker->pickerView()->numberOfComponents(), static_cast<int64_t>(c.titles.size()));
    for (size_t i = 0; i < c.titles.size(); ++i) EXPECT_EQ(f.picker->selectedTitle(static_cast<int64_t>(i)), c.titles[i]);
  }
}

TEST(DatePickerTest, LimitsClampTheDateSetInCode) {
  Fixture f(DatePickerMode::Date);
  f.picker->setMinimumDate(shanghai("2000-01-01 00:00"));
  f.picker->setMaximumDate(shanghai("2026-06-15 00:00"));
  f.picker->setDate(shanghai("1990-05-05 12:00"));
  EXPECT_EQ(f.picker->date(), shanghai("2000-01-01 00:00"));
  f.picker->setDate(shanghai("2030-05-05 12:00"));
  EXPECT_EQ(f.picker->date(), shanghai("2026-06-15 00:00"));
  // A new limit pulls the date in.
  f.picker->setMaximumDate(shanghai("2010-03-01 00:00"));
  EXPECT_EQ(f.picker->date(), shanghai("2010-03-01 00:00"));
  EXPECT_EQ(f.picker->selectedTitle(0), "2010年");
  EXPECT_EQ(f.changes, 0);
}

TEST(DatePickerTest, UserChangesSendValueChangedAndStayInsideTheLimits) {
  Fixture f(DatePickerMode::Date);
    f.picker->setDate(shanghai("2025-01-31 08:30"));
  // A month on: February has no 31st, so the day falls back to the 28th.
  f.tapRow(1, 1);
  // Only the day gives way; the time of day, 08:30, is kept.
  EXPECT_EQ(f.picker->date(), shanghai("2025-02-28 08:30"));
  EXPECT_EQ(f.picker->selectedTitle(2), "28日");
  EXPECT_EQ(f.changes, 1);
  // Past the maximum the date stops there and the wheels spin back to it.
  f.picker->setMaximumDate(shanghai("2025-03-02 00:00"));
  // One month after 28 February is 28 March at 08:30, past the maximum, so the date becomes the
  // maximum itself, its 00:00 included.
  f.tapRow(1, 1);
  EXPECT_EQ(f.picker->date(), shanghai("2025-03-02 00:00"));
  EXPECT_EQ(f.picker->selectedTitle(1), "3月");
  EXPECT_EQ(f.picker->selectedTitle(2), "2日");
  EXPECT_EQ(f.changes, 2);
  // Against the limit nothing changes, so nothing is sent.
  f.tapRow(2, 1);
  EXPECT_EQ(f.picker->selectedTitle(2), "2日");
  EXPECT_EQ(f.changes, 2);
}

TEST(DatePickerTest, DayWheelOfDateAndTimeMovesByDays) {
  Fixture f(DatePickerMode::DateAndTime);
  f.picker->setDate(shanghai("2026-02-28 23:10"));
  f.tapRow(0, 1);
  EXPECT_EQ(f.picker->date(), shanghai("2026-03-01 23:10"));
  // Wheel 2 holds the minutes in this mode, so two rows up takes 23:10 to 23:08.
  f.tapRow(2, -2);
  EXPECT_EQ(f.picker->date(), shanghai("2026-03-01 23:08"));
  EXPECT_EQ(f.changes, 2);
}

}  // namespace

}  // namespace date_picker_test

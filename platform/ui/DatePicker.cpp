/*
 * Keeps one moment, date_, in step with a set of wheels. The nested Wheels turns the mode, limits
 * and time zone into row counts and titles for the picker. Setters change the stored state and
 * call showDate, which splits date_ into parts and selects one row per wheel. A turn by the user
 * goes the other way: didSelectRow calls wheelChanged, which rebuilds a date from all the rows,
 * clamps it, shows it again and reports a change. showDate and dateFromWheels mirror each other,
 * so a change to one wheel's row numbering has to be made in both.
 */
#include "ui/DatePicker.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/Clock.h"
#include "base/Date.h"
#include "ui/PickerView.h"

namespace ui {

namespace {

enum class Wheel { Year, Month, Day, Hour, Minute, DayOfEra };

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month runs from 1 to 12, as it indexes the table directly. February 2024 gives 29, while
// February 1900 gives 28, because a century year is a leap year only when 400 divides it.
int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// Calendar arithmetic in UTC, where every day has 86400 seconds.
constexpr double kEpochNoon = 12 * 3600;

// Days counted from 1970-01-01, which is day 0; 1900-01-01 is -25567. Going through UTC keeps the
// division exact whatever zone the picker uses. A text that doesn't parse counts as day 0.
int64_t dayNumberOf(int year, int month, int day) {
  double date = base::parseDate(fmt::format("{:04}-{:02}-{:02}", year, month, day), "yyyy-MM-dd", "UTC").value_or(0);
  return static_cast<int64_t>(std::floor(date / 86400));
}

}  // namespace

// The data source and delegate of the wheels.
struct DatePicker::Wheels : PickerViewDataSource, PickerViewDelegate {
  explicit Wheels(DatePicker& owner) : owner(owner) {}

  // The position in this list is the picker's component index. The row counts, the titles,
  // showDate and dateFromWheels index by it, so the order here sets the order on screen and the
  // meaning of each component.
  std::vector<Wheel> wheels() const {
    switch (owner.mode_) {
      case DatePickerMode::Time: return {Wheel::Hour, Wheel::Minute};
      case DatePickerMode::Date: return {Wheel::Year, Wheel::Month, Wheel::Day};
      case DatePickerMode::DateAndTime: return {Wheel::DayOfEra, Wheel::Hour, Wheel::Minute};
    }
    return {};
  }
  // Row 0 of the year wheel. It moves with the minimum and with the time zone, since the same
  // moment can fall in different years in different zones.
  int firstYear() const {
    return owner.minimumDate_ ? base::dateComponents(*owner.minimumDate_, owner.timeZone_).year : kFirstYear;
  }
  int lastYear() const {
    return owner.maximumDate_ ? base::dateComponents(*owner.maximumDate_, owner.timeZone_).year : kLastYear;
  }
  // Row 0 of the day wheel stays at the first offered year whatever the limits are. Days outside
  // the limits can be turned to, and wheelChanged then brings the wheel back.
  int64_t firstDay() const { return dayNumberOf(kFirstYear, 1, 1); }

  int64_t numberOfComponentsInPickerView(PickerView&) override { return static_cast<int64_t>(wheels().size()); }
  int64_t numberOfRowsInComponent(PickerView&, int64_t component) override {
    switch (wheels()[static_cast<size_t>(component)]) {
      // Limits in 2020 and 2024 give 5 rows. The floor of 1 keeps a row on the wheel when the last
      // year comes before the first.
      case Wheel::Year: return std::max(1, lastYear() - firstYear() + 1);
      case Wheel::Month: return 12;
      // The count doesn't follow the month shown; dateFromWheels shortens a day the month doesn't
      // have.
      case Wheel::Day: return 31;
      case Wheel::Hour: return 24;
      case Wheel::Minute: return 60;
      // One row per day from 1900-01-01 to 2100-12-31, both included: 73414 rows.
      case Wheel::DayOfEra: return dayNumberOf(kLastYear, 12, 31) - firstDay() + 1;
    }
    return 0;
  }
  std::optional<std::string> titleForRow(PickerView&, int64_t row, int64_t component) override {
    switch (wheels()[static_cast<size_t>(component)]) {
      case Wheel::Year: return fmt::format("{}年", firstYear() + row);
      case Wheel::Month: return fmt::format("{}月", row + 1);
      case Wheel::Day: return fmt::format("{}日", row + 1);
      case Wheel::Hour: return fmt::format("{:02}", row);
      case Wheel::Minute: return fmt::format("{:02}", row);
      case Wheel::DayOfEra:
        // Noon lies well inside the day, and formatting in UTC matches how the day numbers were
        // made, so the picker's own zone can't shift the title to a neighbouring day.
        return base::formatDate(static_cast<double>(firstDay() + row) * 86400 + kEpochNoon, "M月d日 EEE", "UTC");
    }
    return std::nullopt;
  }
  double widthForComponent(PickerView& picker, int64_t component) override {
    return wheels()[static_cast<size_t>(component)] == Wheel::DayOfEra ? picker.bounds().width() / 2 : 0;
  }
  // The row and component aren't needed, because wheelChanged reads every wheel again.
  void didSelectRow(PickerView&, int64_t, int64_t) override { owner.wheelChanged(); }

  DatePicker& owner;
};

DatePicker::DatePicker() : DatePicker(Rect::make(0, 0, 320, kDefaultHeight)) {}

// The date starts on a whole second, the finest step dateFromWheels can write. The wheels need
// date_ and the picker in place before showDate selects the first rows.
DatePicker::DatePicker(const Rect& frame)
    : Control(frame), date_(std::floor(base::now())), picker_(std::make_shared<PickerView>(bounds())),
      wheels_(std::make_unique<Wheels>(*this)) {
  setOpaque(false);
  setBackgroundColor(Color::clear());
  addSubview(picker_);
  picker_->setDataSource(wheels_.get());
  picker_->setDelegate(wheels_.get());
  showDate(false);
}

// The picker is shared through pickerView() and may outlive this object, while the Wheels it asks
// is owned here and refers back to it.
DatePicker::~DatePicker() {
  picker_->setDataSource(nullptr);
  picker_->setDelegate(nullptr);
}

// The mode changes the number of wheels, so they are reloaded before rows are selected on them.
void DatePicker::setDatePickerMode(DatePickerMode mode) {
  mode_ = mode;
  picker_->reloadAllComponents();
  showDate(false);
}

// The moment stays the same; only its reading on the wheels changes.
void DatePicker::setTimeZone(std::string zone) {
  timeZone_ = std::move(zone);
  showDate(false);
}

// The maximum is applied last, so it wins when the two limits cross.
double DatePicker::clamped(double date) const {
  if (minimumDate_ && date < *minimumDate_) date = *minimumDate_;
  if (maximumDate_ && date > *maximumDate_) date = *maximumDate_;
  return date;
}

void DatePicker::setDate(double date, bool animated) {
  date_ = clamped(date);
  showDate(animated);
}

// The year wheel starts at the minimum's year, so the old rows no longer mean the same years. The
// reload comes first, then setDate clamps the date again and selects its rows.
void DatePicker::setMinimumDate(std::optional<double> date) {
  minimumDate_ = date;
  picker_->reloadAllComponents();
  setDate(date_);
}

void DatePicker::setMaximumDate(std::optional<double> date) {
  maximumDate_ = date;
  picker_->reloadAllComponents();
  setDate(date_);
}

void DatePicker::showDate(bool animated) {
  base::DateComponents parts = base::dateComponents(date_, timeZone_);
  auto wheels = wheels_->wheels();
  for (size_t i = 0; i < wheels.size(); ++i) {
    int64_t row = 0;
    switch (wheels[i]) {
      // With a minimum in 2020, a date in 2024 selects row 4.
      case Wheel::Year: row = parts.year - wheels_->firstYear(); break;
      case Wheel::Month: row = parts.month - 1; break;
      case Wheel::Day: row = parts.day - 1; break;
      case Wheel::Hour: row = parts.hour; break;
      case Wheel::Minute: row = parts.minute; break;
      case Wheel::DayOfEra: row = dayNumberOf(parts.year, parts.month, parts.day) - wheels_->firstDay(); break;
    }
    picker_->selectRow(row, static_cast<int64_t>(i), animated);
  }
}

double DatePicker::dateFromWheels() const {
  // Starting from the current date keeps what no wheel shows: the day in Time mode, the time in
  // Date mode, and the seconds in all modes.
  base::DateComponents parts = base::dateComponents(date_, timeZone_);
  auto wheels = wheels_->wheels();
  for (size_t i = 0; i < wheels.size(); ++i) {
    int64_t row = picker_->selectedRowInComponent(static_cast<int64_t>(i));
    switch (wheels[i]) {
      case Wheel::Year: parts.year = wheels_->firstYear() + static_cast<int>(row); break;
      case Wheel::Month: parts.month = static_cast<int>(row) + 1; break;
      case Wheel::Day: parts.day = static_cast<int>(row) + 1; break;
      case Wheel::Hour: parts.hour = static_cast<int>(row); break;
      case Wheel::Minute: parts.minute = static_cast<int>(row); break;
      case Wheel::DayOfEra: {
        base::DateComponents day =
            base::dateComponents(static_cast<double>(wheels_->firstDay() + row) * 86400 + kEpochNoon, "UTC");
        parts.year = day.year;
        parts.month = day.month;
        parts.day = day.day;
        break;
      }
    }
  }
  // A day past the month's end (31 in April) becomes its last day.
  parts.day = std::min(parts.day, daysInMonth(parts.year, parts.month));
  std::string text = fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", parts.year, parts.month, parts.day, parts.hour,
                                 parts.minute, parts.second);
  // The text is read in the zone the parts were taken in. If it doesn't parse, the current date
  // stands and wheelChanged reports nothing.
  return base::parseDate(text, "yyyy-MM-dd HH:mm:ss", timeZone_).value_or(date_);
}

void DatePicker::wheelChanged() {
  double date = clamped(dateFromWheels());
  bool changed = date != date_;
  date_ = date;
  // Wheels past a limit (or past the month's end) spin back to the date kept.
  showDate(true);
  // Sent last, so a handler that reads date() gets the new, clamped value. A turn that ends on the
  // same date sends nothing.
  if (changed) sendActionsForControlEvents(ControlEvents::ValueChanged);
}

std::string DatePicker::selectedTitle(int64_t component) const {
  return picker_->titleForRow(picker_->selectedRowInComponent(component), component);
}

// The height asked for is ignored, and a width of zero or less becomes 320.
Size DatePicker::sizeThatFits(Size size) const { return {size.width > 0 ? size.width : 320, kDefaultHeight}; }

void DatePicker::layoutSubviews() { picker_->setFrame(bounds()); }

}  // namespace ui

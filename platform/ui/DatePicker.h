#pragma once
// Wheels for a date, a time of day or both, written in the picker's locale (Chinese by
// default). The date stays within the minimum and maximum; a change by the user sends
// ValueChanged.

#include <memory>
#include <optional>
#include <string>

#include "ui/Control.h"

namespace ui {

class PickerView;

enum class DatePickerMode { Time, Date, DateAndTime };

class DatePicker : public Control {
 public:
  static constexpr double kDefaultHeight = 216;
  // The years the date wheels offer when no limit narrows them.
  static constexpr int kFirstYear = 1900;
  static constexpr int kLastYear = 2100;

  DatePicker();
  explicit DatePicker(const Rect& frame);
  ~DatePicker() override;

  DatePickerMode datePickerMode() const { return mode_; }
  void setDatePickerMode(DatePickerMode mode);
  // An ICU locale id. The wheels' texts follow the device locale (base::formatDate), which is
  // also Chinese unless changed.
  const std::string& locale() const { return locale_; }
  void setLocale(std::string locale) { locale_ = std::move(locale); }
  // An IANA zone; empty for the device's zone.
  const std::string& timeZone() const { return timeZone_; }
  void setTimeZone(std::string zone);

  // Seconds since 1970. Setting it clamps to the limits and sends nothing.
  double date() const { return date_; }
  void setDate(double date, bool animated = false);
  // Setting a limit moves the date inside it (without sending anything).
  std::optional<double> minimumDate() const { return minimumDate_; }
  void setMinimumDate(std::optional<double> date);
  std::optional<double> maximumDate() const { return maximumDate_; }
  void setMaximumDate(std::optional<double> date);

  // The wheels, for tests and for styling.
  const std::shared_ptr<PickerView>& pickerView() const { return picker_; }
  // The texts the wheels show for the date now, one per component.
  std::string selectedTitle(int64_t component) const;

  Size sizeThatFits(Size size) const override;

 protected:
  void layoutSubviews() override;

 private:
  struct Wheels;
  friend struct Wheels;
  double clamped(double date) const;
  void showDate(bool animated);
  // The date the wheels' rows stand for.
  double dateFromWheels() const;
  void wheelChanged();

  DatePickerMode mode_ = DatePickerMode::DateAndTime;
  std::string locale_ = "zh_CN";
  std::string timeZone_;
  double date_ = 0;
  std::optional<double> minimumDate_;
  std::optional<double> maximumDate_;
  std::shared_ptr<PickerView> picker_;
  std::unique_ptr<Wheels> wheels_;
};

}  // namespace ui

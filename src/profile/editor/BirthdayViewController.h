#pragma once
// The birthday editor: a date wheel with the age and the star sign of the chosen date above it;
// saving stores the date on the server and tells the opener.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"

namespace ui {
class DatePicker;
class Label;
}  // namespace ui

class BirthdayVCDelegate {
 public:
  virtual ~BirthdayVCDelegate() = default;
  // After a successful save, with the date as yyyyMMdd.
  virtual void saveBirthDay(const std::string& birthDay) {}
};

class BirthdayViewController : public BaseViewController {
 public:
  ~BirthdayViewController() override;

  void viewDidLoad() override;

  const std::string& birthDay() const { return birthDay_; }
  void setBirthDay(const std::string& birthDay) { birthDay_ = birthDay; }
  // Not retained.
  void setDelegate(BirthdayVCDelegate* delegate) { delegate_ = delegate; }

  // The save button.
  void saveBirthday();
  // The wheel turned: the date, the age and the star sign follow it.
  void dateChanged();

  // The years completed from the date to today, on the device's calendar.
  static int64_t ageOfDate(double date);
  // The star sign of a month and day; "" for no such day.
  static std::string getAstroWithMonth(int64_t month, int64_t day);

  const std::shared_ptr<ui::Label>& ageLB() const { return ageLB_; }
  const std::shared_ptr<ui::Label>& xingzuoLB() const { return xingzuoLB_; }
  const std::shared_ptr<ui::DatePicker>& m_birthDayPick() const { return m_birthDayPick_; }

 private:
  void showDate(double date);
  std::weak_ptr<BirthdayViewController> weakSelf();

  std::string birthDay_;
  BirthdayVCDelegate* delegate_ = nullptr;
  std::shared_ptr<ui::Label> ageLB_;
  std::shared_ptr<ui::Label> xingzuoLB_;
  std::shared_ptr<ui::DatePicker> m_birthDayPick_;
};

#pragma once
// The push time window ("推送时间"): whether the team assistant pushes teams at all and in which
// whole hours of the day. Saving sends the switch and the hours, which every stored preference
// then holds, tells the opener and closes; leaving drops the changes.

#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/PickerView.h"

namespace ui {
class Button;
class ImageView;
class Label;
class Switch;
}  // namespace ui

class pushTimeVCDelegate {
 public:
  virtual ~pushTimeVCDelegate() = default;
  // After a successful save: the hours as sent ("8", "22") and whether pushing is on.
  virtual void passTimeToFrontPageWithFormTime(const std::string& fromTime, const std::string& toTime,
                                               bool isOpen) {}
};

class PushTimeViewController : public BaseViewController,
                               public ui::PickerViewDataSource,
                               public ui::PickerViewDelegate {
 public:
  static constexpr double kSheetHeight = 200;
  static constexpr double kSheetDuration = 0.3;

  PushTimeViewController();
  ~PushTimeViewController() override;

  void viewDidLoad() override;
  void bulidView();
  void showPickView();
  void hidePickView();
  void changeTime(ui::Control* sender);
  bool getPreferences() const;
  void saveBtnAction(ui::Control* sender);
  void showErrorAlert(const base::Json& error);

  int64_t numberOfComponentsInPickerView(ui::PickerView& pickerView) override;
  int64_t numberOfRowsInComponent(ui::PickerView& pickerView, int64_t component) override;
  std::optional<std::string> titleForRow(ui::PickerView& pickerView, int64_t row,
                                         int64_t component) override;
  void didSelectRow(ui::PickerView& pickerView, int64_t row, int64_t component) override;

  // ---- Set by the opener before the view loads ----
  std::string fromStr;
  std::string toStr;
  bool isOpen = false;
  // Not owned: the opener outlives the screen on its navigation stack.
  pushTimeVCDelegate* pushTimeDelegate = nullptr;

  // ---- Built by the screen ----
  std::shared_ptr<ui::Button> startTmeBtn;
  std::shared_ptr<ui::Button> endTimeBtn;
  std::shared_ptr<ui::Switch> timeSwitch;
  std::shared_ptr<ui::PickerView> timePicker;
  std::shared_ptr<ui::ImageView> pickerView;
  std::shared_ptr<ui::Label> timeTF;
  std::shared_ptr<ui::Button> doneButton;
  std::shared_ptr<ui::Button> saveButton;
  std::vector<std::string> fromTimeArray;
  std::vector<std::string> toTimeArray;
  std::string fromTime;
  std::string toTime;
};

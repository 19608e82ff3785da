#pragma once
// The message settings: whether notifications show the message, the sound and the vibration of
// a new message (kept on the phone, the first two also told to the server), and the
// do-not-disturb window the server keeps ("523" reads it, "522" replaces it). The window's times
// are China time on the server and the phone's own time on the screen.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/PickerView.h"
#include "ui/TableView.h"

namespace ui {
class ImageView;
class Switch;
}  // namespace ui

class MessageInformationViewController : public BaseViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public ui::PickerViewDataSource,
                                         public ui::PickerViewDelegate {
 public:
  static constexpr const char* kTitle = "消息设置";
  static constexpr double kPickerHeight = 200;
  static constexpr double kPickerAnimation = 0.3;

  MessageInformationViewController() = default;
  ~MessageInformationViewController() override;

  void viewDidLoad() override;

  // The switches' actions.
  void infomationAccording(ui::Switch& sender);
  void switchAction(ui::Switch& sender);
  void switchActionoff(ui::Switch& sender);
  void dontdisturbAction(ui::Switch& sender);
  // Applies an answer of "523" or "522".
  void setMessageSettingTime(const base::Json& entity);
  // Sends the window as shown ("522").
  void setMessageSetting();
  void showPickView();
  void hidePickView();

  // "HH:mm" of the server (China time) as shown on the phone, and back.
  static std::string getFromTime(const std::string& serverTime);
  static std::string serverTime(const std::string& shownTime);

  int64_t numberOfSections(ui::TableView& tableView) override { return 3; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override { return 50; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  // The screen's tap closes the picker panel; it leaves the rows and the panel their touches.
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;

  int64_t numberOfComponentsInPickerView(ui::PickerView& pickerView) override { return 1; }
  int64_t numberOfRowsInComponent(ui::PickerView& pickerView, int64_t component) override;
  std::optional<std::string> titleForRow(ui::PickerView& pickerView, int64_t row, int64_t component) override;
  void didSelectRow(ui::PickerView& pickerView, int64_t row, int64_t component) override;

  std::shared_ptr<ui::TableView> m_myTableView;
  bool dontdisturb = true;
  std::string fromTime = "22:00";
  std::string toTime = "8:00";
  std::vector<std::string> fromTimeArray;
  int64_t timeType = 1;
  bool allowClick = false;
  std::shared_ptr<ui::ImageView> pickerView;
  std::shared_ptr<ui::PickerView> timePicker;

 private:
  std::weak_ptr<MessageInformationViewController> weakSelf();
  std::shared_ptr<ui::GestureRecognizer> closeTap_;
  void sendState(const char* code, const char* state);
  std::shared_ptr<ui::TableViewCell> switchCell(ui::TableView& tableView, const std::string& identifier,
                                                const std::string& title, bool on,
                                                void (MessageInformationViewController::*action)(ui::Switch&));
};

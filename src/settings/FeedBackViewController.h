#pragma once
// The feedback form: a free-text opinion sent to the application server ("139") with a
// description of the device and of the program. Pushed from the personal settings menu, or
// presented without a navigation stack from the rating prompt; both ways close it again.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"

namespace ui {
class Button;
class TextView;
}  // namespace ui

class FeedBackViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "反馈";
  // The program's name and the kind of device it runs as, in the device description.
  static constexpr const char* kAppDisplayName = "Zorvi";
  static constexpr const char* kDeviceModel = "iPhone";

  void viewDidLoad() override;

  // Checks the text and sends it.
  void okButtonClick(ui::Control* sender);
  // {phoneVersion, strModel, appinfo, deviceString}.
  static base::Json getSystemInfo();
  // The marketing name of the machine identifier; an unknown identifier as it is.
  static std::string deviceString();
  static std::string deviceString(const std::string& machine);
  void backButtonClick(ui::Control* sender) override;

  const std::shared_ptr<ui::TextView>& contentTextView() const { return m_contentTextView; }
  const std::shared_ptr<ui::Button>& okButton() const { return okButton_; }

 private:
  void close();

  std::shared_ptr<ui::TextView> m_contentTextView;
  std::shared_ptr<ui::Button> okButton_;
};

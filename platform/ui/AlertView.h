#pragma once
// A modal alert in a window of its own over everything: title, message, optional text fields and
// buttons. The cancel button, when given, has index 0; the others follow.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/BackDismissible.h"
#include "ui/View.h"

namespace ui {

class AlertView;
class Button;
class Label;
class TextField;
class Window;

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  // A button was tapped (not called for dismissWithClickedButtonIndex).
  virtual void clickedButtonAtIndex(AlertView& alert, int64_t buttonIndex) {}
  // Before the alert starts going away, and after it went.
  virtual void willDismissWithButtonIndex(AlertView& alert, int64_t buttonIndex) {}
  virtual void didDismissWithButtonIndex(AlertView& alert, int64_t buttonIndex) {}
};

class AlertView : public View, public BackDismissible {
 public:
  static constexpr double kWidth = 270;
  static constexpr double kButtonHeight = 44;
  static constexpr double kTextFieldHeight = 30;
  // How long the alert takes to fade when dismissed with animation.
  static constexpr double kFadeDuration = 0.2;

  AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
            std::optional<std::string> cancelButtonTitle,
            std::vector<std::string> otherButtonTitles = {});
  ~AlertView() override;

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const std::string& message() const { return message_; }
  void setMessage(std::string message);
  std::weak_ptr<AlertViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // ---- Buttons ----
  // Appends a button; answers its index.
  int64_t addButtonWithTitle(std::string title);
  int64_t numberOfButtons() const { return static_cast<int64_t>(buttonTitles_.size()); }
  // Empty for an index without a button.
  std::string buttonTitleAtIndex(int64_t index) const;
  // -1 when there is no cancel button.
  int64_t cancelButtonIndex() const { return cancelButtonIndex_; }
  void setCancelButtonIndex(int64_t index) { cancelButtonIndex_ = index; }
  // The first button that is not the cancel button, or -1.
  int64_t firstOtherButtonIndex() const;

  // ---- Text input ----
  AlertViewStyle alertViewStyle() const { return style_; }
  void setAlertViewStyle(AlertViewStyle style);
  // 0 (the text, or the login) and, for LoginAndPasswordInput, 1 (the password); nullptr when
  // the style has no field of that index.
  TextField* textFieldAtIndex(int64_t index) const;

  // ---- Showing ----
  // An alert shown while another is up waits for it to go.
  void show();
  bool isVisible() const { return visible_; }
  // Goes away as if the button were tapped, without telling clickedButtonAtIndex.
  void dismissWithClickedButtonIndex(int64_t buttonIndex, bool animated);
  // The alert on screen, or nullptr.
  static AlertView* visibleAlert();
  // Escape: as a tap on the cancel button; without one the alert stays (and takes the key).
  bool dismissForBackKey() override;
  // The window the alert is shown in while it is up.
  Window* alertWindow() const { return window_.get(); }

 private:
  void present();
  void build();
  void buttonTapped(int64_t index);
  void finishDismissal(int64_t buttonIndex);

  std::string title_;
  std::string message_;
  std::weak_ptr<AlertViewDelegate> delegate_;
  std::vector<std::string> buttonTitles_;
  int64_t cancelButtonIndex_ = -1;
  AlertViewStyle style_ = AlertViewStyle::Default;
  std::vector<std::shared_ptr<TextField>> textFields_;
  std::shared_ptr<Window> window_;
  Window* previousKeyWindow_ = nullptr;
  bool visible_ = false;
  bool dismissing_ = false;
};

}  // namespace ui

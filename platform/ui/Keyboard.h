#pragma once
// The on-screen keyboard: it follows the first responder (one text input at a time), slides in
// and out with the keyboard notifications, shows an input's own input view in its place, and
// takes the typing of tests and the desktop program to the first responder. The first responder
// is also recorded in its window.
//
// An observer that changes the first responder while a notification is being posted gets no
// nested round: the change is announced once the current round is over, from where that round
// left the keyboard.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/AttributedString.h"
#include "ui/Geometry.h"

namespace base {
class Timer;
}

namespace ui {

class TextInput;
class View;

class Keyboard {
 public:
  static constexpr const char* kWillShowNotification = "KeyboardWillShow";
  static constexpr const char* kDidShowNotification = "KeyboardDidShow";
  static constexpr const char* kWillHideNotification = "KeyboardWillHide";
  static constexpr const char* kDidHideNotification = "KeyboardDidHide";
  static constexpr const char* kWillChangeFrameNotification = "KeyboardWillChangeFrame";
  static constexpr const char* kDidChangeFrameNotification = "KeyboardDidChangeFrame";
  static constexpr double kAnimationDuration = 0.25;
  // The curve in the user info: ease in and out.
  static constexpr int kAnimationCurve = 0;
  static constexpr double kDefaultHeight = 216;
  static constexpr double kChineseHeight = 252;

  // The process's keyboard (main thread).
  static Keyboard& shared();

  // ---- Where it shows (over ui::Screen::main()) ----
  // The view input views are put into while shown; unset, the window of the first responder.
  View* hostView() const { return hostView_; }
  void setHostView(View* view) { hostView_ = view; }

  // With the Chinese input method the keyboard is taller by its candidates bar. A change while
  // shown posts a frame change.
  bool usesChineseInput() const { return chineseInput_; }
  void setUsesChineseInput(bool chinese);
  // The primary language of the current input method, as the shell's input method reports it:
  // "zh-Hans" for the Chinese one, "emoji" for the emoji keys, "en-US" otherwise. Unset (empty),
  // it follows usesChineseInput().
  std::string primaryLanguage() const;
  void setPrimaryLanguage(std::string language) { primaryLanguage_ = std::move(language); }

  // With a hardware keyboard (the desktop program's) no keys show on the screen: the keyboard
  // still follows the first responder and posts its notifications, but its frame is only as
  // high as an input view shown in place of the keys (0 for the keys).
  bool usesHardwareKeyboard() const { return hardwareKeyboard_; }
  void setUsesHardwareKeyboard(bool hardware) { hardwareKeyboard_ = hardware; }

  // ---- State ----
  TextInput* firstResponder() const { return firstResponder_; }
  bool isVisible() const { return firstResponder_ != nullptr; }
  // In screen coordinates: just below the screen while hidden.
  Rect frame() const { return frame_; }
  // The input view shown in place of the keys, or null for the keys.
  const std::shared_ptr<View>& currentInputView() const { return currentInputView_; }

  // Makes the first responder inside `view` (the view included) resign; forced, it does not ask.
  // True when nothing inside it is first responder afterwards.
  // A wish for the keyboard inside it is dropped too.
  bool endEditing(View& view, bool force);
  // A screen that ends takes the keyboard from its inputs (and drops their wish for it), even
  // when something still shows its view; neither the input nor its delegate is asked or told:
  // the delegate is usually the screen that is going.
  void dropInputsInside(View& view);
  // An input that asked for the keyboard while in no window (a screen that focuses its field as
  // it loads, before it is shown) takes it once the screen holding it has appeared in a window;
  // the screen calls this when it has appeared. Another input taking the keyboard, a resign, the
  // input's end or its screen leaving drop the wish.
  void focusInputWaitingIn(View& view);

  // ---- Typing, sent to the first responder (false when there is none or it refused) ----
  bool insertText(const std::string& text);
  bool deleteBackward();
  bool setMarkedText(const std::string& text, TextRange selectedRange);
  void unmarkText();
  void pressReturn();

  // The user info of a notification: {frameBegin, frameEnd: {x, y, width, height}, duration, curve}.
  static base::Json userInfo(const Rect& begin, const Rect& end);

 private:
  friend class TextInput;
  Keyboard() = default;
  // Called by TextInput.
  void responderChanged(TextInput* previous, TextInput* next);
  void reloadInputViews(TextInput& input);
  void responderDestroyed();

  Rect shownFrame(const View* inputView) const;
  Rect hiddenFrame() const;
  void show(const Rect& begin, const Rect& end);
  void hide();
  // Tells the observers of the move from `begin` to the current frame.
  void announce(Rect begin);
  void placeInputView(std::shared_ptr<View> view);
  View* inputViewHost() const;
  void finishAfterAnimation(std::string notification, base::Json info);

  View* hostView_ = nullptr;
  std::string primaryLanguage_;
  bool chineseInput_ = false;
  bool hardwareKeyboard_ = false;
  TextInput* firstResponder_ = nullptr;
  // The input that asked while in no window (see focusInputWaitingIn).
  TextInput* waiting_ = nullptr;
  Rect frame_{{0, 568}, {320, kDefaultHeight}};
  std::shared_ptr<View> currentInputView_;
  std::shared_ptr<base::Timer> didTimer_;
  // An announcement is being posted; a change made by an observer meanwhile sets reannounce_.
  bool announcing_ = false;
  bool reannounce_ = false;
};

}  // namespace ui

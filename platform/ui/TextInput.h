#pragma once
// The editing core shared by text fields and text views: it can become the first responder (and
// so bring up the keyboard), and it applies typed text, deletions and the input method's marked
// text to a UTF-8 text with selections counted in UTF-16 units, asking its owner first.

#include <memory>
#include <optional>
#include <string>

#include "ui/AttributedString.h"

namespace ui {

class View;

enum class KeyboardType {
  Default,
  ASCIICapable,
  NumbersAndPunctuation,
  URL,
  NumberPad,
  PhonePad,
  NamePhonePad,
  EmailAddress,
  DecimalPad,
};

enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

class TextInput {
 public:
  virtual ~TextInput();

  // ---- First responder ----
  // Refused for an input that is in no window. Asks canBecomeFirstResponder() and
  // shouldBeginEditing(), makes the current first responder resign (false when it refuses), then
  // takes the keyboard. An input that leaves its window, or whose screen leaves the screen,
  // resigns without being asked (View::removeFromSuperview, ViewController's disappearance).
  bool becomeFirstResponder();
  // Asks shouldEndEditing() and gives the keyboard up; false when refused. Asked again while its
  // answer is awaited (a delegate that resigns the input from there), it leaves the decision to
  // the first asking and answers false.
  bool resignFirstResponder() { return resignFirstResponder(false); }
  // A forced resignation does not ask.
  bool resignFirstResponder(bool force);
  bool isFirstResponder() const;
  // The view this input is (a field or a text view).
  virtual View& inputOwnerView() = 0;

  // ---- Keyboard traits ----
  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
  // A view shown in place of the keyboard while this input is first responder (the emoji
  // panels); null for the keyboard. Takes effect at once when not first responder, else at
  // reloadInputViews().
  const std::shared_ptr<View>& inputView() const { return inputView_; }
  void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }
  // Shows the current input view (posting a frame change) while first responder.
  void reloadInputViews();

  // ---- Text and selection (UTF-16 units) ----
  const std::string& text() const { return text_; }
  TextRange selectedRange() const { return selectedRange_; }
  // Clamped to the text; tells the owner when it changed.
  void setSelectedRange(TextRange range);
  // The input method's composition, when there is one.
  std::optional<TextRange> markedTextRange() const { return markedRange_; }
  bool hasMarkedText() const { return markedRange_.has_value(); }

  // ---- Typing (what the keyboard sends to the first responder) ----
  // Replaces the marked text, else the selection, with `text` and puts the caret after it.
  // Returns false when the owner refused the change; a refused commit of marked text ends the
  // composition and leaves the marked text as it stands.
  bool insertText(const std::string& text);
  // Deletes the selection, else the character (a whole composed sequence, such as an emoji)
  // before the caret.
  bool deleteBackward();
  // Replaces the marked text (else the selection) with a new composition; `selectedRange` is
  // relative to it. The owner is asked for the marked range as for any other change. An empty
  // text ends the composition.
  bool setMarkedText(const std::string& text, TextRange selectedRange);
  // Keeps the marked text as typed text and ends the composition; the owner is told of the
  // change (didCommitMarkedText) as of any other, also when the end of the editing commits it.
  void unmarkText();
  // The return key.
  void insertReturn() { returnKeyPressed(); }

  // ---- Edit commands ----
  void selectAll();
  // The selection to the general pasteboard (nothing while secure).
  void copy();
  bool cut();
  // The pasteboard's text, typed in.
  bool paste();

 protected:
  // Owners call this from their destructors: gives the keyboard up without asking or telling.
  void detachFromKeyboard();
  // Replaces the text without asking anybody (programmatic text); the caret goes to the end.
  void replaceAllText(std::string text);

  // ---- Hooks ----
  virtual bool canBecomeFirstResponder() const { return true; }
  virtual bool shouldBeginEditing() { return true; }
  virtual void didBeginEditing() {}
  virtual bool shouldEndEditing() { return true; }
  virtual void didEndEditing() {}
  // The change veto: `range` of the current text would become `replacement`.
  virtual bool shouldChangeText(TextRange range, const std::string& replacement) { return true; }
  // After a change made by typing, deleting, composing or pasting.
  virtual void didChangeText() {}
  // After unmarkText() kept a composition as typed text (the text itself is the same, no longer
  // marked): a change like any other unless the owner says otherwise.
  virtual void didCommitMarkedText() { didChangeText(); }
  virtual void didChangeSelection() {}
  virtual void returnKeyPressed() {}
  // Whether copy and cut are refused (secure entry).
  virtual bool isSecure() const { return false; }

 private:
  bool replace(TextRange range, const std::string& replacement, std::optional<TextRange> newMarked,
               size_t caret);
  TextRange clamp(TextRange range) const;

  std::string text_;
  size_t length_ = 0;
  // Set while shouldEndEditing() is asked.
  bool askingToEnd_ = false;
  TextRange selectedRange_;
  std::optional<TextRange> markedRange_;
  KeyboardType keyboardType_ = KeyboardType::Default;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  std::shared_ptr<View> inputView_;
};

}  // namespace ui

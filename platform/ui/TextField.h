#pragma once
// A one-line editable text control: placeholder, border, secure entry, clear button and side
// views. Typing goes through its delegate's change veto; edits send the editing control events
// and post "TextFieldTextDidChange".

#include <memory>
#include <optional>
#include <string>

#include "ui/DelegatePtr.h"
#include "ui/AttributedString.h"
#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/TextInput.h"
#include "ui/TextLayout.h"

namespace ui {

class Button;
class TextField;

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
// When the clear button or a side view shows.
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

class TextFieldDelegate : public virtual DelegateTarget {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField& textField) { return true; }
  virtual void textFieldDidBeginEditing(TextField& textField) {}
  virtual bool textFieldShouldEndEditing(TextField& textField) { return true; }
  virtual void textFieldDidEndEditing(TextField& textField) {}
  // `range` (UTF-16 units) of the text would become `replacement`; false refuses.
  virtual bool shouldChangeCharactersInRange(TextField& textField, TextRange range, const std::string& replacement) {
    return true;
  }
  virtual bool textFieldShouldClear(TextField& textField) { return true; }
  virtual bool textFieldShouldReturn(TextField& textField) { return true; }
};

class TextField : public Control, public TextInput {
 public:
  static constexpr const char* kTextDidChangeNotification = "TextFieldTextDidChange";
  static constexpr const char* kTextDidBeginEditingNotification = "TextFieldTextDidBeginEditing";
  static constexpr const char* kTextDidEndEditingNotification = "TextFieldTextDidEndEditing";
  // What secure entry shows for each character.
  static constexpr const char* kBullet = "\u2022";
  static constexpr double kClearButtonSize = 19;
  // Width of the caret drawn while the field is edited.
  static constexpr double kCaretWidth = 2;

  TextField();
  explicit TextField(const Rect& frame);
  ~TextField() override;

  TextFieldDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }

  // Plain text; setting it asks nobody and sends nothing.
  const std::string& text() const { return TextInput::text(); }
  void setText(std::string text);
  const std::optional<AttributedString>& attributedText() const { return attributedText_; }
  void setAttributedText(AttributedString text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  // The placeholder with its own colour (or font); unset: the placeholder in light grey.
  const std::optional<AttributedString>& attributedPlaceholder() const { return attributedPlaceholder_; }
  void setAttributedPlaceholder(AttributedString placeholder);
  Color placeholderColor() const;

  const Font& font() const { return font_; }
  void setFont(Font font);
  // A text wider than the field is shown in a smaller font, down to minimumFontSize (0: as
  // small as it takes), instead of being cut; the placeholder keeps the font.
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts);
  double minimumFontSize() const { return minimumFontSize_; }
  void setMinimumFontSize(double size);
  // The font the text is shown in now: the field's font unless it shrinks.
  Font fittedFont() const;
  Color textColor() const { return textColor_; }
  void setTextColor(Color color);
  TextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(TextAlignment alignment);
  TextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextBorderStyle style);
  // Shows a bullet per character; the text itself is kept. Copying is refused.
  bool isSecureTextEntry() const { return secureTextEntry_; }
  void setSecureTextEntry(bool secure);
  TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(TextFieldViewMode mode);
  // Whether editing starts with an empty text.
  bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
  void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }

  const std::shared_ptr<View>& leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<View> view);
  TextFieldViewMode leftViewMode() const { return leftViewMode_; }
  void setLeftViewMode(TextFieldViewMode mode);
  const std::shared_ptr<View>& rightView() const { return rightView_; }
  void setRightView(std::shared_ptr<View> view);
  TextFieldViewMode rightViewMode() const { return rightViewMode_; }
  void setRightViewMode(TextFieldViewMode mode);

  bool isEditing() const { return isFirstResponder(); }

  // The clear button (shown by clearButtonMode while there is text).
  const std::shared_ptr<Button>& clearButton() const { return clearButton_; }
  // What the clear button does: asks textFieldShouldClear, empties the text and reports the change.
  void clear();

  // What is painted: the text (bullets while secure), or the placeholder while it is empty.
  std::string displayedText() const;
  bool isShowingPlaceholder() const { return text().empty() && !hasMarkedText(); }

  // ---- Rectangles of the parts (bounds coordinates) ----
  Rect borderRect() const { return bounds(); }
  Rect textRect() const;
  Rect leftViewRect() const;
  Rect rightViewRect() const;
  Rect clearButtonRect() const;

  View& inputOwnerView() override { return *this; }
  Size sizeThatFits(Size size) const override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;

 protected:
  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  void stateDidChange() override;

  bool canBecomeFirstResponder() const override { return isEnabled(); }
  // A tap on the field puts the caret in it, whatever a superview does with taps.
  bool keepsTapsFromSuperviews() const override { return true; }
  bool shouldBeginEditing() override;
  void didBeginEditing() override;
  bool shouldEndEditing() override;
  void didEndEditing() override;
  void didChangeSelection() override;
  bool shouldChangeText(TextRange range, const std::string& replacement) override;
  void didChangeText() override;
  void returnKeyPressed() override;
  bool isSecure() const override { return secureTextEntry_; }

 private:
  static bool showsInMode(TextFieldViewMode mode, bool editing);
  bool clearButtonShows() const;
  TextLayout makeLayout() const;
  void refresh();

  DelegatePtr<TextFieldDelegate> delegate_;
  std::optional<AttributedString> attributedText_;
  std::string placeholder_;
  std::optional<AttributedString> attributedPlaceholder_;
  Font font_ = Font::systemFont(17);
  bool adjustsFontSizeToFitWidth_ = false;
  double minimumFontSize_ = 0;
  Color textColor_ = Color::black();
  TextAlignment textAlignment_ = TextAlignment::Left;
  TextBorderStyle borderStyle_ = TextBorderStyle::None;
  bool secureTextEntry_ = false;
  TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
  bool clearsOnBeginEditing_ = false;
  std::shared_ptr<View> leftView_;
  TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
  std::shared_ptr<View> rightView_;
  TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
  std::shared_ptr<Button> clearButton_;
};

}  // namespace ui

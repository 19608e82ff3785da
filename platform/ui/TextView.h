#pragma once
// A scrolling, editable view of several lines of text. Its content size follows the measured
// height of the text; typing goes through its delegate's change veto.

#include <memory>
#include <optional>
#include <string>

#include "ui/DelegatePtr.h"
#include "ui/AttributedString.h"
#include "ui/Font.h"
#include "ui/ScrollView.h"
#include "ui/TextInput.h"
#include "ui/TextLayout.h"

namespace ui {

class TextParser;

class TextView;

// Kinds of data a text view would mark as links (bits, combined with |).
enum class DataDetectorTypes : unsigned {
  None = 0,
  PhoneNumber = 1 << 0,
  Link = 1 << 1,
  Address = 1 << 2,
  CalendarEvent = 1 << 3,
  All = 0xFFFFFFFFu,
};
constexpr DataDetectorTypes operator|(DataDetectorTypes a, DataDetectorTypes b) {
  return static_cast<DataDetectorTypes>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

class TextViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool textViewShouldBeginEditing(TextView& textView) { return true; }
  virtual void textViewDidBeginEditing(TextView& textView) {}
  virtual bool textViewShouldEndEditing(TextView& textView) { return true; }
  virtual void textViewDidEndEditing(TextView& textView) {}
  // `range` (UTF-16 units) of the text would become `replacement`; false refuses.
  virtual bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& replacement) {
    return true;
  }
  virtual void textViewDidChange(TextView& textView) {}
  virtual void textViewDidChangeSelection(TextView& textView) {}
};

class TextView : public ScrollView, public TextInput {
 public:
  // Posted with the text view as object after every change made by editing.
  static constexpr const char* kTextDidChangeNotification = "TextViewTextDidChange";
  static constexpr const char* kTextDidBeginEditingNotification = "TextViewTextDidBeginEditing";
  static constexpr const char* kTextDidEndEditingNotification = "TextViewTextDidEndEditing";
  // Space between the text and each side edge, inside the container inset.
  static constexpr double kLineFragmentPadding = 5;
  // Width of the caret drawn while the view is edited.
  static constexpr double kCaretWidth = 2;

  TextView();
  explicit TextView(const Rect& frame);
  ~TextView() override;

  // Sets the scroll view's delegate too.
  TextViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(TextViewDelegate* delegate);

  // Plain text; setting it drops attributed text, asks nobody and posts nothing.
  const std::string& text() const { return TextInput::text(); }
  void setText(std::string text);
  // Attributed text; runs without font or colour take the view's. Unset while text is plain.
  const std::optional<AttributedString>& attributedText() const { return attributedText_; }
  void setAttributedText(AttributedString text);

  // ---- Rich-text editing ----
  // With a parser the view keeps its text attributed: after every change (typed, deleted, set)
  // the parser rewrites the text and the selection. Typed text takes no binding, backed text or
  // picture from its neighbours; a deletion that reaches into a bound range takes the range
  // whole, and one bound with confirmation is only selected by the first backspace.
  const std::shared_ptr<TextParser>& textParser() const { return textParser_; }
  void setTextParser(std::shared_ptr<TextParser> parser);
  // The text with every backed range as the text it stands for (what was typed).
  std::string plainText() const;

  const Font& font() const { return font_; }
  void setFont(Font font);
  Color textColor() const { return textColor_; }
  void setTextColor(Color color);
  TextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(TextAlignment alignment);
  bool isEditable() const { return editable_; }
  void setEditable(bool editable);
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  DataDetectorTypes dataDetectorTypes() const { return dataDetectorTypes_; }
  void setDataDetectorTypes(DataDetectorTypes types) { dataDetectorTypes_ = types; }
  EdgeInsets textContainerInset() const { return textContainerInset_; }
  void setTextContainerInset(EdgeInsets insets);

  // Selection in UTF-16 units (TextInput's, under the platform's name).
  TextRange selectedRange() const { return TextInput::selectedRange(); }
  void setSelectedRange(TextRange range) { TextInput::setSelectedRange(range); }
  // Scrolls the least needed to show the characters of the range.
  void scrollRangeToVisible(TextRange range);

  // The laid-out text (in text container coordinates) and where it sits in the content.
  TextLayout textLayout() const;
  Point textOrigin() const;
  // The text's rectangle for a range, in content coordinates.
  Rect rectForRange(TextRange range) const;

  Size sizeThatFits(Size size) const override;
  View& inputOwnerView() override { return *this; }
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  // An editable text view answers a plain tap on itself (the caret goes there): a superview's
  // single-tap recogniser does not begin on it.
  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

 protected:
  // ---- Hooks for subclasses ----
  // After the content size was recomputed from the text.
  virtual void contentSizeDidUpdate() {}

  void drawRect(GraphicsContext& context, const Rect& rect) override;
  void didChangeBoundsSize(Size oldSize) override;

  bool canBecomeFirstResponder() const override { return editable_; }
  bool shouldBeginEditing() override;
  void didBeginEditing() override;
  bool shouldEndEditing() override;
  void didEndEditing() override;
  bool shouldChangeText(TextRange range, const std::string& replacement) override;
  void didChangeText() override;
  void didCommitMarkedText() override;
  void didChangeSelection() override;
  void returnKeyPressed() override;

 private:
  void textDidChange();
  void updateContentSize();
  // The width the lines are broken at in a view of that width.
  double containerWidth(double viewWidth) const;
  // The text laid out at a container width: kept until the text or how it is drawn changes, or
  // another width is asked for (a keystroke measures, places the caret and paints one layout).
  const TextLayout& layoutAt(double width) const;
  // The text as attributed text (plain text as one unattributed run).
  AttributedString storage() const;
  // Parses the text and shows it with the selection (caret at the end for none).
  void showParsed(AttributedString text, std::optional<TextRange> selection);
  // A deletion made here instead of the input's own (it widened to whole bound ranges).
  void deleteWholeUnits(TextRange range);

  std::shared_ptr<TextParser> textParser_;
  // The change the input is about to make, on the text as it was.
  struct PendingChange {
    AttributedString before;
    TextRange range;
    std::string replacement;
  };
  std::optional<PendingChange> pendingChange_;

  DelegatePtr<TextViewDelegate> delegate_;
  std::optional<AttributedString> attributedText_;
  Font font_ = Font::systemFont(12);
  Color textColor_ = Color::black();
  TextAlignment textAlignment_ = TextAlignment::Left;
  bool editable_ = true;
  bool selectable_ = true;
  DataDetectorTypes dataDetectorTypes_ = DataDetectorTypes::None;
  EdgeInsets textContainerInset_{8, 0, 8, 0};
  mutable std::unique_ptr<TextLayout> layout_;
  // The text and width layout_ was made for.
  mutable std::string layoutText_;
  mutable double layoutWidth_ = -1;
};

}  // namespace ui

#pragma once
// A text input that grows with its text, line by line, between a minimum and a maximum number of
// lines (or heights); past the maximum its text scrolls. Height changes animate and are told to
// the delegate so that the owner can move what surrounds it (a chat input bar).

#include <memory>
#include <string>

#include "ui/DelegatePtr.h"
#include "ui/TextView.h"

namespace ui {

class GrowingTextView;
class Label;

class GrowingTextViewDelegate : public virtual DelegateTarget {
 public:
  virtual ~GrowingTextViewDelegate() = default;
  virtual bool growingTextViewShouldBeginEditing(GrowingTextView& view) { return true; }
  virtual void growingTextViewDidBeginEditing(GrowingTextView& view) {}
  virtual bool growingTextViewShouldEndEditing(GrowingTextView& view) { return true; }
  virtual void growingTextViewDidEndEditing(GrowingTextView& view) {}
  // `range` (UTF-16 units) would become `replacement`; false refuses.
  virtual bool shouldChangeTextInRange(GrowingTextView& view, TextRange range, const std::string& replacement) {
    return true;
  }
  virtual void growingTextViewDidChange(GrowingTextView& view) {}
  virtual void growingTextViewDidChangeSelection(GrowingTextView& view) {}
  // Before the height changes (the frame still has the old one) and after it has (after the
  // animation, when animated).
  virtual void willChangeHeight(GrowingTextView& view, double height) {}
  virtual void didChangeHeight(GrowingTextView& view, double height) {}
  // The return key: true lets it break the line; false keeps the line break out (the owner acts
  // on it, sending a message for example).
  virtual bool growingTextViewShouldReturn(GrowingTextView& view) { return true; }
};

class GrowingTextView : public View, private TextViewDelegate {
 public:
  static constexpr double kDefaultAnimationDuration = 0.1;

  GrowingTextView();
  explicit GrowingTextView(const Rect& frame);
  ~GrowingTextView() override;

  GrowingTextViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(GrowingTextViewDelegate* delegate) { delegate_ = delegate; }

  // Programmatic text: asks nobody, but the height follows it.
  const std::string& text() const;
  void setText(std::string text);
  const Font& font() const;
  void setFont(Font font);
  Color textColor() const;
  void setTextColor(Color color);
  TextAlignment textAlignment() const;
  void setTextAlignment(TextAlignment alignment);
  bool isEditable() const;
  void setEditable(bool editable);
  ReturnKeyType returnKeyType() const;
  void setReturnKeyType(ReturnKeyType type);
  KeyboardType keyboardType() const;
  void setKeyboardType(KeyboardType type);
  TextRange selectedRange() const;
  void setSelectedRange(TextRange range);

  // Shown while the text is empty.
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  Color placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(Color color);
  bool isPlaceholderShown() const;

  // Limits in lines; setting one sets the matching height (0 lines: no upper limit).
  int minNumberOfLines() const { return minNumberOfLines_; }
  void setMinNumberOfLines(int lines);
  int maxNumberOfLines() const { return maxNumberOfLines_; }
  void setMaxNumberOfLines(int lines);
  // Limits in points; setting one clears the line count of that side.
  double minHeight() const { return minHeight_; }
  void setMinHeight(double height);
  double maxHeight() const { return maxHeight_; }
  void setMaxHeight(double height);

  bool animateHeightChange() const { return animateHeightChange_; }
  void setAnimateHeightChange(bool animate) { animateHeightChange_ = animate; }
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds) { animationDuration_ = seconds; }

  // Whether the text is taller than the maximum (it scrolls then).
  bool isScrolling() const;
  // Recomputes the height from the text now (after changes of width or insets).
  void refreshHeight();

  bool becomeFirstResponder();
  bool resignFirstResponder();
  bool isFirstResponder() const;

  // The text view inside, for what this class does not forward (do not change its delegate).
  const std::shared_ptr<TextView>& internalTextView() const { return textView_; }

  Size sizeThatFits(Size size) const override;

 protected:
  // The text shows over the view's own background: the inner text view takes its colour.
  void backgroundColorDidChange() override;
  void layoutSubviews() override;
  void didChangeBoundsSize(Size oldSize) override;

 private:
  bool textViewShouldBeginEditing(TextView& textView) override;
  void textViewDidBeginEditing(TextView& textView) override;
  bool textViewShouldEndEditing(TextView& textView) override;
  void textViewDidEndEditing(TextView& textView) override;
  bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& replacement) override;
  void textViewDidChange(TextView& textView) override;
  void textViewDidChangeSelection(TextView& textView) override;

  // Height of the given number of lines in the text view's font and insets.
  double heightForLines(int lines) const;
  double contentHeight() const;
  void updatePlaceholder();
  void updateLimitsFromLines();

  DelegatePtr<GrowingTextViewDelegate> delegate_;
  std::shared_ptr<TextView> textView_;
  std::shared_ptr<Label> placeholderLabel_;
  std::string placeholder_;
  Color placeholderColor_ = Color::lightGray();
  int minNumberOfLines_ = 1;
  int maxNumberOfLines_ = 3;
  double minHeight_ = 0;
  double maxHeight_ = 0;
  bool animateHeightChange_ = true;
  double animationDuration_ = kDefaultAnimationDuration;
  // The height last told to the delegate (its animation may still run).
  double targetHeight_ = 0;
  unsigned heightChanges_ = 0;
};

}  // namespace ui

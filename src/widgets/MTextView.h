#pragma once
// A bordered multi-line input with a placeholder and a count of what is left of a maximum, where
// one Chinese character counts as much as two Latin letters. Over the maximum the count turns
// red; nothing is refused or cut. The return key ends editing instead of adding a line.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/NotificationCenter.h"
#include "ui/TextView.h"
#include "ui/View.h"

namespace ui {
class Label;
}

class MTextView;

class MTextViewDelegate {
 public:
  virtual ~MTextViewDelegate() = default;
  // After every count: the maximum and the units left (below 0 when over).
  virtual void textChange(MTextView& view, int64_t maxTextSize, int64_t currentTextSize) {}
};

class MTextView : public ui::View, private ui::TextViewDelegate {
 public:
  static constexpr const char* kKeyboardShowNotification = "keybordShow";
  static constexpr const char* kKeyboardHideNotification = "keybordHide";

  // Counting units: each UTF-16 unit below 128 counts 1, any other 2; the length is half the sum
  // rounded up.
  static int64_t unicodeLengthOfString(std::string_view text);

  explicit MTextView(const ui::Rect& frame);
  ~MTextView() override;

  MTextViewDelegate* delegate() const { return delegate_; }
  void setDelegate(MTextViewDelegate* delegate) { delegate_ = delegate; }
  const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
  const std::shared_ptr<ui::Label>& pLabel() const { return pLabel_; }
  const std::shared_ptr<ui::Label>& cLabel() const { return cLabel_; }
  const std::string& pText() const { return pText_; }
  // Kept and shown in the placeholder label at once.
  void setPText(std::string text);
  int64_t maxTextSize() const { return maxTextSize_; }
  void setMaxTextSize(int64_t size) { maxTextSize_ = size; }

  // Placeholder, count label ("left/max", red below 0) and the delegate, from the input's text.
  void refreshZiLabelText();

 private:
  bool textViewShouldBeginEditing(ui::TextView& textView) override;
  bool textViewShouldEndEditing(ui::TextView& textView) override;
  bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range, const std::string& replacement) override;
  void textViewDidChange(ui::TextView& textView) override;

  MTextViewDelegate* delegate_ = nullptr;
  std::shared_ptr<ui::TextView> textView_;
  std::shared_ptr<ui::Label> pLabel_;
  std::shared_ptr<ui::Label> cLabel_;
  std::string pText_;
  int64_t maxTextSize_ = 120;
  base::NotificationCenter::Token changeObserver_{};
};

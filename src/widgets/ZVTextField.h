#pragma once
// A one-line field cut to a maximum number of characters (UTF-16 units), with an optional
// "left/max" count at its right end. With the Chinese input method it waits for the composition
// to end before it cuts; emoji that would overflow are refused.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/TextField.h"

namespace ui {
class Label;
}

class ZVTextField : public ui::TextField, private ui::TextFieldDelegate {
 public:
  explicit ZVTextField(const ui::Rect& frame);
  ~ZVTextField() override;

  // The base setter, then the count.
  void setText(std::string text);
  const std::shared_ptr<ui::Label>& textCountLabel() const { return textCountLabel_; }
  int64_t maxTextCount() const { return maxTextCount_; }
  void setMaxTextCount(int64_t count) { maxTextCount_ = count; }
  bool showTextCount() const { return showTextCount_; }
  // Applied as the count label's hidden flag (true hides it).
  void setShowTextCount(bool show);

  // "left/max", left never below 0.
  void refreshZiLabelText();
  // After every editing change: cuts what is over the maximum (not while composing Chinese).
  void textFieldDidChange();

 private:
  bool shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                     const std::string& replacement) override;

  std::shared_ptr<ui::Label> textCountLabel_;
  int64_t maxTextCount_ = 0;
  bool showTextCount_ = false;
};

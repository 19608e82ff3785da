#pragma once
// The option editor of a vote: one-line fields, one per option, starting with two, and the button
// "添加一个选项" under them that adds a field until the largest number of options is reached. Each
// field's text is cut to the largest length once no Chinese composition is open.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/TextField.h"
#include "ui/View.h"

namespace ui {
class Button;
}

class ChannelOptionView;

class ChannelOptionViewDelegate {
 public:
  virtual ~ChannelOptionViewDelegate() = default;
  virtual void didBeginEditing(ChannelOptionView& view, ui::TextField& textField) {}
};

class ChannelOptionView : public ui::View, public ui::TextFieldDelegate {
 public:
  static constexpr double kLineHeight = 40;

  explicit ChannelOptionView(const ui::Rect& frame);

  int64_t maxOptionCount() const { return maxOptionCount_; }
  void setMaxOptionCount(int64_t count) { maxOptionCount_ = count; }
  int64_t maxTextCount() const { return maxTextCount_; }
  void setMaxTextCount(int64_t count) { maxTextCount_ = count; }
  // Not retained.
  ChannelOptionViewDelegate* delegate() const { return delegate_; }
  void setDelegate(ChannelOptionViewDelegate* delegate) { delegate_ = delegate; }
  // The fields from the top, then the add button while more options may come.
  const std::vector<std::shared_ptr<ui::View>>& textFields() const { return textFields_; }
  void setTextFields(std::vector<std::shared_ptr<ui::View>> fields) { textFields_ = std::move(fields); }

  void initTextField();
  void newOptionAction();
  std::shared_ptr<ui::TextField> createTextField(const ui::Rect& frame, const std::string& placeholder);
  std::shared_ptr<ui::Button> createNewOptionButton(const ui::Rect& frame, const std::string& titleText);
  void textFieldDidChange(ui::TextField& textField);

  void textFieldDidBeginEditing(ui::TextField& textField) override;
  bool textFieldShouldReturn(ui::TextField& textField) override;

  // The placeholder of the option that comes when n entries show ("选项三" for 3).
  static std::string placeholderFor(size_t entries);

 private:
  int64_t maxOptionCount_ = 0;
  int64_t maxTextCount_ = 0;
  ChannelOptionViewDelegate* delegate_ = nullptr;
  std::vector<std::shared_ptr<ui::View>> textFields_;
};

#pragma once
// A counted nickname row of a channel: a title, a text field with a left inset and a counter of
// what is left of the maximum. The field is cut to the maximum (never inside a character) once no
// Chinese composition is open.

#include <cstdint>
#include <memory>

#include "app/screen/BaseView.h"

class ChannelMakeNickName;
class MyTextFiled;
namespace ui {
class Label;
}

class CHannelMakeNickNameDelegate {
 public:
  virtual ~CHannelMakeNickNameDelegate() = default;
  // The row was tapped outside its field.
  virtual void keyboardResignFirstResponder(ChannelMakeNickName& row) {}
};

class ChannelMakeNickName : public BaseView {
 public:
  explicit ChannelMakeNickName(const ui::Rect& frame);

  const std::shared_ptr<ui::Label>& titleLable() const { return titleLable_; }
  const std::shared_ptr<MyTextFiled>& textFiled() const { return textFiled_; }
  const std::shared_ptr<ui::Label>& textCountLabel() const { return textCountLabel_; }
  int64_t maxTextCount() const { return maxTextCount_; }
  // Keeps the maximum and shows it as "n/n".
  void setMaxTextCount(int64_t count);
  // Not retained.
  CHannelMakeNickNameDelegate* delegate() const { return delegate_; }
  void setDelegate(CHannelMakeNickNameDelegate* delegate) { delegate_ = delegate; }

  void textFieldDidChange();
  void refreshZiLabelText();
  void handleSingleTapFrom();

 private:
  std::shared_ptr<ui::Label> titleLable_;
  std::shared_ptr<MyTextFiled> textFiled_;
  std::shared_ptr<ui::Label> textCountLabel_;
  int64_t maxTextCount_ = 0;
  CHannelMakeNickNameDelegate* delegate_ = nullptr;
};

#pragma once
// The confirmation dialog of creating a channel: a dimmed window of its own with a white
// two-button box showing a message. "返回修改" tells the listener and closes the dialog;
// "下一步" only tells the listener, who closes the dialog with disappear().

#include <memory>
#include <string>

#include "ui/View.h"
#include "widgets/DialogView.h"

namespace ui {
class AttributedString;
class Window;
}  // namespace ui

class CreateChannelDialog;

class CreateChannelDialogDelegate {
 public:
  virtual ~CreateChannelDialogDelegate() = default;
  virtual void cancelOnclick(CreateChannelDialog& dialog) {}
  virtual void okOnclick(CreateChannelDialog& dialog) {}
};

class CreateChannelDialog : public ui::View, public DialogViewDelegate {
 public:
  static constexpr double kFadeDuration = 0.2;

  CreateChannelDialog(const ui::Rect& frame, const ui::AttributedString& attritext);
  CreateChannelDialog(const ui::Rect& frame, const std::string& text);
  ~CreateChannelDialog() override;

  // Not retained.
  CreateChannelDialogDelegate* delegate() const { return delegate_; }
  void setDelegate(CreateChannelDialogDelegate* delegate) { delegate_ = delegate; }
  const std::shared_ptr<DialogView>& dialogView() const { return dialogView_; }
  void setDialogView(std::shared_ptr<DialogView> view) { dialogView_ = std::move(view); }
  // The window the dialog shows in; null before it shows and after it disappeared.
  const std::shared_ptr<ui::Window>& wd() const { return wd_; }

  void showWithAnimated(bool animated);
  void disappear();

  void cancelOnclick(DialogView& dialog) override;
  void okOnclick(DialogView& dialog) override;

 private:
  void build(const ui::Rect& frame);

  std::shared_ptr<DialogView> dialogView_;
  std::shared_ptr<ui::Window> wd_;
  CreateChannelDialogDelegate* delegate_ = nullptr;
};

#pragma once
// The base of the app's small pop-up dialogs: a dimmed full-screen background with a white panel
// (subclasses place and fill it) that pops in with a bounce, closes by itself a while after it
// was shown, and can shrink away. A closed dialog has lost its panel: show a new one next time.

#include <memory>

#include "ui/View.h"

namespace base {
class Timer;
}

class BaseDialogView;

class BaseDialogViewDelegate {
 public:
  virtual ~BaseDialogViewDelegate() = default;
  // The dialog closed (once per close).
  virtual void onCancel(BaseDialogView& dialog) {}
};

class BaseDialogView : public ui::View {
 public:
  // Both the pop-in and the shrink last this long.
  static constexpr double kAlertAnimationDuration = 0.4;
  static constexpr double kDefaultAfterDelay = 2.0;
  static constexpr double kPanelWidth = 280;
  static constexpr double kPanelHeight = 177;

  explicit BaseDialogView(const ui::Rect& frame);
  ~BaseDialogView() override;

  // The dimming background.
  const std::shared_ptr<ui::View>& m_shareViewBg() const { return m_shareViewBg_; }
  // The white panel; null once the dialog has closed.
  const std::shared_ptr<ui::View>& m_shareView() const { return m_shareView_; }

  bool autoClose() const { return autoClose_; }
  void setAutoClose(bool autoClose) { autoClose_ = autoClose; }
  double afterDelay() const { return afterDelay_; }
  void setAfterDelay(double seconds) { afterDelay_ = seconds; }
  // Not retained.
  BaseDialogViewDelegate* baseDialogViewDelegate() const { return baseDialogViewDelegate_; }
  void setBaseDialogViewDelegate(BaseDialogViewDelegate* delegate) { baseDialogViewDelegate_ = delegate; }

  // show(true).
  void show();
  // Makes the dialog visible (animated: the panel pops in); with autoClose, (re)schedules the
  // automatic close afterDelay seconds from now.
  void show(bool animated);
  // hide(false).
  void hide();
  // Cancels a pending automatic close; animated: the panel shrinks away and the dialog closes
  // when that ends; otherwise it closes at once.
  void hide(bool animated);
  // The automatic close: hide().
  void hiderewardView();
  // The close: tells the delegate, drops the panel and leaves the superview. Nothing when the
  // dialog is already closed.
  void onCancelSelf();
  // The two panel animations.
  void showAlertAction();
  void hideAlertAction();
  // The end of the shrink closes the dialog.
  void animationDidStop(bool finished);

  // Whether the automatic close is pending.
  bool isAutoClosePending() const;

 private:
  void cancelAutoClose();

  std::shared_ptr<ui::View> m_shareViewBg_;
  std::shared_ptr<ui::View> m_shareView_;
  bool autoClose_ = true;
  double afterDelay_ = kDefaultAfterDelay;
  BaseDialogViewDelegate* baseDialogViewDelegate_ = nullptr;
  std::shared_ptr<base::Timer> closeTimer_;
  bool closed_ = false;
};

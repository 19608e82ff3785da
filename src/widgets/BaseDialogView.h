#pragma once
// The base of the app's pop-up dialogs: shown with a fade, taken off the screen by hide, and,
// with auto-close on, hidden by itself a while after it was shown.

#include <memory>

#include "ui/View.h"

namespace base {
class Timer;
}

class BaseDialogView : public ui::View {
 public:
  static constexpr double kShowDuration = 0.2;

  explicit BaseDialogView(const ui::Rect& frame);
  ~BaseDialogView() override;

  bool autoClose() const { return autoClose_; }
  void setAutoClose(bool autoClose) { autoClose_ = autoClose; }
  double afterDelay() const { return afterDelay_; }
  void setAfterDelay(double seconds) { afterDelay_ = seconds; }

  // Fades the dialog in; with auto-close on, schedules hide after afterDelay.
  void show();
  // Takes the dialog off the screen at once (a pending auto-close is cancelled).
  void hide();

 private:
  bool autoClose_ = false;
  double afterDelay_ = 0;
  std::shared_ptr<base::Timer> closeTimer_;
};

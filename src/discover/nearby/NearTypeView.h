#pragma once
// The mood panel of the nearby check-in: four mood buttons (tags 0 to 3, the mood sent) and a
// cancel button (tag 100) on a grey sheet that slides up over a dimmed background. A tap on the
// dimmed area asks the delegate to close it.

#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
class GestureRecognizer;
class Label;
class TapGestureRecognizer;
}  // namespace ui

class NearDelegate {
 public:
  virtual ~NearDelegate() = default;
  virtual void handleSingleTapFromSuccess(ui::GestureRecognizer& recognizer) = 0;
  virtual void okButtonClickSuccess(ui::Button& button) = 0;
};

class NearTypeView : public ui::View {
 public:
  static constexpr double kSheetHeight = 180;
  static constexpr double kButtonSide = 60;
  static constexpr int64_t kCancelTag = 100;

  // The pictures and label of mood i (0 to 3).
  static const char* moodPicture(int64_t mood);
  static const char* moodPressedPicture(int64_t mood);
  static const char* moodLabel(int64_t mood);

  explicit NearTypeView(const ui::Rect& frame);

  // Not owned; the screen clears it before it goes.
  NearDelegate* Neardelegate() const { return Neardelegate_; }
  void setNeardelegate(NearDelegate* delegate) { Neardelegate_ = delegate; }

  void handleSingleTapFrom(ui::GestureRecognizer& recognizer);
  void okButtonClick(ui::Button& button);

  const std::shared_ptr<ui::View>& Typeview() const { return Typeview_; }
  // The mood buttons (tags 0 to 3) and the cancel button.
  const std::shared_ptr<ui::Button>& moodButton(int64_t mood) const { return moodButtons_[mood]; }
  const std::shared_ptr<ui::Label>& moodTitle(int64_t mood) const { return moodLabels_[mood]; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }

  // Taps on the sheet stay on the sheet; only the dimmed area closes.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

 private:
  NearDelegate* Neardelegate_ = nullptr;
  std::shared_ptr<ui::View> Typeview_;
  std::shared_ptr<ui::Button> moodButtons_[4];
  std::shared_ptr<ui::Label> moodLabels_[4];
  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::TapGestureRecognizer> tap_;
};

#pragma once
// The voice input bar of the chat screen: a keyboard button, the hold-to-talk button, and the
// add and emoji buttons. Touches on the hold-to-talk button become recording events of the
// delegate; after a recording ends a new one may start only a second later.

#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
}  // namespace ui

class CustomInputDelegate;

class CustomInputView : public ui::View {
 public:
  // Seconds from a release inside to the success report, and from a release to the next start.
  static constexpr double kSuccessDelay = 0.5;
  static constexpr double kReadyDelay = 1.0;

  static std::shared_ptr<CustomInputView> initWithFrame(const ui::Rect& frame);
  explicit CustomInputView(const ui::Rect& frame);
  ~CustomInputView() override;

  std::shared_ptr<ui::Button> RecordImageView;
  CustomInputDelegate* mydelegate = nullptr;  // not owned

  bool isReady() const { return isReady_; }
  // A recording may start again (after an interrupted touch, when the program is active again).
  void rechangReadyState() { isReady_ = true; }

  const std::shared_ptr<ui::Button>& keyboardButton() const { return keyboardButton_; }
  const std::shared_ptr<ui::Button>& addButton() const { return addButton_; }
  const std::shared_ptr<ui::Button>& emojiButton() const { return emojiButton_; }

  void holdDownButtonTouchDown();
  void holdDownDragOutside();
  void holdDownDragInside();
  void holdDownButtonTouchUpInside();
  void holdDownButtonTouchUpOutside();

 private:
  void build();
  void afterharfs();
  void changeBool() { isReady_ = true; }

  bool isReady_ = true;
  std::shared_ptr<ui::Button> keyboardButton_;
  std::shared_ptr<ui::Button> addButton_;
  std::shared_ptr<ui::Button> emojiButton_;
};

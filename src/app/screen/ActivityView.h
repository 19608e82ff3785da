#pragma once
// The pop-up card of the server's current activity over the whole window: its picture, its text,
// a button that opens the activity and a close button at the card's corner. One at a time.

#include <memory>

#include "base/Json.h"
#include "ui/BackDismissible.h"
#include "ui/View.h"

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace ui

class ActivityViewDelegate;

class ActivityView : public ui::View, public ui::BackDismissible {
  struct Key {
    explicit Key() = default;
  };

 public:
  static constexpr double kPopDuration = 0.4;
  static constexpr double kDimDuration = 0.1;
  static constexpr double kCardCornerRadius = 15;

  // The shared pop-up, made on first use; closing it drops it, so the next call makes a new one.
  static std::shared_ptr<ActivityView> suspendedActivityView();
  // Takes a pop-up left open out of its window and forgets it.
  static void resetForTesting();

  ActivityView(Key, const ui::Rect& frame);

  // Puts the pop-up over the key window (else the first window) when it is not there yet, with
  // its pop and the dimming of the background, and fills it with the activity.
  void showActivityView(const base::Json& activityInfo);
  // Fills the card and lays it out for the text.
  void setActivityInfo(const base::Json& activityInfo);
  // The card's pop: scale 0.01, 1.1, 0.9, 1 over 0.4 s.
  void showAlertAction();
  // The action button: tells the delegate, then closes.
  void buttonAction(ui::Control* sender);
  // The close button: clears the background, leaves the window and drops the shared pop-up.
  void closeAction(ui::Control* sender);
  // A card over the window: the back keys close it as its close button does, once a focused
  // input's typing has ended.
  bool dismissForBackKey() override;
  Layer backLayer() const override { return Layer::Cover; }

  const base::Json& activityInfo() const { return activityInfo_; }
  // Not owned.
  ActivityViewDelegate* delegate = nullptr;

  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::ImageView>& imageV() const { return imageV_; }
  const std::shared_ptr<ui::Label>& label() const { return label_; }
  const std::shared_ptr<ui::Button>& button() const { return button_; }
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }

 private:
  base::Json activityInfo_ = base::Json::object();
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::ImageView> imageV_;
  std::shared_ptr<ui::Label> label_;
  std::shared_ptr<ui::Button> button_;
  std::shared_ptr<ui::Button> closeButton_;
};

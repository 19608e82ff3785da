/*
 * Draws a panel over its whole frame with a sheet at the bottom that holds four mood buttons and a
 * cancel button. The buttons share one handler, which passes the button to the delegate, where its
 * tag tells the choice. A tap outside the buttons reaches the delegate by a separate call. The
 * view neither closes nor moves itself: the delegate does that.
 */
#include "discover/nearby/NearTypeView.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Layer.h"

namespace {

// The normal picture, the picture while pressed and the text below the button.
struct NearTypeMood {
  const char* picture;
  const char* pressed;
  const char* label;
};

// The index is the mood number and the button's tag. The limit 4 in the lookups below and in the
// constructor's loop must follow the number of entries.
constexpr NearTypeMood kNearTypeMoods[] = {
    {"fans", "fansC", "求粉丝"},
    {"bored", "boredC", "好无聊"},
    {"comfort", "comfortC", "求安慰"},
    {"UnthinkSleep", "UnthinkSleepC", "不想睡"},
};

}  // namespace

// A mood outside 0 to 3 gives an empty text instead of a read past the table. The pointers lead to
// literals and stay valid.
const char* NearTypeView::moodPicture(int64_t mood) { return mood >= 0 && mood < 4 ? kNearTypeMoods[mood].picture : ""; }
const char* NearTypeView::moodPressedPicture(int64_t mood) {
  return mood >= 0 && mood < 4 ? kNearTypeMoods[mood].pressed : "";
}
const char* NearTypeView::moodLabel(int64_t mood) { return mood >= 0 && mood < 4 ? kNearTypeMoods[mood].label : ""; }

NearTypeView::NearTypeView(const ui::Rect& frame) : ui::View(frame) {
  const double width = frame.width();
  // Four buttons leave five equal gaps. For a width of 320 and a button side of 60, the gap would
  // be (320 - 240) / 5 = 16 and the buttons would start at 16, 92, 168 and 244.
  const double margin = (width - 4 * kButtonSide) / 5;
  Typeview_ = std::make_shared<ui::View>(ui::Rect::make(0, frame.height() - kSheetHeight, width, kSheetHeight));
  Typeview_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  addSubview(Typeview_);
  for (int64_t i = 0; i < 4; ++i) {
    const double x = margin + static_cast<double>(i) * (margin + kButtonSide);
    auto button = std::make_shared<ui::Button>(ui::Rect::make(x, 15, kButtonSide, kButtonSide));
    button->setTag(i);
    button->setBackgroundImage(ui::Image::named(kNearTypeMoods[i].picture), ui::ControlState::Normal);
    button->setBackgroundImage(ui::Image::named(kNearTypeMoods[i].pressed), ui::ControlState::Highlighted);
    // The cast holds because the sender is the button this target is added to.
    button->addTarget([this](ui::Control& sender) { okButtonClick(static_cast<ui::Button&>(sender)); },
                      ui::ControlEvents::TouchUpInside);
    Typeview_->addSubview(button);
    moodButtons_[i] = button;
    auto label = std::make_shared<ui::Label>(ui::Rect::make(x, 80, kButtonSide, 20));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(12));
    label->setTextColor(ui::Color::rgb255(178, 178, 178));
    label->setText(kNearTypeMoods[i].label);
    Typeview_->addSubview(label);
    moodLabels_[i] = label;
  }
  // Spans from the left edge of the first mood button to the right edge of the last.
  cancelButton_ = std::make_shared<ui::Button>(ui::Rect::make(margin, 120, width - 2 * margin, 40));
  cancelButton_->setTag(kCancelTag);
  cancelButton_->setBackgroundImage(ui::Image::solidColor(ui::Color::whiteColor(), ui::Size{1, 1}),
                                    ui::ControlState::Normal);
  cancelButton_->layer()->setCornerRadius(5);
  cancelButton_->setClipsToBounds(true);
  cancelButton_->setTitle("取消", ui::ControlState::Normal);
  cancelButton_->setTitleColor(ui::Color::rgb255(232, 232, 232), ui::ControlState::Normal);
  cancelButton_->addTarget([this](ui::Control& sender) { okButtonClick(static_cast<ui::Button&>(sender)); },
                           ui::ControlEvents::TouchUpInside);
  Typeview_->addSubview(cancelButton_);
  tap_ = std::make_shared<ui::TapGestureRecognizer>(
      [this](ui::GestureRecognizer& recognizer) { handleSingleTapFrom(recognizer); });
  addGestureRecognizer(tap_);
}

// The location is converted to each button's own coordinates, hence the comparison with bounds.
// Without this check a tap on a mood would also count as a tap on the panel, which the delegate
// answers by closing it. Taps on the sheet between the buttons, labels included, still begin.
bool NearTypeView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
  // A button takes its own taps, as controls do.
  for (const auto& button : moodButtons_) {
    if (button->bounds().contains(recognizer.locationInView(button.get()))) return false;
  }
  return !cancelButton_->bounds().contains(recognizer.locationInView(cancelButton_.get()));
}

void NearTypeView::handleSingleTapFrom(ui::GestureRecognizer& recognizer) {
  if (Neardelegate_ != nullptr) Neardelegate_->handleSingleTapFromSuccess(recognizer);
}

// The delegate is a raw pointer that its owner clears on destruction; after that, presses are
// ignored.
void NearTypeView::okButtonClick(ui::Button& button) {
  if (Neardelegate_ != nullptr) Neardelegate_->okButtonClickSuccess(button);
}

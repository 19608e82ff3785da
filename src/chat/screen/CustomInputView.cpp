// The voice input bar: its buttons and the hold-to-talk touches.

#include "chat/screen/CustomInputView.h"

#include "base/Queue.h"
#include "chat/screen/CustomInputDelegate.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

// Building is a second step because build takes weak_from_this, which is empty until a shared_ptr
// owns the view. Called from the constructor, it would give the buttons handlers that never find
// their view. A view made directly with the public constructor has no buttons.
std::shared_ptr<CustomInputView> CustomInputView::initWithFrame(const ui::Rect& frame) {
  auto view = std::make_shared<CustomInputView>(frame);
  view->build();
  return view;
}

CustomInputView::CustomInputView(const ui::Rect& frame) : ui::View(frame) {}

CustomInputView::~CustomInputView() = default;

void CustomInputView::build() {
  isReady_ = true;
  const double screenWidth = ui::Screen::main().bounds().width();
  std::weak_ptr<ui::View> weakView = weak_from_this();
  // Turns one of the view's own methods into a button action. The view owns its buttons, so the
  // action holds the view weakly; a strong pointer would close a cycle and the view would never be
  // destroyed.
  auto withSelf = [weakView](void (CustomInputView::*handler)()) {
    return [weakView, handler](ui::Control&) {
      if (auto view = std::static_pointer_cast<CustomInputView>(weakView.lock())) {
        ((*view).*handler)();
      }
    };
  };
  // Sends a button event straight to the delegate. mydelegate is read at the moment of the touch,
  // so it may be set or changed after build.
  auto tell = [weakView](void (CustomInputDelegate::*event)(CustomInputView&)) {
    return [weakView, event](ui::Control&) {
      auto view = std::static_pointer_cast<CustomInputView>(weakView.lock());
      if (view && view->mydelegate) (view->mydelegate->*event)(*view);
    };
  };

  // Added first so that it lies behind the buttons.
  auto background = std::make_shared<ui::ImageView>(bounds());
  background->setImage(ui::Image::named("back-img.png")->stretchable(13, 22));
  background->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                                  ui::AutoresizingMask::FlexibleHeight);
  addSubview(background);

  keyboardButton_ = std::make_shared<ui::Button>(ui::Rect::make(10, 9.5, 25, 25));
  keyboardButton_->setBackgroundColor(ui::Color::clear());
  keyboardButton_->setImage(ui::Image::named("keyboardup-img"), ui::ControlState::Normal);
  keyboardButton_->addTarget(tell(&CustomInputDelegate::didClickAudioWithView),
                             ui::ControlEvents::TouchUpInside);
  addSubview(keyboardButton_);

  // The button fills what the other buttons leave of the screen's width: on a screen 320 wide it
  // runs from 41 to 250, with the add button at 255 to 280 and the emoji button at 285 to 310.
  RecordImageView = std::make_shared<ui::Button>(ui::Rect::make(41, 7, screenWidth - 111, 29));
  RecordImageView->setUserInteractionEnabled(true);
  RecordImageView->setBackgroundImage(
      ui::Image::named("recordBack-img")->resizable(ui::EdgeInsets{14, 103, 16, 105}),
      ui::ControlState::Normal);
  RecordImageView->setTitle("按住 说话", ui::ControlState::Normal);
  RecordImageView->setTitleColor(ui::Color::rgb255(96, 96, 96), ui::ControlState::Normal);
  RecordImageView->titleLabel()->setFont(ui::Font::systemFont(15));
  RecordImageView->addTarget(withSelf(&CustomInputView::holdDownButtonTouchDown),
                             ui::ControlEvents::TouchDown);
  RecordImageView->addTarget(withSelf(&CustomInputView::holdDownDragOutside),
                             ui::ControlEvents::TouchDragExit);
  RecordImageView->addTarget(withSelf(&CustomInputView::holdDownDragInside),
                             ui::ControlEvents::TouchDragEnter);
  RecordImageView->addTarget(withSelf(&CustomInputView::holdDownButtonTouchUpInside),
                             ui::ControlEvents::TouchUpInside);
  RecordImageView->addTarget(withSelf(&CustomInputView::holdDownButtonTouchUpOutside),
                             ui::ControlEvents::TouchUpOutside);
  addSubview(RecordImageView);

  addButton_ = std::make_shared<ui::Button>(ui::Rect::make(screenWidth - 65, 9.5, 25, 25));
  addButton_->setImage(ui::Image::named("add-img.png"), ui::ControlState::Normal);
  addButton_->addTarget(tell(&CustomInputDelegate::didClickkkchatAddBtnWithView),
                        ui::ControlEvents::TouchUpInside);
  addSubview(addButton_);

  emojiButton_ = std::make_shared<ui::Button>(ui::Rect::make(screenWidth - 35, 9.5, 25, 25));
  emojiButton_->setImage(ui::Image::named("face-img.png"), ui::ControlState::Normal);
  emojiButton_->addTarget(tell(&CustomInputDelegate::didClickEmjoWithView),
                          ui::ControlEvents::TouchUpInside);
  addSubview(emojiButton_);
}

// isReady_ falls before the delegate is told, so the delegate already sees the bar as busy.
// Further presses start nothing until changeBool or rechangReadyState raises it again.
void CustomInputView::holdDownButtonTouchDown() {
  if (!isReady_) return;
  isReady_ = false;
  if (mydelegate) mydelegate->beginRecordWithView(*this);
}

void CustomInputView::holdDownDragOutside() {
  if (mydelegate) mydelegate->touchMovedWithView(*this);
}

void CustomInputView::holdDownDragInside() {
  if (mydelegate) mydelegate->touchMoveBackWithView(*this);
}

void CustomInputView::holdDownButtonTouchUpInside() {
  std::weak_ptr<ui::View> weakView = weak_from_this();
  base::Queue::main().after(kSuccessDelay, [weakView] {
    if (auto view = std::static_pointer_cast<CustomInputView>(weakView.lock())) view->afterharfs();
  });
  base::Queue::main().after(kReadyDelay, [weakView] {
    if (auto view = std::static_pointer_cast<CustomInputView>(weakView.lock())) view->changeBool();
  });
}

// A cancel is reported at once, unlike a success, but the wait of one second before the next start
// is the same.
void CustomInputView::holdDownButtonTouchUpOutside() {
  if (mydelegate) mydelegate->cancleRecordWithView(*this);
  std::weak_ptr<ui::View> weakView = weak_from_this();
  base::Queue::main().after(kReadyDelay, [weakView] {
    if (auto view = std::static_pointer_cast<CustomInputView>(weakView.lock())) view->changeBool();
  });
}

// Runs half a second after the release and uses the delegate set by then. As mydelegate is not
// owned, it has to be reset to null before the delegate is destroyed, or this call would reach a
// dead object.
void CustomInputView::afterharfs() {
  if (mydelegate) mydelegate->RecordSuccessWithView(*this);
}

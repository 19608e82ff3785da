/*
 * Shows a message box in a window of its own and passes its two buttons on to the listener. Both
 * constructors build the same box and differ in the kind of text they set. Once shown, window and
 * dialog hold each other through shared pointers, and disappear() undoes this after the fade.
 */
#include "channels/CreateChannelDialog.h"

#include "ui/AttributedString.h"
#include "ui/Color.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/Window.h"

CreateChannelDialog::CreateChannelDialog(const ui::Rect& frame, const ui::AttributedString& attritext)
    : ui::View(frame) {
  build(frame);
  dialogView_->setAttriMsgText(attritext);
}

CreateChannelDialog::CreateChannelDialog(const ui::Rect& frame, const std::string& text) : ui::View(frame) {
  build(frame);
  dialogView_->setMsgText(text);
}

CreateChannelDialog::~CreateChannelDialog() {
  // The box keeps a plain pointer to this dialog and is shared through dialogView(), so it may
  // live longer.
  if (dialogView_) dialogView_->setDelegate(nullptr);
}

void CreateChannelDialog::build(const ui::Rect& frame) {
  setBackgroundColor(ui::Color::black().withAlpha(0.3));
  const double W = ui::Screen::main().bounds().width();
  dialogView_ = std::make_shared<DialogView>(ui::Rect::make(0, 0, W - 80, 90));
  dialogView_->setBackgroundColor(ui::Color::whiteColor());
  dialogView_->layer()->setCornerRadius(5);
  dialogView_->setClipsToBounds(true);
  dialogView_->setDelegate(this);
  dialogView_->setCenter({frame.width() / 2, frame.height() / 2});
  addSubview(dialogView_);
}

void CreateChannelDialog::showWithAnimated(bool animated) {
  wd_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  wd_->setBackgroundColor(ui::Color::black().withAlpha(0.5));
  wd_->makeKeyAndVisible();
  // Needs a dialog owned by a shared_ptr, as shared_from_this() does; from here the window keeps
  // it alive.
  wd_->addSubview(std::static_pointer_cast<CreateChannelDialog>(shared_from_this()));
  if (!animated) return;
  wd_->setAlpha(0.01);
  auto window = wd_;
  ui::View::animate(kFadeDuration, [window] { window->setAlpha(1.0); });
}

void CreateChannelDialog::disappear() {
  auto window = wd_;
  // Without a window, before showing or after the fade has ended, there is nothing to close.
  if (!window) return;
  std::weak_ptr<CreateChannelDialog> weak = std::static_pointer_cast<CreateChannelDialog>(shared_from_this());
  ui::View::animate(
      kFadeDuration, [window] { window->setAlpha(0.01); },
      [window, weak](bool) {
        window->resignVisible();
        if (auto dialog = weak.lock()) {
          dialog->removeFromSuperview();
          if (dialog->wd_ == window) dialog->wd_.reset();
        }
      });
}

void CreateChannelDialog::cancelOnclick(DialogView&) {
  if (delegate_) delegate_->cancelOnclick(*this);
  disappear();
}

void CreateChannelDialog::okOnclick(DialogView&) {
  // The dialog stays open here, so the listener can do its work before closing it.
  if (delegate_) delegate_->okOnclick(*this);
}

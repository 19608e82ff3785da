#include "teams/MCreateTeamView.h"

#include "base/NotificationCenter.h"
#include "teams/ATeamChatCreateTeamView.h"
#include "ui/Color.h"
#include "ui/Keyboard.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"

std::shared_ptr<MCreateTeamView> MCreateTeamView::initWithFrame(
    const ui::Rect& frame, ATeamChatCreateTeamDelegate* delegate) {
  return std::make_shared<MCreateTeamView>(frame, delegate);
}

MCreateTeamView::MCreateTeamView(const ui::Rect& frame, ATeamChatCreateTeamDelegate* delegate)
    : ui::View(frame) {
  setHidden(true);
  setBackgroundColor(ui::Color::white(0, 0.5));
  form_ = std::make_shared<ATeamChatCreateTeamView>(
      ui::Rect::make(0, frame.height() - kFormHeight, frame.width(), kFormHeight));
  form_->setDelegate(delegate);
  addSubview(form_);
  outsideTap_ = std::make_shared<ui::TapGestureRecognizer>();
  outsideTap_->addTarget([this](ui::GestureRecognizer& tap) {
    const ui::Point point = tap.locationInView(this);
    if (!form_->frame().contains(point)) hideSortingView();
  });
  addGestureRecognizer(outsideTap_);
}

MCreateTeamView::~MCreateTeamView() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
}

void MCreateTeamView::setCHaracterInfo(const base::Json& character) {
  form_->setCharacterInfo(character);
}

void MCreateTeamView::showSortingView() {
  if (shown_) return;
  shown_ = true;
  auto& center = base::NotificationCenter::defaultCenter();
  std::weak_ptr<ui::View> weak = shared_from_this();
  center.addObserver(this, ui::Keyboard::kWillShowNotification, nullptr,
                     [weak](const base::Notification& note) {
                       if (auto self = weak.lock()) static_cast<MCreateTeamView&>(*self).keyboardWillShow(note);
                     });
  center.addObserver(this, ui::Keyboard::kWillHideNotification, nullptr,
                     [weak](const base::Notification& note) {
                       if (auto self = weak.lock()) static_cast<MCreateTeamView&>(*self).keyboardWillHide(note);
                     });
  setAlpha(0);
  setHidden(false);
  ui::View::animate(kShowDuration, [this] { setAlpha(1); });
}

void MCreateTeamView::hideSortingView() {
  if (!shown_) return;
  shown_ = false;
  base::NotificationCenter::defaultCenter().removeObserver(this);
  form_->descriptionField()->resignFirstResponder();
  std::weak_ptr<ui::View> weak = shared_from_this();
  ui::View::animate(
      kShowDuration, [this] { setAlpha(0); },
      [weak](bool) {
        auto self = std::static_pointer_cast<MCreateTeamView>(weak.lock());
        if (self && !self->shown_) self->setHidden(true);
      });
}

void MCreateTeamView::keyboardWillShow(const base::Notification& note) {
  const double height = note.userInfo.contains("frameEnd")
                            ? note.userInfo["frameEnd"].value("height", 0.0)
                            : 0.0;
  placeForm(height);
}

void MCreateTeamView::keyboardWillHide(const base::Notification&) { placeForm(0); }

void MCreateTeamView::placeForm(double keyboardHeight) {
  ui::Rect frame = form_->frame();
  frame.origin.y = bounds().height() - kFormHeight - keyboardHeight;
  ui::View::animate(0.3, [this, frame] { form_->setFrame(frame); });
}

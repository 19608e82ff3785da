#include "teams/MCreateTeamView.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "teams/ATeamChatCreateTeamView.h"
#include "ui/Color.h"
#include "ui/Keyboard.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"
#include "widgets/MTextView.h"

std::shared_ptr<MCreateTeamView> MCreateTeamView::initWithFrame(const ui::Rect& frame,
                                                                ChatCreateTeamViewDelegate* delegate) {
  auto panel = std::make_shared<MCreateTeamView>(frame, delegate);
  panel->observeKeyboard();
  return panel;
}

MCreateTeamView::MCreateTeamView(const ui::Rect& frame, ChatCreateTeamViewDelegate* delegate)
    : BaseView(frame) {
  setHidden(true);
  setBackgroundColor(ui::Color::white(0, 0.5));
  setClipsToBounds(true);
  hideTap_ = std::make_shared<ui::TapGestureRecognizer>();
  hideTap_->setDelegate(this);
  hideTap_->addTarget([this](ui::GestureRecognizer& tap) { didClickHiddenSelf(&tap); });
  addGestureRecognizer(hideTap_);
  const double W = ui::Screen::main().bounds().width();
  createView_ = std::make_shared<ATeamChatCreateTeamView>(ui::Rect::make(10, frame.height(), W - 20, kFormHeight));
  createView_->setFrame(ui::Rect::make(10, frame.height(), W - 20, kFormHeight));
  createView_->setBackgroundColor(ui::Color::white(1));
  createView_->layer()->setCornerRadius(3);
  createView_->setDelegate(delegate);
  addSubview(createView_);
}

MCreateTeamView::~MCreateTeamView() {
  hideTap_->setDelegate(nullptr);
  if (observing_) base::NotificationCenter::defaultCenter().removeObserver(this);
}

void MCreateTeamView::observeKeyboard() {
  std::weak_ptr<ui::View> weak = shared_from_this();
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(this, ui::Keyboard::kWillShowNotification, nullptr, [weak](const base::Notification&) {
    if (auto self = std::static_pointer_cast<MCreateTeamView>(weak.lock())) self->MCreateTeamViewkeyboardWillShow();
  });
  center.addObserver(this, ui::Keyboard::kWillHideNotification, nullptr, [weak](const base::Notification&) {
    if (auto self = std::static_pointer_cast<MCreateTeamView>(weak.lock())) self->MCreateTeamViewkeyboardWillHide();
  });
  observing_ = true;
}

void MCreateTeamView::setCHaracterInfo(const base::Json& characterInfo) {
  createView_->setCHaracterInfo(characterInfo);
}

void MCreateTeamView::setPersonCount(const base::Json& personCounts) {
  createView_->setPersonCount(personCounts);
}

void MCreateTeamView::seteModel(base::Json& models) { createView_->seteModel(models); }

void MCreateTeamView::showSortingView() {
  selfShow_ = true;
  setHidden(false);
  const double W = ui::Screen::main().bounds().width();
  const double height = createView_->frame().height();
  const double bottom = bounds().height();
  ui::View::animate(kSlideDuration, [this, W, height, bottom] {
    createView_->setFrame(ui::Rect::make(10, bottom - height, W - 20, height));
  });
}

void MCreateTeamView::hideSortingView() {
  if (!selfShow_) return;
  selfShow_ = false;
  showHeadView();
  if (observing_) {
    auto& center = base::NotificationCenter::defaultCenter();
    center.removeObserver(this, ui::Keyboard::kWillShowNotification);
    center.removeObserver(this, ui::Keyboard::kWillHideNotification);
    observing_ = false;
  }
  std::weak_ptr<ui::View> weak = shared_from_this();
  const double bottom = bounds().height();
  ui::View::animate(
      kSlideDuration,
      [this, bottom] {
        setAlpha(0);
        ui::Rect frame = createView_->frame();
        frame.origin.y = bottom;
        createView_->setFrame(frame);
      },
      [weak](bool) {
        auto self = std::static_pointer_cast<MCreateTeamView>(weak.lock());
        if (!self) return;
        self->createView_->removeFromSuperview();
        self->removeFromSuperview();
      });
}

void MCreateTeamView::didClickHiddenSelf(ui::GestureRecognizer*) { hideSortingView(); }

// The keyboard stays with the input the user tapped: the panel only makes room for it.
void MCreateTeamView::MCreateTeamViewkeyboardWillShow() { hideHeadView(); }

void MCreateTeamView::MCreateTeamViewkeyboardWillHide() { showHeadView(); }

double MCreateTeamView::keyboardCover() const {
  const ui::Rect keys = ui::Keyboard::shared().frame();
  if (keys.height() <= 0) return 0;
  // The shown form ends at the panel's bottom edge.
  const ui::Rect panel = convertRectToView(bounds(), nullptr);
  return std::max(0.0, panel.maxY() - keys.minY());
}

void MCreateTeamView::hideHeadView() {
  const double lift = keyboardCover();
  ui::View::animate(kLiftDuration, [this, lift] {
    createView_->setTransform(ui::AffineTransform::translation(0, -lift));
  });
}

void MCreateTeamView::showHeadView() {
  ui::View::animate(kLowerDuration, [this] { createView_->setTransform(ui::AffineTransform::identity()); });
}

bool MCreateTeamView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
  const ui::View* touched = touch.view();
  return !(touched && touched->isDescendantOfView(createView_.get()));
}

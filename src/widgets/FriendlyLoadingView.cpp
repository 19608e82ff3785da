#include "widgets/FriendlyLoadingView.h"

#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Label.h"

FriendlyLoadingView::FriendlyLoadingView(const ui::Rect& frame) : ui::View(frame) {
  spinner_ = std::make_shared<ui::ActivityIndicatorView>();
  spinner_->setColor(ui::Color::gray());
  spinner_->setHidesWhenStopped(true);
  addSubview(spinner_);
  label_ = std::make_shared<ui::Label>();
  label_->setFont(ui::Font::systemFont(14));
  label_->setTextColor(ui::Color::rgb255(150, 150, 150));
  label_->setBackgroundColor(ui::Color::clear());
  label_->setTextAlignment(ui::TextAlignment::Center);
  label_->setNumberOfLines(0);
  addSubview(label_);
  // Covers the overlay; only the reload mode lets it take taps.
  reloadButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, bounds());
  reloadButton_->setBackgroundColor(ui::Color::clear());
  reloadButton_->setHidden(true);
  reloadButton_->addTarget(
      [this](ui::Control&) {
        if (reloadBlock_) {
          auto block = reloadBlock_;
          block();
        }
      },
      ui::ControlEvents::TouchUpInside);
  addSubview(reloadButton_);
  setNeedsLayout();
}

void FriendlyLoadingView::layoutSubviews() {
  const ui::Rect box = bounds();
  const double midY = box.size.height / 2;
  spinner_->sizeToFit();
  const ui::Size spin = spinner_->bounds().size;
  spinner_->setCenter({box.size.width / 2, midY - spin.height});
  label_->setFrame(ui::Rect::make(10, midY, box.size.width - 20, 40));
  reloadButton_->setFrame(box);
}

void FriendlyLoadingView::showText(const std::string& text, bool animated, bool reload) {
  label_->setText(text);
  if (animated) {
    spinner_->startAnimating();
  } else {
    spinner_->stopAnimating();
  }
  reloadButton_->setHidden(!reload);
  setHidden(false);
  setAlpha(1);
}

void FriendlyLoadingView::showFriendlyLoadingViewWithText(const std::string& text, bool loadingAnimated) {
  showText(text, loadingAnimated, false);
}

void FriendlyLoadingView::showPromptViewWithTextBtnEnable(const std::string& text) {
  showText(text, false, false);
}

void FriendlyLoadingView::showReloadViewWithText(const std::string& text) { showText(text, false, true); }

void FriendlyLoadingView::hideLoadingView() {
  auto self = std::static_pointer_cast<FriendlyLoadingView>(shared_from_this());
  ui::View::animate(
      kFadeDuration, [self] { self->setAlpha(0); },
      [self](bool) {
        // A show that came during the fade keeps the overlay.
        if (self->alpha() > 0) return;
        self->spinner_->stopAnimating();
        self->removeFromSuperview();
      });
}

bool FriendlyLoadingView::isReloadMode() const { return !reloadButton_->isHidden(); }

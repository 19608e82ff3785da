/*
 * Switches one spinner and one label between a loading, a prompt and a reload face, and passes
 * taps to the owner's block. Each show method places the label, sets its text and ends in fadeIn,
 * which raises the label and sets the spinner's alpha for that face. These methods change the
 * subviews' alpha, while hideLoadingView fades the overlay itself and then detaches it. A tap goes
 * through the recogniser to reloadButtonClicked whichever face is showing, as long as the
 * recogniser is still attached.
 */
#include "widgets/FriendlyLoadingView.h"

#include <mutex>

#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

const std::shared_ptr<FriendlyLoadingView>& FriendlyLoadingView::shareFriendlyLoadingView() {
  static std::once_flag once;
  static std::shared_ptr<FriendlyLoadingView>* shared = nullptr;
  std::call_once(once, [] {
    // The pointer is allocated and never deleted, so the shared overlay is not torn down among
    // other statics at program exit.
    shared = new std::shared_ptr<FriendlyLoadingView>(std::make_shared<FriendlyLoadingView>(ui::Screen::main().bounds()));
  });
  return *shared;
}

FriendlyLoadingView::FriendlyLoadingView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::rgb255(244, 246, 252));
  activityIndicatorView_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
  // Spinner and label start invisible, so a new overlay shows only its background until a show
  // method fades them in.
  activityIndicatorView_->setAlpha(0);
  loadingLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, 0, frame.size.width, kLabelHeight));
  loadingLabel_->setAlpha(0);
  loadingLabel_->setBackgroundColor(ui::Color::clear());
  loadingLabel_->setTextColor(ui::Color::gray());
  loadingLabel_->setNumberOfLines(3);
  loadingLabel_->setFont(ui::Font::systemFont(12));
  tap_ = std::make_shared<ui::TapGestureRecognizer>();
  // The overlay owns the recogniser, so the handler holds a plain this; a shared pointer would
  // form a cycle.
  tap_->addTarget([this](ui::GestureRecognizer&) { reloadButtonClicked(); });
  addGestureRecognizer(tap_);
  addSubview(activityIndicatorView_);
  addSubview(loadingLabel_);
}

FriendlyLoadingView::~FriendlyLoadingView() {
  reloadButtonClickedCompleted_ = nullptr;
  stopActivityIndicatorView();
}

void FriendlyLoadingView::setReloadButtonClickedCompleted(std::function<void()> block) {
  // An empty block has to be stored as empty. Wrapped in the lambda below it would look set, pass
  // the check in reloadButtonClicked and throw std::bad_function_call on the next tap.
  if (!block) {
    reloadButtonClickedCompleted_ = nullptr;
    return;
  }
  reloadButtonClickedCompleted_ = [block = std::move(block)](const std::shared_ptr<ui::Button>&) { block(); };
}

void FriendlyLoadingView::setupAllUIWithAlpha() {
  activityIndicatorView_->setAlpha(0);
  loadingLabel_->setAlpha(0);
}

void FriendlyLoadingView::stopActivityIndicatorView() {
  if (activityIndicatorView_ && activityIndicatorView_->isAnimating()) activityIndicatorView_->stopAnimating();
}

// Keeps the label's present height and centres it vertically: in an overlay 480 high a label of 60
// starts at 210.
ui::Rect FriendlyLoadingView::setpLoadingLabelForWidth(double width) const {
  const double height = loadingLabel_->frame().height();
  return ui::Rect::make(0, bounds().height() / 2 - height / 2, width, height);
}

void FriendlyLoadingView::fadeIn(double spinnerAlpha) {
  // The animation holds the two subviews by shared pointer, not the overlay, so a running fade
  // does not depend on this object.
  auto spinner = activityIndicatorView_;
  auto label = loadingLabel_;
  ui::View::animate(kFadeDuration, 0, ui::ViewAnimationOptions::None, [spinner, label, spinnerAlpha] {
    label->setAlpha(1);
    spinner->setAlpha(spinnerAlpha);
  });
}

void FriendlyLoadingView::showFriendlyLoadingViewWithText(const std::string& text, bool loadingAnimated) {
  // Clearing both alphas first makes the new face fade in from nothing. The prompt and loading
  // methods called directly start from whatever alpha is current.
  setupAllUIWithAlpha();
  if (loadingAnimated) {
    showLoadingAnimationWithText(text);
  } else {
    showPromptViewWithText(text);
  }
}

void FriendlyLoadingView::showLoadingAnimationWithText(const std::string& text) {
  const ui::Rect box = bounds();
  // The spinner must be placed before the label, whose left edge is read from the spinner's frame.
  // In a 280-wide overlay the centre is at x 100; a spinner 20 wide ends at 110 and the text
  // starts at 118.
  activityIndicatorView_->setCenter({box.width() / 2.8, box.height() / 2});
  activityIndicatorView_->startAnimating();
  loadingLabel_->setTextAlignment(ui::TextAlignment::Left);
  const double height = loadingLabel_->frame().height();
  loadingLabel_->setFrame(ui::Rect::make(activityIndicatorView_->frame().maxX() + 8, box.height() / 2 - height / 2,
                                         box.width() / 3, height));
  loadingLabel_->setText(text);
  fadeIn(1);
}

void FriendlyLoadingView::showPromptViewWithText(const std::string& text) {
  stopActivityIndicatorView();
  loadingLabel_->setFrame(setpLoadingLabelForWidth(bounds().width()));
  loadingLabel_->setTextAlignment(ui::TextAlignment::Center);
  loadingLabel_->setText(text);
  fadeIn(0);
}

void FriendlyLoadingView::showPromptViewWithTextBtnEnable(const std::string& text) {
  stopActivityIndicatorView();
  loadingLabel_->setFrame(setpLoadingLabelForWidth(bounds().width()));
  loadingLabel_->setTextAlignment(ui::TextAlignment::Center);
  loadingLabel_->setText(text);
  // The recogniser is already gone on a second call, hence the check. Nothing here creates
  // another, so later faces, the reload face included, no longer answer taps.
  if (tap_) {
    removeGestureRecognizer(tap_.get());
    tap_.reset();
  }
  fadeIn(0);
}

void FriendlyLoadingView::showReloadViewWithText(const std::string& text) {
  setupAllUIWithAlpha();
  stopActivityIndicatorView();
  loadingLabel_->setFrame(setpLoadingLabelForWidth(bounds().width()));
  loadingLabel_->setTextAlignment(ui::TextAlignment::Center);
  loadingLabel_->setText(text);
  loadingLabel_->setFont(ui::Font::systemFont(13));
  loadingLabel_->setTextColor(ui::Color::rgb255(209, 209, 209));
  fadeIn(0);
}

void FriendlyLoadingView::hideLoadingView() {
  // The strong reference keeps the overlay alive until the fade's completion has run, even if the
  // owner lets go of it. It also means the overlay must be owned by a shared_ptr, not built on the
  // stack.
  auto self = std::static_pointer_cast<FriendlyLoadingView>(shared_from_this());
  ui::View::animate(
      kFadeDuration, 0, ui::ViewAnimationOptions::None, [self] { self->setAlpha(0); },
      [self](bool) {
        // A screen that showed the overlay again during the fade (its alpha set back) keeps it.
        if (self->alpha() > 0) return;
        self->removeFromSuperview();
      });
}

bool FriendlyLoadingView::isTappable() const { return tap_ != nullptr; }

void FriendlyLoadingView::reloadButtonClicked() {
  // Without a block the tap is ignored.
  if (!reloadButtonClickedCompleted_) return;
  // A copy: the block may replace itself or drop the overlay's owner while it runs.
  auto block = reloadButtonClickedCompleted_;
  block(reloadButton_);
}

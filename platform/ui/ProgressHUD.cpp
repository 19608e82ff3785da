/*
 * Covers a view with an overlay whose centred box holds an indicator, a label and a details label.
 * show and the two hide methods drive a small state machine: showing_ stays true until
 * didFinishHiding, hideTimer_ holds a pending hide, and generation_ rises with each show and each
 * hide that starts, so late callbacks can tell they are out of date. Setters store a value and
 * then update the box, the indicator or the layout. layoutSubviews sizes the box from its content
 * and places the parts from top to bottom.
 */
#include "ui/ProgressHUD.h"

#include <algorithm>
#include <numbers>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/GraphicsContext.h"
#include "ui/Label.h"
#include "ui/Path.h"

namespace ui {

namespace {

constexpr double kIndicatorSide = 37;

// The determinate indicators: a pie or a ring that fills clockwise from the top.
class ProgressRing : public View {
 public:
  explicit ProgressRing(bool annular) : View(Rect::make(0, 0, kIndicatorSide, kIndicatorSide)), annular_(annular) {
    setOpaque(false);
    setBackgroundColor(Color::clear());
  }
  void setProgress(double progress) {
    progress_ = progress;
    setNeedsDisplay();
  }
  Size sizeThatFits(Size) const override { return {kIndicatorSide, kIndicatorSide}; }

 protected:
  void drawRect(GraphicsContext& context, const Rect&) override {
    const Rect b = bounds();
    const Point center{b.midX(), b.midY()};
    // With y growing downwards, minus a quarter turn is the top and growing angles run clockwise:
    // progress 0.25 ends at angle 0, on the right.
    const double start = -std::numbers::pi / 2;
    const double end = start + 2 * std::numbers::pi * progress_;
    if (annular_) {
      const double lineWidth = 5;
      // The stroke is centred on its path, so a radius of 16 in the 37 point square brings its
      // outer edge exactly to the bounds.
      const double radius = (b.width() - lineWidth) / 2;
      context.setLineWidth(lineWidth);
      context.setStrokeColor(Color::white(1, 0.1));
      context.strokePath(Path::arc(center, radius, 0, 2 * std::numbers::pi, true));
      context.setLineCap(LineCap::Round);
      context.setStrokeColor(Color::whiteColor());
      if (progress_ > 0) context.strokePath(Path::arc(center, radius, start, end, true));
      return;
    }
    context.setLineWidth(2);
    context.setStrokeColor(Color::whiteColor());
    context.strokeEllipse(b.insetBy(1, 1));
    if (progress_ <= 0) return;
    Path pie;
    // Starting at the centre makes addArc draw the first straight side, and close draws the
    // second. The radius of 15.5 leaves a gap of one point inside the outline, whose inner edge is
    // at 16.5.
    pie.moveTo(center);
    pie.addArc(center, b.width() / 2 - 3, start, end, true);
    pie.close();
    context.setFillColor(Color::whiteColor());
    context.fillPath(pie);
  }

 private:
  bool annular_ = false;
  double progress_ = 0;
};

std::shared_ptr<Label> makeLabel(const Font& font, Color color, int lines) {
  auto label = std::make_shared<Label>();
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(TextAlignment::Center);
  label->setNumberOfLines(lines);
  label->setOpaque(false);
  label->setBackgroundColor(Color::clear());
  return label;
}

}  // namespace

ProgressHUD::ProgressHUD(const View& view) : ProgressHUD(view.bounds()) {}

ProgressHUD::ProgressHUD(const Rect& frame) : View(frame) {
  setOpaque(false);
  setBackgroundColor(Color::clear());
  // A new overlay is transparent and hidden until show is called.
  setAlpha(0);
  setHidden(true);
  setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  box_ = std::make_shared<View>();
  box_->setUserInteractionEnabled(false);
  addSubview(box_);
  label_ = makeLabel(labelFont_, labelColor_, 1);
  detailsLabel_ = makeLabel(detailsLabelFont_, labelColor_, 0);
  box_->addSubview(label_);
  box_->addSubview(detailsLabel_);
  applyBackground();
  // Has to follow the creation of the box and both labels, since it removes every subview of the
  // box that is not one of them.
  updateIndicator();
}

ProgressHUD::~ProgressHUD() { cancelDelayedHide(); }

// ---- Class helpers ----

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(View& view, bool animated) {
  auto hud = std::make_shared<ProgressHUD>(view);
  hud->setRemoveFromSuperViewOnHide(true);
  // Added before show, which brings the overlay to the front of its parent and checks whether it
  // is in a window.
  view.addSubview(hud);
  hud->show(animated);
  return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const View& view) {
  const auto& subviews = view.subviews();
  // Runs from the last subview to the first, so the one nearest the front is found. Only direct
  // subviews are searched.
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it)) return hud;
  }
  return nullptr;
}

bool ProgressHUD::hideHUDForView(View& view, bool animated) {
  auto hud = HUDForView(view);
  if (!hud) return false;
  // The overlay is removed after hiding even if it was set up to stay in its view.
  hud->setRemoveFromSuperViewOnHide(true);
  hud->hide(animated);
  return true;
}

size_t ProgressHUD::hideAllHUDsForView(View& view, bool animated) {
  // Collected first, because hiding without animation removes an overlay at once and would change
  // the list being walked. The result counts the overlays found, including ones already hidden.
  std::vector<std::shared_ptr<ProgressHUD>> huds;
  for (const auto& subview : view.subviews()) {
    if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(subview)) huds.push_back(hud);
  }
  for (const auto& hud : huds) {
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
  }
  return huds.size();
}

// ---- Showing and hiding ----

void ProgressHUD::show(bool animated) {
  cancelDelayedHide();
  // Makes the completion of a fade-out still under way stale, so it cannot hide the overlay that
  // was just shown again.
  ++generation_;
  showing_ = true;
  showStarted_ = base::now();
  // Over whatever its view gained since the overlay was added to it.
  if (View* parent = superview()) parent->bringSubviewToFront(this);
  setHidden(false);
  setNeedsLayout();
  // Only the spinner needs starting; the other modes have no running animation.
  if (auto* spinner = dynamic_cast<ActivityIndicatorView*>(indicator_.get())) spinner->startAnimating();
  if (animated) {
    View::animate(kFadeDuration, 0, ViewAnimationOptions::BeginFromCurrentState, [this] { setAlpha(1); });
  } else {
    View::performWithoutAnimation([this] { setAlpha(1); });
  }
  if (window() == nullptr) checkOnScreenSoon();
}

// A screen may show its overlay while it is being built, before its view joins the window; by the
// next turn of the main loop the overlay must be in one, or no one sees the work it stands for.
void ProgressHUD::checkOnScreenSoon() {
  std::weak_ptr<View> weak = weak_from_this();
  // Remembered so that the check stays quiet if the overlay was hidden or shown again in the
  // meantime. showing_ alone would not tell, as it remains true during a fade-out.
  const unsigned generation = generation_;
  base::RunLoop::main().post([weak, generation] {
    auto self = std::static_pointer_cast<ProgressHUD>(weak.lock());
    if (self == nullptr || !self->showing_ || self->generation_ != generation) return;
    if (self->window() != nullptr) return;
    std::string what = self->labelText_.empty() ? std::string() : " (\"" + self->labelText_ + "\")";
    base::log::programmingError("ui: a progress overlay" + what + " is shown in no window" +
                                (self->superview() == nullptr ? ", not even in a view" : ""));
  });
}

void ProgressHUD::hide(bool animated) {
  // Done even when the overlay is not showing, so a pending hide cannot act on it later.
  cancelDelayedHide();
  if (!showing_) return;
  const double shown = base::now() - showStarted_;
  // With a minimum of 0.5 seconds, a hide after 0.2 is put off by 0.3. The timer then calls this
  // method again, which measures the time anew.
  if (minShowTime_ > 0 && shown < minShowTime_) {
    hide(animated, minShowTime_ - shown);
    return;
  }
  hideNow(animated);
}

void ProgressHUD::hide(bool animated, double delay) {
  // Only one hide can be pending, and the latest call replaces an earlier one.
  cancelDelayedHide();
  // The timer holds the overlay weakly, so waiting does not keep it alive.
  std::weak_ptr<View> weak = weak_from_this();
  hideTimer_ = base::Timer::scheduled(delay, false, [weak, animated](base::Timer&) {
    auto self = std::static_pointer_cast<ProgressHUD>(weak.lock());
    if (!self) return;
    // The timer has fired, so it is let go before hide, which may schedule another.
    self->hideTimer_.reset();
    self->hide(animated);
  });
}

void ProgressHUD::cancelDelayedHide() {
  if (!hideTimer_) return;
  hideTimer_->invalidate();
  hideTimer_.reset();
}

// Takes a new generation and lets the completion finish only if it is still the current one. If
// show makes it 1, hide 2 and a second show 3, the fade's completion compares 2 with 3 and does
// nothing. A second hide during the fade likewise leaves only its own completion to finish.
void ProgressHUD::hideNow(bool animated) {
  const unsigned generation = ++generation_;
  if (!animated) {
    View::performWithoutAnimation([this] { setAlpha(0); });
    didFinishHiding();
    return;
  }
  // Captured by the completion, so the overlay lives until the fade is over even if its owners let
  // go.
  auto self = std::static_pointer_cast<ProgressHUD>(shared_from_this());
  View::animate(kFadeDuration, 0, ViewAnimationOptions::BeginFromCurrentState, [this] { setAlpha(0); },
                [self, generation](bool) {
                  if (self->generation_ == generation) self->didFinishHiding();
                });
}

void ProgressHUD::didFinishHiding() {
  // Leaving the superview may release the last owner, and members are still used below.
  auto self = shared_from_this();
  showing_ = false;
  setHidden(true);
  if (auto* spinner = dynamic_cast<ActivityIndicatorView*>(indicator_.get())) spinner->stopAnimating();
  if (removeFromSuperViewOnHide_) removeFromSuperview();
  if (completionBlock_) {
    // Runs a copy, because the block may replace or clear completionBlock_ while it is running.
    auto block = completionBlock_;
    block();
  }
  if (delegate_ != nullptr) delegate_->hudWasHidden(*this);
}

// ---- Properties ----

void ProgressHUD::setMode(ProgressHUDMode mode) {
  // Setting the same mode again keeps the present indicator and its animation.
  if (mode_ == mode) return;
  mode_ = mode;
  updateIndicator();
}

void ProgressHUD::setLabelText(std::string text) {
  labelText_ = std::move(text);
  label_->setText(labelText_);
  setNeedsLayout();
}

void ProgressHUD::setDetailsLabelText(std::string text) {
  detailsLabelText_ = std::move(text);
  detailsLabel_->setText(detailsLabelText_);
  setNeedsLayout();
}

void ProgressHUD::setLabelFont(Font font) {
  labelFont_ = std::move(font);
  label_->setFont(labelFont_);
  setNeedsLayout();
}

void ProgressHUD::setDetailsLabelFont(Font font) {
  detailsLabelFont_ = std::move(font);
  detailsLabel_->setFont(detailsLabelFont_);
  setNeedsLayout();
}

void ProgressHUD::setLabelColor(Color color) {
  labelColor_ = color;
  label_->setTextColor(color);
  detailsLabel_->setTextColor(color);
}

void ProgressHUD::setProgress(double progress) {
  // The value is kept in every mode, and updateIndicator hands it to a ring created later.
  progress_ = std::clamp(progress, 0.0, 1.0);
  if (auto* ring = dynamic_cast<ProgressRing*>(indicator_.get())) ring->setProgress(progress_);
}

void ProgressHUD::setCustomView(std::shared_ptr<View> view) {
  customView_ = std::move(view);
  // Removes the previous custom view from the box; the new one is added only in CustomView mode.
  updateIndicator();
}

void ProgressHUD::setColor(Color color) {
  color_ = color;
  applyBackground();
}

void ProgressHUD::setDimBackground(bool dim) {
  dimBackground_ = dim;
  applyBackground();
}

void ProgressHUD::setMargin(double margin) {
  margin_ = margin;
  setNeedsLayout();
}

void ProgressHUD::setCornerRadius(double radius) {
  cornerRadius_ = radius;
  applyBackground();
}

void ProgressHUD::setXOffset(double offset) {
  xOffset_ = offset;
  setNeedsLayout();
}

void ProgressHUD::setYOffset(double offset) {
  yOffset_ = offset;
  setNeedsLayout();
}

void ProgressHUD::setMinSize(Size size) {
  minSize_ = size;
  setNeedsLayout();
}

void ProgressHUD::setSquare(bool square) {
  square_ = square;
  setNeedsLayout();
}

void ProgressHUD::applyBackground() {
  // Colours and corners change at once, even when a setter is called inside an animation.
  View::performWithoutAnimation([this] {
    setBackgroundColor(dimBackground_ ? Color::white(0, 0.5) : Color::clear());
    box_->setBackgroundColor(color_);
    box_->layer()->setCornerRadius(cornerRadius_);
  });
}

void ProgressHUD::updateIndicator() {
  if (indicator_) indicator_->removeFromSuperview();
  indicator_.reset();
  // Walks a copy, since removal changes the box's list. This also takes out a custom view, which
  // indicator_ does not hold.
  for (const auto& subview : std::vector<std::shared_ptr<View>>(box_->subviews())) {
    if (subview != label_ && subview != detailsLabel_) subview->removeFromSuperview();
  }
  switch (mode_) {
    case ProgressHUDMode::Indeterminate: {
      auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
      // A spinner made while hidden stays still until show starts it.
      if (showing_) spinner->startAnimating();
      indicator_ = spinner;
      break;
    }
    case ProgressHUDMode::Determinate:
    case ProgressHUDMode::AnnularDeterminate: {
      auto ring = std::make_shared<ProgressRing>(mode_ == ProgressHUDMode::AnnularDeterminate);
      ring->setProgress(progress_);
      indicator_ = ring;
      break;
    }
    case ProgressHUDMode::CustomView:
      // Not resized here: a custom view keeps the size its owner gave it, and layout reads that
      // from its frame.
      if (customView_) box_->addSubview(customView_);
      break;
    case ProgressHUDMode::Text:
      break;
  }
  if (indicator_) {
    indicator_->sizeToFit();
    box_->addSubview(indicator_);
  }
  setNeedsLayout();
}

// ---- Layout ----

Rect ProgressHUD::boxFrame() const { return box_->frame(); }

void ProgressHUD::didMoveToSuperview() {
  // Fills the new parent, whatever frame the overlay was created with; the autoresizing mask is
  // set for later size changes.
  if (superview() != nullptr) setFrame(superview()->bounds());
}

void ProgressHUD::layoutSubviews() {
  const Rect b = bounds();
  // Two margins lie inside the box and two outside it. With a margin of 20 in a width of 320, text
  // gets at most 240, the box 280, and 20 remain free on each side.
  const double maxWidth = std::max(0.0, b.width() - 4 * margin_);
  View* top = mode_ == ProgressHUDMode::CustomView ? customView_.get() : indicator_.get();
  const Size topSize = top != nullptr ? top->frame().size : Size{};
  const Size labelSize = labelText_.empty() ? Size{} : label_->sizeThatFits({maxWidth, 0});
  const Size detailsSize = detailsLabelText_.empty() ? Size{} : detailsLabel_->sizeThatFits({maxWidth, 0});
  const Size labelFit{std::min(labelSize.width, maxWidth), labelSize.height};
  const Size detailsFit{std::min(detailsSize.width, maxWidth), detailsSize.height};
  label_->setHidden(labelText_.empty());
  detailsLabel_->setHidden(detailsLabelText_.empty());

  double contentHeight = topSize.height;
  // Padding is added only between parts that are present: a 37 point indicator over a 20 point
  // label gives 57 plus one padding, and a label alone just 20.
  if (labelFit.height > 0) contentHeight += (contentHeight > 0 ? kPadding : 0) + labelFit.height;
  if (detailsFit.height > 0) contentHeight += (contentHeight > 0 ? kPadding : 0) + detailsFit.height;
  const double contentWidth = std::max({topSize.width, labelFit.width, detailsFit.width});

  Size box{contentWidth + 2 * margin_, contentHeight + 2 * margin_};
  // The square is made before the minimum applies, so the minimum can stretch it again: 120 by 90
  // becomes 120 by 120, and a minimum width of 200 then gives 200 by 120.
  if (square_) box.width = box.height = std::max(box.width, box.height);
  box.width = std::max(box.width, minSize_.width);
  box.height = std::max(box.height, minSize_.height);
  const Rect boxRect = Rect::make(std::round(b.midX() - box.width / 2 + xOffset_),
                                  std::round(b.midY() - box.height / 2 + yOffset_), box.width, box.height);
  View::performWithoutAnimation([&] {
    box_->setFrame(boxRect);
    // Equals the margin when the box fits its content, and centres the content when the square or
    // the minimum size made the box taller.
    double y = (box.height - contentHeight) / 2;
    auto place = [&](View& view, Size size) {
      view.setFrame(Rect::make(std::round((box.width - size.width) / 2), std::round(y), size.width, size.height));
      y += size.height + kPadding;
    };
    // The calls run from top to bottom, as each one moves y on, and they use the same height tests
    // as the sum above so that the two agree.
    if (top != nullptr && topSize.height > 0) place(*top, topSize);
    if (labelFit.height > 0) place(*label_, labelFit);
    if (detailsFit.height > 0) place(*detailsLabel_, detailsFit);
  });
}

}  // namespace ui

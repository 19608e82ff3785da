/*
 * Paints a still ring of spokes and lets a layer animation turn it. The style sets the size and a
 * default colour; startAnimating() shows the view and adds the animation, and stopAnimating()
 * removes it by the same key and hides the view if so configured. animating_ guards both, so a
 * repeated call changes nothing.
 */
#include "ui/ActivityIndicatorView.h"

#include <cmath>

#include "ui/Animation.h"
#include "ui/GraphicsContext.h"
#include "ui/KeyframeAnimation.h"

namespace ui {

namespace {
constexpr int kSpokes = 12;
}  // namespace

ActivityIndicatorView::ActivityIndicatorView() : ActivityIndicatorView(ActivityIndicatorViewStyle::White) {}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style) : View(Rect{}), style_(style) {
  setUserInteractionEnabled(false);
  setStyle(style);
  setHidden(true);
}

void ActivityIndicatorView::setStyle(ActivityIndicatorViewStyle style) {
  style_ = style;
  // Replaces a colour given earlier through setColor(), so a custom colour has to be set after the
  // style.
  color_ = style == ActivityIndicatorViewStyle::Gray ? Color::gray() : Color::whiteColor();
  const Rect f = frame();
  setFrame(Rect{f.origin, sizeThatFits({})});
  setNeedsDisplay();
}

void ActivityIndicatorView::setColor(Color color) {
  color_ = color;
  setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  // Acts at once on a stopped spinner: true hides it, false brings it into view. A turning one
  // stays shown until it stops.
  if (!animating_) setHidden(hides);
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
  return style_ == ActivityIndicatorViewStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::startAnimating() {
  if (animating_) return;
  animating_ = true;
  setHidden(false);
  // The spokes jump a twelfth of a turn at a time, once round a second.
  auto spin = KeyframeAnimation::create("transform.rotation.z");
  std::vector<LayerValue> angles;
  // The bound is inclusive: thirteen angles from 0 to a full turn, 30 degrees apart.
  for (int i = 0; i <= kSpokes; ++i) angles.push_back(2 * M_PI * i / kSpokes);
  spin->setValues(std::move(angles));
  spin->setCalculationMode(CalculationMode::Discrete);
  spin->setDuration(1);
  spin->setRepeatCount(kRepeatForever);
  layer()->addAnimation(spin, kSpinAnimationKey);
}

void ActivityIndicatorView::stopAnimating() {
  if (!animating_) return;
  animating_ = false;
  layer()->removeAnimation(kSpinAnimationKey);
  if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::drawRect(GraphicsContext& context, const Rect&) {
  const Rect b = bounds();
  const double radius = std::min(b.width(), b.height()) / 2;
  const Point center{b.midX(), b.midY()};
  context.setLineWidth(radius * 0.2);
  context.setLineCap(LineCap::Round);
  for (int i = 0; i < kSpokes; ++i) {
    // Taking off a quarter turn puts spoke 0 at twelve o'clock.
    const double angle = 2 * M_PI * i / kSpokes - M_PI / 2;
    const double inner = radius * 0.5;
    const double outer = radius * 0.9;
    // Opacity climbs from 0.25 at spoke 0 to 1 at spoke 11, scaled by the colour's own alpha;
    // spoke 5 gets 0.25 + 0.75 * 5 / 11, about 0.59.
    context.setStrokeColor(color_.withAlpha(color_.alpha * (0.25 + 0.75 * double(i) / (kSpokes - 1))));
    context.strokeLine(Point{center.x + std::cos(angle) * inner, center.y + std::sin(angle) * inner},
                       Point{center.x + std::cos(angle) * outer, center.y + std::sin(angle) * outer});
  }
}

}  // namespace ui

/*
 * Shows selection wheels side by side, one per component, and reports the rows the user picks. Row
 * counts come from the data source on reload and are cached in components_ together with the
 * selected row and the row views on show; layout, drawing and input work from that cache.
 * layoutSubviews places the views the delegate supplies, and drawRect puts titles on the rows
 * without one, so drawing relies on the views recorded by the last layout. Touches and the
 * pointer's wheel both end in selectRow followed by didSelectRow, while selectRow on its own does
 * not tell the delegate.
 */
#include "ui/PickerView.h"

#include <algorithm>
#include <cmath>

#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"

namespace ui {

PickerView::PickerView() : PickerView(Rect::make(0, 0, 320, kDefaultHeight)) {}

PickerView::PickerView(const Rect& frame) : View(frame) {
  setOpaque(false);
  setBackgroundColor(Color::clear());
  // Seven rows of 32 points need 224, more than the default height of 216, so the outermost rows
  // stick out by 4 points at each end and have to be cut off.
  setClipsToBounds(true);
}

void PickerView::setDataSource(PickerViewDataSource* dataSource) {
  dataSource_ = dataSource;
  reloadAllComponents();
}

void PickerView::setDelegate(PickerViewDelegate* delegate) {
  delegate_ = delegate;
  reloadAllComponents();
}

int64_t PickerView::numberOfRowsInComponent(int64_t component) const {
  if (component < 0 || component >= numberOfComponents()) return 0;
  return components_[static_cast<size_t>(component)].rows;
}

void PickerView::reloadAllComponents() {
  // Without a data source there are no components, and a negative count is taken as 0. The resize
  // leaves the remaining components in place, so their selections carry over into loadComponent.
  int64_t count = dataSource_ ? std::max<int64_t>(0, dataSource_->numberOfComponentsInPickerView(*this)) : 0;
  components_.resize(static_cast<size_t>(count));
  for (int64_t c = 0; c < count; ++c) loadComponent(c);
  setNeedsLayout();
  setNeedsDisplay();
}

void PickerView::reloadComponent(int64_t component) {
  if (component < 0 || component >= numberOfComponents()) return;
  loadComponent(component);
  setNeedsLayout();
  setNeedsDisplay();
}

void PickerView::loadComponent(int64_t component) {
  Component& c = components_[static_cast<size_t>(component)];
  c.rows = std::max<int64_t>(0, dataSource_->numberOfRowsInComponent(*this, component));
  // Keeps the selection inside the new count: row 7 of a wheel that now has 5 rows becomes row 4.
  // An empty wheel stores 0, which is why readers test rows before they use selected.
  c.selected = std::clamp<int64_t>(c.selected, 0, std::max<int64_t>(0, c.rows - 1));
  // Dropping the views makes the next layout ask the delegate afresh, with nothing offered for
  // reuse.
  for (auto& [row, view] : c.rowViews) view->removeFromSuperview();
  c.rowViews.clear();
}

void PickerView::selectRow(int64_t row, int64_t component, bool animated) {
  if (component < 0 || component >= numberOfComponents()) return;
  Component& c = components_[static_cast<size_t>(component)];
  if (c.rows == 0) return;
  c.selected = std::clamp<int64_t>(row, 0, c.rows - 1);
  setNeedsLayout();
  setNeedsDisplay();
}

int64_t PickerView::selectedRowInComponent(int64_t component) const {
  if (component < 0 || component >= numberOfComponents()) return -1;
  const Component& c = components_[static_cast<size_t>(component)];
  return c.rows == 0 ? -1 : c.selected;
}

std::string PickerView::titleForRow(int64_t row, int64_t component) {
  if (!delegate_) return {};
  return delegate_->titleForRow(*this, row, component).value_or(std::string());
}

double PickerView::rowHeightForComponent(int64_t component) const {
  // The delegate's methods take a non-const picker, so the const is cast away for the call.
  auto* self = const_cast<PickerView*>(this);
  double height = delegate_ ? delegate_->rowHeightForComponent(*self, component) : 32;
  return height > 0 ? height : 32;
}

// Components with a positive width keep it; the others split what is left equally, and the whole
// group is centred. In 320 points, widths of 100, 0 and 0 give a share of 110, so component 1
// starts at 100. If the fixed widths exceed the bounds, the share is 0 and the wheels start at 0
// and run past the right edge. The delegate is asked for all widths on each call.
Rect PickerView::rectForComponent(int64_t component) const {
  if (component < 0 || component >= numberOfComponents()) return Rect::null();
  auto* self = const_cast<PickerView*>(this);
  std::vector<double> widths;
  double fixed = 0;
  size_t flexible = 0;
  for (int64_t c = 0; c < numberOfComponents(); ++c) {
    double w = delegate_ ? delegate_->widthForComponent(*self, c) : 0;
    widths.push_back(w);
    if (w > 0) {
      fixed += w;
    } else {
      ++flexible;
    }
  }
  double share = flexible ? std::max(0.0, bounds().width() - fixed) / static_cast<double>(flexible) : 0;
  double total = fixed + share * static_cast<double>(flexible);
  double x = std::max(0.0, (bounds().width() - total) / 2);
  for (int64_t c = 0; c < component; ++c) x += widths[static_cast<size_t>(c)] > 0 ? widths[static_cast<size_t>(c)] : share;
  double width = widths[static_cast<size_t>(component)] > 0 ? widths[static_cast<size_t>(component)] : share;
  return Rect::make(x, 0, width, bounds().height());
}

int64_t PickerView::componentAtX(double x) const {
  for (int64_t c = 0; c < numberOfComponents(); ++c) {
    Rect rect = rectForComponent(c);
    // The right edge is excluded, so a point on the border of two wheels belongs to the right one,
    // and a wheel of width 0 is not hit.
    if (x >= rect.minX() && x < rect.maxX()) return c;
  }
  return -1;
}

std::shared_ptr<View> PickerView::viewForRow(int64_t row, int64_t component) const {
  if (component < 0 || component >= numberOfComponents()) return nullptr;
  for (const auto& [r, view] : components_[static_cast<size_t>(component)].rowViews) {
    if (r == row) return view;
  }
  return nullptr;
}

void PickerView::layoutSubviews() {
  if (!delegate_) return;
  for (int64_t component = 0; component < numberOfComponents(); ++component) {
    Component& c = components_[static_cast<size_t>(component)];
    Rect wheel = rectForComponent(component);
    double height = rowHeightForComponent(component);
    std::vector<std::pair<int64_t, std::shared_ptr<View>>> shown;
    // With row 5 selected this covers rows 2 to 8, cut short at the ends of the wheel.
    for (int64_t row = std::max<int64_t>(0, c.selected - kRowsAround);
         row < std::min(c.rows, c.selected + kRowsAround + 1); ++row) {
      // The delegate is offered the view this same row had at the last layout, so rows that stay
      // in range after a turn can keep theirs.
      std::shared_ptr<View> old;
      for (auto& [r, view] : c.rowViews) {
        if (r == row) old = view;
      }
      std::shared_ptr<View> view = delegate_->viewForRow(*this, row, component, old);
      if (!view) continue;
      // Centres the selected row: at height 216 and rows of 32 its top is 92, and the next row's
      // is 124.
      double y = bounds().height() / 2 + static_cast<double>(row - c.selected) * height - height / 2;
      view->setFrame(Rect::make(wheel.x(), y, wheel.width(), height));
      if (view->superview() != this) addSubview(view);
      shown.emplace_back(row, view);
    }
    for (auto& entry : c.rowViews) {
      const std::shared_ptr<View>& view = entry.second;
      // Compares views, not row numbers, because the delegate may hand back a view under another
      // row; such a view must stay.
      bool kept = std::any_of(shown.begin(), shown.end(), [&](const auto& s) { return s.second == view; });
      if (!kept) view->removeFromSuperview();
    }
    c.rowViews = std::move(shown);
  }
}

void PickerView::drawRect(GraphicsContext& context, const Rect& rect) {
  if (!delegate_) return;
  for (int64_t component = 0; component < numberOfComponents(); ++component) {
    const Component& c = components_[static_cast<size_t>(component)];
    Rect wheel = rectForComponent(component);
    double height = rowHeightForComponent(component);
    for (int64_t row = std::max<int64_t>(0, c.selected - kRowsAround);
         row < std::min(c.rows, c.selected + kRowsAround + 1); ++row) {
      // A row with its own view gets no title, or the text would be drawn as well.
      if (viewForRow(row, component)) continue;
      std::optional<std::string> title = delegate_->titleForRow(*this, row, component);
      if (!title) continue;
      double distance = std::abs(static_cast<double>(row - c.selected));
      TextLayout layout(*title, font_);
      // Rows fade with distance from the middle: 1 for the selected row, then 0.45, 0.3, and 0.2
      // for the third, where the floor replaces 0.15.
      layout.setTextColor(Color::black().withAlpha(distance == 0 ? 1 : std::max(0.2, 0.6 - 0.15 * distance)));
      layout.setNumberOfLines(1);
      layout.setLineBreakMode(LineBreakMode::TruncateTail);
      layout.setAlignment(TextAlignment::Center);
      layout.setWidth(std::max(1.0, wheel.width() - 8));
      double y = bounds().height() / 2 + static_cast<double>(row - c.selected) * height - layout.size().height / 2;
      context.drawTextLayout(layout, {wheel.x() + 4, y});
    }
  }
  if (showsSelectionIndicator_ && numberOfComponents() > 0) {
    // One pair of lines spans all the wheels, placed by the row height of component 0.
    double height = rowHeightForComponent(0);
    double mid = bounds().height() / 2;
    context.setStrokeColor(Color::white(0.8));
    context.setLineWidth(0.5);
    context.strokeLine({0, mid - height / 2}, {bounds().width(), mid - height / 2});
    context.strokeLine({0, mid + height / 2}, {bounds().width(), mid + height / 2});
  }
}

Size PickerView::sizeThatFits(Size size) const { return {size.width > 0 ? size.width : 320, kDefaultHeight}; }

void PickerView::touchesBegan(const TouchSet& touches, const Event& event) {
  if (!touches.empty()) touchStart_ = touches.front()->locationInView(this);
}

void PickerView::touchesCancelled(const TouchSet& touches, const Event& event) { touchStart_.reset(); }

// The wheel is chosen by where the touch began, so a drag that drifts sideways still turns that
// one. With rows of 32 in a height of 216, a tap at y 150 is 42 below the middle and moves one row
// on; a drag down by 70 goes two rows back.
void PickerView::touchesEnded(const TouchSet& touches, const Event& event) {
  if (!touchStart_ || touches.empty()) return;
  Point start = *touchStart_;
  touchStart_.reset();
  Point end = touches.front()->locationInView(this);
  int64_t component = componentAtX(start.x);
  if (component < 0) return;
  Component& c = components_[static_cast<size_t>(component)];
  if (c.rows == 0) return;
  double height = rowHeightForComponent(component);
  double dy = end.y - start.y;
  int64_t row = c.selected;
  if (std::abs(dy) < kTapSlop) {
    // A tap on a row brings it to the middle.
    row += static_cast<int64_t>(std::lround((end.y - bounds().height() / 2) / height));
  } else {
    // A drag turns the wheel by the rows it passed.
    row -= static_cast<int64_t>(std::lround(dy / height));
  }
  row = std::clamp<int64_t>(row, 0, c.rows - 1);
  // No call is made when the row stays the same, as for a tap on the middle row or a drag against
  // the end.
  if (row == c.selected) return;
  selectRow(row, component, true);
  // Called after selectRow, so the delegate already reads the new selection.
  if (delegate_) delegate_->didSelectRow(*this, row, component);
}

bool PickerView::wheelTurned(double, double dy, Point location) {
  const int64_t component = componentAtX(location.x);
  if (component < 0) return false;
  const Component& c = components_[static_cast<size_t>(component)];
  // An empty wheel still reports the turn as handled, unlike a location outside every wheel.
  if (c.rows == 0) return true;
  // Travel gathers (over another wheel, or turned the other way, it starts again) until it makes
  // half a row: then the wheel turns by the rows it makes, rounded, at least one.
  if (component != wheelComponent_ || wheelTravel_ * dy < 0) wheelTravel_ = 0;
  wheelComponent_ = component;
  wheelTravel_ += dy;
  const double height = rowHeightForComponent(component);
  if (std::abs(wheelTravel_) < height / 2) return true;
  // With rows of 32, travel of 16 gives 0 after rounding and is raised to 1. The 0.25 delays the
  // second row until 56 points, as 55 still gives 1.
  const auto rows = std::max<int64_t>(1, std::lround(std::abs(wheelTravel_) / height - 0.25));
  const int64_t row = std::clamp<int64_t>(c.selected + (wheelTravel_ > 0 ? rows : -rows), 0, c.rows - 1);
  // Cleared even when the wheel is at its end, so travel against the end does not pile up.
  wheelTravel_ = 0;
  if (row == c.selected) return true;
  selectRow(row, component, false);
  if (delegate_) delegate_->didSelectRow(*this, row, component);
  return true;
}

}  // namespace ui

#include "widgets/PieChart.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "base/Timer.h"
#include "ui/Animation.h"
#include "ui/Path.h"
#include "ui/Screen.h"
#include "ui/TextLayer.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"
#include "ui/Transaction.h"
#include "widgets/PieSliceLayer.h"

// Hands the angle animations' start and stop to the chart while it lives.
class PieChartAnimationDelegate : public ui::AnimationDelegate {
 public:
  explicit PieChartAnimationDelegate(PieChart* chart) : chart_(chart) {}
  void detach() { chart_ = nullptr; }
  void animationDidStart(const std::shared_ptr<ui::Animation>& animation) override {
    if (chart_) chart_->animationDidStart(animation);
  }
  void animationDidStop(const std::shared_ptr<ui::Animation>& animation, bool finished) override {
    if (chart_) chart_->animationDidStop(animation, finished);
  }

 private:
  PieChart* chart_;
};

namespace {

// Actions off for the scope.
class ActionsOff {
 public:
  ActionsOff() {
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
  }
  ~ActionsOff() { ui::Transaction::commit(); }
};

ui::Point pointAt(ui::Point center, double radius, double angle) {
  return {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
}

}  // namespace

PieChart::PieChart(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clear());
  pieView_ = std::make_shared<ui::View>(frame);
  pieView_->setBackgroundColor(ui::Color::clear());
  addSubview(pieView_);
  animationDelegate_ = std::make_shared<PieChartAnimationDelegate>(this);
  setPieRadius(std::min(frame.width() / 2, frame.height() / 2) - 10);
  setPieCenter({frame.width() / 2, frame.height() / 2});
  labelFont_ = ui::Font::boldSystemFont(std::max<int>(5, static_cast<int>(pieRadius_) / 10));
  labelRadius_ = pieRadius_ / 2;
  selectedSliceOffsetRadius_ = std::max(pieRadius_ / 10, 10.0);
}

PieChart::PieChart(const ui::Rect& frame, ui::Point center, double radius) : PieChart(frame) {
  setPieCenter(center);
  setPieRadius(radius);
}

PieChart::~PieChart() {
  static_cast<PieChartAnimationDelegate&>(*animationDelegate_).detach();
  if (animationTimer_) animationTimer_->invalidate();
}

std::shared_ptr<ui::AnimationDelegate> PieChart::animationDelegate() { return animationDelegate_; }

void PieChart::setPieCenter(ui::Point center) {
  pieView_->setCenter(center);
  const ui::Rect frame = pieView_->frame();
  pieCenter_ = {frame.width() / 2, frame.height() / 2};
}

void PieChart::setPieRadius(double radius) {
  pieRadius_ = radius;
  const ui::Rect old = pieView_->frame();
  pieView_->setFrame(
      ui::Rect::make(old.minX() + pieCenter_.x - radius, old.minY() + pieCenter_.y - radius, radius * 2, radius * 2));
  pieCenter_ = {radius, radius};
  pieView_->layer()->setCornerRadius(radius);
}

void PieChart::setPieBackgroundColor(ui::Color color) { pieView_->setBackgroundColor(color); }

std::vector<std::shared_ptr<PieSliceLayer>> PieChart::sliceLayers() const {
  std::vector<std::shared_ptr<PieSliceLayer>> slices;
  for (const auto& layer : pieView_->layer()->sublayers()) {
    if (auto slice = std::dynamic_pointer_cast<PieSliceLayer>(layer)) slices.push_back(slice);
  }
  return slices;
}

void PieChart::reloadData() {
  if (!dataSource_) return;
  auto* pieLayer = pieView_->layer().get();
  const auto oldSlices = sliceLayers();
  selectedSliceIndex_ = -1;
  for (size_t i = 0; i < oldSlices.size(); ++i) {
    if (oldSlices[i]->isSelected()) setSliceDeselectedAtIndex(static_cast<int64_t>(i));
  }

  const uint64_t count = dataSource_->numberOfSlicesInPieChart(*this);
  std::vector<double> values(count);
  double sum = 0;
  for (uint64_t i = 0; i < count; ++i) {
    values[i] = dataSource_->valueForSliceAtIndex(*this, i);
    sum += values[i];
  }
  std::vector<double> angles(count);
  for (uint64_t i = 0; i < count; ++i) angles[i] = sum != 0 ? 2 * std::numbers::pi * values[i] / sum : 0;

  ui::Transaction::begin();
  ui::Transaction::setAnimationDuration(animationSpeed_);
  pieView_->setUserInteractionEnabled(false);
  auto toRemove = oldSlices;
  int64_t diff = static_cast<int64_t>(count) - static_cast<int64_t>(oldSlices.size());
  const bool onStart = oldSlices.empty() && count > 0;

  if (!oldSlices.empty() && (count == 0 || sum <= 0)) {
    for (size_t i = 0; i < oldSlices.size(); ++i) {
      updateLabelForLayer(*oldSlices[i], 0, static_cast<int64_t>(i));
      oldSlices[i]->createArcAnimationForKey("startAngle", startPieAngle_, startPieAngle_, animationDelegate());
      oldSlices[i]->createArcAnimationForKey("endAngle", startPieAngle_, startPieAngle_, animationDelegate());
    }
    pieView_->setUserInteractionEnabled(true);
    ui::Transaction::commit();
    return;
  }

  double startTo = 0;
  for (uint64_t i = 0; i < count; ++i) {
    const double endTo = startTo + angles[i];
    double startFrom = startPieAngle_ + startTo;
    double endFrom = startPieAngle_ + endTo;
    std::shared_ptr<PieSliceLayer> layer;
    if (i >= oldSlices.size()) {
      layer = createSliceLayer();
      pieLayer->addSublayer(layer);
      --diff;
      if (onStart) startFrom = endFrom = startPieAngle_;
    } else {
      const auto& old = oldSlices[i];
      auto reuse = [&] {
        layer = old;
        toRemove.erase(std::find(toRemove.begin(), toRemove.end(), old));
      };
      if (diff == 0 || old->value() == values[i]) {
        reuse();
      } else if (diff > 0) {
        layer = createSliceLayer();
        pieLayer->insertSublayer(layer, i);
        --diff;
      } else {
        pieLayer->addSublayer(old);
        diff = 0;
        reuse();
      }
    }

    layer->setValue(values[i]);
    layer->setPercentage(sum != 0 ? values[i] / sum : 0);
    std::optional<ui::Color> color = dataSource_->colorForSliceAtIndex(*this, i);
    if (!color) {
      const double hue = static_cast<double>((i / 8) % 20) / 20.0 + 0.02;
      const double saturation = static_cast<double>(i % 8 + 3) / 10.0;
      color = ui::Color::hsb(hue, saturation, 0.91, 1);
    }
    layer->setFillColor(*color);
    if (auto text = dataSource_->textForSliceAtIndex(*this, i)) layer->setText(std::move(text));
    updateLabelForLayer(*layer, values[i], static_cast<int64_t>(i));
    layer->createArcAnimationForKey("startAngle", startFrom, startPieAngle_ + startTo, animationDelegate());
    layer->createArcAnimationForKey("endAngle", endFrom, startPieAngle_ + endTo, animationDelegate());
    startTo = endTo;
  }

  ui::Transaction::setDisableActions(true);
  for (const auto& layer : toRemove) {
    layer->setFillColor(backgroundColor());
    layer->setDelegate(nullptr);
    layer->setZPosition(0);
    if (auto label = layer->label()) label->setHidden(true);
    layer->removeFromSuperlayer();
  }
  toRemove.clear();
  for (const auto& layer : sliceLayers()) layer->setZPosition(kSliceZPosition);
  pieView_->setUserInteractionEnabled(true);
  ui::Transaction::setDisableActions(false);
  ui::Transaction::commit();
}

std::shared_ptr<PieSliceLayer> PieChart::createSliceLayer() {
  auto slice = PieSliceLayer::create();
  slice->setZPosition(0);
  slice->setStrokeColor(ui::Color::clear());
  auto label = ui::TextLayer::create();
  label->setContentsScale(ui::Screen::main().scale());
  label->setFont(labelFont_);
  label->setFontSize(labelFont_.pointSize());
  label->setAnchorPoint({0.5, 0.5});
  label->setAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clear());
  label->setForegroundColor(labelColor_);
  if (labelShadowColor_) {
    label->setShadowColor(*labelShadowColor_);
    label->setShadowOffset({0, 0});
    label->setShadowOpacity(1);
    label->setShadowRadius(2);
  }
  {
    ActionsOff off;
    const ui::Size size = ui::TextLayout::measure("0", labelFont_);
    label->setFrame(ui::Rect::make(0, 0, size.width, size.height));
    label->setPosition({pieCenter_.x + labelRadius_, pieCenter_.y});
  }
  slice->addSublayer(label);
  return slice;
}

void PieChart::updateLabelForLayer(PieSliceLayer& layer, double, int64_t index) {
  auto label = layer.label();
  if (!label) return;
  if (!showLabel_) {
    label->setHidden(true);
    return;
  }
  ActionsOff off;
  const auto& texts = showPercentage_ ? array1_ : array2_;
  // An index past the list shows nothing, as no list does.
  const bool inList = index >= 0 && static_cast<size_t>(index) < texts.size();
  label->setString(inList ? texts[static_cast<size_t>(index)] : std::string());
  label->setBounds(ui::Rect::make(0, 0, 20, 20));
}

void PieChart::setShowPercentage(bool show) {
  showPercentage_ = show;
  for (const auto& slice : sliceLayers()) {
    auto label = slice->label();
    if (!label) continue;
    if (!showLabel_) {
      label->setHidden(true);
      continue;
    }
    std::string text;
    if (showPercentage_) {
      text = fmt::format("{:0.0f}", slice->percentage() * 100);
    } else {
      text = slice->text() ? *slice->text() : fmt::format("{:0.0f}", slice->value());
    }
    const ui::Size size = ui::TextLayout::measure(text, labelFont_);
    ActionsOff off;
    if (2 * std::numbers::pi * labelRadius_ * slice->percentage() < std::max(size.width, size.height)) {
      label->setString("");
    } else {
      label->setString(text);
      label->setBounds(ui::Rect::make(0, 0, size.width, size.height));
    }
  }
}

void PieChart::animationDidStart(const std::shared_ptr<ui::Animation>& animation) {
  animations_.push_back(animation);
  if (!animationTimer_) {
    // Ends with the chart (see the destructor).
    animationTimer_ = base::Timer::scheduled(kTimerInterval, true, [this](base::Timer&) { updateTimerFired(); });
  }
}

void PieChart::animationDidStop(const std::shared_ptr<ui::Animation>& animation, bool) {
  std::erase(animations_, animation);
  if (animations_.empty() && animationTimer_) {
    animationTimer_->invalidate();
    animationTimer_.reset();
  }
}

void PieChart::updateTimerFired() {
  for (const auto& slice : sliceLayers()) {
    const auto shown = slice->presentationLayer();
    const double a = std::get<double>(shown->valueForKey("startAngle"));
    const double b = std::get<double>(shown->valueForKey("endAngle"));
    ui::Path path;
    path.moveTo(pieCenter_);
    path.addArc(pieCenter_, pieRadius_, a, b, true);
    path.close();
    slice->setPath(path);
    if (auto label = slice->label()) {
      ActionsOff off;
      label->setPosition(pointAt(pieCenter_, labelRadius_, (a + b) / 2));
    }
  }
}

int64_t PieChart::getCurrentSelectedOnTouch(ui::Point point) {
  int64_t selected = -1;
  const auto slices = sliceLayers();
  for (size_t i = 0; i < slices.size(); ++i) {
    const auto& slice = slices[i];
    if (slice->path().containsPoint(point)) {
      slice->setStrokeColor(ui::Color::whiteColor());
      slice->setLineWidth(selectedSliceStroke_);
      slice->setLineJoin(ui::LineJoin::Bevel);
      slice->setZPosition(std::numeric_limits<float>::max());
      selected = static_cast<int64_t>(i);
    } else {
      slice->setZPosition(kSliceZPosition);
      slice->setStrokeColor(ui::Color::clear());
    }
  }
  return selected;
}

void PieChart::notifyDelegateOfSelectionChangeFrom(int64_t previous, int64_t selection) {
  const auto slices = sliceLayers();
  auto select = [&](int64_t index) {
    if (delegate_) delegate_->willSelectSliceAtIndex(*this, static_cast<uint64_t>(index));
    setSliceSelectedAtIndex(index);
    selectedSliceIndex_ = index;
    if (delegate_) delegate_->didSelectSliceAtIndex(*this, static_cast<uint64_t>(index));
  };
  auto deselect = [&](int64_t index) {
    if (delegate_) delegate_->willDeselectSliceAtIndex(*this, static_cast<uint64_t>(index));
    setSliceDeselectedAtIndex(index);
    if (delegate_) delegate_->didDeselectSliceAtIndex(*this, static_cast<uint64_t>(index));
  };
  if (previous == selection) {
    if (selection == -1) return;
    if (selection < 0 || static_cast<size_t>(selection) >= slices.size() || selectedSliceOffsetRadius_ <= 0) return;
    if (slices[static_cast<size_t>(selection)]->isSelected()) {
      deselect(selection);
      selectedSliceIndex_ = -1;
    } else {
      select(selection);
    }
    return;
  }
  if (previous != -1) {
    deselect(previous);
    selectedSliceIndex_ = -1;
  }
  if (selection != -1) select(selection);
}

void PieChart::setSliceSelectedAtIndex(int64_t index) {
  if (selectedSliceOffsetRadius_ <= 0) return;
  const auto slices = sliceLayers();
  if (index < 0 || static_cast<size_t>(index) >= slices.size()) return;
  const auto& slice = slices[static_cast<size_t>(index)];
  if (slice->isSelected()) return;
  const double middle = (slice->startAngle() + slice->endAngle()) / 2;
  const ui::Point position = slice->position();
  slice->setPosition({position.x + selectedSliceOffsetRadius_ * std::cos(middle),
                      position.y + selectedSliceOffsetRadius_ * std::sin(middle)});
  slice->setIsSelected(true);
}

void PieChart::setSliceDeselectedAtIndex(int64_t index) {
  if (selectedSliceOffsetRadius_ <= 0) return;
  const auto slices = sliceLayers();
  if (index < 0 || static_cast<size_t>(index) >= slices.size()) return;
  const auto& slice = slices[static_cast<size_t>(index)];
  if (!slice->isSelected()) return;
  slice->setPosition({0, 0});
  slice->setIsSelected(false);
}

void PieChart::resetOutlines() {
  for (const auto& slice : sliceLayers()) {
    slice->setZPosition(kSliceZPosition);
    slice->setStrokeColor(ui::Color::clear());
  }
}

void PieChart::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) { touchesMoved(touches, event); }

void PieChart::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
  if (touches.empty()) return;
  getCurrentSelectedOnTouch(touches.front()->locationInView(pieView_.get()));
}

void PieChart::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
  if (!touches.empty()) {
    const int64_t selected = getCurrentSelectedOnTouch(touches.front()->locationInView(pieView_.get()));
    notifyDelegateOfSelectionChangeFrom(selectedSliceIndex_, selected);
  }
  touchesCancelled(touches, event);
}

void PieChart::touchesCancelled(const ui::TouchSet&, const ui::Event&) { resetOutlines(); }

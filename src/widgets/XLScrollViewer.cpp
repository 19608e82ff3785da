#include "widgets/XLScrollViewer.h"

#include <algorithm>
#include <cmath>

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {

// Buttons share the row's width; below this width the row scrolls instead.
constexpr double kMinimumButtonWidth = 60;
// The selected button grows this much when buttons scale.
constexpr double kSelectedScale = 1.1;
constexpr double kSliderDuration = 0.3;

}  // namespace

std::shared_ptr<XLScrollViewer> XLScrollViewer::scrollWithFrame(const ui::Rect& frame,
                                                                std::vector<std::shared_ptr<ui::View>> views,
                                                                std::vector<std::string> names,
                                                                int64_t threeAnimation, bool allowScroll) {
  return std::make_shared<XLScrollViewer>(frame, std::move(views), std::move(names), threeAnimation,
                                          allowScroll);
}

XLScrollViewer::XLScrollViewer(const ui::Rect& frame, std::vector<std::shared_ptr<ui::View>> views,
                               std::vector<std::string> names, int64_t threeAnimation, bool allowScroll)
    : ui::View(frame), views_(std::move(views)), names_(std::move(names)) {
  moveButtons_ = threeAnimation / 100 % 10 == 1;
  scaleButtons_ = threeAnimation / 10 % 10 == 1;
  moveSlider_ = threeAnimation % 10 == 1;
  setClipsToBounds(true);

  scrollView_ = std::make_shared<ui::ScrollView>(bounds());
  scrollView_->setPagingEnabled(true);
  scrollView_->setBounces(false);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setScrollsToTop(false);
  scrollView_->setScrollEnabled(allowScroll);
  scrollView_->setDelegate(this);
  addSubview(scrollView_);
  for (const auto& view : views_) scrollView_->addSubview(view);

  auto head = std::make_shared<ui::ScrollView>();
  head->setShowsHorizontalScrollIndicator(false);
  head->setBounces(false);
  head->setScrollsToTop(false);
  headView_ = head;
  headView_->setBackgroundColor(topBackColor_);
  addSubview(headView_);
  slider_ = std::make_shared<ui::View>();
  buildButtons();
  headView_->addSubview(slider_);
  layoutPages();
  layoutHead();
  refreshButtons(false);
}

XLScrollViewer::~XLScrollViewer() {
  if (scrollView_ && scrollView_->delegate() == this) scrollView_->setDelegate(nullptr);
}

void XLScrollViewer::buildButtons() {
  for (size_t i = 0; i < names_.size(); ++i) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setTitle(names_[i], ui::ControlState::Normal);
    button->addTarget(
        [this, i](ui::Control&) {
          auto self = shared_from_this();
          selectPage(static_cast<int64_t>(i), true);
        },
        ui::ControlEvents::TouchUpInside);
    buttons_.push_back(button);
    headView_->addSubview(button);
  }
}

void XLScrollViewer::didChangeBoundsSize(ui::Size) {
  layoutPages();
  layoutHead();
}

void XLScrollViewer::layoutPages() {
  const ui::Rect b = bounds();
  scrollView_->setFrame(ui::Rect::make(0, 0, b.width(), b.height()));
  for (size_t i = 0; i < views_.size(); ++i) {
    views_[i]->setFrame(ui::Rect::make(b.width() * static_cast<double>(i), 0, b.width(), b.height()));
  }
  scrollView_->setContentSize(ui::Size{b.width() * static_cast<double>(views_.size()), b.height()});
  scrollView_->setContentOffset(ui::Point{b.width() * static_cast<double>(currentIndex_), 0});
}

void XLScrollViewer::layoutHead() {
  const double width = bounds().width();
  headView_->setFrame(ui::Rect::make(0, -headOffset_, width, topHeight_));
  const double count = std::max<double>(1, static_cast<double>(buttons_.size()));
  const double buttonWidth = std::max(kMinimumButtonWidth, width / count);
  for (size_t i = 0; i < buttons_.size(); ++i) {
    auto& button = buttons_[i];
    const ui::AffineTransform transform = button->transform();
    button->setTransform(ui::AffineTransform::identity());
    button->setFrame(ui::Rect::make(buttonWidth * static_cast<double>(i), 0, buttonWidth,
                                    std::min(buttonToSlider_, topHeight_)));
    button->setTransform(transform);
    button->titleLabel()->setFont(ui::Font::systemFont(buttonFont_));
  }
  static_cast<ui::ScrollView&>(*headView_).setContentSize(
      ui::Size{buttonWidth * static_cast<double>(buttons_.size()), topHeight_});
  slider_->setBackgroundColor(sliderColor_);
  slider_->layer()->setCornerRadius(sliderCorner_ ? sliderHeight_ / 2 : 0);
  slider_->setFrame(ui::Rect::make(buttonWidth * static_cast<double>(currentIndex_),
                                   buttonToSlider_ - sliderHeight_, buttonWidth, sliderHeight_));
}

void XLScrollViewer::refreshButtons(bool animated) {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const bool selected = static_cast<int64_t>(i) == currentIndex_;
    auto& button = buttons_[i];
    button->setSelected(selected);
    button->setTitleColor(buttonColorNormal_, ui::ControlState::Normal);
    button->setTitleColor(buttonColorSelected_, ui::ControlState::Selected);
    const double scale = scaleButtons_ && selected ? kSelectedScale : 1;
    button->setTransform(ui::AffineTransform::scale(scale, scale));
  }
  if (buttons_.empty()) return;
  const double buttonWidth = buttons_.front()->bounds().width();
  ui::Rect sliderFrame = slider_->frame();
  sliderFrame.origin.x = buttonWidth * static_cast<double>(currentIndex_);
  if (animated && moveSlider_) {
    auto slider = slider_;
    ui::View::animate(kSliderDuration, [slider, sliderFrame] { slider->setFrame(sliderFrame); });
  } else {
    slider_->setFrame(sliderFrame);
  }
  if (moveButtons_) {
    auto& head = static_cast<ui::ScrollView&>(*headView_);
    const double maxX = std::max(0.0, head.contentSize().width - head.bounds().width());
    const double x = std::clamp(sliderFrame.midX() - head.bounds().width() / 2, 0.0, maxX);
    head.setContentOffset(ui::Point{x, 0}, animated);
  }
}

void XLScrollViewer::selectPage(int64_t index, bool animated) {
  if (index < 0 || index >= static_cast<int64_t>(views_.size())) return;
  const double width = bounds().width();
  scrollView_->setContentOffset(ui::Point{width * static_cast<double>(index), 0}, animated);
  if (index == currentIndex_) return;
  currentIndex_ = index;
  refreshButtons(animated);
  if (delegate_ != nullptr) delegate_->scrollerToIndex(*this, index);
}

void XLScrollViewer::pageSettled() {
  const double width = bounds().width();
  if (width <= 0) return;
  const auto index = static_cast<int64_t>(std::floor(scrollView_->contentOffset().x / width + 0.5));
  if (index == currentIndex_ || index < 0 || index >= static_cast<int64_t>(views_.size())) return;
  currentIndex_ = index;
  refreshButtons(true);
  if (delegate_ != nullptr) delegate_->scrollerToIndex(*this, index);
}

void XLScrollViewer::scrollViewDidEndDecelerating(ui::ScrollView&) { pageSettled(); }

void XLScrollViewer::scrollViewDidEndScrollingAnimation(ui::ScrollView&) { pageSettled(); }

// ---- Head view ----

void XLScrollViewer::setHeadOffset(double offset) {
  headOffset_ = offset;
  ui::Rect frame = headView_->frame();
  frame.origin.y = -offset;
  headView_->setFrame(frame);
}

void XLScrollViewer::reportHeadState(int64_t state) {
  if (delegate_ != nullptr) delegate_->headViewState(*this, state, currentIndex_);
}

void XLScrollViewer::changHeadView(double offset) {
  if (offset <= 0) {
    setHeadOffset(0);
    topViewHide_ = false;
    reportHeadState(1);
  } else if (offset >= kHeadHideDistance) {
    setHeadOffset(kHeadHideDistance);
    topViewHide_ = true;
    reportHeadState(0);
  } else {
    setHeadOffset(offset);
  }
}

void XLScrollViewer::hideHeadView() {
  auto self = std::static_pointer_cast<XLScrollViewer>(shared_from_this());
  topViewHide_ = true;
  headOffset_ = kHeadHideDistance;
  ui::Rect frame = headView_->frame();
  frame.origin.y = -kHeadHideDistance;
  auto head = headView_;
  ui::View::animate(kHideDuration, [head, frame] { head->setFrame(frame); },
                    [self](bool) { self->reportHeadState(0); });
}

void XLScrollViewer::showHeadView() {
  auto self = std::static_pointer_cast<XLScrollViewer>(shared_from_this());
  topViewHide_ = false;
  headOffset_ = 0;
  ui::Rect frame = headView_->frame();
  frame.origin.y = 0;
  auto head = headView_;
  ui::View::animate(kShowDuration, [head, frame] { head->setFrame(frame); },
                    [self](bool) { self->reportHeadState(1); });
}

void XLScrollViewer::changTitle(double offset) {
  if (delegate_ != nullptr) delegate_->chaneHeadView(*this, offset);
}

void XLScrollViewer::hideTitle() {
  if (delegate_ != nullptr) delegate_->hideHeadView(*this);
}

void XLScrollViewer::showTitle() {
  if (delegate_ != nullptr) delegate_->showHeadView(*this);
}

// ---- Appearance ----

void XLScrollViewer::setTheamColor(ui::Color color) {
  sliderColor_ = color;
  buttonColorSelected_ = color;
  slider_->setBackgroundColor(color);
  refreshButtons(false);
}

void XLScrollViewer::setXl_topBackColor(ui::Color color) {
  topBackColor_ = color;
  headView_->setBackgroundColor(color);
}

void XLScrollViewer::setXl_sliderColor(ui::Color color) {
  sliderColor_ = color;
  slider_->setBackgroundColor(color);
}

void XLScrollViewer::setXl_buttonColorNormal(ui::Color color) {
  buttonColorNormal_ = color;
  refreshButtons(false);
}

void XLScrollViewer::setXl_buttonColorSelected(ui::Color color) {
  buttonColorSelected_ = color;
  refreshButtons(false);
}

void XLScrollViewer::setXl_buttonFont(double pointSize) {
  buttonFont_ = pointSize;
  layoutHead();
}

void XLScrollViewer::setXl_buttonToSlider(double distance) {
  buttonToSlider_ = distance;
  layoutHead();
}

void XLScrollViewer::setXl_sliderHeight(double height) {
  sliderHeight_ = height;
  layoutHead();
}

void XLScrollViewer::setXl_topHeight(double height) {
  topHeight_ = height;
  layoutHead();
}

void XLScrollViewer::setXl_isSliderCorner(bool corner) {
  sliderCorner_ = corner;
  layoutHead();
}

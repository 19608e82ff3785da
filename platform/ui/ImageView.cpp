/*
 * Picks one image to show and hands it to the layer. The setters of the still images, the
 * highlight and the animation steps go through updateContents, which asks displayedImage for the
 * choice: the current frame while a timer exists, then the highlighted image, then the plain one.
 */
#include "ui/ImageView.h"

#include "base/Timer.h"
#include "ui/Image.h"

namespace ui {

ImageView::ImageView() : ImageView(Rect{}) {}

ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<Image> image) : ImageView(Rect{}) {
  if (image) setFrame(Rect{{0, 0}, image->size()});
  setImage(std::move(image));
}

ImageView::~ImageView() {
  if (timer_) timer_->invalidate();
}

void ImageView::setImage(std::shared_ptr<Image> image) {
  image_ = std::move(image);
  updateContents();
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image) {
  highlightedImage_ = std::move(image);
  updateContents();
}

void ImageView::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  updateContents();
}

void ImageView::setAnimationImages(std::vector<std::shared_ptr<Image>> images) {
  animationImages_ = std::move(images);
  if (animationImages_.empty()) stopAnimating();
}

std::shared_ptr<Image> ImageView::displayedImage() const {
  // The bounds check covers a shorter list set while frame_ is already past its end.
  if (timer_ && frame_ < animationImages_.size()) return animationImages_[frame_];
  if (highlighted_ && highlightedImage_) return highlightedImage_;
  return image_;
}

void ImageView::updateContents() { layer()->setContents(displayedImage()); }

Size ImageView::sizeThatFits(Size) const {
  auto shown = displayedImage();
  return shown ? shown->size() : Size{};
}

void ImageView::startAnimating() {
  if (animationImages_.empty() || timer_) return;
  // With no duration set, 6 images take 0.2 s. The interval is fixed here, so a later duration or
  // list change does not alter a running timer.
  const double duration = animationDuration_ > 0 ? animationDuration_ : animationImages_.size() / 30.0;
  frame_ = 0;
  passesDone_ = 0;
  std::weak_ptr<View> weak = weak_from_this();
  timer_ = base::Timer::scheduled(duration / double(animationImages_.size()), true, [weak](base::Timer&) {
    if (auto view = weak.lock()) static_cast<ImageView&>(*view).advanceFrame();
  });
  updateContents();
}

void ImageView::advanceFrame() {
  if (++frame_ < animationImages_.size()) {
    updateContents();
    return;
  }
  // Reached once per pass: 3 images with a repeat count of 2 stop on the sixth tick.
  ++passesDone_;
  if (animationRepeatCount_ > 0 && passesDone_ >= animationRepeatCount_) {
    stopAnimating();
    return;
  }
  frame_ = 0;
  updateContents();
}

void ImageView::stopAnimating() {
  if (!timer_) return;
  timer_->invalidate();
  // Cleared before updateContents, so displayedImage falls back to the still image.
  timer_.reset();
  frame_ = 0;
  updateContents();
}

}  // namespace ui

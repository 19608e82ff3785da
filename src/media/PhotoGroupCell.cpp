/*
 * Shows one picture inside a container view, which is what the scroll view zooms. Setting an item
 * resets the zoom, stops the former load, starts the new one and fits the container to what the
 * image view holds; the load's completion fits it again and opens up the zoom. Progress and
 * completion callbacks carry the number of the item they were made for and do nothing once the
 * cell shows another. Layer changes that must not glide run with implicit animations off.
 */
#include "media/PhotoGroupCell.h"

#include <algorithm>
#include <cmath>

#include "media/UIImageViewNetImage.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Path.h"
#include "ui/Screen.h"
#include "ui/ShapeLayer.h"
#include "ui/TimingFunction.h"
#include "ui/Transition.h"
#include "ui/Transaction.h"

namespace {

// Runs the changes with the layers' implicit animations off, so that a reused page shows no
// stray movement.
template <typename Changes>
void photoGroupCellWithoutActions(Changes&& changes) {
  ui::Transaction::begin();
  ui::Transaction::setDisableActions(true);
  changes();
  ui::Transaction::commit();
}

}  // namespace

PhotoGroupCell::PhotoGroupCell() : ui::ScrollView(ui::Screen::main().bounds()) {
  setDelegate(this);
  setBounces(true);
  setMaximumZoomScale(kMaximumZoomScale);
  setMultipleTouchEnabled(true);
  setAlwaysBounceVertical(false);
  setShowsVerticalScrollIndicator(true);
  setShowsHorizontalScrollIndicator(false);

  imageContainerView_ = std::make_shared<ui::View>();
  imageContainerView_->setClipsToBounds(true);
  addSubview(imageContainerView_);

  imageView_ = std::make_shared<ui::ImageView>();
  imageView_->setClipsToBounds(true);
  imageView_->setBackgroundColor(ui::Color::white(1, 0.5));
  imageContainerView_->addSubview(imageView_);

  progressLayer_ = std::make_shared<ui::ShapeLayer>();
  progressLayer_->setBounds(ui::Rect::make(0, 0, kRingSide, kRingSide));
  progressLayer_->setCornerRadius(kRingSide / 2);
  progressLayer_->setBackgroundColor(ui::Color::white(0, 0.5));
  // Insetting the 40-point square by 7 leaves 26, and the corner radius of 20 - 7 = 13 makes that
  // a circle. The 4-point stroke then runs from 11 to 15 points off the centre, inside the dark
  // disc.
  progressLayer_->setPath(ui::Path::roundedRect(progressLayer_->bounds().insetBy(7, 7), kRingSide / 2 - 7));
  progressLayer_->setFillColor(ui::Color::clear());
  progressLayer_->setStrokeColor(ui::Color::whiteColor());
  progressLayer_->setLineWidth(4);
  progressLayer_->setLineCap(ui::LineCap::Round);
  progressLayer_->setStrokeStart(0);
  progressLayer_->setStrokeEnd(0);
  progressLayer_->setHidden(true);
  layer()->addSublayer(progressLayer_);
}

void PhotoGroupCell::layoutSubviews() {
  ui::ScrollView::layoutSubviews();
  const ui::Size size = bounds().size;
  photoGroupCellWithoutActions([&] {
    progressLayer_->setPosition({size.width / 2, size.height / 2});
  });
}

// Only the thumbnail view and the address count; the item's picture size takes no part.
bool PhotoGroupCell::sameItem(const PhotoGroupItem& a, const PhotoGroupItem& b) {
  return a.thumbView == b.thumbView && a.largeImageURL == b.largeImageURL;
}

// An unknown size of -1 gives a share of zero or below and so the smallest arc, 0.01. Some bytes
// of an expected 0 give infinity and so a full ring.
double PhotoGroupCell::ringProgress(int64_t receivedSize, int64_t expectedSize) {
  // In single precision, as the ring takes it: 0 of 0 is not a number.
  const float share = static_cast<float>(receivedSize) / static_cast<float>(expectedSize);
  if (std::isnan(share)) return 0;
  if (share < 0.01f) return 0.01;
  if (share > 1) return 1;
  return share;
}

void PhotoGroupCell::setItem(const std::optional<PhotoGroupItem>& item) {
  if (item && item_ && sameItem(*item, *item_)) return;
  if (!item && !item_) return;
  item_ = item;
  // Raising the number makes the callbacks of earlier items stale, even those already on their
  // way.
  ++shownItems_;
  itemDidLoad_ = false;
  setZoomScale(1, false);
  // Zooming stays locked at 1 until the load reports its end, with or without a picture.
  setMaximumZoomScale(1);

  cancelImageLoad();
  // A fade still running for the former picture must not play over the new one.
  imageView_->layer()->removeAnimation(kFadeAnimationKey);

  progressLayer_->setHidden(false);
  photoGroupCellWithoutActions([&] {
    progressLayer_->setStrokeEnd(0);
    progressLayer_->setHidden(true);
  });

  if (!item_) {
    imageView_->setImage(nullptr);
    return;
  }

  // The callbacks hold the cell weakly, so a load under way does not keep a discarded page alive.
  std::weak_ptr<ui::View> weak = weak_from_this();
  const uint64_t shown = shownItems_;
  auto progress = [weak, shown](int64_t received, int64_t expected) {
    auto cell = std::static_pointer_cast<PhotoGroupCell>(weak.lock());
    if (!cell || cell->shownItems_ != shown) return;
    cell->progressLayer_->setHidden(false);
    cell->progressLayer_->setStrokeEnd(ringProgress(received, expected));
  };
  // The loader reports only loads that ran to their end; a cancelled one stays silent.
  auto completed = [weak, shown](const std::shared_ptr<ui::Image>& image, std::optional<int64_t>,
                                 UIImageViewNetImage::CacheType, const std::string&) {
    auto cell = std::static_pointer_cast<PhotoGroupCell>(weak.lock());
    if (!cell || cell->shownItems_ != shown) return;
    cell->progressLayer_->setHidden(true);
    cell->setMaximumZoomScale(kMaximumZoomScale);
    if (image && !image->isEmpty()) {
      cell->itemDidLoad_ = true;
      cell->resizeSubviewSize();
      // The thumbnail dissolves into the full picture.
      auto fade = ui::Transition::create(ui::TransitionType::Fade);
      fade->setDuration(kFadeDuration);
      fade->setTimingFunction(ui::TimingFunction::linear());
      cell->imageView_->layer()->addAnimation(fade, kFadeAnimationKey);
    }
  };
  UIImageViewNetImage::setImageWithURL(*imageView_, item_->largeImageURL, item_->thumbImage(), 0, progress, completed);
  // Fits the page to what the image view holds right after the call; the completion fits it again
  // for the full picture.
  resizeSubviewSize();
}

void PhotoGroupCell::cancelImageLoad() { UIImageViewNetImage::cancelCurrentImageLoad(*imageView_); }

// The picture takes the page's full width. On a 320 by 480 page, a 640 by 1920 picture becomes 960
// high, starts at the top and scrolls, while a 640 by 480 one becomes 240 high and is centred at
// 240.
void PhotoGroupCell::resizeSubviewSize() {
  const double W = bounds().size.width;
  const double H = bounds().size.height;
  ui::Rect frame = ui::Rect::make(0, 0, W, imageContainerView_->frame().size.height);
  const auto& image = imageView_->image();
  const double w = image ? image->size().width : 0;
  const double h = image ? image->size().height : 0;
  if (w > 0 && h / w > H / W) {
    frame.size.height = std::floor(h / (w / W));
    imageContainerView_->setFrame(frame);
  } else {
    double height = h / w * W;
    // With no picture, 0 / 0 is not a number, and the container takes the page's height.
    if (std::isnan(height) || height < 1) height = H;
    frame.size.height = std::floor(height);
    imageContainerView_->setFrame(frame);
    imageContainerView_->setCenter({imageContainerView_->center().x, H / 2});
  }
  // A container at most one point too high is cut to the page, so that a rounding remainder does
  // not make the page scroll.
  if (imageContainerView_->frame().size.height > H && imageContainerView_->frame().size.height - H <= 1) {
    ui::Rect fitted = imageContainerView_->frame();
    fitted.size.height = H;
    imageContainerView_->setFrame(fitted);
  }
  const double containerHeight = imageContainerView_->frame().size.height;
  setContentSize({W, std::max(containerHeight, H)});
  scrollRectToVisible(bounds(), false);
  setAlwaysBounceVertical(containerHeight > H);
  photoGroupCellWithoutActions([&] { imageView_->setFrame(imageContainerView_->bounds()); });
}

// The rectangle is in unzoomed coordinates, hence the origin times the scale. On a 320 by 480
// page, a rectangle 160 wide and 240 high at x 100 gives scale 2 and offset 200, held within the
// content. An empty rectangle changes nothing.
void PhotoGroupCell::zoomToRect(const ui::Rect& rect, bool animated) {
  if (rect.size.width <= 0 || rect.size.height <= 0) return;
  const ui::Size size = bounds().size;
  // The upper bound is raised to the minimum where needed, because clamp requires its bounds in
  // order.
  const double scale = std::clamp(std::min(size.width / rect.size.width, size.height / rect.size.height),
                                  minimumZoomScale(), std::max(minimumZoomScale(), maximumZoomScale()));
  setZoomScale(scale, animated);
  const ui::Size content = contentSize();
  const double x = std::clamp(rect.origin.x * scale, 0.0, std::max(0.0, content.width - size.width));
  const double y = std::clamp(rect.origin.y * scale, 0.0, std::max(0.0, content.height - size.height));
  setContentOffset({x, y}, animated);
}

ui::View* PhotoGroupCell::viewForZoomingInScrollView(ui::ScrollView&) { return imageContainerView_.get(); }

// Keeps content smaller than the page in its middle: content 240 high on a 480-point page gets an
// offset of 120 and its centre at 120 + 120 = 240. Content larger than the page gets no offset.
void PhotoGroupCell::scrollViewDidZoom(ui::ScrollView& scrollView) {
  const ui::Size boundsSize = scrollView.bounds().size;
  const ui::Size content = scrollView.contentSize();
  const double offsetX = boundsSize.width > content.width ? (boundsSize.width - content.width) / 2 : 0;
  const double offsetY = boundsSize.height > content.height ? (boundsSize.height - content.height) / 2 : 0;
  imageContainerView_->setCenter({content.width / 2 + offsetX, content.height / 2 + offsetY});
}

/*
 * Loads one picture and shows it fitted to the screen in a zooming scroll view. The constructor
 * builds the views and gestures and starts the spinner; the address and its kind must be set
 * before draw(), which picks the source. Network and file pictures both end in
 * imageViewLoadedImages(), which places the picture and stops the spinner that holds back
 * longPress(). Double taps and pinches change the zoom, after which scrollViewDidZoom() centres
 * the picture again.
 */
#include "media/DetailPopStarView.h"

#include <algorithm>
#include <cmath>

#include "base/Folders.h"
#include "base/Queue.h"
#include "media/MImageDownloader.h"
#include "media/PictureBrowser.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// A name for a file of the folder: not empty, no separator, no "..", no NUL.
bool detailPopStarIsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name.find('/') == std::string::npos &&
         name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

DetailPopStarView::DetailPopStarView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::black());
  const ui::Size screen = ui::Screen::main().size();
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect::make(0, 0, screen.width, screen.height));
  // This limit also caps the double tap, which asks for up to 3.
  scrollView_->setMaximumZoomScale(2);
  scrollView_->setPagingEnabled(false);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setDelegate(this);
  addSubview(scrollView_);
  imgView_ = std::make_shared<ui::ImageView>(ui::Rect::make((screen.width - 100) / 2, (screen.height - 100) / 2, 100, 100));
  scrollView_->addSubview(imgView_);
  indicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::White);
  indicator_->setFrame(ui::Rect::make((screen.width - 10) / 2, (screen.height - 10) / 2, 10, 10));
  indicator_->startAnimating();
  // Added to this view and not to the scroll view, so it neither scrolls nor zooms.
  addSubview(indicator_);

  auto* self = this;  // the recognisers belong to this view
  auto twice = std::make_shared<ui::TapGestureRecognizer>();
  twice->setNumberOfTapsRequired(2);
  twice->setNumberOfTouchesRequired(1);
  twice->addTarget([self](ui::GestureRecognizer& recognizer) { self->tapImgViewHandleTwice(recognizer); });
  auto once = std::make_shared<ui::TapGestureRecognizer>();
  once->setNumberOfTapsRequired(1);
  once->setNumberOfTouchesRequired(1);
  // A single tap is reported only once a double tap is ruled out; otherwise the first tap of a
  // pair would already reach the delegate.
  once->requireGestureRecognizerToFail(twice);
  once->addTarget([self](ui::GestureRecognizer& recognizer) { self->tapOne(recognizer); });
  auto press = std::make_shared<ui::LongPressGestureRecognizer>();
  press->addTarget([self](ui::GestureRecognizer& recognizer) { self->longPress(recognizer); });
  addGestureRecognizer(once);
  addGestureRecognizer(twice);
  addGestureRecognizer(press);
}

DetailPopStarView::~DetailPopStarView() {
  scrollView_->setDelegate(nullptr);
  // Stops a pending load from working on for a view that is gone.
  if (imgView_) UIImageViewNetImage::cancelCurrentImageLoad(*imgView_);
}

ui::Size DetailPopStarView::displaySize(const ui::Size& picture) {
  // Also keeps the division by the width below from dividing by zero.
  if (picture.width <= 0 || picture.height <= 0) return {};
  const double screenWidth = ui::Screen::main().size().width;
  // On a screen 375 wide, a 100 × 50 picture is doubled to 200 × 100, while a 750 × 500 one is
  // fitted to 375 × 250.
  const double width = std::floor(picture.width <= screenWidth / 3 ? picture.width * 2 : screenWidth);
  return {width, std::floor(picture.height * width / picture.width)};
}

void DetailPopStarView::draw() {
  setBackgroundColor(ui::Color::black());
  const auto thumbAddress = ImageService::getImageUrl(base::Json(url_), 160, 160);
  // Only the disk cache is asked, so the thumbnail serves as a placeholder when there is one and
  // costs no request.
  const auto thumbnail = thumbAddress ? MImageDownloader::diskImageForURL(*thumbAddress) : nullptr;
  // The load may finish after the view is gone; a weak reference lets the callback drop the result
  // without prolonging the view's life.
  std::weak_ptr<ui::View> weak = weak_from_this();
  const auto loaded = [weak](const std::shared_ptr<ui::Image>& image, std::optional<int64_t>,
                             UIImageViewNetImage::CacheType, const std::string&) {
    auto view = std::static_pointer_cast<DetailPopStarView>(weak.lock());
    if (view && image) view->imageViewLoadedImages(image);
  };
  std::shared_ptr<ui::Image> shown;
  const bool local = url_.rfind(kLocalPrefix, 0) == 0;
  if (isComeFrmeUrl_) {
    UIImageViewNetImage::setImageWithURL(*imgView_, url_, thumbnail, loaded);
  } else if (!local && !PictureBrowser::isDocumentsFile(url_)) {
    // Neither a local name nor a documents file: url_ is taken as a picture id and turned into an
    // address first.
    UIImageViewNetImage::setImageWithURL(*imgView_, ImageService::getImgUrl(base::Json(url_)), thumbnail, loaded);
  } else if (!local) {
    shown = ui::Image::fromFile(url_);
  } else {
    const std::string name = url_.substr(std::string(kLocalPrefix).size());
    // A name with a separator or ".." could lead out of tempImage; such a name is not read and no
    // picture is set.
    if (detailPopStarIsPlainName(name)) {
      shown = ui::Image::fromFile(base::Folders::documents().string() + "/tempImage/" + name);
    }
  }
  if (shown && !shown->isEmpty()) {
    imgView_->setImage(shown);
    imageViewLoadedImages(shown);
  }
  // If the image view already holds a picture, such as the thumbnail, it sets the scroll range
  // until the full one arrives.
  imageScrollViewStyleByImage(imgView_->image());
}

void DetailPopStarView::imageScrollViewStyleByImage(const std::shared_ptr<ui::Image>& image) {
  if (!image || image->isEmpty()) return;
  scrollView_->setContentSize(displaySize(image->size()));
}

void DetailPopStarView::imageViewLoadedImages(const std::shared_ptr<ui::Image>& image) {
  const ui::Size display = displaySize(image->size());
  const ui::Size screen = ui::Screen::main().size();
  scrollView_->setContentSize(display);
  auto view = imgView_;
  const double x = (screen.width - display.width) / 2;
  // On a 375 × 667 screen a 375 × 250 picture gets y = 208.5; one taller than the screen starts at
  // 0 so that it is read from the top by scrolling.
  const double y = display.height < screen.height ? (screen.height - display.height) / 2 : 0;
  ui::View::animate(0.3, [view, x, y, display] { view->setFrame(ui::Rect::make(x, y, display.width, display.height)); });
  // From here on longPress() passes the picture on.
  indicator_->stopAnimating();
}

void DetailPopStarView::tapImgViewHandleTwice(ui::GestureRecognizer& recognizer) {
  double scale = scrollView_->zoomScale() * 2;
  // From 1 the zoom goes to 2; from 2 the doubled 4 exceeds 3 and returns to 1. A pinched 1.4 asks
  // for 2.8 and is held at 2.
  if (scale > 3) scale = 1;
  // The rectangle of that zoom centred on the tapped point.
  const ui::Point at = recognizer.locationInView(imgView_.get());
  const ui::Size bounds = scrollView_->bounds().size;
  // The scroll view keeps the zoom within its range: never more than twice.
  scrollView_->setZoomScale(scale, true);
  // Read back because the offsets below must use the zoom really applied, not the one requested.
  scale = scrollView_->zoomScale();
  const ui::Size content = scrollView_->contentSize();
  // A tap at x = 300 with zoom 2 and bounds 375 wide wants 600 - 187.5 = 412.5; content 750 wide
  // limits it to 375. The inner maximum keeps the upper limit from falling below 0, which
  // std::clamp does not allow.
  const double ox = std::clamp(at.x * scale - bounds.width / 2, 0.0, std::max(0.0, content.width - bounds.width));
  const double oy = std::clamp(at.y * scale - bounds.height / 2, 0.0, std::max(0.0, content.height - bounds.height));
  scrollView_->setContentOffset({ox, oy}, true);
  currentScale_ = scale;
  isTwiceTaping_ = true;
  // With double taps at 0 s and 0.5 s, the first timer ends at 0.65 s, finds number 2 instead of 1
  // and leaves the flag; the second clears it at 1.15 s.
  const uint64_t tap = ++twiceTaps_;
  std::weak_ptr<ui::View> weak = weak_from_this();
  base::Queue::main().after(kTwiceTapInterval, [weak, tap] {
    auto view = std::static_pointer_cast<DetailPopStarView>(weak.lock());
    if (view && view->twiceTaps_ == tap) view->isTwiceTaping_ = false;
  });
}

void DetailPopStarView::tapOne(ui::GestureRecognizer&) {
  // Drops a stray extra tap shortly after a double tap.
  if (isTwiceTaping_) return;
  if (delegate_) delegate_->onTap(*this);
}

void DetailPopStarView::longPress(ui::GestureRecognizer& recognizer) {
  // A long press reports several states; reacting to Began alone tells the delegate once per
  // press.
  if (recognizer.state() != ui::GestureRecognizerState::Began || indicator_->isAnimating()) return;
  if (delegate_) delegate_->onSave(*this, imgView_->image());
}

ui::View* DetailPopStarView::viewForZoomingInScrollView(ui::ScrollView&) { return imgView_.get(); }

void DetailPopStarView::scrollViewDidZoom(ui::ScrollView& scrollView) {
  const ui::Size bounds = scrollView.bounds().size;
  const ui::Size content = scrollView.contentSize();
  // Content wider than the bounds is centred on itself, narrower content on the bounds. A picture
  // 250 high in bounds 667 high stays at y = 333.5 even at zoom 2, since 500 still fits.
  const double x = content.width > bounds.width ? content.width / 2 : bounds.width / 2;
  const double y = content.height > bounds.height ? content.height / 2 : bounds.height / 2;
  imgView_->setCenter({x, y});
}

// Records pinches too; the double tap starts from the scroll view's own zoom, not from this value.
void DetailPopStarView::scrollViewDidEndZooming(ui::ScrollView&, ui::View*, double scale) { currentScale_ = scale; }

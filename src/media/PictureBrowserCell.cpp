/*
 * Shows one picture as a page that can be zoomed. setPicture() leads to reloadImage(), which stops
 * the previous picture's work and then tries the local file, the disk cache and the network in
 * turn. Away from Wi-Fi, a picture in cloud storage is first measured, and a very long one is
 * loaded as a reduced strip with a button that fetches the original. Cells are reused, so the
 * network callbacks hold the cell weakly and check that it still shows the picture they were
 * started for. adjustFrame() works out the picture's size and reloadFrame() applies it.
 */
#include "media/PictureBrowserCell.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/Log.h"
#include "io/HttpClient.h"
#include "io/Reachability.h"
#include "media/BrowserPicture.h"
#include "media/MImageDownloader.h"
#include "media/PictureBrowserCellDelegate.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/NetManager.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

PictureBrowserCell::PictureBrowserCell(std::string reuseIdentifier) : BroadcastViewCell(std::move(reuseIdentifier)) {
  setUp();
}

// The scroll view holds a plain pointer to this page, and a measuring request may still be
// running; both are cut off here.
PictureBrowserCell::~PictureBrowserCell() {
  if (scrollView_) scrollView_->setDelegate(nullptr);
  if (operation_) operation_->cancel();
}

void PictureBrowserCell::setUp() {
  setClipsToBounds(true);
  scrollView_ = std::make_shared<ui::ScrollView>();
  scrollView_->setClipsToBounds(true);
  scrollView_->setDelegate(this);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  // A zoomed picture stops soon after the finger lets it go: half the platform's rate.
  scrollView_->setDecelerationRate(ui::ScrollView::kDecelerationRate / 2);
  addSubview(scrollView_);
  imageView_ = std::make_shared<ui::ImageView>();
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  scrollView_->addSubview(imageView_);
  // Zoom stays locked at 1 until reloadFrame() has a picture to set limits for.
  resetZoomScale();

  auto doubleTap = std::make_shared<ui::TapGestureRecognizer>();
  doubleTap->setNumberOfTapsRequired(2);
  // The recognisers and the button are the page's own: they never outlive it.
  auto* self = this;
  doubleTap->addTarget([self](ui::GestureRecognizer& recognizer) { self->handleDoubleTap(recognizer); });
  scrollView_->addGestureRecognizer(doubleTap);
  auto singleTap = std::make_shared<ui::TapGestureRecognizer>();
  singleTap->setDelaysTouchesBegan(true);
  // A single tap counts only after the double tap has failed. Otherwise the first tap of a double
  // tap would close the browser instead of zooming.
  singleTap->requireGestureRecognizerToFail(doubleTap);
  singleTap->addTarget([self](ui::GestureRecognizer& recognizer) { self->handleSingleTap(recognizer); });
  addGestureRecognizer(singleTap);

  tipsLabel_ = std::make_shared<ui::Label>();
  tipsLabel_->setFont(ui::Font::systemFont(13));
  tipsLabel_->setTextColor(ui::Color::whiteColor());
  tipsLabel_->setBackgroundColor(ui::Color::white(0.33));
  tipsLabel_->layer()->setCornerRadius(3);
  tipsLabel_->setClipsToBounds(true);
  tipsLabel_->setTextAlignment(ui::TextAlignment::Center);
  tipsLabel_->setText(kFailureText);
  // The tip is made invisible by its alpha, not hidden: handleSingleTap() reads an alpha above 0
  // as a failed load.
  tipsLabel_->setAlpha(0);
  addSubview(tipsLabel_);

  indicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::White);
  addSubview(indicator_);

  const ui::Size screen = ui::Screen::main().size();
  // Placed from the screen, not from the cell, which has no size yet. On a screen of 390 by 844 it
  // starts at 120, 804.
  downloadImage_ = std::make_shared<ui::Button>(ui::Rect::make((screen.width - 150) / 2, screen.height - 40, 150, 30));
  downloadImage_->layer()->setCornerRadius(3);
  downloadImage_->setClipsToBounds(true);
  downloadImage_->layer()->setBorderWidth(0.5);
  downloadImage_->layer()->setBorderColor(ui::Color::whiteColor());
  downloadImage_->setBackgroundImage(GameCommon::imageWithColor(ui::Color::rgb(0, 0, 0, 0.5), {150, 30}),
                                     ui::ControlState::Normal);
  downloadImage_->titleLabel()->setFont(ui::Font::systemFont(14));
  downloadImage_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  downloadImage_->setTitle(kOriginalTitle, ui::ControlState::Normal);
  // Only loadLongImage() reveals it, when a strip stands in for the original.
  downloadImage_->setHidden(true);
  downloadImage_->addTarget([self](ui::Control&) { self->okBtnAction(); }, ui::ControlEvents::TouchUpInside);
  addSubview(downloadImage_);
}

// Reloads even when given the picture it already has, which makes this the way to try again.
void PictureBrowserCell::setPicture(std::shared_ptr<BrowserPicture> picture) {
  picture_ = std::move(picture);
  reloadImage();
}

// Undoes only the zoom. The old image and any running load remain until the next setPicture().
void PictureBrowserCell::prepareForReuse() { resetZoomScale(); }

void PictureBrowserCell::layoutSubviews() {
  // The scroll view is sized first, because adjustFrame() fits the picture to its bounds. A new
  // layout therefore also drops the user's zoom.
  scrollView_->setFrame(bounds());
  resetZoomScale();
  adjustFrame();
  const ui::Point middle{bounds().size.width / 2, bounds().size.height / 2};
  tipsLabel_->setCenter(middle);
  indicator_->setCenter(middle);
  bringSubviewToFront(tipsLabel_.get());
  bringSubviewToFront(indicator_.get());
}

// Clears everything the last picture left behind before choosing a source: image, running load,
// button, tip and measuring request. A null picture stops there, with the indicator turning.
void PictureBrowserCell::reloadImage() {
  resetZoomScale();
  imageView_->setImage(nullptr);
  UIImageViewNetImage::cancelCurrentImageLoad(*imageView_);
  downloadImage_->setHidden(true);
  tipsLabel_->setText(kFailureText);
  tipsLabel_->setAlpha(0);
  tipsLabel_->setFrame(ui::Rect::make((bounds().size.width - 120) / 2, (bounds().size.height - 30) / 2, 120, 30));
  indicator_->setCenter({bounds().size.width / 2, bounds().size.height / 2});
  indicator_->startAnimating();
  if (operation_) {
    // Moved out before it is cancelled, so that a callback run from within cancel() finds
    // operation_ empty and changes nothing.
    auto running = std::move(operation_);
    running->cancel();
  }
  if (!picture_) return;
  // The browser shares this object and refuses to save while the flag is false, so it stays false
  // until an image is really on the page.
  picture_->isLoaded = false;

  // The thumbnail is taken from disk only and never fetched; when it is absent the page stays
  // black while loading.
  const std::shared_ptr<ui::Image> thumbnail =
      picture_->smallurl ? MImageDownloader::diskImageForURL(*picture_->smallurl) : nullptr;
  const std::string url = picture_->url;
  if (picture_->isLocal) {
    auto image = ui::Image::fromFile(url);
    if (image && !image->isEmpty()) {
      showLoaded(image);
    } else {
      showFailure();
    }
    return;
  }
  // A full picture already on disk is shown on any network, with no measuring and no strip.
  if (auto full = MImageDownloader::diskImageForURL(url)) {
    showLoaded(full);
    return;
  }
  // The thumbnail fills the page width at once, and the indicator keeps turning above it.
  imageView_->setImage(thumbnail);
  adjustFrame();
  if (UIImageViewNetImage::currentNetworkStatus() == io::NetworkStatus::ReachableViaWiFi) {
    loadNormalImage(url, thumbnail);
    return;
  }
  const std::string cloud = TempData::sharedInstance().qiniuUrl;
  // Only a plain cloud address can be measured. One with "?imageView2" already has a query, so
  // "?imageInfo" cannot be appended. The test for an empty cloud address is needed because find()
  // reports an empty text as found in every string.
  if (cloud.empty() || url.find(cloud) == std::string::npos || url.find("?imageView2") != std::string::npos) {
    loadNormalImage(url, thumbnail);
    return;
  }
  queryImageInfo(url, thumbnail);
}

// Asks for the picture's width and height and picks the way to load it from their ratio. The
// request is kept in operation_, so that the next picture can cancel it.
void PictureBrowserCell::queryImageInfo(const std::string& url, const std::shared_ptr<ui::Image>& thumbnail) {
  std::weak_ptr<ui::View> weak = weak_from_this();
  operation_ = NetManager::singleton().requestOtherWithURLStr(
      url + "?imageInfo", nullptr,
      [weak, url, thumbnail](const io::HttpOperationRef& operation, const base::Json& answer) {
        auto cell = std::static_pointer_cast<PictureBrowserCell>(weak.lock());
        // A reply counts only when it belongs to the request the cell now waits for; a late reply
        // to an earlier one is dropped.
        if (!cell || cell->operation_ != operation) return;
        cell->operation_.reset();
        if (!cell->picture_ || cell->picture_->url != url) return;
        const double width = GameCommon::fieldNumber(answer, "width");
        const double height = GameCommon::fieldNumber(answer, "height");
        // A height of 0 gives the ratio 0, which fits neither strip case and falls through to the
        // normal load. 3000 by 1000 gives 3.0, a wide strip; 500 by 2000 gives 0.25, a tall one;
        // 4000 by 3000 gives 1.33 and loads normally.
        const float ratio = height > 0 ? static_cast<float>(width / height) : 0.0f;
        if (ratio >= 2.5f) {
          cell->loadLongImage(ImageService::getImageUrlStringWithImageStr(url, 2, static_cast<int64_t>(width),
                                                                          kStripThickness),
                              thumbnail, 2);
        } else if (ratio > 0 && static_cast<double>(ratio) <= 0.4) {
          cell->loadLongImage(ImageService::getImageUrlStringWithImageStr(url, 2, kStripThickness,
                                                                          static_cast<int64_t>(height)),
                              thumbnail, 1);
        } else {
          cell->loadNormalImage(url, thumbnail);
        }
      },
      [weak](const io::HttpOperationRef& operation, const io::HttpError& error) {
        // A cancelled request means the page has moved on, so there is nothing to log or clear.
        if (error.code == io::HttpErrorCode::Cancelled) return;
        base::log::info(fmt::format("faile -->>>{}", error.text));
        if (auto cell = std::static_pointer_cast<PictureBrowserCell>(weak.lock()); cell && cell->operation_ == operation) {
          cell->operation_.reset();
        }
      });
}

void PictureBrowserCell::loadNormalImage(const std::string& url, const std::shared_ptr<ui::Image>& placeholder) {
  std::weak_ptr<ui::View> weak = weak_from_this();
  UIImageViewNetImage::setImageWithURL(
      *imageView_, url, placeholder,
      [weak, url](const std::shared_ptr<ui::Image>& image, std::optional<int64_t>, UIImageViewNetImage::CacheType,
                  const std::string&) {
        auto cell = std::static_pointer_cast<PictureBrowserCell>(weak.lock());
        // The cell may have been given another picture while this one loaded; comparing addresses
        // keeps the old image off the new page.
        if (!cell || !cell->picture_ || cell->picture_->url != url) return;
        if (image) {
          cell->showLoaded(image);
        } else {
          cell->showFailure();
        }
      });
}

void PictureBrowserCell::loadLongImage(const std::string& url, const std::shared_ptr<ui::Image>& placeholder,
                                       int type) {
  std::weak_ptr<ui::View> weak = weak_from_this();
  // The address loaded here is that of the reduced strip, so the callback must compare the picture
  // with its full address instead.
  const std::string full = picture_ ? picture_->url : std::string();
  UIImageViewNetImage::setImageWithURL(
      *imageView_, url, placeholder,
      [weak, type, full](const std::shared_ptr<ui::Image>& image, std::optional<int64_t>,
                         UIImageViewNetImage::CacheType, const std::string&) {
        auto cell = std::static_pointer_cast<PictureBrowserCell>(weak.lock());
        if (!cell || !cell->picture_ || cell->picture_->url != full) return;
        if (!image) {
          cell->showFailure();
          return;
        }
        cell->downloadImage_->setHidden(false);
        // Marked as loaded although only the strip is shown: the browser saves from the picture's
        // own address, so the album gets the original.
        cell->picture_->isLoaded = true;
        cell->indicator_->stopAnimating();
        cell->imageView_->setImage(image);
        const ui::Size size = image->size();
        // The short side is passed as exactly kStripThickness, whatever the image reports, because
        // adjustFrame() recognises a strip by that exact value. Type 1 is a tall strip, 2 a wide
        // one.
        if (type == 1) {
          cell->adjustFrame(kStripThickness, size.height);
        } else {
          cell->adjustFrame(size.width, kStripThickness);
        }
      });
}

// Loads the original in place of the strip. The strip stays visible as the placeholder, and the
// button's title shows the progress.
void PictureBrowserCell::okBtnAction() {
  if (!picture_) return;
  // Taps are ignored until the load answers, so that a second one cannot restart it.
  downloadImage_->setUserInteractionEnabled(false);
  resetZoomScale();
  UIImageViewNetImage::cancelCurrentImageLoad(*imageView_);
  std::weak_ptr<ui::View> weak = weak_from_this();
  const std::string url = picture_->url;
  UIImageViewNetImage::setImageWithURL(
      *imageView_, url, imageView_->image(), 0,
      [weak](int64_t received, int64_t expected) {
        auto cell = std::static_pointer_cast<PictureBrowserCell>(weak.lock());
        // An unknown total size comes as less than 1; no percentage can be made of it, and
        // dividing by it must be avoided.
        if (!cell || expected < 1) return;
        // 50 of 200 bytes reads "25%".
        const float percent = static_cast<float>(received) / static_cast<float>(expected) * 100.0f;
        cell->downloadImage_->setTitle(fmt::format("{:.0f}%", percent), ui::ControlState::Normal);
      },
      [weak, url](const std::shared_ptr<ui::Image>& image, std::optional<int64_t>, UIImageViewNetImage::CacheType,
                  const std::string&) {
        auto cell = std::static_pointer_cast<PictureBrowserCell>(weak.lock());
        if (!cell) return;
        // The button is restored before the picture is checked, because it belongs to the cell and
        // must work for whichever picture the cell now holds.
        cell->downloadImage_->setUserInteractionEnabled(true);
        cell->downloadImage_->setTitle(kOriginalTitle, ui::ControlState::Normal);
        if (!cell->picture_ || cell->picture_->url != url) return;
        if (!image) {
          cell->showFailure();
          return;
        }
        cell->downloadImage_->setHidden(true);
        cell->showLoaded(image);
      });
}

void PictureBrowserCell::showLoaded(const std::shared_ptr<ui::Image>& image) {
  if (picture_) picture_->isLoaded = true;
  indicator_->stopAnimating();
  imageView_->setImage(image);
  adjustFrame();
}

void PictureBrowserCell::showFailure() {
  indicator_->stopAnimating();
  // Makes the tip visible and at the same time marks the page as failed, so that a tap can close
  // it.
  tipsLabel_->setAlpha(0.8);
}

// Without an image it passes an empty rectangle, which reloadFrame() takes as the order to lay out
// a blank page.
void PictureBrowserCell::adjustFrame() {
  const auto image = imageView_->image();
  if (!image || image->isEmpty()) {
    reloadFrame(ui::Rect{});
    return;
  }
  adjustFrame(image->size().width, image->size().height);
}

// Fits the picture to the page's width and keeps its proportions, enlarging small ones too: on a
// page 390 wide, 1000 by 500 becomes 390 by 195, and so does 100 by 50.
void PictureBrowserCell::adjustFrame(double imageW, double imageH) {
  const float w = static_cast<float>(imageW);
  const float h = static_cast<float>(imageH);
  if (w <= 0 || h <= 0) {
    reloadFrame(ui::Rect{});
    return;
  }
  // A strip keeps its own size, so that it stays legible and is scrolled along its length. Scaled
  // to the page width, a wide one would shrink to a thin line.
  const bool strip = (h == kStripThickness && w / h >= 2.5f) || (w == kStripThickness && w / h <= 0.4f);
  if (strip) {
    reloadFrame(ui::Rect::make(0, 0, w, h));
    return;
  }
  const double width = scrollView_->bounds().size.width;
  reloadFrame(ui::Rect::make(0, 0, width, h * width / w));
}

// Applies the size and the zoom limits that go with it. The rectangle is meant for scale 1, so the
// zoom is set back before frame and content size are set.
void PictureBrowserCell::reloadFrame(const ui::Rect& rect) {
  const ui::Size scroll = scrollView_->bounds().size;
  const auto image = imageView_->image();
  if (image && !image->isEmpty() && rect.size.width > 0 && rect.size.height > 0) {
    scrollView_->setMinimumZoomScale(1);
    // The largest scale lets the picture fill the page in both directions, and is at least 2.5. On
    // a page of 390 by 844, a picture of 390 by 195 may grow 844 / 195 = 4.33 times; one of 390 by
    // 600 would need only 1.41 and gets 2.5.
    scrollView_->setMaximumZoomScale(
        std::max({scroll.width / rect.size.width, scroll.height / rect.size.height, 2.5}));
    scrollView_->setZoomScale(1);
    imageView_->setFrame(rect);
    scrollView_->setContentSize(rect.size);
    imageView_->setCenter(centerOfScrollView(*scrollView_));
  } else {
    resetZoomScale();
    // With no picture the content is just the page's size, so there is nothing to scroll.
    imageView_->setFrame(ui::Rect::make(0, 0, scroll.width, scroll.height));
    scrollView_->setContentSize(scroll);
  }
  // Back to the top left corner, so that a tall picture opens at its beginning.
  scrollView_->setContentOffset({0, 0});
}

// Equal limits of 1 switch zooming off; reloadFrame() widens them again once a picture is in
// place.
void PictureBrowserCell::resetZoomScale() {
  scrollView_->setMinimumZoomScale(1);
  scrollView_->setMaximumZoomScale(1);
  scrollView_->setZoomScale(1);
}

// Gives the centre that keeps a picture smaller than the page in its middle. With a page of 390 by
// 844 and content of 390 by 195, y is 97.5 + 324.5 = 422. Where the content is larger than the
// page, the centre is simply half the content, so that its edges can be reached by scrolling.
ui::Point PictureBrowserCell::centerOfScrollView(const ui::ScrollView& scrollView) const {
  const ui::Size bounds = scrollView.bounds().size;
  const ui::Size content = scrollView.contentSize();
  const double dx = bounds.width > content.width ? (bounds.width - content.width) / 2 : 0;
  const double dy = bounds.height > content.height ? (bounds.height - content.height) / 2 : 0;
  return {content.width / 2 + dx, content.height / 2 + dy};
}

void PictureBrowserCell::handleDoubleTap(ui::GestureRecognizer& recognizer) {
  // From any scale but the smallest, a double tap goes back to the smallest, also after a partial
  // pinch.
  if (scrollView_->zoomScale() != scrollView_->minimumZoomScale()) {
    scrollView_->setZoomScale(scrollView_->minimumZoomScale(), true);
    imageView_->setCenter(centerOfScrollView(*scrollView_));
    return;
  }
  // Zoom to the largest scale around the tapped point of the picture.
  const ui::Point at = recognizer.locationInView(imageView_.get());
  const double scale = scrollView_->maximumZoomScale();
  scrollView_->setZoomScale(scale, true);
  const ui::Size bounds = scrollView_->bounds().size;
  const ui::Size content = scrollView_->contentSize();
  // Brings the tapped point to the middle of the page, as far as the content reaches. On a page
  // 390 wide at scale 2.5, a tap at 300 gives 750 - 195 = 555, within the limit of 975 - 390 =
  // 585; a tap at 10 gives -170 and is held at 0. The inner max keeps the upper limit from falling
  // below the lower one, which std::clamp does not allow.
  const double x = std::clamp(at.x * scale - bounds.width / 2, 0.0, std::max(0.0, content.width - bounds.width));
  const double y = std::clamp(at.y * scale - bounds.height / 2, 0.0, std::max(0.0, content.height - bounds.height));
  imageView_->setCenter(centerOfScrollView(*scrollView_));
  scrollView_->setContentOffset({x, y}, true);
}

void PictureBrowserCell::handleSingleTap(ui::GestureRecognizer&) {
  // A page with a picture closes; so does one whose load failed with nothing to show, which
  // would otherwise hold the black browser over the window.
  const auto image = imageView_->image();
  const bool failed = tipsLabel_->alpha() > 0;
  // While a picture is still loading with no thumbnail to show, the tap is ignored.
  if ((!image || image->isEmpty()) && !failed) return;
  if (!delegate_) return;
  delegate_->didTapForPictureCell(*this, picture_ ? picture_->index : 0);
}

ui::View* PictureBrowserCell::viewForZoomingInScrollView(ui::ScrollView&) { return imageView_.get(); }

void PictureBrowserCell::scrollViewDidZoom(ui::ScrollView& scrollView) {
  // Zooming changes the content size at each step, so the picture is centred again each time;
  // otherwise one smaller than the page would not stay in the middle.
  imageView_->setCenter(centerOfScrollView(scrollView));
}

void PictureBrowserCell::scrollViewDidEndZooming(ui::ScrollView& scrollView, ui::View*, double) {
  // Once the zoom has ended, the picture glides to its final centre over a quarter of a second.
  ui::View::animate(0.25, [this, &scrollView] { imageView_->setCenter(centerOfScrollView(scrollView)); });
}

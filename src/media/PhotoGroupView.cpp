/*
 * Runs the full-screen browser from opening to removal. Opening takes snapshots of the container,
 * lays the browser over it and flies the thumbnail into its page; when that ends isPresented_ goes
 * up, which lets the pages load their full pictures. Scrolling keeps cells for the current page
 * and its neighbours, taken from the pool in cells_. Closing lowers isPresented_, stops the loads
 * and moves the picture back to a thumbnail, fades it out or slides it off the screen. The static
 * functions at the end turn texts or addresses into items and open them over the key window.
 */
#include "media/PhotoGroupView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "base/Folders.h"
#include "base/Json.h"
#include "device/DeviceInfo.h"
#include "app/MImageCache.h"
#include "media/MImageDownloader.h"
#include "media/PhotoGroupCell.h"
#include "net/ImageService.h"
#include "render/Snapshot.h"
#include "ui/ActivityViewController.h"
#include "ui/Application.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/PageControl.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/ShapeLayer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextLayout.h"
#include "ui/Transaction.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

using ui::ViewAnimationOptions;

// A dark blur of a picture: shrunk and grown again, then darkened.
std::shared_ptr<ui::Image> photoGroupDarkBlur(const std::shared_ptr<ui::Image>& image) {
  if (!image || image->isEmpty()) return image;
  const ui::Size size = image->size();
  // Growing the small copy back loses the detail, which makes the blur: 320 by 480 goes through 27
  // by 40. The floor of 1 keeps a tiny picture from getting a side of zero. Multiplying by a grey
  // of 0.28 then leaves 28 per cent of the brightness.
  auto small = image->scaledToSize({std::max(1.0, std::round(size.width / 12)), std::max(1.0, std::round(size.height / 12))});
  return small->scaledToSize(size)->tinted(ui::Color::white(0.28), ui::BlendMode::Multiply);
}

// The screen whose view is `view`, searched through a controller's children and what it presents.
ui::ViewController* photoGroupOwnerOf(ui::ViewController* controller, const ui::View* view) {
  // Searches depth first. A controller whose view is not loaded cannot match, but its children are
  // still searched.
  if (!controller) return nullptr;
  if (controller->isViewLoaded() && controller->view().get() == view) return controller;
  for (const auto& child : controller->childViewControllers()) {
    if (auto* found = photoGroupOwnerOf(child.get(), view)) return found;
  }
  return nullptr;
}

ui::ViewController* photoGroupControllerOfView(const ui::View* view) {
  for (ui::Window* window : ui::Window::windows()) {
    std::vector<ui::ViewController*> roots;
    // Collects the root and the chain of controllers presented over it, since a presented screen
    // need not be among anyone's children.
    for (ui::ViewController* c = window->rootViewController().get(); c; c = c->presentedViewController()) {
      roots.push_back(c);
      // A controller that names itself as the one it presents would keep this loop going forever.
      if (c->presentedViewController() == c) break;
    }
    for (ui::ViewController* root : roots) {
      if (auto* found = photoGroupOwnerOf(root, view)) return found;
    }
  }
  return nullptr;
}

// Bytes as the album and the share sheet know them.
bool photoGroupIsSharedFormat(const std::string& data) {
  // Plain char may be signed, and then a byte of 0xFF would never equal 0xFF. The function does
  // not check its index, so each test looks at the size first.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(data[i]); };
  if (data.size() >= 3 && byte(0) == 0xFF && byte(1) == 0xD8 && byte(2) == 0xFF) return true;
  if (data.size() >= 8 && data.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return true;
  return data.size() >= 6 && (data.compare(0, 6, "GIF87a") == 0 || data.compare(0, 6, "GIF89a") == 0);
}

// Falls back to the first window when none is key. With no window at all the result is null, and
// presentFromImageView then returns without opening.
ui::Window* photoGroupKeyWindow() {
  if (ui::Window* window = ui::Window::keyWindow()) return window;
  const auto windows = ui::Window::windows();
  return windows.empty() ? nullptr : windows.front();
}

}  // namespace

bool PhotoGroupView::isOlderDeviceModel(const std::string& machineModel) {
  // The match is on the exact text, so a model not listed, a newer one included, counts as not
  // older and gets the blur by default.
  static const std::set<std::string> kOlder = {
      "iPod1,1",   "iPod2,1",   "iPod3,1",   "iPod4,1", "iPod5,1", "iPhone1,1", "iPhone1,2", "iPhone2,1",
      "iPhone3,1", "iPhone3,2", "iPhone3,3", "iPhone4,1", "iPad1,1", "iPad2,1", "iPad2,2",   "iPad2,3",
      "iPad2,4",   "iPad2,5",   "iPad2,6",   "iPad2,7", "iPad3,1", "iPad3,2", "iPad3,3"};
  return kOlder.count(machineModel) > 0;
}

// No items give no browser, which is why presentItems tests the result before using it.
std::shared_ptr<PhotoGroupView> PhotoGroupView::initWithGroupItems(std::vector<PhotoGroupItem> groupItems) {
  if (groupItems.empty()) return nullptr;
  return std::make_shared<PhotoGroupView>(std::move(groupItems));
}

PhotoGroupView::PhotoGroupView(std::vector<PhotoGroupItem> groupItems)
    : ui::View(ui::Screen::main().bounds()), groupItems_(std::move(groupItems)) {
  // This is only the default. It is read when the browser opens, so a caller can still change it
  // before that, as presentItems does.
  blurEffectBackground_ = !isOlderDeviceModel(device::DeviceInfo::shared().machineModel());
  setBackgroundColor(ui::Color::clear());
  setClipsToBounds(true);
  setUserInteractionEnabled(true);

  // The recognisers are the browser's own, so they never outlive it.
  auto* self = this;
  auto doubleTapRecognizer = std::make_shared<ui::TapGestureRecognizer>();
  doubleTapRecognizer->setNumberOfTapsRequired(2);
  doubleTapRecognizer->addTarget([self](ui::GestureRecognizer& r) { self->doubleTap(r); });
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  // The single tap waits until the double tap has failed; otherwise the first tap of a double tap
  // would close the browser.
  tap->requireGestureRecognizerToFail(doubleTapRecognizer);
  tap->addTarget([self](ui::GestureRecognizer&) { self->dismiss(); });
  auto press = std::make_shared<ui::LongPressGestureRecognizer>();
  press->addTarget([self](ui::GestureRecognizer& r) {
    // A press goes through several states; acting on the first one alone opens one sheet for each
    // press.
    if (r.state() == ui::GestureRecognizerState::Began) self->longPress();
  });
  addGestureRecognizer(tap);
  addGestureRecognizer(doubleTapRecognizer);
  addGestureRecognizer(press);
  if (device::DeviceInfo::shared().systemVersionNumber() >= 7) {
    panGesture_ = std::make_shared<ui::PanGestureRecognizer>();
    panGesture_->addTarget([self](ui::GestureRecognizer& r) { self->pan(r); });
    addGestureRecognizer(panGesture_);
  }

  const ui::Rect area = bounds();
  const auto fill = ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight;
  background_ = std::make_shared<ui::ImageView>(area);
  background_->setAutoresizingMask(fill);
  blurBackground_ = std::make_shared<ui::ImageView>(area);
  blurBackground_->setAutoresizingMask(fill);
  contentView_ = std::make_shared<ui::View>(area);
  contentView_->setAutoresizingMask(fill);

  // Pages are wider than the screen by the padding, and the view starts half of it to the left, so
  // a gap shows between pictures only while paging. With a padding of 20, for example, a 320-point
  // screen gets a scroll view 340 wide starting at -10.
  scrollView_ = std::make_shared<ui::ScrollView>(
      ui::Rect::make(-kPadding / 2, 0, area.size.width + kPadding, area.size.height));
  scrollView_->setDelegate(this);
  scrollView_->setScrollsToTop(false);
  scrollView_->setPagingEnabled(true);
  // A single picture has nowhere to page to, so it does not bounce sideways either.
  scrollView_->setAlwaysBounceHorizontal(groupItems_.size() > 1);
  scrollView_->setBounces(groupItems_.size() > 1);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setAutoresizingMask(fill);
  scrollView_->setDelaysContentTouches(false);
  scrollView_->setCanCancelContentTouches(true);

  pager_ = std::make_shared<ui::PageControl>();
  pager_->setHidden(groupItems_.size() <= 1);
  pager_->setUserInteractionEnabled(false);
  pager_->setFrame(ui::Rect::make(0, 0, area.size.width - 36, 10));
  pager_->setCenter({area.size.width / 2, area.size.height - 18});
  pager_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleTopMargin);

  // The order of adding is the order of depth: the snapshot at the bottom, the blur over it, then
  // the pages with the pager on top. Fading the blur therefore uncovers the snapshot.
  addSubview(background_);
  addSubview(blurBackground_);
  addSubview(contentView_);
  contentView_->addSubview(scrollView_);
  contentView_->addSubview(pager_);
}

PhotoGroupView::~PhotoGroupView() {
  // The scroll view is shared, and an animation may hold it longer than the browser lives; its
  // plain delegate pointer must not outlast this object.
  scrollView_->setDelegate(nullptr);
  cancelAllImageLoad();
}

int64_t PhotoGroupView::currentPage() const {
  const double width = scrollView_->frame().size.width;
  if (groupItems_.empty() || width <= 0) return 0;
  // Adding 0.5 before the cut to an integer picks the nearest page: with pages 340 wide, an offset
  // of 500 gives page 1 and 510 gives page 2. The clamp below covers bouncing past either end.
  const auto page = static_cast<int64_t>(scrollView_->contentOffset().x / width + 0.5);
  return std::clamp<int64_t>(page, 0, static_cast<int64_t>(groupItems_.size()) - 1);
}

// The cell stays owned by cells_. A freed cell has page -1, so it is never found for a real page.
PhotoGroupCell* PhotoGroupView::cellForPage(int64_t page) const {
  for (const auto& cell : cells_) {
    if (cell->page == page) return cell.get();
  }
  return nullptr;
}

std::shared_ptr<PhotoGroupCell> PhotoGroupView::dequeueReusableCell() {
  // Having no superview is the mark of a free cell, so whoever takes one must add it to the scroll
  // view before asking for another.
  for (const auto& cell : cells_) {
    if (!cell->superview()) return cell;
  }
  auto cell = std::make_shared<PhotoGroupCell>();
  cell->setFrame(bounds());
  cell->imageContainerView()->setFrame(bounds());
  cell->imageView()->setFrame(cell->bounds());
  cell->page = -1;
  cell->setItem(std::nullopt);
  cells_.push_back(cell);
  return cell;
}

// Frees cells well outside the view. With pages 340 wide and a padding of 20, at page 3 the offset
// is 1020: page 1 ends at 670, below 680, and page 5 starts at 1710, beyond 1700, so both go while
// pages 2 to 4 stay. Clearing the item also stops the cell's load.
void PhotoGroupView::updateCellsForReuse() {
  const double width = scrollView_->frame().size.width;
  const double x = scrollView_->contentOffset().x;
  for (const auto& cell : cells_) {
    if (!cell->superview()) continue;
    const ui::Rect frame = cell->frame();
    if (frame.minX() > x + width * 2 || frame.maxX() < x - width) {
      cell->removeFromSuperview();
      cell->page = -1;
      cell->setItem(std::nullopt);
    }
  }
}

void PhotoGroupView::scrollViewDidScroll(ui::ScrollView&) {
  // Runs first so that cells just scrolled away can serve the pages entering below.
  updateCellsForReuse();
  const double width = scrollView_->frame().size.width;
  const auto page = width > 0 ? static_cast<int64_t>(scrollView_->contentOffset().x / width + 0.5) : 0;
  const auto count = static_cast<int64_t>(groupItems_.size());
  // The page is not clamped here, so numbers past either end are skipped one by one.
  for (int64_t i = page - 1; i <= page + 1; ++i) {
    if (i < 0 || i >= count) continue;
    PhotoGroupCell* cell = cellForPage(i);
    if (!cell) {
      auto fresh = dequeueReusableCell();
      fresh->page = i;
      ui::Rect frame = fresh->frame();
      // Page 2 on a 320-point screen with a padding of 20 starts at 340 × 2 + 10 = 690. Scrolled
      // to 680 in a view that begins at -10, it lands exactly on the screen's left edge.
      frame.origin.x = (bounds().size.width + kPadding) * static_cast<double>(i) + kPadding / 2;
      fresh->setFrame(frame);
      // Until the opening has ended, cells are placed without an item, so no load starts during
      // the flight. The branch below fills them on the first pass after that.
      if (isPresented_) fresh->setItem(groupItems_[static_cast<size_t>(i)]);
      scrollView_->addSubview(fresh);
    } else if (isPresented_ && !cell->item()) {
      cell->setItem(groupItems_[static_cast<size_t>(i)]);
    }
  }
  if (count > 0) pager_->setCurrentPage(std::clamp<int64_t>(page, 0, count - 1));
  // The animation holds the pager itself rather than the browser, here and in hidePager.
  auto pager = pager_;
  ui::View::animate(0.3, 0, ViewAnimationOptions::BeginFromCurrentState, [pager] { pager->setAlpha(1); });
}

void PhotoGroupView::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
  // With no glide to follow there is no end of deceleration to wait for, so the pager is hidden
  // here; otherwise scrollViewDidEndDecelerating does it.
  if (!willDecelerate) hidePager();
}

void PhotoGroupView::scrollViewDidEndDecelerating(ui::ScrollView&) { hidePager(); }

void PhotoGroupView::hidePager() {
  auto pager = pager_;
  ui::View::animate(0.3, 0.8, ViewAnimationOptions::CurveEaseOut | ViewAnimationOptions::BeginFromCurrentState,
                    [pager] { pager->setAlpha(0); });
}

void PhotoGroupView::presentFromImageView(const std::shared_ptr<ui::View>& fromView, ui::View* container,
                                          bool animated, std::function<void()> completion) {
  // With no container or no items nothing opens, and the completion is not called.
  if (!container || groupItems_.empty()) return;
  fromView_ = fromView;
  toContainerView_ = container->weak_from_this();

  // The opening page is the first item whose thumbnail is the given view; without a match it is
  // the first page.
  int64_t page = -1;
  for (size_t i = 0; i < groupItems_.size(); ++i) {
    if (groupItems_[i].thumbView == fromView) {
      page = static_cast<int64_t>(i);
      break;
    }
  }
  if (page < 0) page = 0;
  fromItemIndex_ = page;

  const double scale = ui::Screen::main().scale();
  // Two pictures of the container are taken, with the thumbnail and without it. The one without
  // lies behind the flight, so the thumbnail is not seen twice; the other serves for closing
  // elsewhere. The thumbnail then gets back the hidden state it had before.
  snapshotImage_ = render::renderToImage(*container->layer(), scale);
  const bool fromViewHidden = fromView && fromView->isHidden();
  if (fromView) fromView->setHidden(true);
  snapshorImageHideFromView_ = render::renderToImage(*container->layer(), scale);
  if (fromView) fromView->setHidden(fromViewHidden);

  background_->setImage(snapshorImageHideFromView_);
  if (blurEffectBackground_) {
    blurBackground_->setImage(photoGroupDarkBlur(snapshorImageHideFromView_));
  } else {
    blurBackground_->setImage(ui::Image::solidColor(ui::Color::black(), {1, 1}));
  }

  ui::Rect frame = bounds();
  frame.origin = {};
  frame.size = container->bounds().size;
  // The browser takes the container's size before the page size is read below, because the scroll
  // view resizes along with it.
  setFrame(frame);
  blurBackground_->setAlpha(0);
  pager_->setAlpha(0);
  pager_->setNumberOfPages(static_cast<int64_t>(groupItems_.size()));
  pager_->setCurrentPage(page);
  container->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));

  const ui::Size pageSize = scrollView_->frame().size;
  // The content must be wide enough before the scroll: three pages of 340 make 1020, and page 2
  // starts at 680.
  scrollView_->setContentSize({pageSize.width * static_cast<double>(groupItems_.size()), pageSize.height});
  scrollView_->scrollRectToVisible(
      ui::Rect::make(pageSize.width * static_cast<double>(page), 0, pageSize.width, pageSize.height), false);
  // Called directly because scrolling to the first page may move nothing, and the cell looked up
  // below has to exist by then.
  scrollViewDidScroll(*scrollView_);

  ui::View::setAnimationsEnabled(true);
  auto& application = ui::Application::shared();
  // Despite the field's name, this is the status bar's state, kept for restoreStatusBar.
  fromNavigationBarHidden_ = application.isStatusBarHidden();
  application.setStatusBarHidden(true, animated ? ui::StatusBarAnimation::Fade : ui::StatusBarAnimation::None);

  PhotoGroupCell* cell = cellForPage(currentPage());
  const PhotoGroupItem& item = groupItems_[static_cast<size_t>(currentPage())];
  if (!cell) return;
  // A full picture already in memory is given to the page before the flight. Otherwise the page
  // starts with the thumbnail, and its item follows after the opening.
  if (!item.thumbClippedToTop() && item.largeImageURL) {
    if (MImageCache::sharedImageCache().cachedImage(*item.largeImageURL)) cell->setItem(item);
  }
  if (!cell->item()) {
    cell->imageView()->setImage(item.thumbImage());
    cell->resizeSubviewSize();
  }

  std::weak_ptr<ui::View> weak = weak_from_this();
  auto finished = [weak, completion](bool) {
    auto browser = std::static_pointer_cast<PhotoGroupView>(weak.lock());
    // When the browser is gone before the opening ends, nothing more happens and the completion is
    // not called.
    if (!browser) return;
    browser->isPresented_ = true;
    // A second pass, now with isPresented_ set, hands items to the cells placed without one.
    browser->scrollViewDidScroll(*browser->scrollView_);
    browser->scrollView_->setUserInteractionEnabled(true);
    browser->hidePager();
    if (completion) completion();
  };
  auto blur = blurBackground_;
  auto pager = pager_;
  auto containerView = cell->imageContainerView();
  auto imageView = cell->imageView();

  // A thumbnail that shows only the top of a tall picture opens by scaling the container, which
  // cuts off the rest. For an 80 by 80 thumbnail and a container 320 by 960, the ratio is 0.25 and
  // the height 80 / 0.25 = 320: the top square of the picture, drawn at 80 by 80, which then grows
  // to the full frame.
  if (item.thumbClippedToTop()) {
    const ui::Rect fromFrame =
        fromView ? fromView->convertRectToView(fromView->bounds(), cell) : ui::Rect::make(0, 0, 0, 0);
    const ui::Rect originFrame = containerView->frame();
    const double ratio = originFrame.size.width > 0 ? fromFrame.size.width / originFrame.size.width : 1;
    ui::Rect containerBounds = containerView->bounds();
    containerBounds.size.height = ratio > 0 ? fromFrame.size.height / ratio : containerBounds.size.height;
    containerView->setBounds(containerBounds);
    containerView->setTransform(ui::AffineTransform::scale(ratio, ratio));
    containerView->setCenter({fromFrame.midX(), fromFrame.midY()});
    const double step = animated ? 0.25 : 0;
    ui::View::animate(step, 0, ViewAnimationOptions::BeginFromCurrentState, [blur] { blur->setAlpha(1); });
    // Touches on the pages are off during the flight; the closing step of the opening turns them
    // on again.
    scrollView_->setUserInteractionEnabled(false);
    ui::View::animate(
        step, 0, ViewAnimationOptions::CurveEaseInOut,
        [containerView, originFrame, pager] {
          // The scale is undone before the frame is set, so that the frame is applied to an
          // unscaled view.
          containerView->setTransform(ui::AffineTransform::identity());
          containerView->setFrame(originFrame);
          pager->setAlpha(1);
        },
        finished);
    return;
  }

  const ui::Rect fromFrame = fromView ? fromView->convertRectToView(fromView->bounds(), containerView.get())
                                      : ui::Rect::make(0, 0, 0, 0);
  // Here the image view flies inside the container, starting from the thumbnail's rectangle, which
  // may lie outside it. Clipping is therefore off until the last step of the flight.
  containerView->setClipsToBounds(false);
  imageView->setFrame(fromFrame);
  imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
  const double step = animated ? 0.18 : 0;
  // The blur takes as long as both legs of the flight together, 2 × 0.18 = 0.36 seconds.
  ui::View::animate(step * 2, 0, ViewAnimationOptions::BeginFromCurrentState, [blur] { blur->setAlpha(1); });
  scrollView_->setUserInteractionEnabled(false);
  ui::View::animate(
      step, 0, ViewAnimationOptions::BeginFromCurrentState,
      [imageView, containerView] {
        imageView->setFrame(containerView->bounds());
        // The picture overshoots by one per cent, and the second leg brings it back to its true
        // size.
        imageView->setTransform(ui::AffineTransform::scale(1.01, 1.01));
      },
      [imageView, pager, containerView, step, finished](bool) {
        ui::View::animate(
            step, 0, ViewAnimationOptions::BeginFromCurrentState,
            [imageView, pager] {
              imageView->setTransform(ui::AffineTransform::identity());
              pager->setAlpha(1);
            },
            [containerView, finished](bool done) {
              containerView->setClipsToBounds(true);
              finished(done);
            });
      });
}

// Puts the status bar back as it was found at opening, which may have been hidden already.
void PhotoGroupView::restoreStatusBar(bool animated) {
  ui::Application::shared().setStatusBarHidden(
      fromNavigationBarHidden_, animated ? ui::StatusBarAnimation::Fade : ui::StatusBarAnimation::None);
}

void PhotoGroupView::cancelAllImageLoad() {
  for (const auto& cell : cells_) cell->cancelImageLoad();
}

void PhotoGroupView::dismiss() { dismissAnimated(true, nullptr); }

// Answers true also while the browser is opening or closing, although nothing is dismissed then.
bool PhotoGroupView::dismissForBackKey() {
  if (isPresented_) dismiss();
  return true;
}

void PhotoGroupView::dismissAnimated(bool animated, std::function<void()> completion) {
  ui::View::setAnimationsEnabled(true);
  restoreStatusBar(animated);
  const int64_t page = currentPage();
  PhotoGroupCell* cell = cellForPage(page);
  const PhotoGroupItem* item = page < static_cast<int64_t>(groupItems_.size()) ? &groupItems_[static_cast<size_t>(page)] : nullptr;
  // The opening page returns to the view the browser was opened from, held weakly and so perhaps
  // gone. Other pages return to their own item's thumbnail.
  std::shared_ptr<ui::View> target = page == fromItemIndex_ ? fromView_.lock() : (item ? item->thumbView : nullptr);

  cancelAllImageLoad();
  // Lowered before the animations start, so that scroll callbacks arriving meanwhile load nothing
  // and further double taps, presses and drags are ignored.
  isPresented_ = false;
  // A throwaway item lets the target view be tested with the same clipping rule as any thumbnail.
  PhotoGroupItem targetShown;
  targetShown.thumbView = target;
  const bool clipped = targetShown.thumbClippedToTop();
  auto self = std::static_pointer_cast<PhotoGroupView>(shared_from_this());

  if (cell) {
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    if (clipped) {
      auto container = cell->imageContainerView();
      // Moving the anchor to the top middle would shift the view, so its frame is saved before and
      // set again after. The anchor makes the container shrink towards its top edge, the part the
      // thumbnail shows.
      const ui::Rect frame = container->frame();
      container->layer()->setAnchorPoint({0.5, 0});
      container->setFrame(frame);
    }
    cell->progressLayer()->setHidden(true);
    ui::Transaction::commit();
  }

  auto blur = blurBackground_;
  auto pager = pager_;
  // With nowhere to fly to, the browser fades out as a whole, shrinking its pages slightly, over
  // the snapshot that still shows the thumbnail.
  if (!target || !cell) {
    background_->setImage(snapshotImage_);
    auto scroll = scrollView_;
    ui::View::animate(
        animated ? 0.25 : 0, 0, ViewAnimationOptions::CurveEaseOut | ViewAnimationOptions::BeginFromCurrentState,
        [self, scroll, blur, pager] {
          self->setAlpha(0);
          scroll->setTransform(ui::AffineTransform::scale(0.95, 0.95));
          scroll->setAlpha(0);
          pager->setAlpha(0);
          blur->setAlpha(0);
        },
        [self, scroll, completion](bool) {
          scroll->setTransform(ui::AffineTransform::identity());
          self->removeFromSuperview();
          self->cancelAllImageLoad();
          if (completion) completion();
        });
    return;
  }

  if (page != fromItemIndex_) {
    // The thumbnail opened from shows again behind, fading in.
    auto background = background_;
    auto snapshot = snapshotImage_;
    background->setImage(snapshot);
    background->setAlpha(0);
    ui::View::animate(0.25, 0, ViewAnimationOptions::CurveEaseOut, [background] { background->setAlpha(1); });
  } else {
    // The picture is flying back to this very place, so the snapshot without the thumbnail stays
    // behind it until it lands.
    background_->setImage(snapshorImageHideFromView_);
  }
  // The thumbnail shows the picture's top, so the page goes there before it shrinks.
  if (clipped) cell->setContentOffset({0, 0}, false);

  auto container = cell->imageContainerView();
  auto imageView = cell->imageView();
  // The animation's closures share ownership of the cell, the views and the browser, so these last
  // until the browser has been removed.
  std::shared_ptr<PhotoGroupCell> cellKept = std::static_pointer_cast<PhotoGroupCell>(cell->shared_from_this());
  ui::View::animate(
      animated ? 0.2 : 0, 0, ViewAnimationOptions::CurveEaseOut | ViewAnimationOptions::BeginFromCurrentState,
      [=] {
        pager->setAlpha(0);
        blur->setAlpha(0);
        if (clipped) {
          const ui::Rect toFrame = target->convertRectToView(target->bounds(), cellKept.get());
          const double width = container->bounds().size.width;
          // Gives the container the thumbnail's proportions at its own width: an 80 by 60
          // thumbnail and a container 320 wide give 240. A thumbnail of zero width makes the
          // division infinite or not a number, and the present height is kept.
          double height = toFrame.size.height / toFrame.size.width * width;
          if (std::isnan(height) || std::isinf(height)) height = container->bounds().size.height;
          ui::Rect containerBounds = container->bounds();
          containerBounds.size.height = height;
          container->setBounds(containerBounds);
          // With the anchor at the top middle, the centre names the middle of the top edge, hence
          // minY and not midY.
          container->setCenter({toFrame.midX(), toFrame.minY()});
          const double ratio = width > 0 ? toFrame.size.width / width * cellKept->zoomScale() : 1;
          container->setTransform(ui::AffineTransform::scale(ratio, ratio));
        } else {
          // The thumbnail's rectangle is converted into the container's own coordinates, since the
          // image view moves inside it. Clipping goes off because the target may lie outside, and
          // the thumbnail's content mode makes the picture land cropped the same way.
          const ui::Rect toFrame = target->convertRectToView(target->bounds(), container.get());
          container->setClipsToBounds(false);
          imageView->setContentMode(target->contentMode());
          imageView->setFrame(toFrame);
        }
      },
      [self, container, animated, completion](bool) {
        // After the picture has landed the browser fades out over what lies beneath and is removed
        // only then, with the completion last.
        ui::View::animate(
            animated ? 0.15 : 0, 0, ViewAnimationOptions::CurveLinear, [self] { self->setAlpha(0); },
            [self, container, completion](bool) {
              // Puts the anchor back to the middle while keeping the frame, the reverse of the
              // step taken before the flight.
              const ui::Rect frame = container->frame();
              container->layer()->setAnchorPoint({0.5, 0.5});
              container->setFrame(frame);
              self->removeFromSuperview();
              if (completion) completion();
            });
      });
}

void PhotoGroupView::doubleTap(ui::GestureRecognizer& recognizer) {
  if (!isPresented_) return;
  PhotoGroupCell* cell = cellForPage(currentPage());
  if (!cell) return;
  // A zoomed page goes back to its normal size, wherever the tap was.
  if (cell->zoomScale() > 1) {
    cell->setZoomScale(1, true);
    return;
  }
  const ui::Point point = recognizer.locationInView(cell->imageView().get());
  const double scale = cell->maximumZoomScale();
  // The rectangle round the tap is the page divided by the largest zoom: 320 by 480 at 3 gives
  // about 107 by 160, which zoomToRect turns back into a scale of 3. While the picture is still
  // loading the largest zoom is 1, so nothing is enlarged.
  const double width = bounds().size.width / scale;
  const double height = bounds().size.height / scale;
  cell->zoomToRect(ui::Rect::make(point.x - width / 2, point.y - height / 2, width, height), true);
}

// Climbs from the view through its superviews and takes the first one that is some controller's
// own view.
ui::ViewController* PhotoGroupView::viewControllerAbove(ui::View* view) {
  for (ui::View* v = view; v; v = v->superview()) {
    if (auto* controller = photoGroupControllerOfView(v)) return controller;
  }
  return nullptr;
}

void PhotoGroupView::longPress() {
  if (!isPresented_) return;
  PhotoGroupCell* cell = cellForPage(currentPage());
  if (!cell) return;
  const auto& image = cell->imageView()->image();
  // A page that holds no picture yet has nothing to share.
  if (!image || image->isEmpty()) return;

  // The bytes the picture came as when the loader kept them, else a fresh encoding; a picture
  // in another format goes as the picture itself.
  std::string data;
  if (cell->itemDidLoad() && cell->item() && cell->item()->largeImageURL) {
    // A missing or unreadable file gives an empty text, and the picture is then encoded as PNG
    // below.
    data = base::readFile(MImageDownloader::cacheFileForURL(*cell->item()->largeImageURL)).value_or(std::string());
  }
  if (data.empty()) data = image->pngData();
  // The format is tested before either branch runs, so the bytes are moved away only after they
  // have been looked at.
  ui::ActivityItem item =
      photoGroupIsSharedFormat(data) ? ui::ActivityItem::fromData(std::move(data)) : ui::ActivityItem::fromImage(image);
  auto sheet = std::make_shared<ui::ActivityViewController>(std::vector<ui::ActivityItem>{std::move(item)});

  // A window is nobody's screen: the search finds one only inside a screen's view.
  ui::ViewController* presenter = viewControllerAbove(toContainerView());
  // When the container leads to no screen, the search is repeated from the browser itself; with no
  // screen there either, no sheet appears.
  if (!presenter) presenter = viewControllerAbove(this);
  if (!presenter) return;
  presenter->presentViewController(sheet, true);
}

void PhotoGroupView::pan(ui::GestureRecognizer& recognizer) {
  auto& panRecognizer = static_cast<ui::PanGestureRecognizer&>(recognizer);
  const ui::Point zero{};
  switch (recognizer.state()) {
    case ui::GestureRecognizerState::Began:
      // The point doubles as a flag: zero means no drag, so a drag begun while the browser is
      // opening or closing is ignored in the later states.
      panGestureBeginPoint_ = isPresented_ ? recognizer.locationInView(this) : zero;
      break;
    case ui::GestureRecognizerState::Changed: {
      if (panGestureBeginPoint_ == zero) return;
      // The finger is measured in the browser, which stays put, and not in the scroll view, which
      // moves with the drag.
      const double dy = recognizer.locationInView(this).y - panGestureBeginPoint_.y;
      ui::Rect frame = scrollView_->frame();
      frame.origin.y = dy;
      scrollView_->setFrame(frame);
      // The first 50 points of the drag leave the background as it is, then it fades: 100 points
      // give 110 / 160, about 0.69, and from 210 points on it is 0.
      const double alpha = std::clamp((160 - std::fabs(dy) + 50) / 160, 0.0, 1.0);
      auto blur = blurBackground_;
      auto pager = pager_;
      ui::View::animate(0.1, 0,
                        ViewAnimationOptions::CurveLinear | ViewAnimationOptions::BeginFromCurrentState |
                            ViewAnimationOptions::AllowUserInteraction,
                        [blur, pager, alpha] {
                          blur->setAlpha(alpha);
                          pager->setAlpha(alpha);
                        });
      break;
    }
    case ui::GestureRecognizerState::Ended: {
      if (panGestureBeginPoint_ == zero) return;
      const double v = panRecognizer.velocityInView(this).y;
      const double dy = recognizer.locationInView(this).y - panGestureBeginPoint_.y;
      panGestureBeginPoint_ = zero;
      auto blur = blurBackground_;
      auto pager = pager_;
      auto scroll = scrollView_;
      // A quick flick closes the browser whatever its length, and a drag of more than 120 points
      // closes it at any speed.
      if (std::fabs(v) > 1000 || std::fabs(dy) > 120) {
        cancelAllImageLoad();
        isPresented_ = false;
        restoreStatusBar(true);
        // A speed above 50 points a second decides the direction; below that the side dragged to
        // does. At a speed of 10 and a drag of -150 the pages leave upwards, at -20 and 130
        // downwards.
        const bool moveToTop = v < -50 || (v < 50 && dy < 0);
        // The time follows from the way left and the speed, within the two limits. A 480-point
        // view dragged up by 130 has 350 to go, which at 1400 points a second gives 0.25 × 0.8 =
        // 0.2 seconds before the limits apply. Taking the speed as at least 1 avoids a division by
        // zero.
        const double distance = moveToTop ? scroll->frame().maxY() : bounds().size.height - scroll->frame().minY();
        const double duration =
            std::clamp(distance / std::max(std::fabs(v), 1.0) * 0.8, kMinimumCloseDuration, kMaximumCloseDuration);
        const double height = bounds().size.height;
        // Held by the animation's last step, so the browser lives until it has been removed.
        auto self = std::static_pointer_cast<PhotoGroupView>(shared_from_this());
        ui::View::animate(
            duration, 0, ViewAnimationOptions::CurveLinear | ViewAnimationOptions::BeginFromCurrentState,
            [blur, pager, scroll, moveToTop, height] {
              blur->setAlpha(0);
              pager->setAlpha(0);
              ui::Rect frame = scroll->frame();
              frame.origin.y = moveToTop ? -frame.size.height : height;
              scroll->setFrame(frame);
            },
            [self](bool) { self->removeFromSuperview(); });
        // The thumbnail shows again behind, fading in.
        auto background = background_;
        background->setImage(snapshotImage_);
        background->setAlpha(0);
        ui::View::animate(0.3, 0, ViewAnimationOptions::CurveEaseInOut, [background] { background->setAlpha(1); });
      } else {
        // Too short and too slow a drag slides the pages back to the top edge and restores the
        // background. Touches stay allowed, so a new drag can start on the way.
        ui::View::animate(
            0.4, 0,
            ViewAnimationOptions::CurveEaseOut | ViewAnimationOptions::AllowUserInteraction |
                ViewAnimationOptions::BeginFromCurrentState,
            [blur, pager, scroll] {
              ui::Rect frame = scroll->frame();
              frame.origin.y = 0;
              scroll->setFrame(frame);
              blur->setAlpha(1);
              pager->setAlpha(1);
            });
      }
      break;
    }
    case ui::GestureRecognizerState::Cancelled: {
      ui::Rect frame = scrollView_->frame();
      frame.origin.y = 0;
      scrollView_->setFrame(frame);
      blurBackground_->setAlpha(1);
      break;
    }
    default:
      break;
  }
}

void PhotoGroupView::showHUD(const std::string& text) {
  if (text.empty()) return;
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFont(17));
  label->setTextColor(ui::Color::whiteColor());
  label->setNumberOfLines(0);
  label->setText(text);
  ui::Size size = label->sizeThatFits({200, 200});
  // Rounds the text's size up to half points, so that 100.2 becomes 100.5, and holds it to 200 a
  // side. The box adds a margin of 10 all round.
  size = {std::min(200.0, std::ceil(size.width * 2) / 2), std::min(200.0, std::ceil(size.height * 2) / 2)};
  auto box = std::make_shared<ui::View>(ui::Rect::make(0, 0, size.width + 20, size.height + 20));
  box->setBackgroundColor(ui::Color::white(0, 0.65));
  box->layer()->setCornerRadius(8);
  label->setFrame(ui::Rect::make(10, 10, size.width, size.height));
  box->addSubview(label);
  box->setCenter({bounds().size.width / 2, bounds().size.height / 2});
  box->setAlpha(0);
  addSubview(box);
  ui::View::animate(0.4, [box] { box->setAlpha(1); },
                    [box](bool) {
                      // The box stays for 1.5 seconds between its two fades. The closures keep it
                      // alive until it is removed.
                      ui::View::animate(0.4, 1.5, ViewAnimationOptions::CurveEaseInOut, [box] { box->setAlpha(0); },
                                        [box](bool) { box->removeFromSuperview(); });
                    });
}

// ---- Entry points ----

void PhotoGroupView::presentItems(std::vector<PhotoGroupItem> items, const std::shared_ptr<ui::View>& fromView) {
  // Shows a black background in place of the blur on every device. Once open, the browser is kept
  // by its container as a subview, so nothing here needs to store it.
  auto browser = initWithGroupItems(std::move(items));
  if (!browser) return;
  browser->setBlurEffectBackground(false);
  browser->presentFromImageView(fromView, photoGroupKeyWindow(), true, nullptr);
}

void PhotoGroupView::showImages(const std::vector<std::string>& images,
                                const std::vector<std::shared_ptr<ui::View>>& imageviews, int64_t index) {
  std::vector<PhotoGroupItem> items;
  for (size_t i = 0; i < images.size(); ++i) {
    PhotoGroupItem item;
    item.largeImageURL = ImageService::getImageUrl4(base::Json(images[i]));
    // Views pair with pictures by position; a picture beyond the last view gets an item without a
    // thumbnail.
    if (i < imageviews.size()) item.thumbView = imageviews[i];
    items.push_back(std::move(item));
  }
  std::shared_ptr<ui::View> from;
  // The sign is tested before the conversion, since a negative index would become a huge unsigned
  // one. The index chooses the view to grow from, and presentFromImageView then finds the page by
  // that view.
  if (index >= 0 && static_cast<size_t>(index) < images.size() && static_cast<size_t>(index) < imageviews.size())
    from = imageviews[static_cast<size_t>(index)];
  presentItems(std::move(items), from);
}

void PhotoGroupView::showImages(const std::vector<std::string>& images,
                                const std::vector<std::shared_ptr<ui::ImageView>>& imageviews, int64_t index) {
  // Copies the list into one of plain views; the pointers share ownership, so the views themselves
  // are not copied.
  showImages(images, std::vector<std::shared_ptr<ui::View>>(imageviews.begin(), imageviews.end()), index);
}

void PhotoGroupView::showImages(const std::string& image, const std::shared_ptr<ui::View>& imageview, int64_t index) {
  // With lists of one entry, index 0 is the only one that finds a view to grow from.
  showImages(std::vector<std::string>{image}, std::vector<std::shared_ptr<ui::View>>{imageview}, index);
}

void PhotoGroupView::showImages(const std::vector<std::string>& images, int64_t index) {
  showImages(images, std::vector<std::shared_ptr<ui::View>>{}, index);
}

// Takes the addresses as they stand instead of deriving them from picture texts. One that is not
// valid still gets its page, without an address, so pages and views keep their positions.
void PhotoGroupView::showImagesWithUrl(const std::vector<std::string>& urls,
                                       const std::vector<std::shared_ptr<ui::View>>& imageviews, int64_t index) {
  std::vector<PhotoGroupItem> items;
  for (size_t i = 0; i < urls.size(); ++i) {
    PhotoGroupItem item;
    if (ImageService::isValidAddress(urls[i])) item.largeImageURL = urls[i];
    if (i < imageviews.size()) item.thumbView = imageviews[i];
    items.push_back(std::move(item));
  }
  std::shared_ptr<ui::View> from;
  // The index has to lie within both lists; otherwise the browser opens without a view to grow
  // from.
  if (index >= 0 && static_cast<size_t>(index) < urls.size() && static_cast<size_t>(index) < imageviews.size())
    from = imageviews[static_cast<size_t>(index)];
  presentItems(std::move(items), from);
}

void PhotoGroupView::showImagesWithUrl(const std::string& url, const std::shared_ptr<ui::View>& imageview,
                                       int64_t index) {
  showImagesWithUrl(std::vector<std::string>{url}, std::vector<std::shared_ptr<ui::View>>{imageview}, index);
}

void PhotoGroupView::showImagesWithUrl(const std::vector<std::string>& urls, int64_t index) {
  showImagesWithUrl(urls, std::vector<std::shared_ptr<ui::View>>{}, index);
}

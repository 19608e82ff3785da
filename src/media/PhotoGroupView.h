#pragma once
// The zooming photo-group browser: laid over a container (as a rule the window), it grows out
// of the tapped thumbnail over a dark cover, pages sideways between the pictures with a page
// indicator, loads each full picture with a ring, zooms on a double tap or a pinch, offers the
// picture to the share sheet on a long press, and closes on a tap (flying back into the
// thumbnail) or when the picture is dragged up or down. It hides the status bar while shown.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/PhotoGroupItem.h"
#include "ui/ScrollView.h"
#include "ui/BackDismissible.h"
#include "ui/View.h"

namespace ui {
class GestureRecognizer;
class Image;
class ImageView;
class PageControl;
class PanGestureRecognizer;
class ViewController;
}  // namespace ui

class PhotoGroupCell;

class PhotoGroupView : public ui::View, public ui::ScrollViewDelegate, public ui::BackDismissible {
 public:
  // The gap between two pages.
  static constexpr double kPadding = 20;
  static constexpr double kMaximumCloseDuration = 0.3;
  static constexpr double kMinimumCloseDuration = 0.05;

  // A browser over the items, or none for an empty list.
  static std::shared_ptr<PhotoGroupView> initWithGroupItems(std::vector<PhotoGroupItem> groupItems);
  // Use initWithGroupItems; a browser made over no items never presents.
  explicit PhotoGroupView(std::vector<PhotoGroupItem> groupItems);
  ~PhotoGroupView() override;

  // ---- Entry points: over the key window (else the first window), from the view at `index` ----
  // Picture ids, each loaded as its full picture.
  static void showImages(const std::vector<std::string>& images, const std::vector<std::shared_ptr<ui::View>>& imageviews,
                         int64_t index);
  static void showImages(const std::vector<std::string>& images,
                         const std::vector<std::shared_ptr<ui::ImageView>>& imageviews, int64_t index);
  static void showImages(const std::string& image, const std::shared_ptr<ui::View>& imageview, int64_t index);
  static void showImages(const std::vector<std::string>& images, int64_t index);
  // Picture addresses.
  static void showImagesWithUrl(const std::vector<std::string>& urls,
                                const std::vector<std::shared_ptr<ui::View>>& imageviews, int64_t index);
  static void showImagesWithUrl(const std::string& url, const std::shared_ptr<ui::View>& imageview, int64_t index);
  static void showImagesWithUrl(const std::vector<std::string>& urls, int64_t index);

  // Whether the model identifier names a device too old for the blurred cover.
  static bool isOlderDeviceModel(const std::string& machineModel);

  const std::vector<PhotoGroupItem>& groupItems() const { return groupItems_; }
  bool blurEffectBackground() const { return blurEffectBackground_; }
  void setBlurEffectBackground(bool blur) { blurEffectBackground_ = blur; }
  ui::View* fromView() const { return fromView_.lock().get(); }
  ui::View* toContainerView() const { return toContainerView_.lock().get(); }
  const std::shared_ptr<ui::Image>& snapshotImage() const { return snapshotImage_; }
  const std::shared_ptr<ui::Image>& snapshorImageHideFromView() const { return snapshorImageHideFromView_; }
  const std::shared_ptr<ui::ImageView>& background() const { return background_; }
  const std::shared_ptr<ui::ImageView>& blurBackground() const { return blurBackground_; }
  const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::vector<std::shared_ptr<PhotoGroupCell>>& cells() const { return cells_; }
  const std::shared_ptr<ui::PageControl>& pager() const { return pager_; }
  double pagerCurrentPage = 0;
  bool fromNavigationBarHidden() const { return fromNavigationBarHidden_; }
  int64_t fromItemIndex() const { return fromItemIndex_; }
  bool isPresented() const { return isPresented_; }
  const std::shared_ptr<ui::PanGestureRecognizer>& panGesture() const { return panGesture_; }
  ui::Point panGestureBeginPoint() const { return panGestureBeginPoint_; }
  // The page shown, from the scroll position.
  int64_t currentPage() const;

  // Adds the browser to the container and zooms in from the thumbnail view; the completion runs
  // once the browser takes touches. Nothing happens without a container.
  void presentFromImageView(const std::shared_ptr<ui::View>& fromView, ui::View* container, bool animated,
                            std::function<void()> completion);
  void presentFromImageView(const std::shared_ptr<ui::View>& fromView, ui::View& container, bool animated,
                            std::function<void()> completion) {
    presentFromImageView(fromView, &container, animated, std::move(completion));
  }
  // Closes the browser; the completion runs after it has left its container.
  void dismissAnimated(bool animated, std::function<void()> completion);
  void dismiss();
  // The back keys close the browser as a single tap does (once: a closing browser only takes them).
  bool dismissForBackKey() override;
  Layer backLayer() const override { return Layer::Cover; }
  void cancelAllImageLoad();
  // A short message in a box over the browser, gone 1.5 s after it faded in.
  void showHUD(const std::string& text);

  // ---- Gesture actions ----
  void doubleTap(ui::GestureRecognizer& recognizer);
  void longPress();
  void pan(ui::GestureRecognizer& recognizer);

  // ---- Scroll view ----
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  PhotoGroupCell* cellForPage(int64_t page) const;

 private:
  void updateCellsForReuse();
  std::shared_ptr<PhotoGroupCell> dequeueReusableCell();
  void hidePager();
  void restoreStatusBar(bool animated);
  // The screen that owns the nearest view at or above `view`, or none.
  static ui::ViewController* viewControllerAbove(ui::View* view);
  static void presentItems(std::vector<PhotoGroupItem> items, const std::shared_ptr<ui::View>& fromView);

  std::vector<PhotoGroupItem> groupItems_;
  bool blurEffectBackground_ = true;
  std::weak_ptr<ui::View> fromView_;
  std::weak_ptr<ui::View> toContainerView_;
  std::shared_ptr<ui::Image> snapshotImage_;
  std::shared_ptr<ui::Image> snapshorImageHideFromView_;
  std::shared_ptr<ui::ImageView> background_;
  std::shared_ptr<ui::ImageView> blurBackground_;
  std::shared_ptr<ui::View> contentView_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::vector<std::shared_ptr<PhotoGroupCell>> cells_;
  std::shared_ptr<ui::PageControl> pager_;
  bool fromNavigationBarHidden_ = false;
  int64_t fromItemIndex_ = 0;
  bool isPresented_ = false;
  std::shared_ptr<ui::PanGestureRecognizer> panGesture_;
  ui::Point panGestureBeginPoint_;
};

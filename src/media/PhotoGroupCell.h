#pragma once
// One page of the zooming photo-group browser: a zoomable scroll view that shows the tapped
// thumbnail at once, loads the full picture over it with a loading ring, fits the picture to
// the page's width and allows zooming up to three times once the picture has come.

#include <cstdint>
#include <memory>
#include <optional>

#include "media/PhotoGroupItem.h"
#include "ui/ScrollView.h"

namespace ui {
class ImageView;
class ShapeLayer;
}  // namespace ui

class PhotoGroupCell : public ui::ScrollView, public ui::ScrollViewDelegate {
 public:
  static constexpr double kMaximumZoomScale = 3;
  static constexpr double kRingSide = 40;
  static constexpr double kFadeDuration = 0.1;
  // The key of the fade (a contents transition) the full picture arrives with, on the image
  // view's layer.
  static constexpr const char* kFadeAnimationKey = "photoGroupFade";

  PhotoGroupCell();

  const std::shared_ptr<ui::View>& imageContainerView() const { return imageContainerView_; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::ShapeLayer>& progressLayer() const { return progressLayer_; }

  int64_t page = -1;
  const std::optional<PhotoGroupItem>& item() const { return item_; }
  // Shows the item (loading its full picture over its thumbnail), or frees the cell with none;
  // either stops the load under way. The item shown already changes nothing.
  void setItem(const std::optional<PhotoGroupItem>& item);
  bool itemDidLoad() const { return itemDidLoad_; }
  // Kept for callers; nothing reads them.
  bool showProgress = false;
  double progress = 0;

  // Fits the container and the image view to the picture the image view holds now.
  void resizeSubviewSize();
  // Zooms so that the rectangle of the zoomed view fills the page, within the zoom limits.
  void zoomToRect(const ui::Rect& rect, bool animated);
  // Stops the full picture's load, if one runs.
  void cancelImageLoad();

  // The ring's share of its circle, as the loader's byte counts give it.
  static double ringProgress(int64_t receivedSize, int64_t expectedSize);

  void layoutSubviews() override;
  ui::View* viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
  void scrollViewDidZoom(ui::ScrollView& scrollView) override;

 private:
  static bool sameItem(const PhotoGroupItem& a, const PhotoGroupItem& b);

  std::shared_ptr<ui::View> imageContainerView_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::ShapeLayer> progressLayer_;
  std::optional<PhotoGroupItem> item_;
  bool itemDidLoad_ = false;
  // Counts the items shown: a report of a load for an earlier item (one without an address
  // reports after the cell moved on) is dropped.
  uint64_t shownItems_ = 0;
};

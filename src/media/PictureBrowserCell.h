#pragma once
// A page of the picture browser: a zooming scroll view with the picture, a spinner while it
// loads and a failure label. It shows what it has at once (the full picture from the disk store
// or a local file, else the thumbnail) and loads the full picture; off Wi-Fi a long picture of
// cloud storage comes first as a strip 100 points thick, with a "查看原图" button that fetches the
// whole one, its progress on the button.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/ScrollView.h"
#include "media/BroadcastViewCell.h"

class BrowserPicture;
class PictureBrowserCellDelegate;
namespace io {
class HttpOperation;
}
namespace ui {
class ActivityIndicatorView;
class Button;
class GestureRecognizer;
class Image;
class ImageView;
class Label;
}  // namespace ui

class PictureBrowserCell : public BroadcastViewCell, public ui::ScrollViewDelegate {
 public:
  static constexpr const char* kFailureText = "加载网络图片失败";
  static constexpr const char* kOriginalTitle = "查看原图";
  // Strips are this many points thick.
  static constexpr int64_t kStripThickness = 100;

  explicit PictureBrowserCell(std::string reuseIdentifier);
  ~PictureBrowserCell() override;

  const std::shared_ptr<BrowserPicture>& picture() const { return picture_; }
  // Shows another picture: everything starts again at loading.
  void setPicture(std::shared_ptr<BrowserPicture> picture);
  // Not held: the browser owns its pages.
  void setDelegate(PictureBrowserCellDelegate* delegate) { delegate_ = delegate; }

  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::Label>& tipsLabel() const { return tipsLabel_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& indicator() const { return indicator_; }
  const std::shared_ptr<ui::Button>& downloadImage() const { return downloadImage_; }
  bool isQueryingSize() const { return operation_ != nullptr; }

  // The "查看原图" button: loads the full picture over the strip.
  void okBtnAction();
  void handleDoubleTap(ui::GestureRecognizer& recognizer);
  void handleSingleTap(ui::GestureRecognizer& recognizer);

  void prepareForReuse() override;
  void layoutSubviews() override;
  ui::View* viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
  void scrollViewDidZoom(ui::ScrollView& scrollView) override;
  void scrollViewDidEndZooming(ui::ScrollView& scrollView, ui::View* view, double scale) override;

 private:
  void setUp();
  void reloadImage();
  void queryImageInfo(const std::string& url, const std::shared_ptr<ui::Image>& thumbnail);
  void loadNormalImage(const std::string& url, const std::shared_ptr<ui::Image>& placeholder);
  // type 1: a tall picture (strip 100 wide), 2: a wide one (strip 100 high).
  void loadLongImage(const std::string& url, const std::shared_ptr<ui::Image>& placeholder, int type);
  void showLoaded(const std::shared_ptr<ui::Image>& image);
  void showFailure();
  void adjustFrame();
  void adjustFrame(double imageW, double imageH);
  void reloadFrame(const ui::Rect& rect);
  void resetZoomScale();
  ui::Point centerOfScrollView(const ui::ScrollView& scrollView) const;

  std::shared_ptr<BrowserPicture> picture_;
  PictureBrowserCellDelegate* delegate_ = nullptr;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::Label> tipsLabel_;
  std::shared_ptr<ui::ActivityIndicatorView> indicator_;
  std::shared_ptr<ui::Button> downloadImage_;
  std::shared_ptr<io::HttpOperation> operation_;
};

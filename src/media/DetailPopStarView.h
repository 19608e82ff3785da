#pragma once
// A full-screen view of one picture with zoom: a double tap zooms in steps (2×, up to 3, then
// back to 1), a single tap and a long press on the loaded picture are told to the delegate.
// The picture is a full address, a picture id, a file inside the documents folder, or
// "<local>" followed by a plain file name in the documents folder "tempImage".

#include <memory>
#include <string>

#include "ui/ScrollView.h"
#include "ui/View.h"

class DetailPopStarView;
namespace ui {
class ActivityIndicatorView;
class GestureRecognizer;
class Image;
class ImageView;
}  // namespace ui

class DetailPopStarViewDelegate {
 public:
  virtual ~DetailPopStarViewDelegate() = default;
  virtual void onTap(DetailPopStarView& view) {}
  virtual void onSave(DetailPopStarView& view, const std::shared_ptr<ui::Image>& image) {}
};

class DetailPopStarView : public ui::View, public ui::ScrollViewDelegate {
 public:
  static constexpr const char* kLocalPrefix = "<local>";
  static constexpr double kTwiceTapInterval = 0.65;

  explicit DetailPopStarView(const ui::Rect& frame);
  ~DetailPopStarView() override;

  const std::string& url() const { return url_; }
  void setUrl(std::string url) { url_ = std::move(url); }
  bool isComeFrmeUrl() const { return isComeFrmeUrl_; }
  void setIsComeFrmeUrl(bool fromUrl) { isComeFrmeUrl_ = fromUrl; }
  // Not held.
  void setDelegate(DetailPopStarViewDelegate* delegate) { delegate_ = delegate; }

  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& indicator() const { return indicator_; }
  double currentScale() const { return currentScale_; }
  bool isTwiceTaping() const { return isTwiceTaping_; }

  // Loads and shows the picture of url.
  void draw();

  void tapImgViewHandleTwice(ui::GestureRecognizer& recognizer);
  void tapOne(ui::GestureRecognizer& recognizer);
  void longPress(ui::GestureRecognizer& recognizer);

  ui::View* viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
  void scrollViewDidZoom(ui::ScrollView& scrollView) override;
  void scrollViewDidEndZooming(ui::ScrollView& scrollView, ui::View* view, double scale) override;

  // The size a picture is shown at: the screen's width, or twice its own when it is at most a
  // third of the screen's width; the height in proportion; both cut to whole points.
  static ui::Size displaySize(const ui::Size& picture);

 private:
  void imageViewLoadedImages(const std::shared_ptr<ui::Image>& image);
  void imageScrollViewStyleByImage(const std::shared_ptr<ui::Image>& image);

  std::string url_;
  bool isComeFrmeUrl_ = true;
  DetailPopStarViewDelegate* delegate_ = nullptr;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::ImageView> imgView_;
  std::shared_ptr<ui::ActivityIndicatorView> indicator_;
  double currentScale_ = 1;
  bool isTwiceTaping_ = false;
  // Each double tap's number: only the latest one's end clears isTwiceTaping.
  uint64_t twiceTaps_ = 0;
};

#include "media/PhotoGroupView.h"

#include "base/Json.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

PhotoGroupView::PhotoGroupView(std::vector<PhotoGroupItem> groupItems)
    : groupItems_(std::move(groupItems)) {}

void PhotoGroupView::presentFromImageView(const std::shared_ptr<ui::ImageView>& fromView,
                                          ui::View& container, bool animated,
                                          std::function<void()> completion) {
  currentPage_ = 0;
  for (size_t i = 0; i < groupItems_.size(); ++i) {
    if (fromView && groupItems_[i].thumbView == fromView) currentPage_ = i;
  }
  setFrame(container.bounds());
  setBackgroundColor(blurEffectBackground_ ? ui::Color::white(0, 0.85) : ui::Color::black());
  imageView_ = std::make_shared<ui::ImageView>(bounds());
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  if (currentPage_ < groupItems_.size()) {
    const PhotoGroupItem& item = groupItems_[currentPage_];
    std::shared_ptr<ui::Image> placeholder = item.thumbView ? item.thumbView->image() : nullptr;
    UIImageViewNetImage::setImageWithURL(*imageView_, item.largeImageURL, placeholder);
  }
  addSubview(imageView_);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget([this](ui::GestureRecognizer&) { dismiss(); });
  addGestureRecognizer(tap);
  container.addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
  if (animated) {
    setAlpha(0);
    ui::View::animate(0.25, [this] { setAlpha(1); });
  }
  if (completion) completion();
}

void PhotoGroupView::dismiss() { removeFromSuperview(); }

void PhotoGroupView::showImages(const std::vector<std::string>& images,
                                const std::vector<std::shared_ptr<ui::ImageView>>& imageviews,
                                int64_t index) {
  if (index < 0 || static_cast<size_t>(index) >= images.size()) return;
  ui::Window* window = ui::Window::keyWindow();
  if (!window) {
    const auto windows = ui::Window::windows();
    if (windows.empty()) return;
    window = windows.front();
  }
  std::vector<PhotoGroupItem> items;
  for (size_t i = 0; i < images.size(); ++i) {
    PhotoGroupItem item;
    item.largeImageURL = ImageService::getImageUrl4(base::Json(images[i])).value_or("");
    if (i < imageviews.size()) item.thumbView = imageviews[i];
    items.push_back(std::move(item));
  }
  std::shared_ptr<ui::ImageView> from =
      static_cast<size_t>(index) < imageviews.size() ? imageviews[index] : nullptr;
  auto browser = std::make_shared<PhotoGroupView>(std::move(items));
  browser->presentFromImageView(from, *window, true, nullptr);
}

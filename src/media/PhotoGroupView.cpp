#include "media/PhotoGroupView.h"

#include "media/UIImageViewNetImage.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/TapGestureRecognizer.h"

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

/*
 * Lays the given picture at full width in a scroll view below startX, reading num and imageL once
 * at load, so both must be set before then.
 */
#include "media/ZVScreenshotViewController.h"

#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"

void ZVScreenshotViewController::viewDidLoad() {
  LeastScreenController::viewDidLoad();
  const ui::Rect bounds = view()->bounds();
  scrollView_ = std::make_shared<ui::ScrollView>(
      ui::Rect::make(0, startX, bounds.width(), bounds.height() - startX));
  // Without a positive num the image's own height is used, or 0 without an image.
  const double height = num > 0 ? static_cast<double>(num) : (imageL ? imageL->size().height : 0);
  auto picture = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, bounds.width(), height));
  picture->setImage(imageL);
  scrollView_->addSubview(picture);
  scrollView_->setContentSize({bounds.width(), height});
  view()->addSubview(scrollView_);
}

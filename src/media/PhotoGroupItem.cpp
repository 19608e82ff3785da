/*
 * Works out its answers from the thumbnail view at the time of asking and stores none of them.
 */
#include "media/PhotoGroupItem.h"

#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/View.h"

std::shared_ptr<ui::Image> PhotoGroupItem::thumbImage() const {
  auto* imageView = dynamic_cast<ui::ImageView*>(thumbView.get());
  return imageView ? imageView->image() : nullptr;
}

bool PhotoGroupItem::thumbClippedToTop() const {
  return thumbView && thumbView->layer()->contentsRect().size.height < 1;
}

bool PhotoGroupItem::shouldClipToTop(ui::Size imageSize, ui::View* view) {
  if (!view) return false;
  const ui::Size viewSize = view->frame().size;
  if (imageSize.width < 1 || imageSize.height < 1 || viewSize.width < 1 || viewSize.height < 1) return false;
  // A 100 by 300 picture in a 100 by 100 view compares 3 with 1 and is clipped; equal proportions
  // are not.
  return imageSize.height / imageSize.width > viewSize.height / viewSize.width;
}

/*
 * Builds the view with the given frame or an empty one.
 */
#include "ui/CollectionReusableView.h"

namespace ui {

CollectionReusableView::CollectionReusableView() : CollectionReusableView(Rect{}) {}

CollectionReusableView::CollectionReusableView(const Rect& frame) : View(frame) {}

}  // namespace ui

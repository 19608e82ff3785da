/*
 * Constructs the wall first and calls buildView afterwards, when the object is complete and
 * already owned by a shared_ptr.
 */
#include "boards/ZVMoGirlView.h"

std::shared_ptr<ZVMoGirlView> ZVMoGirlView::initWithFrame(const ui::Rect& frame) {
  // make_shared cannot reach the private constructor.
  std::shared_ptr<ZVMoGirlView> wall(new ZVMoGirlView(frame));
  wall->buildView();
  return wall;
}

ZVMoGirlView::ZVMoGirlView(const ui::Rect& frame)
    : MMoGirlView(frame, Style{.withHeader = false, .className = "ZVMoGirlView", .loadingX = 20}) {}

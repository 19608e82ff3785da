#pragma once
// The board's photo wall inside a channel: the same wall without the header of discover entries,
// a 10-point band above the first photos, and no back-to-top title.

#include <memory>

#include "boards/MMoGirlView.h"

class ZVMoGirlView : public MMoGirlView {
 public:
  static std::shared_ptr<ZVMoGirlView> initWithFrame(const ui::Rect& frame);

 private:
  explicit ZVMoGirlView(const ui::Rect& frame);
};

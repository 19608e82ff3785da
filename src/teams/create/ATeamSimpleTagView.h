#pragma once
// One tag of a tag strip: a button with rounded, clipped corners whose view tag is its index.

#include "ui/Button.h"

class ATeamSimpleTagView : public ui::Button {
 public:
  static constexpr double kCornerRadius = 3;

  explicit ATeamSimpleTagView(const ui::Rect& frame);
};

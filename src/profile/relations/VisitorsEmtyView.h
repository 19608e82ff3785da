#pragma once
// What the visitor record shows when nobody visited: a picture sized for the screen and the
// invitation to be more visible.

#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class VisitorsEmtyView : public ui::View {
 public:
  static constexpr const char* kText = "当前没有访问，更新资料，加入群组，发布动态\n会让你更受欢迎~";

  explicit VisitorsEmtyView(const ui::Rect& frame);

  std::shared_ptr<ui::ImageView> imageView;
  std::shared_ptr<ui::Label> textLabel;
};
